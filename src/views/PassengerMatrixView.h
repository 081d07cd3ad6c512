#pragma once

#include <memory>
#include <vector>

#include "engine/Node.h"
#include "engine/ParticleEffect.h"
#include "model/ItemMatrix.h"
#include "views/BoardView.h"
#include "views/PassengerControl.h"

// The aliens of a matrix, drawn on a board view's geometry, and the animations of what the game
// does to them: slides with wrap-around, teleports, falls and the final departure. The matrix is
// the model's; the view only follows it.
class PassengerMatrixView : public engine::Node {
public:
    static constexpr float SLIDE_DURATION = 0.3f;
    static constexpr float TELEPORT_DURATION = 1.0f;
    static constexpr float FALL_DURATION = 1.0f;

    PassengerMatrixView(std::shared_ptr<BoardView> boardView,
                        ItemMatrix<Passenger>& passengerMatrix);

    void UpdateView(bool isDisplayedForTheFirstTime, float effectDelay);
    void Move(DirectionEnum direction, int index);
    void Teleport(int row0, int col0, int row1, int col1);
    void MakePassengerFallIntoBlackholes(const ItemMatrix<Vehicle>& vehicleMatrix);
    void DoWinAnimation();
    bool IsMoving() const { return _isMoving; }
    // Seconds from the last UpdateView until every alien has grown onto the board.
    float AppearingDuration() const { return _appearingDuration; }

    // Draws another matrix (the editor's, or the same one filled anew).
    void SetPassengerMatrix(ItemMatrix<Passenger>& passengerMatrix) {
        _passengerMatrix = &passengerMatrix;
    }
    const std::vector<std::shared_ptr<PassengerControl>>& PassengerControls() const {
        return _passengerControls;
    }

private:
    std::shared_ptr<PassengerControl> ControlAt(int row, int col) const;
    void SendTo(const std::shared_ptr<PassengerControl>& control, int row, int col);
    void RemoveControl(const std::shared_ptr<PassengerControl>& control);

    std::shared_ptr<BoardView> _boardView;
    ItemMatrix<Passenger>* _passengerMatrix;
    std::vector<std::shared_ptr<PassengerControl>> _passengerControls;
    bool _isMoving = false;
    float _appearingDuration = 0;

    static std::shared_ptr<const engine::ParticleEffect> TeleportParticles();
};

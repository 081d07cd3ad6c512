#pragma once

#include <memory>
#include <vector>

#include "engine/Node.h"
#include "model/ItemMatrix.h"
#include "views/BoardView.h"
#include "views/VehicleControl.h"

// The goal matrix drawn in one of two layers: the accessories (spinning teleports and black
// holes) under the aliens, or the coloured ships over them.
class VehicleMatrixView : public engine::Node {
public:
    VehicleMatrixView(std::shared_ptr<BoardView> boardView,
                      const ItemMatrix<Vehicle>& vehicleMatrix, bool isAccessoryView);

    void UpdateView(bool isDisplayedForTheFirstTime);
    // The ships wobble and fly off the top of the screen.
    void DoWinAnimation();

    const std::vector<std::shared_ptr<VehicleControl>>& VehicleControls() const {
        return _vehicleControls;
    }

protected:
    // Its animations loop for ever: they end with the view.
    void OnRemovedFromStage() override;

private:
    void Appear(engine::Node& item, float delay, bool isDisplayedForTheFirstTime,
                std::function<void(engine::Node&)> thenAnimate);

    std::shared_ptr<BoardView> _boardView;
    const ItemMatrix<Vehicle>* _vehicleMatrix;
    bool _isAccessoryView;
    std::vector<std::shared_ptr<VehicleControl>> _vehicleControls;
};

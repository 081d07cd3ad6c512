/*
 * Keeps one PassengerControl for each occupied cell of the matrix and animates them. UpdateView
 * rebuilds the controls from the matrix; the other methods never read or change it, but work on
 * the controls and their Row and Col. Those two fields change as soon as a slide or teleport
 * starts, while the sprite catches up through its tween, so later look-ups through ControlAt
 * already use the destination. The caller has to keep the model in line with these animations.
 */
#include "views/PassengerMatrixView.h"

#include <algorithm>

#include "content/AudioManager.h"
#include "engine/ParticleNode.h"
#include "engine/Stage.h"

namespace {

constexpr float APPEAR_DURATION = 0.1f;
constexpr float NEXT_APPEAR_DELAY = 0.01f;

// Up is positive because row 0 lies at the bottom of the board.
engine::Vec2 CellStep(DirectionEnum direction) {
    switch (direction) {
        case DirectionEnum::Left:
            return {-1, 0};
        case DirectionEnum::Right:
            return {1, 0};
        case DirectionEnum::Up:
            return {0, 1};
        case DirectionEnum::Down:
            return {0, -1};
    }
    return {};
}

// Uses the design height while the node is not on a stage.
float HalfScreenHeight(const engine::Node& node) {
    const engine::Stage* stage = node.GetStage();
    return (stage != nullptr ? stage->GetVisibleSize().y : engine::Stage::DESIGN_HEIGHT) / 2;
}

}  // namespace

std::shared_ptr<const engine::ParticleEffect> PassengerMatrixView::TeleportParticles() {
    // Loaded on the first call and shared by all views from then on.
    static const std::shared_ptr<const engine::ParticleEffect> effect =
        engine::ParticleEffect::Load("Particles/TeleportParticles");
    return effect;
}

// The matrix is held by plain pointer, so it must outlive the view or be replaced through
// SetPassengerMatrix.
PassengerMatrixView::PassengerMatrixView(std::shared_ptr<BoardView> boardView,
                                         ItemMatrix<Passenger>& passengerMatrix)
    : _boardView(std::move(boardView)), _passengerMatrix(&passengerMatrix) {
    UpdateView(true, 0.7f);
    SetPosition(_boardView->GetPosition());
    // Called for its side effect: the effect is loaded now instead of during the first teleport.
    TeleportParticles();
}

void PassengerMatrixView::UpdateView(bool isDisplayedForTheFirstTime, float effectDelay) {
    _passengerControls.clear();
    RemoveAllChildren();
    const BoardGeometry& geometry = _boardView->Geometry();
    float delay = effectDelay;
    for (int row = 0; row < _passengerMatrix->NbRows; ++row) {
        for (int col = 0; col < _passengerMatrix->NbCols; ++col) {
            const auto& passenger = _passengerMatrix->GetItem(row, col);
            // Empty cells get no control and use up no delay, so the aliens appear at an even pace
            // however they are spread.
            if (!passenger->HasData()) {
                continue;
            }
            auto control = std::make_shared<PassengerControl>(passenger, row, col, geometry.ColSize,
                                                              geometry.RowSize, false);
            control->SetPosition(geometry.CellCentre(row, col));
            if (isDisplayedForTheFirstTime) {
                control->SetScale(0);
                control->RunTween(
                    engine::Tween::To(engine::TweenProperty::Scale, 1, APPEAR_DURATION)
                        .Delay(delay));
                delay += NEXT_APPEAR_DELAY;
            }
            _passengerControls.push_back(control);
            AddChild(control);
        }
    }
    // The delay has already moved one step past the last alien: three aliens from 0.7 s start at
    // 0.70, 0.71 and 0.72, and the result is 0.73 + 0.1 = 0.83 s.
    _appearingDuration =
        isDisplayedForTheFirstTime && !_passengerControls.empty() ? delay + APPEAR_DURATION : 0;
}

// Shifts the aliens of one line by one cell; index is a row for Left and Right, a column for Up
// and Down. Moving Right on 5 columns, the alien in column 1 goes to 2, while the one in column 4
// leaves and its copy enters at column 0.
void PassengerMatrixView::Move(DirectionEnum direction, int index) {
    _isMoving = true;
    const BoardGeometry& geometry = _boardView->Geometry();
    const bool isRow = direction == DirectionEnum::Left || direction == DirectionEnum::Right;
    const int length = isRow ? geometry.NbCols : geometry.NbRows;
    const bool towardsEnd = direction == DirectionEnum::Right || direction == DirectionEnum::Up;
    const int leavingIndex = towardsEnd ? length - 1 : 0;
    const int enteringIndex = towardsEnd ? 0 : length - 1;
    // One size serves both axes because both forms of BoardGeometry make the cells square.
    const engine::Vec2 step = CellStep(direction) * geometry.ColSize;

    auto slide = [this, step](const std::shared_ptr<PassengerControl>& control,
                              std::function<void()> done) {
        control->RunTween(engine::Tween::ToPosition(control->GetPosition() + step, SLIDE_DURATION,
                                                    engine::Easing::BounceOut)
                              .OnComplete([this, done = std::move(done)] {
                                  _isMoving = false;
                                  if (done) {
                                      done();
                                  }
                              }));
    };

    // Iterates over a copy, because clones are appended to _passengerControls inside the loop;
    // that could invalidate the iterators, and a clone visited here would be shifted once more.
    const std::vector<std::shared_ptr<PassengerControl>> controls = _passengerControls;
    for (const auto& control : controls) {
        // A reference into the control, so the change below updates its Row or Col directly.
        int& lineIndex = isRow ? control->Col : control->Row;
        if ((isRow ? control->Row : control->Col) != index) {
            continue;
        }
        if (lineIndex != leavingIndex) {
            lineIndex += towardsEnd ? 1 : -1;
            slide(control, nullptr);
            continue;
        }
        // The alien that leaves one edge shrinks out while a copy of it comes in at the other.
        control->RunTween(engine::Tween::To(engine::TweenProperty::Scale, 0, SLIDE_DURATION));
        // The leaving alien keeps its old Row and Col until it is removed, so for the length of
        // the slide it can share that cell with the neighbour moving in.
        slide(control, nullptr);

        auto clone = control->Clone();
        (isRow ? clone->Col : clone->Row) = enteringIndex;
        // Starts one step outside the board, so that the common slide ends exactly on the entering
        // cell.
        clone->SetPosition(isRow ? geometry.CellCentre(clone->Row, enteringIndex) - step
                                 : geometry.CellCentre(enteringIndex, clone->Col) - step);
        clone->SetScale(0);
        _passengerControls.push_back(clone);
        AddChild(clone);
        clone->RunTween(engine::Tween::To(engine::TweenProperty::Scale, 1, SLIDE_DURATION));
        // The clone's completion removes the leaving alien, which is therefore not dropped from
        // within its own tween. The weak pointer keeps the callback from prolonging its life if
        // the view was rebuilt meanwhile.
        std::weak_ptr<PassengerControl> leaving = control;
        slide(clone, [this, leaving] {
            if (auto gone = leaving.lock()) {
                RemoveControl(gone);
            }
        });
    }
}

// The caller must pass a pointer of its own, not the list's element, since the erase drops the
// list's reference. The parent test covers a control that a rebuild has already detached.
void PassengerMatrixView::RemoveControl(const std::shared_ptr<PassengerControl>& control) {
    std::erase(_passengerControls, control);
    if (control->GetParent() == this) {
        RemoveChild(*control);
    }
}

std::shared_ptr<PassengerControl> PassengerMatrixView::ControlAt(int row, int col) const {
    for (const auto& control : _passengerControls) {
        if (control->Row == row && control->Col == col) {
            return control;
        }
    }
    return nullptr;
}

void PassengerMatrixView::Teleport(int row0, int col0, int row1, int col1) {
    // Both aliens are found before either is sent: once the first has taken the second's row and
    // column, a look-up there could return the wrong one. A single alien simply goes to the other,
    // empty cell.
    const auto first = ControlAt(row0, col0);
    const auto second = ControlAt(row1, col1);
    if (first) {
        SendTo(first, row1, col1);
    }
    if (second) {
        SendTo(second, row0, col0);
    }
    if (first || second) {
        AudioManager::PlaySoundEffect("Teleport");
    }
}

void PassengerMatrixView::SendTo(const std::shared_ptr<PassengerControl>& control, int row,
                                 int col) {
    std::shared_ptr<engine::ParticleNode> particles;
    // Without a loaded effect the alien still travels, only without particles; the empty weak
    // pointer then makes the completion do nothing.
    if (const auto effect = TeleportParticles()) {
        particles = std::make_shared<engine::ParticleNode>(effect);
        control->AddChild(particles, -1);
    }
    control->Row = row;
    control->Col = col;
    std::weak_ptr<engine::ParticleNode> trail = particles;
    control->RunTween(engine::Tween::ToPosition(_boardView->Geometry().CellCentre(row, col),
                                                TELEPORT_DURATION, engine::Easing::ExpoInOut)
                          .OnComplete([trail] {
                              if (auto node = trail.lock()) {
                                  node->RemoveFromParent();
                              }
                          }));
}

// Looks up aliens by their current Row and Col, so it belongs after the Move or Teleport that
// brought them there. Fallen aliens stay in the list, tiny and faint, until the next UpdateView.
void PassengerMatrixView::MakePassengerFallIntoBlackholes(
    const ItemMatrix<Vehicle>& vehicleMatrix) {
    bool hasFallen = false;
    for (int row = 0; row < vehicleMatrix.NbRows; ++row) {
        for (int col = 0; col < vehicleMatrix.NbCols; ++col) {
            if (!vehicleMatrix.GetItem(row, col)->IsABlackhole()) {
                continue;
            }
            const auto control = ControlAt(row, col);
            if (!control) {
                continue;
            }
            using engine::TweenProperty;
            control->RunTween(engine::Tween::To(TweenProperty::Rotation, 350, FALL_DURATION,
                                                engine::Easing::QuadOut));
            control->RunTween(engine::Tween::To(TweenProperty::Scale, 0.1f, FALL_DURATION,
                                                engine::Easing::QuadOut));
            control->RunTween(engine::Tween::To(TweenProperty::Alpha, 0.1f, FALL_DURATION,
                                                engine::Easing::QuadOut));
            hasFallen = true;
        }
    }
    if (hasFallen) {
        AudioManager::PlaySoundEffect("Blackhole");
    }
}

void PassengerMatrixView::DoWinAnimation() {
    // All aliens head for the same Y in the view's coordinates and keep their X; they stay in the
    // list afterwards.
    const float top = HalfScreenHeight(*this);
    for (const auto& control : _passengerControls) {
        control->RunTween(
            engine::Tween::To(engine::TweenProperty::Y, top, 1.0f, engine::Easing::ExpoIn));
    }
}

/*
 * Turns the cells of a goal matrix into sprites placed at the cell centres of a board, either
 * teleports and black holes or ships, as _isAccessoryView decides. UpdateView rebuilds all
 * children from the matrix and passes each new one to Appear, which grows it in or goes straight
 * to its follow-up animation. Ships are also kept in _vehicleControls, which DoWinAnimation walks,
 * so that list and the children are cleared together. The matrix is held by plain pointer and must
 * live as long as the view reads it.
 */
#include "views/VehicleMatrixView.h"

#include "engine/Sprite.h"
#include "engine/Stage.h"

namespace {

constexpr float FIRST_APPEAR_DELAY = 0.4f;
constexpr float NEXT_APPEAR_DELAY = 0.01f;
constexpr float APPEAR_DURATION = 0.1f;

using engine::Tween;
using engine::TweenProperty;

void Spin(engine::Node& node, float turnDuration) {
    node.RunTween(Tween::To(TweenProperty::Rotation, 360, turnDuration).Repeat(Tween::Forever));
}

// Yoyo plays the tween forward and then back, so the scale swings between its starting value and
// 0.7. Appear calls this after the growth, when that starting value is the full size.
void Pulse(engine::Node& node) {
    node.RunTween(
        Tween::To(TweenProperty::Scale, 0.7f, 2.0f).Repeat(Tween::Forever, engine::LoopMode::Yoyo));
}

}  // namespace

VehicleMatrixView::VehicleMatrixView(std::shared_ptr<BoardView> boardView,
                                     const ItemMatrix<Vehicle>& vehicleMatrix, bool isAccessoryView)
    : _boardView(std::move(boardView)),
      _vehicleMatrix(&vehicleMatrix),
      _isAccessoryView(isAccessoryView) {
    SetPosition(_boardView->GetPosition());
    UpdateView(true);
}

void VehicleMatrixView::Appear(engine::Node& item, float delay, bool isDisplayedForTheFirstTime,
                               std::function<void(engine::Node&)> thenAnimate) {
    if (!isDisplayedForTheFirstTime) {
        if (thenAnimate) {
            thenAnimate(item);
        }
        return;
    }
    item.SetScale(0);
    Tween grow = Tween::To(TweenProperty::Scale, 1, APPEAR_DURATION).Delay(delay);
    if (thenAnimate) {
        // The item is captured by reference. The tween runs on that same node, which must still be
        // alive when the growth ends.
        grow.OnComplete([&item, thenAnimate] { thenAnimate(item); });
    }
    item.RunTween(std::move(grow));
}

void VehicleMatrixView::UpdateView(bool isDisplayedForTheFirstTime) {
    _vehicleControls.clear();
    RemoveAllChildren();
    const BoardGeometry& geometry = _boardView->Geometry();
    float delay = FIRST_APPEAR_DELAY;
    for (int row = 0; row < _vehicleMatrix->NbRows; ++row) {
        for (int col = 0; col < _vehicleMatrix->NbCols; ++col) {
            const auto& vehicle = _vehicleMatrix->GetItem(row, col);
            if (!vehicle->HasData()) {
                continue;
            }
            const engine::Vec2 centre = geometry.CellCentre(row, col);
            if (_isAccessoryView && vehicle->IsATeleport()) {
                auto vortex = std::make_shared<engine::Sprite>("cell_vortex");
                vortex->SetSize(1.1f * geometry.ColSize, 1.1f * geometry.RowSize);
                vortex->SetPosition(centre);
                AddChild(vortex);
                // Rotation and scale are separate tweens, so the vortex already turns while Appear
                // grows it.
                Spin(*vortex, 5.5f);
                Appear(*vortex, delay, isDisplayedForTheFirstTime, Pulse);
            } else if (_isAccessoryView && vehicle->IsABlackhole()) {
                auto hole = std::make_shared<engine::Sprite>("cell_blackhole");
                hole->SetSize(0.9f * geometry.ColSize, 0.9f * geometry.RowSize);
                hole->SetPosition(centre);
                AddChild(hole);
                Spin(*hole, 6.0f);
                Appear(*hole, delay, isDisplayedForTheFirstTime, nullptr);
            } else if (!_isAccessoryView && vehicle->IsVehicle()) {
                auto ship = std::make_shared<VehicleControl>(vehicle, row, col, geometry.ColSize,
                                                             geometry.RowSize, false);
                ship->SetPosition(centre);
                _vehicleControls.push_back(ship);
                AddChild(ship);
                Appear(*ship, delay, isDisplayedForTheFirstTime, nullptr);
            } else {
                continue;
            }
            // Reached only when an item was added, so skipped cells cause no pause: the first item
            // waits 0.4 s, the second 0.41 s, the third 0.42 s.
            delay += NEXT_APPEAR_DELAY;
        }
    }
}

void VehicleMatrixView::DoWinAnimation() {
    const engine::Stage* stage = GetStage();
    // Without a stage, the design height stands in for the visible one.
    const float top =
        (stage != nullptr ? stage->GetVisibleSize().y : engine::Stage::DESIGN_HEIGHT) / 2;
    for (const auto& ship : _vehicleControls) {
        ship->RunTween(Tween::To(TweenProperty::Rotation, -4, 0.1f, engine::Easing::SineInOut)
                           .Repeat(5, engine::LoopMode::Yoyo));
        ship->RunTween(Tween::To(TweenProperty::Y, top, 1.0f, engine::Easing::ExpoIn));
    }
}

void VehicleMatrixView::OnRemovedFromStage() {
    // Looping tweens do not end by themselves. They are stopped while the children are still
    // attached, since the walk through the tree could not reach them afterwards.
    StopAllTweensInTree();
    _vehicleControls.clear();
    RemoveAllChildren();
}

/*
 * Draws a ship as layered child sprites, adding in turn the tinted background, the overlay and,
 * when the settings ask for it, a symbol. All of this happens once, in the constructor.
 */
#include "views/VehicleControl.h"

#include <string>

#include "content/AssetsManager.h"
#include "model/Config.h"

namespace {

constexpr float PICTURE_SIZE = 160;

}  // namespace

VehicleControl::VehicleControl(std::shared_ptr<::Vehicle> vehicle, int row, int col, float width,
                               float height, bool dontUseColorblind)
    : Vehicle(std::move(vehicle)), Row(row), Col(col), Width(width), Height(height) {
    const Theme& theme = AssetsManager::CurrentTheme();
    // -1 stands for a ship without a trait, whose background keeps its own colour.
    const int index = Vehicle->GetTrait() ? Vehicle->GetTrait()->Index() : -1;

    BGSprite = std::make_shared<engine::Sprite>(theme.VehicleBGElementName());
    BGSprite->SetSize(width, height);
    if (index >= 0) {
        BGSprite->SetColor(theme.LevelColors()[static_cast<size_t>(index % 5)]);
    }
    AddChild(BGSprite);

    OverlaySprite = std::make_shared<engine::Sprite>(theme.VehicleOverlayElementName());
    OverlaySprite->SetSize(width, height);
    AddChild(OverlaySprite);

    if (Config::ColorblindMode && !dontUseColorblind) {
        auto symbol = std::make_shared<engine::Sprite>("blind_vision_" + std::to_string(index + 1));
        // Sizes are shares of a 160-unit picture: a width of 80 gives a symbol 32 wide.
        symbol->SetSize(64 / PICTURE_SIZE * width, 60 / PICTURE_SIZE * height);
        symbol->SetPosition(0, -40 / PICTURE_SIZE * height);
        AddChild(symbol);
    }
}

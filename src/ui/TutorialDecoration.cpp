/*
 * Builds a node from two sprites of equal size, a tinted body and untinted eyes, with picture
 * names from the current theme.
 */
#include "ui/TutorialDecoration.h"

#include "content/AssetsManager.h"
#include "engine/Sprite.h"

namespace {

const engine::Color BODY_TINT{0.227f, 0.729f, 0.804f, 1};

}  // namespace

std::shared_ptr<engine::Node> MakeTutorialAlien(float size) {
    const Theme& theme = AssetsManager::CurrentTheme();
    auto alien = std::make_shared<engine::Node>();
    auto body = std::make_shared<engine::Sprite>(theme.PassengerBGElementName());
    body->SetSize(size, size);
    body->SetColor(BODY_TINT);
    alien->AddChild(body);
    // Takes the first overlay name, so the theme must supply at least one.
    auto eyes = std::make_shared<engine::Sprite>(theme.PassengerOverlaysElementName()[0]);
    eyes->SetSize(size, size);
    alien->AddChild(eyes);
    return alien;
}

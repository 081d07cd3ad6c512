/*
 * Keeps the picture no taller than the maximum aspect by shrinking the whole stage and covering
 * the rest with two bars that are its children. Apply starts from scratch on each call, so it can
 * be repeated after every resize.
 */
#include "shell/Letterbox.h"

#include "engine/AtlasManager.h"
#include "model/DebugHelper.h"

void Letterbox::RemoveBars() {
    if (_top)
        _top->RemoveFromParent();
    if (_bottom)
        _bottom->RemoveFromParent();
    _top.reset();
    _bottom.reset();
}

void Letterbox::Apply(engine::Stage& stage) {
    RemoveBars();
    // Back to full scale first, or a repeated call would shrink an already shrunken stage.
    stage.SetScale(1.0f);
    // With no width yet, the division below would have no meaning.
    if (stage.GetPixelWidth() <= 0)
        return;
    float aspect = static_cast<float>(stage.GetPixelHeight()) / stage.GetPixelWidth();
    if (aspect <= MAX_ASPECT)
        return;

    DebugHelper::Log("Display scale is taller than max, stage will be rescaled", true);
    // A screen of 1000 by 2000 pixels has aspect 2.0, so the scale becomes about 0.889.
    stage.SetScale(stage.GetScale() * MAX_ASPECT / aspect);
    engine::Vec2 screen = stage.GetScreenSizeInPoints();
    float halfHeight = screen.y / 2;
    // Undoes the shrinking: at aspect 2.0 the bars are 1.125 times as wide, and 1.125 times 0.889
    // is the full width again.
    float width = aspect / MAX_ASPECT * screen.x;
    auto makeBar = [&](float y) {
        auto bar = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
        bar->SetColor(engine::Color::Black());
        bar->SetSize(width, BAR_HEIGHT);
        bar->SetPosition(0, y);
        stage.AddChild(bar, BAR_Z);
        return bar;
    };
    // Positions are bar centres, so half a bar is added: with a half height of 640 the centre is
    // at 5640 and the inner edge at 640.
    _top = makeBar(halfHeight + BAR_HEIGHT / 2);
    _bottom = makeBar(-(halfHeight + BAR_HEIGHT / 2));
}

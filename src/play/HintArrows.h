#pragma once

#include <vector>

#include "engine/Geometry.h"
#include "model/Move.h"
#include "views/BoardGeometry.h"

// The animated arrows that announce a hinted move: one on each square of a slid line, pointing
// the way it slides, or two pointing at the teleport button.
struct HintArrow {
    // Where the arrow starts, in page coordinates, and how far it travels each loop.
    engine::Vec2 Start;
    engine::Vec2 Travel;
    // Clockwise degrees from the picture's downward arrow.
    float Rotation = 0;
    float Grey = 0;
    // One loop: fade in, travel, fade out, come back.
    float FadeInDuration = 0;
    float TravelDuration = 0;
    float FadeOutDuration = 0;
    float ReturnDuration = 0;

    static constexpr float MAX_ALPHA = 0.9f;
    static constexpr float SIZE_RATIO = 1.5f;

    // The arrows of a move on a board drawn at boardPosition; teleport arrows stand at the
    // teleport button's height. An unknown move type has none (a warning is logged).
    static std::vector<HintArrow> For(const Move& move, const BoardGeometry& board,
                                      engine::Vec2 boardPosition, float teleportButtonY);
};

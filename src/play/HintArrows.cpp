/*
 * Works out where the arrows of a hinted move stand, how they turn and how long each phase of
 * their loop lasts. HintArrow::For picks one of two helpers by the type of the move, and both only
 * compute and return values. No sprite is made here: GamePage::DisplayHint turns each returned
 * arrow into a sprite and its looping tween.
 */
#include "play/HintArrows.h"

#include <string>

#include "model/DebugHelper.h"

namespace {

std::vector<HintArrow> SlideArrows(const Move& move, const BoardGeometry& board,
                                   engine::Vec2 boardPosition) {
    engine::Vec2 direction;
    float rotation = 0;
    // The travel vector and the rotation must agree. The picture points down at 0, so -90, a
    // quarter turn anticlockwise, makes it point right.
    switch (move.Direction) {
        case DirectionEnum::Up:
            direction = {0, 1};
            rotation = 180;
            break;
        case DirectionEnum::Down:
            direction = {0, -1};
            rotation = 0;
            break;
        case DirectionEnum::Right:
            direction = {1, 0};
            rotation = -90;
            break;
        case DirectionEnum::Left:
            direction = {-1, 0};
            rotation = 90;
            break;
    }
    const bool isRow = move.IsHorizontal();
    // The size of a square along the slide: its width for a row, its height for a column.
    const float cell = isRow ? board.ColSize : board.RowSize;
    const int length = isRow ? board.NbCols : board.NbRows;
    std::vector<HintArrow> arrows;
    for (int i = 0; i < length; ++i) {
        const int row = isRow ? move.RowOrColIndex : i;
        const int col = isRow ? i : move.RowOrColIndex;
        HintArrow arrow;
        // The path is centred on the square: with a 100 wide square and a slide to the right, the
        // arrow goes from 20 left of the centre to 20 right of it.
        arrow.Start = boardPosition + board.CellCentre(row, col) - direction * (0.2f * cell);
        arrow.Travel = direction * (0.4f * cell);
        arrow.Rotation = rotation;
        // Arrows get brighter with their index: on a 5 by 5 board the greys run 0.1, 0.2, 0.3,
        // 0.4, 0.5.
        arrow.Grey = 0.1f + 0.5f * static_cast<float>(i) / static_cast<float>(board.NbRows);
        arrow.FadeInDuration = 0.3f;
        arrow.TravelDuration = 1.2f;
        arrow.FadeOutDuration = 0.3f;
        arrow.ReturnDuration = 0.2f;
        arrows.push_back(arrow);
    }
    return arrows;
}

std::vector<HintArrow> TeleportArrows(float teleportButtonY) {
    std::vector<HintArrow> arrows;
    // Two mirrored arrows point inwards: the left one goes from x -130 to -70, the right one from
    // 130 to 70.
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        HintArrow arrow;
        arrow.Start = {130 * side, teleportButtonY};
        arrow.Travel = {-60 * side, 0};
        arrow.Rotation = 90 * side;
        arrow.Grey = 0.1f + 0.25f * static_cast<float>(i);
        arrow.FadeInDuration = 0.2f;
        arrow.TravelDuration = 0.6f;
        arrow.FadeOutDuration = 0.2f;
        arrow.ReturnDuration = 0.2f;
        arrows.push_back(arrow);
    }
    return arrows;
}

}  // namespace

std::vector<HintArrow> HintArrow::For(const Move& move, const BoardGeometry& board,
                                      engine::Vec2 boardPosition, float teleportButtonY) {
    switch (move.Type) {
        case MoveTypeEnum::Slide:
            return SlideArrows(move, board, boardPosition);
        case MoveTypeEnum::Teleport:
            return TeleportArrows(teleportButtonY);
    }
    // Reached only by a value with no case above, since both cases return.
    DebugHelper::LogWarning("Not implemented hint display for move type " +
                            std::to_string(static_cast<int>(move.Type)));
    return {};
}

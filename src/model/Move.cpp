/*
 * Builds moves from values or from a direction letter, writes them back as a two-character text
 * and gives the move that undoes one. A slide is a direction plus a row or column index; a
 * teleport is only a type. Letters outside the known set throw, while index problems are logged.
 */
#include "model/Move.h"

#include "model/Config.h"
#include "model/DebugHelper.h"
#include "model/ModelError.h"

Move::Move(DirectionEnum direction, int rowOrColIndex)
    : Direction(direction), RowOrColIndex(rowOrColIndex) {}

Move::Move(MoveTypeEnum type) : Type(type) {}

// The letter T sets the type in place of a direction.
Move::Move(char directionChar, int rowOrColIndex) : RowOrColIndex(rowOrColIndex) {
    switch (directionChar) {
        case 'L':
            Direction = DirectionEnum::Left;
            break;
        case 'R':
            Direction = DirectionEnum::Right;
            break;
        case 'U':
            Direction = DirectionEnum::Up;
            break;
        case 'D':
            Direction = DirectionEnum::Down;
            break;
        case 'T':
            Type = MoveTypeEnum::Teleport;
            break;
        default:
            throw ModelError("unkown direction char");
    }
    // Logged only: the move keeps its index, so code that uses it to address a board must check
    // the range itself, as LevelChecks::FindPlayProblem does.
    if (rowOrColIndex > Config::MAX_ROW_OR_COL_INDEX) {
        DebugHelper::LogError("Move : rowOrColIndex > max rows or cols");
    }
}

// A teleport is written "T0" whatever its index. An empty result means that the move could not be
// written, so callers have to tell it from a real move.
std::string Move::Serialize() const {
    switch (Type) {
        case MoveTypeEnum::Teleport:
            return "T0";
        case MoveTypeEnum::Slide:
            break;
        default:
            DebugHelper::LogWarning("Unknown move type");
            return "";
    }
    char letter = 0;
    switch (Direction) {
        case DirectionEnum::Left:
            letter = 'L';
            break;
        case DirectionEnum::Right:
            letter = 'R';
            break;
        case DirectionEnum::Up:
            letter = 'U';
            break;
        case DirectionEnum::Down:
            letter = 'D';
            break;
        default:
            throw ModelError("unkown direction");
    }
    // One hexadecimal digit is all the text form has room for; a negative index (an unreadable
    // index character) has no text form either.
    if (RowOrColIndex >= Config::MAX_ROW_OR_COL_INDEX || RowOrColIndex < 0) {
        DebugHelper::LogError(
            "Move Serialize : RowOrColIndex > max rows or cols, returning empty string instead");
        return "";
    }
    // The index picks its digit from the string, so Left on index 3 gives "L3"; the range test
    // above keeps the lookup inside the string.
    return {letter, "0123456789ABCDEF"[RowOrColIndex]};
}

// A slide is undone by sliding the same line the other way, and a teleport by another teleport.
// Nullopt is left for type or direction values outside those listed.
std::optional<Move> Move::Opposite() const {
    switch (Type) {
        case MoveTypeEnum::Teleport:
            return Move(MoveTypeEnum::Teleport);
        case MoveTypeEnum::Slide:
            switch (Direction) {
                case DirectionEnum::Left:
                    return Move(DirectionEnum::Right, RowOrColIndex);
                case DirectionEnum::Right:
                    return Move(DirectionEnum::Left, RowOrColIndex);
                case DirectionEnum::Up:
                    return Move(DirectionEnum::Down, RowOrColIndex);
                case DirectionEnum::Down:
                    return Move(DirectionEnum::Up, RowOrColIndex);
            }
            break;
    }
    DebugHelper::LogWarning("Unknown move type");
    return std::nullopt;
}

// Equal moves give equal sums, but different moves can too, since a larger index can offset a
// smaller direction value. A matching hash does not prove equality.
int Move::GetHashCode() const {
    return static_cast<int>(Type) + static_cast<int>(Direction) + RowOrColIndex;
}

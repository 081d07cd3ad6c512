#pragma once

#include <cstddef>
#include <optional>
#include <string>

enum class DirectionEnum : int { Left = 0, Right = 1, Up = 2, Down = 3 };

enum class MoveTypeEnum : int { Slide = 0, Teleport = 1 };

// One action of the player: a slide of a row (Left/Right) or a column (Up/Down) by one cell, or a
// teleport. Its text form is two characters: the direction letter and the hexadecimal index, or
// "T0".
class Move {
public:
    // A slide.
    Move(DirectionEnum direction, int rowOrColIndex);
    // A move of that type, direction Left and index 0 (used for teleports).
    explicit Move(MoveTypeEnum type);
    // From the text form: 'L', 'R', 'U', 'D' or 'T'; any other character throws "unkown direction
    // char".
    Move(char directionChar, int rowOrColIndex);

    MoveTypeEnum Type = MoveTypeEnum::Slide;
    DirectionEnum Direction = DirectionEnum::Left;
    int RowOrColIndex = 0;

    bool IsHorizontal() const {
        return Type == MoveTypeEnum::Slide &&
               (Direction == DirectionEnum::Left || Direction == DirectionEnum::Right);
    }

    std::string Serialize() const;
    // The move that undoes this one; none (with a warning) for an unknown type.
    std::optional<Move> Opposite() const;
    int GetHashCode() const;

    friend bool operator==(const Move& a, const Move& b) { return a.Serialize() == b.Serialize(); }
};

template <>
struct std::hash<Move> {
    std::size_t operator()(const Move& move) const noexcept {
        return static_cast<std::size_t>(move.GetHashCode());
    }
};

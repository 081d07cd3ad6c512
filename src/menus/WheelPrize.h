#pragma once

#include <array>

// The daily wheel's draw: a table of 100 equally likely entries decides the prize, and the prize
// decides where the wheel stops. The wheel carries three icons, turned clockwise from its top:
// play tickets at 72 and 180 degrees, a hint at 288. A prize stops with its icon at the top;
// nothing stops with no icon there.
class WheelPrize {
public:
    static constexpr int NO_PRICE = 0;
    static constexpr int PRICE_PLAY_TICKET = 1;
    static constexpr int PRICE_HINT = 2;

    static constexpr int LOOKUP_TABLE_SIZE = 100;

    static constexpr float PLAY_TICKET_1_ANGLE = 72.0f;
    static constexpr float PLAY_TICKET_2_ANGLE = 180.0f;
    static constexpr float HINT_ANGLE = 288.0f;

    // The wheel's final rotations, in degrees, for each outcome: several whole turns plus the
    // part that brings the outcome's icon (or, for nothing, no icon) to the top.
    static constexpr float HINT_ROTATION = 1152.0f;
    static constexpr std::array<float, 2> PLAY_TICKET_ROTATIONS = {1260.0f, 1368.0f};
    static constexpr std::array<float, 7> NO_PRICE_ROTATIONS = {1548.0f, 1332.0f, 1476.0f, 1404.0f,
                                                                1584.0f, 1296.0f, 1440.0f};

    using LookupTable = std::array<int, LOOKUP_TABLE_SIZE>;

    // Play tickets first, then hints, then nothing.
    static LookupTable BuildLookupTable();
    // One entry of the table, drawn uniformly from the game's random source.
    static int Draw(const LookupTable& table);
    // A final rotation for the outcome, drawn uniformly among the outcome's rotations.
    static float StopRotation(int price);
    // The outcome whose icon lies at the top after the wheel turned by rotation degrees.
    static int PriceAtRotation(float rotation);
};

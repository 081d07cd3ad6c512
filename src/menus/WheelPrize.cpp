/*
 * Turns success rates into a prize table, draws from it, and converts between a prize and the
 * wheel's rotation both ways. No state is kept here, so the caller holds the table and passes it
 * to Draw.
 */
#include "menus/WheelPrize.h"

#include <cmath>

#include "engine/Random.h"
#include "model/Config.h"

WheelPrize::LookupTable WheelPrize::BuildLookupTable() {
    LookupTable table{};
    // Each rate is a number of entries out of 100. Rates of 5 and 10, for instance, would give
    // tickets at 0 to 4, hints at 5 to 14 and nothing from 15 on.
    for (int i = 0; i < LOOKUP_TABLE_SIZE; ++i) {
        if (i < Config::WHEEL_SUCCESS_RATE_PLAY_TICKET)
            table[i] = PRICE_PLAY_TICKET;
        else if (i < Config::WHEEL_SUCCESS_RATE_PLAY_TICKET + Config::WHEEL_SUCCESS_RATE_HINT)
            table[i] = PRICE_HINT;
        else
            table[i] = NO_PRICE;
    }
    return table;
}

int WheelPrize::Draw(const LookupTable& table) {
    return table[engine::Random::Int(0, LOOKUP_TABLE_SIZE - 1)];
}

float WheelPrize::StopRotation(int price) {
    switch (price) {
        case PRICE_HINT:
            return HINT_ROTATION;
        case PRICE_PLAY_TICKET:
            return PLAY_TICKET_ROTATIONS[engine::Random::Int(
                0, int(PLAY_TICKET_ROTATIONS.size()) - 1)];
        default:
            return NO_PRICE_ROTATIONS[engine::Random::Int(0, int(NO_PRICE_ROTATIONS.size()) - 1)];
    }
}

int WheelPrize::PriceAtRotation(float rotation) {
    auto atTop = [rotation](float iconAngle) {
        // For the hint, 288 + 1152 = 1440, four whole turns, leaves 0. The exact comparison suits
        // whole degrees, which a float holds exactly.
        return std::fmod(iconAngle + rotation, 360.0f) == 0.0f;
    };
    if (atTop(HINT_ANGLE))
        return PRICE_HINT;
    if (atTop(PLAY_TICKET_1_ANGLE) || atTop(PLAY_TICKET_2_ANGLE))
        return PRICE_PLAY_TICKET;
    return NO_PRICE;
}

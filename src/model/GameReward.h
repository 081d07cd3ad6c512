#pragma once

#include "model/LevelEnums.h"

// Points of one kind given as a reward.
struct GameReward {
    GameReward(RewardTypeEnum type, int number) : Type(type), Number(number) {}

    RewardTypeEnum Type;
    int Number;
};

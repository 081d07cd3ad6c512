#pragma once

// The remembered choices of the level selection page, kept by the progress store for one run.
enum class LevelSelectTabEnum : int { Campaign = 0, Challenge = 1, Editor = 2 };

enum class ChallengeLevelsSortingEnum : int {
    Recent = 0,
    Top = 1,
    MyChallenges = 2,
    MyCreatedChallenges = 3
};

#pragma once

#include <vector>

#include "content/Tutorial.h"

// The two scripted tutorials, in English and French.
class TutorialDefinitions {
public:
    static constexpr int TUTORIAL_DEFAULT_DELAY = 45;  // milliseconds per picture
    static constexpr int TUTORIAL_DEFAULT_PAUSE = 30;  // periods the last picture stays

    static std::vector<Tutorial> Build();
};

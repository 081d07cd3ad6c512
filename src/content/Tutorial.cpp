/*
 * Finds the steps by exact language key; the returned pointer refers into Steps.
 */
#include "content/Tutorial.h"

#include "model/Config.h"

const std::vector<TutorialStep>* Tutorial::GetSteps() const {
    auto found = Steps.find(Config::Language);
    return found == Steps.end() ? nullptr : &found->second;
}

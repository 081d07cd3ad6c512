#pragma once

#include <map>
#include <string>
#include <vector>

#include "content/TutorialStep.h"

// A scripted tutorial: its steps in each language it is written in.
class Tutorial {
public:
    Tutorial(int id, std::map<std::string, std::vector<TutorialStep>> steps)
        : ID(id), Steps(std::move(steps)) {}

    // The steps of the current language (Config::Language); none for another language.
    const std::vector<TutorialStep>* GetSteps() const;

    int ID;
    std::map<std::string, std::vector<TutorialStep>> Steps;
};

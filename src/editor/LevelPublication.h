#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/ChallengeLevel.h"
#include "model/Level.h"

// The posting of a created level: what is sent, and what a confirmed post changes.
namespace LevelPublication {

// Gives the posted level the tested level's goal, start and current solution (a better test may
// have replaced it), then returns the problems the rules of a created level find in it, in the
// posted level's world. Nothing is to be sent unless the list is empty.
std::vector<std::string> PrepareForPost(const Level& tested, ChallengeLevel& posted);

// The service's answer to a post is the new level's number as the whole text. On a number above 0
// one build ticket is spent (never below 0), the level counts as created, the builder achievements
// are checked and the number is returned; any other text changes nothing.
std::optional<int> AcceptPostAnswer(const std::string& response);

}  // namespace LevelPublication

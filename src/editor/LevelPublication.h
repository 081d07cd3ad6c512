#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/ChallengeLevel.h"
#include "model/Level.h"

// The posting of a created level: what is sent, what may stop it, and what a confirmed post
// changes. A post is remembered from its sending until its answer is known, so that a game killed
// meanwhile settles it at its next start.
namespace LevelPublication {

// Gives the posted level the tested level's goal, start and current solution (a better test may
// have replaced it), then returns the problems the rules of a created level find in it, in the
// posted level's world, a solution of at least two moves included. Nothing is to be sent unless
// the list is empty.
std::vector<std::string> PrepareForPost(const Level& tested, ChallengeLevel& posted);

// Why a prepared level may not be sent, as the localised text the creator reads; empty when it
// may go. A build ticket is needed (the ticket of a post whose answer is still unknown is taken
// already); a solution shorter than two moves gets the editor's move warning; any other problem
// "publish_error_text".
std::string RefusalText(const ChallengeLevel& posted, const std::vector<std::string>& problems);

// Kept in the player's store before the post is sent.
void RememberPendingPost(const ChallengeLevel& posted);
// The post failed and its failure was shown: sending it again settles it (the service answers a
// creator's identical level posted again with the stored number).
void ForgetPendingPost();
bool HasPendingPost();
// The world of the pending post's level, 0 when there is none.
int PendingPostWorld();

// The service's answer to a post is the new level's number as the whole text. On a number above 0
// one build ticket is spent (never below 0), the level counts as created, the builder achievements
// are checked, the pending post is forgotten and the number is returned; any other text changes
// nothing.
std::optional<int> AcceptPostAnswer(const std::string& response);

enum class PendingPostState { Online, NotStored, Unknown };
struct SettledPost {
    PendingPostState State = PendingPostState::Unknown;
    int Number = 0;
};

// Settles the pending post with the first page of the creator's levels of its world, as the
// service lists them: when the level is there it went online, is accepted as above and is no
// longer pending; otherwise it never reached the store, nothing is spent, and it stays
// remembered until the creator posts it again or lets it go. An answer that is no list of levels
// settles nothing (Unknown).
SettledPost SettlePendingPost(const std::string& creatorsLevels);
// The pending post's level, as it was posted; none when there is none or it does not read.
std::optional<ChallengeLevel> PendingPostLevel();

}  // namespace LevelPublication

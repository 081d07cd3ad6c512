#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/ChallengeLevel.h"
#include "model/Level.h"

// The posting of a created level: what is sent, what may stop it, and what a confirmed post
// changes. A post is remembered in the player's store from its sending until its outcome is
// known, so that a game killed meanwhile, or a failure that came after the service had stored the
// level, is settled later against the creator's list.
namespace LevelPublication {

// Gives the posted level the tested level's goal, start and current solution (a better test may
// have replaced it), then returns the problems the rules of a created level find in it, in the
// posted level's world, a solution of at least two moves included. Nothing is to be sent unless
// the list is empty.
std::vector<std::string> PrepareForPost(const Level& tested, ChallengeLevel& posted);

// Why a prepared level may not be sent, as the localised text the creator reads; empty when it
// may go. A build ticket is needed, and each other remembered post holds one back (its level may
// be online); a solution shorter than two moves gets the editor's move warning; any other problem
// "publish_error_text".
std::string RefusalText(const ChallengeLevel& posted, const std::vector<std::string>& problems);

// ---- the post in flight
// Remembered before it is sent, in place of the record of an identical level (a retry).
void RememberPendingPost(const ChallengeLevel& posted);
// Its failure: a refusal of the service means nothing was stored and the record goes; after any
// other failure (closed connection, time-out, a failing service) the level may be online, and the
// record stays until it is settled.
void PostFailed(bool refusedByTheService);
// Its page went away before the outcome: the record stays, to be settled.
void PostAbandoned();
// The service's answer to a post is the new level's number as the whole text. On a number above 0
// the post is no longer remembered and the number is returned; the first time a number is met,
// one build ticket is spent (never below 0), the level counts as created and the builder
// achievements are checked, all in one write. Any other text changes nothing.
std::optional<int> AcceptPostAnswer(const std::string& response);

// The number under which a look at the creator's list found the posted level online in this run;
// none when no look did. Such a level is not to be posted again.
std::optional<int> NumberFoundOnline(const ChallengeLevel& posted);

// ---- the remembered posts of earlier runs, or whose outcome never came
struct PendingPost {
    // What tells its level apart: world, sizes and boards (the solution may have been bettered).
    std::string Identity;
    int World = 0;
};
bool HasPendingPost();
// The remembered posts, the one in flight left out, oldest first.
std::vector<PendingPost> PendingPostsToSettle();
// The level of the remembered post, as it was posted; none when it is gone or does not read.
std::optional<ChallengeLevel> PendingPostLevel(const std::string& identity);
// The creator lets the level go.
void ForgetPendingPost(const std::string& identity);

enum class PendingPostState { Online, NotOnThisPage, NotStored, Unknown };
struct SettledPost {
    PendingPostState State = PendingPostState::Unknown;
    int Number = 0;
};
// Looks for the remembered post among one page of the creator's levels of its world, as the
// service lists them (newest first). Found: it went online and its number is accepted as a post's
// answer. An empty page: the list ended without it, so it never reached the store; nothing is
// spent and it stays remembered until the creator posts it again or lets it go. A post no longer
// remembered, or in flight again, or an answer that is no list settles nothing (Unknown).
SettledPost SettlePendingPost(const std::string& identity, const std::string& page);

}  // namespace LevelPublication

/*
 * Looks up remembered posts in the creator's level list and reports what became of them. Step is
 * the timer that calls Start, Start opens one look per post, and Look asks for page after page by
 * calling itself from its own answer until EndLook closes it. A look counts as running while its
 * identity is in _looking, and no new round starts before that set is empty. Identities in
 * _missing are not looked for again by this object.
 */
#include "editor/PendingPostCheck.h"

#include "model/DebugHelper.h"
#include "network/NetworkManager.h"

namespace {

// Past this, a list that never ends is the service's fault: the look ends unanswered.
constexpr int MAX_PAGES = 200;
// Between looks for posts that nothing is known of, and after a look the service did not answer.
constexpr float POLL_INTERVAL = 2;
constexpr float RETRY_INTERVAL = 30;

}  // namespace

PendingPostCheck::PendingPostCheck(NetworkManager* client, Settled onSettled)
    : _requests(client), _onSettled(std::move(onSettled)) {}

bool PendingPostCheck::Start() {
    if (IsRunning()) {
        return false;
    }
    for (const LevelPublication::PendingPost& post : LevelPublication::PendingPostsToSettle()) {
        if (!_missing.contains(post.Identity)) {
            // The identity is entered before the request, so that an answer arriving at once finds
            // it to erase; the other way round it would stay in the set and block later rounds.
            _looking.insert(post.Identity);
            Look(post.Identity, post.World, 1);
        }
    }
    return IsRunning();
}

void PendingPostCheck::Step(float dt) {
    // The countdown also runs during a look, so after a long answered one the next round may start
    // at the following Step.
    _untilNextLook -= dt;
    if (_untilNextLook > 0 || IsRunning()) {
        return;
    }
    // Set before Start, so that a look failing at once can still replace it with the longer wait.
    _untilNextLook = POLL_INTERVAL;
    Start();
}

void PendingPostCheck::Look(const std::string& identity, int world, int page) {
    _requests.Await(ServerMethodEnum::GetUserLevels,
                    {[this, identity, world, page](const std::string& levels) {
                         const LevelPublication::SettledPost settled =
                             LevelPublication::SettlePendingPost(identity, levels);
                         switch (settled.State) {
                             case LevelPublication::PendingPostState::NotOnThisPage:
                                 if (page < MAX_PAGES) {
                                     Look(identity, world, page + 1);
                                     return;
                                 }
                                 EndLook(identity, false);
                                 return;
                             case LevelPublication::PendingPostState::NotStored:
                                 // Never stored is a full answer too: it is noted here, then ends
                                 // the look and is reported just like a post found online.
                                 _missing.insert(identity);
                                 [[fallthrough]];
                             case LevelPublication::PendingPostState::Online:
                                 // The look is closed before the callback, which therefore no
                                 // longer sees this post as running.
                                 EndLook(identity, true);
                                 _onSettled(identity, settled);
                                 return;
                             case LevelPublication::PendingPostState::Unknown:
                                 // No list, or settled meanwhile: not asked again at once.
                                 EndLook(identity, false);
                                 return;
                         }
                     },
                     [this, identity](const std::string& message) {
                         DebugHelper::LogWarning("PendingLevelPost: not settled: " + message);
                         EndLook(identity, false);
                     },
                     [this, identity] {
                         DebugHelper::LogWarning("PendingLevelPost: not settled: timed out");
                         EndLook(identity, false);
                     }},
                    [world, page](NetworkManager& client) { client.GetUserLevels(page, world); });
}

void PendingPostCheck::EndLook(const std::string& identity, bool answered) {
    _looking.erase(identity);
    if (!answered) {
        // The wait is shared, so one unanswered look delays the next round for all posts.
        _untilNextLook = RETRY_INTERVAL;
    }
}

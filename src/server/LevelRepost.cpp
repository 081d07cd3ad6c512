/*
 * Spots a level posted a second time by comparing it with its creator's newest levels in the same
 * world, and yields the stored number.
 */
#include "server/LevelRepost.h"

#include "model/DateTime.h"

namespace server {

bool IsRepostOf(const NewLevel& posted, const StoredLevel& stored) {
    if (stored.creatorId != posted.creatorId || stored.worldId != posted.worldId ||
        stored.nbRows != posted.nbRows || stored.nbCols != posted.nbCols ||
        stored.goalMatrix != posted.goalMatrix || stored.startMatrix != posted.startMatrix ||
        stored.solution != posted.solution) {
        return false;
    }
    const auto created = DateTime::Parse(stored.creationDate);
    const auto now = DateTime::Parse(posted.creationDate);
    // Without two readable dates no age can be told, so the post counts as a new level.
    if (!created || !now) {
        return false;
    }
    // A stored level dated after the post has a negative age and does not match; an age of exactly
    // REPOST_WINDOW still does.
    const auto age = now->Time - created->Time;
    return age >= decltype(age)::zero() && age <= REPOST_WINDOW;
}

std::optional<int> FindRepostedLevel(LevelStore& store, const NewLevel& posted) {
    for (const StoredLevel& stored :
         store.CreatedLevels(posted.creatorId, posted.worldId, 0, REPOST_SEARCH_DEPTH)) {
        if (IsRepostOf(posted, stored)) {
            return stored.number;
        }
    }
    return std::nullopt;
}

}  // namespace server

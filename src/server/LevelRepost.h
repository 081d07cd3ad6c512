#pragma once

#include <chrono>
#include <optional>

#include "server/LevelStore.h"

namespace server {

// A post whose answer the creator never got (a time-out, a closed connection, a game killed)
// comes again: the same creator's identical level, posted this recently, is the level stored
// already, and its number is the answer.
inline constexpr std::chrono::minutes REPOST_WINDOW{10};
// How many of the creator's newest levels of the world are looked through.
inline constexpr int REPOST_SEARCH_DEPTH = 20;

// Same creator, world, sizes, matrices and solution, created within REPOST_WINDOW of the post.
bool IsRepostOf(const NewLevel& posted, const StoredLevel& stored);

// The number of the level that posted repeats, if any; posted carries its creation date.
std::optional<int> FindRepostedLevel(LevelStore& store, const NewLevel& posted);

}  // namespace server

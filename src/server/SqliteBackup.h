#pragma once

#include <string>

namespace server {

// Writes a consistent copy of the SQLite level store at source to the new file target, also
// while services read and write it. The copy holds every player id, the players' only
// credential, so it is made readable by its owner only. Throws StoreError, creating nothing,
// when source is not a level store or target exists.
void BackUpSqliteDatabase(const std::string& source, const std::string& target);

}  // namespace server

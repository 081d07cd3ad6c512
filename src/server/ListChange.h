#pragma once

#include <string>
#include <vector>

#include "server/StoredLevel.h"

namespace server {

enum class ListKind { Recent, Top, Created };

// What a committed write changed that list pages show: a new level, or a level's best solution.
struct ListChange {
    enum class Kind { NewLevel, Solution };

    Kind kind = Kind::NewLevel;
    int world = 0;
    int number = 0;
    std::string creatorId;
};

// A list page as it was read, as far as a write can change it.
struct ListedPage {
    ListKind kind = ListKind::Recent;
    int world = 0;
    // Whose list it is (Created lists only).
    std::string creatorId;
    // The levels on it.
    std::vector<int> numbers;
    // A whole page of rated levels: a new level, unrated, ranks below all of them in top.
    bool wholeAndRated = false;

    static ListedPage Of(ListKind kind, int world, std::string creatorId,
                         const std::vector<StoredLevel>& levels, std::size_t pageSize);

    // Whether the page reads differently once the change is made. A new level comes first in
    // its world's recent list and its creator's, so every page of them shifts; in top it ranks
    // first of the unrated levels, so only pages that hold one, or are not whole, change. A
    // solution changes the pages that show its level.
    bool ChangedBy(const ListChange& change) const;
};

}  // namespace server

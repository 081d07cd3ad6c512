/*
 * Keeps just enough of a list page to tell later whether a committed write alters it: Of takes the
 * summary when the page is read, and ChangedBy tests it against each change.
 */
#include "server/ListChange.h"

#include <algorithm>

namespace server {

ListedPage ListedPage::Of(ListKind kind, int world, std::string creatorId,
                          const std::vector<StoredLevel>& levels, std::size_t pageSize) {
    ListedPage page{kind, world, std::move(creatorId), {}, false};
    page.numbers.reserve(levels.size());
    for (const StoredLevel& level : levels) {
        page.numbers.push_back(level.number);
    }
    // Ratings only ever raise an unrated level's score above a new one's.
    page.wholeAndRated = levels.size() == pageSize &&
                         std::all_of(levels.begin(), levels.end(),
                                     [](const StoredLevel& l) { return l.ratingCount > 0; });
    return page;
}

bool ListedPage::ChangedBy(const ListChange& change) const {
    if (change.world != world || (kind == ListKind::Created && change.creatorId != creatorId)) {
        return false;
    }
    // Solution changes are settled here by level number, so the last line judges new levels only.
    if (change.kind == ListChange::Kind::Solution) {
        return std::find(numbers.begin(), numbers.end(), change.number) != numbers.end();
    }
    // With a page size of 9, nine rated levels stay as they are; eight, or nine with one unrated,
    // count as changed.
    return kind != ListKind::Top || !wholeAndRated;
}

}  // namespace server

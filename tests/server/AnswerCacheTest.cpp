#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "server/AnswerCache.h"

namespace server {
namespace {

using Kind = ListChange::Kind;

ListedPage Page(ListKind kind, int world, std::vector<int> numbers, bool wholeAndRated = false,
                std::string creator = {}) {
    return {kind, world, std::move(creator), std::move(numbers), wholeAndRated};
}

std::shared_ptr<const ReadyAnswer> Answer(const std::string& body) {
    return std::make_shared<const ReadyAnswer>(200, "text/plain; charset=utf-8", "no-store", body);
}

}  // namespace

TEST(AnswerCacheTest, AWriteChangesOnlyThePagesItShowsOnOrShifts) {
    const ListChange newByAnn{Kind::NewLevel, 1, 50, "ann"};
    const ListChange solvedOf7{Kind::Solution, 1, 7, "bob"};
    const struct {
        ListedPage page;
        ListChange change;
        bool changed;
    } cases[] = {
        // A new level comes first in recent: every page shifts, an empty one too.
        {Page(ListKind::Recent, 1, {9, 8, 7}), newByAnn, true},
        {Page(ListKind::Recent, 1, {}), newByAnn, true},
        {Page(ListKind::Recent, 2, {9, 8, 7}), newByAnn, false},
        // In top it ranks first of the unrated levels.
        {Page(ListKind::Top, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true), newByAnn, false},
        {Page(ListKind::Top, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, false), newByAnn, true},
        {Page(ListKind::Top, 1, {1, 2}, false), newByAnn, true},
        // Its creator's list only.
        {Page(ListKind::Created, 1, {9, 8}, false, "ann"), newByAnn, true},
        {Page(ListKind::Created, 1, {9, 8}, false, "bob"), newByAnn, false},
        {Page(ListKind::Created, 3, {9, 8}, false, "ann"), newByAnn, false},
        // A solution: the pages that hold the level, whatever list.
        {Page(ListKind::Recent, 1, {9, 8, 7}), solvedOf7, true},
        {Page(ListKind::Recent, 1, {6, 5, 4}), solvedOf7, false},
        {Page(ListKind::Top, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true), solvedOf7, true},
        {Page(ListKind::Top, 1, {1, 2}, false), solvedOf7, false},
        {Page(ListKind::Created, 1, {9, 8, 7}, false, "bob"), solvedOf7, true},
        {Page(ListKind::Created, 1, {12, 11}, false, "bob"), solvedOf7, false},
        {Page(ListKind::Recent, 2, {9, 8, 7}), solvedOf7, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.page.ChangedBy(c.change), c.changed)
            << "page of kind " << static_cast<int>(c.page.kind) << " in world " << c.page.world
            << " of '" << c.page.creatorId << "' holding " << c.page.numbers.size()
            << " levels, change of kind " << static_cast<int>(c.change.kind) << " of level "
            << c.change.number;
    }
}

TEST(AnswerCacheTest, PagesAChangeMissesStayAndTheOthersGo) {
    AnswerCache cache;
    const auto store = [&](const std::string& key, ListedPage page) {
        cache.Store(key, cache.Take(page.world), std::move(page), Answer(key));
    };
    store("r//1/1", Page(ListKind::Recent, 1, {9, 8, 7}));
    store("t//1/1", Page(ListKind::Top, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true));
    store("u/ann/1/1", Page(ListKind::Created, 1, {20, 4}, false, "ann"));
    store("r//2/1", Page(ListKind::Recent, 2, {30}));
    const auto held = [&](const std::string& key) {
        const auto hit = cache.Find(key);
        return hit && hit->answer->Body() == key;
    };
    ASSERT_TRUE(held("r//1/1") && held("t//1/1") && held("u/ann/1/1") && held("r//2/1"));

    cache.Apply({Kind::NewLevel, 1, 50, "bob"});
    EXPECT_FALSE(held("r//1/1"));
    EXPECT_TRUE(held("t//1/1"));
    EXPECT_TRUE(held("u/ann/1/1"));
    EXPECT_TRUE(held("r//2/1"));

    cache.Apply({Kind::Solution, 1, 20, "ann"});
    EXPECT_TRUE(held("t//1/1"));
    EXPECT_FALSE(held("u/ann/1/1"));
    EXPECT_TRUE(held("r//2/1"));

    // A hit says how long it holds: until the next change of its world.
    const auto hit = cache.Find("t//1/1");
    ASSERT_TRUE(hit);
    EXPECT_TRUE(cache.IsCurrent(hit->checked));
    cache.Apply({Kind::NewLevel, 2, 51, "bob"});
    EXPECT_TRUE(cache.IsCurrent(hit->checked));
    cache.Apply({Kind::Solution, 1, 40, "bob"});
    EXPECT_FALSE(cache.IsCurrent(hit->checked));
    EXPECT_TRUE(held("t//1/1"));

    // Past the changes remembered, a page cannot be told good: it goes.
    for (std::size_t i = 0; i <= AnswerCache::KEPT_CHANGES; ++i) {
        cache.Apply({Kind::Solution, 1, 1000, "bob"});
    }
    EXPECT_FALSE(held("t//1/1"));
}

TEST(AnswerCacheTest, APageReadBeforeAChangeThatMovesItIsNotKept) {
    AnswerCache cache;
    const auto now = AnswerCache::Clock::now();
    // Read while a new level of the world commits: the page missed it.
    const AnswerCache::Ticket before = cache.Take(1);
    cache.Apply({Kind::NewLevel, 1, 50, "bob"});
    cache.Store("r//1/2", before, Page(ListKind::Recent, 1, {9, 8, 7}), Answer("old"), now);
    EXPECT_FALSE(cache.Find("r//1/2", now));
    // A page the change leaves as it was is kept.
    cache.Store("u/ann/1/1", before, Page(ListKind::Created, 1, {9}, false, "ann"), Answer("ann"),
                now);
    EXPECT_TRUE(cache.Find("u/ann/1/1", now));
    // And every page expires.
    EXPECT_FALSE(cache.Find("u/ann/1/1", now + AnswerCache::MAX_AGE));
}

}  // namespace server

/*
 * Pins down two helpers: the pool that reuses stored objects, and the debug functions that turn
 * lists and maps into text. The pool test counts calls to its three functions to show when each
 * one runs.
 */
#include "engine/core/Log.h"
#include "game/core/DebugTools.h"
#include "game/core/Pool.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace game;

TEST(Pool, StoredObjectsComeBackBeforeNewOnesWithoutTheirOneTimeSetUp) {
    int made = 0, setUps = 0, resets = 0;
    // Objects are numbered as they are made and negated on reset, so a value shows both its origin
    // and whether it was stored. The 4 makes nothing in advance: the third new object is still
    // number 3.
    Pool<std::shared_ptr<int>> pool(
        4, [&] { return std::make_shared<int>(++made); },
        [&](std::shared_ptr<int>& p) {
            ++resets;
            *p = -*p;
        },
        [&](std::shared_ptr<int>&) { ++setUps; });
    auto a = pool.Create();
    auto b = pool.Create();
    pool.Store(a);
    pool.Store(b);
    EXPECT_EQ(pool.GetSize(), 2u);
    // The reset runs on storing, not on handing out.
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(pool.Create(), b) << "last stored, first handed out";
    EXPECT_EQ(pool.Create(), a);
    EXPECT_EQ(*a, -1);
    EXPECT_EQ(setUps, 2) << "only new objects get the one-time set-up";
    EXPECT_EQ(*pool.Create(), 3);
    EXPECT_EQ(setUps, 3);

    Pool<std::shared_ptr<int>> bare;
    EXPECT_EQ(bare.Create(), nullptr) << "no creation function yields nothing";
}

TEST(DebugTools, ListsPutTheDelimiterOnlyBetweenWrittenItems) {
    const std::vector<std::string> items{"", "rose", "calla"};
    // The index "0: " counts as written text, so a delimiter follows even an empty first item.
    EXPECT_EQ(DebugTools::ItemsToString(items, "", ", ", false), "0: , 1: rose, 2: calla");
    EXPECT_EQ(DebugTools::ItemsToString(items, "", ", ", true), "rose, calla")
        << "an empty first item leaves the text empty, so no delimiter follows it";
    // The title line does not count as an item, so no delimiter comes before the first one.
    EXPECT_EQ(DebugTools::ItemsToString(std::vector<int>{4, 5}, "Stages", "|", false), "Stages\n0: 4|1: 5");
    EXPECT_EQ(DebugTools::ItemsToString(std::vector<int>{}, "Empty", ",", false), "Empty\n");

    pb::log::Capture log;
    DebugTools::ListAllItems(std::map<std::string, int>{{"a", 1}, {"b", 2}}, "Table");
    DebugTools::ListAllItems(std::map<std::string, int>{{"a", 1}}, "");
    // Each call logs one entry, however many lines its text has.
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[0].find("Table\na: 1\nb: 2"), std::string::npos);
    EXPECT_EQ(log.Lines()[1].find("\n"), std::string::npos);
}

// The registry's actor map keeps insertion order, and an entry added after
// removals takes the slot of the most recently removed one.
#include "game/online/ActorMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A script of additions and removals run on an empty map, with the keys expected at the end in
// slot order.
struct Case {
    const char* name;
    std::vector<int> ops;  // k > 0 adds actor k, -k removes it
    std::vector<int> order;
};

TEST(ActorMap, OrderAfterAddsAndRemovals) {
    // In the fourth case -1 frees slot 0 and -3 frees slot 2. Then 5 takes slot 2, the one freed
    // last, and 6 takes slot 0, which gives 6, 2, 5, 4. Emptying the map works the same way: 3
    // lands in slot 1 and 4 in slot 0.
    const Case cases[] = {
        {"adds keep their order", {3, 1, 2}, {3, 1, 2}},
        {"a removal leaves a gap", {1, 2, 3, -2}, {1, 3}},
        {"an add fills the gap", {1, 2, 3, -2, 4}, {1, 4, 3}},
        {"the latest removed slot is reused first", {1, 2, 3, 4, -1, -3, 5, 6}, {6, 2, 5, 4}},
        {"with no gap an add appends", {1, 2, -1, 3, 4}, {3, 2, 4}},
        {"removing an absent key changes nothing", {1, 2, -7, 3}, {1, 2, 3}},
        {"re-adding a key already present keeps its place", {1, 2, 3, 1}, {1, 2, 3}},
        {"removing all and adding again", {1, 2, -1, -2, 3, 4}, {4, 3}},
    };
    for (const Case& c : cases) {
        ActorMap<int> map;
        for (int op : c.ops) {
            if (op > 0) map.Set(op, op * 10);
            else map.Remove(-op);
        }
        EXPECT_EQ(map.Keys(), c.order) << c.name;
        EXPECT_EQ(map.size(), static_cast<int>(c.order.size())) << c.name;
    }
}

// Setting key 5 again must change its value without moving it behind 6. After Clear the map has to
// accept entries again.
TEST(ActorMap, SetReplacesTheValueInPlace) {
    ActorMap<std::string> map;
    map.Set(5, "first");
    map.Set(6, "other");
    map.Set(5, "second");
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_EQ(*map.Find(5), "second");
    EXPECT_EQ(map.Keys(), (std::vector<int>{5, 6}));
    map.Clear();
    EXPECT_TRUE(map.empty());
    map.Set(9, "x");
    EXPECT_EQ(map.Keys(), std::vector<int>{9});
}

}  // namespace

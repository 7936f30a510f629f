// The game's linked list: positions, walking while erasing, value search and the sort.
#include "core/List.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Follows only mNext, so it proves the forward links and says nothing of the backward ones; tests
// that relink nodes compare valuesBackwards() as well. An empty list gives an empty vector, since
// first() is then null.
std::vector<int> values(const List<int>& list)
{
    std::vector<int> out;
    for (auto n = list.first(); n; n = n->mNext)
        out.push_back(n->mValue);
    return out;
}

// Starts at last() and steps through prev(), so a node linked in one direction only shows up here
// even when values() looks right.
std::vector<int> valuesBackwards(const List<int>& list)
{
    std::vector<int> out;
    for (auto n = list.last(); n; n = n->prev())
        out.push_back(n->mValue);
    return out;
}

} // namespace

TEST(List, GetCountsFromZeroAndGivesNothingAtOrPastTheEnd)
{
    List<int> list;
    list.pushBack(10);
    list.pushBack(20);
    list.pushBack(30);
    ASSERT_TRUE(list.get(0));
    EXPECT_EQ(list.get(0), list.first());
    EXPECT_EQ(list.get(1)->mValue, 20);
    EXPECT_EQ(list.get(2), list.last());
    // 3 equals the size and 4 lies beyond it, so a bounds check that tested for equality alone
    // would fail on the second.
    EXPECT_FALSE(list.get(3));
    EXPECT_FALSE(list.get(4));
}

TEST(List, InsertionsKeepBothDirectionsLinked)
{
    List<int> list;
    list.pushBack(2);
    list.pushFront(1);
    list.pushBack(4);
    // The list is 1, 2, 4 here, so the 3 goes between two existing nodes and both neighbours need
    // new links. The two insertions after it work at the ends, where first() and last() must move.
    list.insertAfter(list.get(1), 3);   // after 2
    list.insertBefore(list.first(), 0);
    list.insertAfter(list.last(), 5);
    EXPECT_EQ(values(list), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(valuesBackwards(list), (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(list.size(), 6u);
}

TEST(List, ErasingTheCurrentNodeAndSteppingOnVisitsEveryRemainingNodeOnce)
{
    List<int> list;
    for (int v : {1, 2, 3, 4, 5, 6})
        list.pushBack(v);
    std::vector<int> visited;
    for (auto n = list.first(); n; n = n->mNext) {
        visited.push_back(n->mValue);
        // The 6 is the tail, so the walk must also end properly from an erased last node, not only
        // pass over erased ones in the middle.
        if (n->mValue % 2 == 0)
            list.erase(n);   // the walk goes on from the erased node's own link
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(values(list), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(valuesBackwards(list), (std::vector<int>{5, 3, 1}));
    EXPECT_EQ(list.size(), 3u);
}

TEST(List, ErasingAtTheEndsMovesFirstAndLast)
{
    List<int> list;
    for (int v : {1, 2, 3})
        list.pushBack(v);
    list.popFront();
    EXPECT_EQ(list.first()->mValue, 2);
    list.popBack();
    EXPECT_EQ(list.last()->mValue, 2);
    // One node is now both ends, so the next popBack() has to clear first and last together.
    EXPECT_EQ(list.first(), list.last());
    list.popBack();
    EXPECT_FALSE(list.first());
    EXPECT_FALSE(list.last());
    list.popFront();   // nothing to pop
    EXPECT_EQ(list.size(), 0u);
}

TEST(List, ANodeErasedTwiceOrFromAnotherListChangesNothing)
{
    List<int> a, b;
    a.pushBack(1);
    a.pushBack(2);
    b.pushBack(9);
    auto n = a.first();
    a.erase(n);
    a.erase(n);
    // a.first() is now the node holding 2; b must see that it is not its own, or a would lose it.
    b.erase(a.first());
    a.insertAfter(b.first(), 7);   // not a node of `a`
    a.insertBefore(nullptr, 7);    // null only on an empty list
    EXPECT_EQ(values(a), (std::vector<int>{2}));
    EXPECT_EQ(values(b), (std::vector<int>{9}));
}

TEST(List, EraseByValueTakesOnlyTheFirstOccurrence)
{
    List<int> list;
    for (int v : {5, 7, 5})
        list.pushBack(v);
    list.eraseByValue(5);
    EXPECT_EQ(values(list), (std::vector<int>{7, 5}));
    list.eraseByValue(42);
    EXPECT_EQ(values(list), (std::vector<int>{7, 5}));
    // The surviving 5 is the one at the tail, which shows that the erase searched from the front.
    EXPECT_EQ(list.find(5), list.last());
}

TEST(List, ClearEmptiesTheListButLeavesTheOldNodesWalkable)
{
    List<int> list;
    for (int v : {1, 2, 3})
        list.pushBack(v);
    // Holding a node from before clear() lets its mNext be checked afterwards: code that empties
    // the list in the middle of a walk can still step on.
    auto held = list.first();
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_FALSE(list.first());
    ASSERT_TRUE(held->mNext);
    EXPECT_EQ(held->mNext->mValue, 2);
}

TEST(List, SortOrdersTheValuesAndTerminatesForEveryComparison)
{
    struct Case {
        std::vector<int> in;
        // True means that the first argument belongs after the second, the reverse of std::sort:
        // with a > b, the values 1, 3, 2 become 1, 2, 3. An empty function selects the default
        // order.
        std::function<bool(const int&, const int&)> comparison;
        std::vector<int> out;
    };
    const Case cases[] = {
        {{1, 3, 2}, {}, {3, 2, 1}},                                                  // default: descending
        {{1, 3, 2}, [](const int& a, const int& b) { return a > b; }, {1, 2, 3}},    // greater-than: ascending
        {{2, 2, 1, 2}, [](const int& a, const int& b) { return a <= b; }, {2, 2, 2, 1}},  // true for equals
        {{4, 4, 4}, [](const int&, const int&) { return true; }, {4, 4, 4}},         // always true
        {{7}, {}, {7}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        List<int> list;
        for (int v : c.in)
            list.pushBack(v);
        auto firstNode = list.first();
        list.sort(c.comparison);
        EXPECT_EQ(values(list), c.out);
        EXPECT_EQ(list.first(), firstNode) << "values move, nodes stay";
    }
}

TEST(List, SortWithAnInconsistentComparisonStillEnds)
{
    List<int> list;
    for (int v = 0; v < 50; ++v)
        list.pushBack(v);
    int calls = 0;
    // Answers flip on every call: no order satisfies it, yet the sort must stop.
    list.sort([&](const int&, const int&) { return (++calls % 3) == 0; });
    EXPECT_EQ(list.size(), 50u);
}

TEST(List, ALongListIsReleasedWithoutDeepRecursion)
{
    auto list = std::make_unique<List<int>>();
    for (int v = 0; v < 200000; ++v)
        list->pushBack(v);
    list.reset();   // would overflow the stack if each node freed the next recursively
    // Getting here is the result: a stack overflow in the release would end the whole test
    // process.
    SUCCEED();
}

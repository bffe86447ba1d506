/*
 * Exercises a doubly linked list whose links live inside the nodes, here components owned by a
 * world. The tests add and remove three shared items and compare the order read from both ends.
 * Because a node holds a single pair of links, it can be in one list at a time, and both node and
 * list must undo the links when either is destroyed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/IntrusiveList.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace {

class Item final : public IntrusiveListNode<Item> {
public:
    explicit Item(std::string id) : id(std::move(id)) {}
    std::string id;
};

using List = XOL::Core::IntrusiveList<Item>;

// Reads the list both ways, so a broken back link shows as well as a broken forward one; bounded, so a
// list made cyclic by a node linked twice fails instead of hanging.
std::string Contents(const List& list) {
    constexpr int kLimit = 16;
    std::string forward;
    int steps = 0;
    for (const Item* i = list.Head(); i != nullptr && steps < kLimit; i = i->Next(), ++steps) {
        forward += i->id;
    }
    std::string backward;
    steps = 0;
    for (const Item* i = list.Tail(); i != nullptr && steps < kLimit; i = i->Previous(), ++steps) {
        backward.insert(0, i->id);
    }
    // Equal readings give the plain order. If b lost its back link in "abc", the backward walk
    // would stop early and the result would be "abc|bc".
    return forward == backward ? forward : forward + "|" + backward;
}

class IntrusiveListTest : public ::testing::Test {
protected:
    IntrusiveListTest() { world.GetTime().UseManualSource(); }
    Item& Make(const std::string& id) { return world.CreateObject(id).AddComponent<Item>(id); }

    // Declared before the items because their initialisers create objects in it; members are
    // initialised in declaration order.
    engine::World world;
    Item& a = Make("a");
    Item& b = Make("b");
    Item& c = Make("c");
};

TEST_F(IntrusiveListTest, RemovingFromEachPositionRelinksTheNeighbours) {
    struct Case {
        const char* remove;
        const char* left;
    };
    const Case cases[] = {{"a", "bc"}, {"b", "ac"}, {"c", "ab"}};
    for (const Case& k : cases) {
        // A new list each round: the old one releases its two remaining nodes when it goes out of
        // scope, which lets all three be added again.
        List list;
        list.Add(a);
        list.Add(b);
        list.Add(c);
        EXPECT_EQ(Contents(list), "abc");
        Item& victim = k.remove[0] == 'a' ? a : k.remove[0] == 'b' ? b : c;
        EXPECT_TRUE(list.Remove(victim));
        EXPECT_EQ(Contents(list), k.left) << k.remove;
        EXPECT_EQ(list.Size(), 2);
        // The removed node's own links must be cleared too, or it would still point at its former
        // neighbours.
        EXPECT_EQ(victim.Next(), nullptr);
        EXPECT_EQ(victim.Previous(), nullptr);
    }
}

TEST_F(IntrusiveListTest, RemovingTheOnlyNodeEmptiesAndANodeNotInTheListIsRefused) {
    List list;
    list.Add(a);
    EXPECT_FALSE(list.Remove(b));  // never added
    EXPECT_TRUE(list.Remove(a));
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_FALSE(list.Remove(a));  // already removed
    EXPECT_EQ(list.Size(), 0);
}

TEST_F(IntrusiveListTest, ANodeIsInOneListOnlyAndCannotBeAddedTwice) {
    List first;
    List second;
    first.Add(a);
    first.Add(b);
    second.Add(c);
    engine::LogCapture log;
    EXPECT_FALSE(first.Add(b));
    EXPECT_FALSE(second.Add(a));
    EXPECT_FALSE(second.Remove(a));
    // Three calls are refused above, but two warnings are expected.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_EQ(Contents(first), "ab");
    EXPECT_EQ(first.Size(), 2);
    EXPECT_EQ(Contents(second), "c");
    EXPECT_EQ(second.Size(), 1);
}

TEST_F(IntrusiveListTest, DestroyedNodeLeavesItsListAndADestroyedListReleasesItsNodes) {
    List list;
    list.Add(a);
    list.Add(b);
    list.Add(c);
    world.DestroyImmediate(b.GetObject());
    EXPECT_EQ(Contents(list), "ac");
    EXPECT_EQ(list.Size(), 2);

    auto temporary = std::make_unique<List>();
    // Node a has to leave the first list before the temporary one will accept it.
    list.Remove(a);
    temporary->Add(a);
    temporary.reset();
    EXPECT_EQ(a.Next(), nullptr);
    EXPECT_TRUE(list.Add(a));  // free again
    EXPECT_EQ(Contents(list), "ca");
}

TEST_F(IntrusiveListTest, ACopiedNodeStartsUnlinked) {
    List list;
    list.Add(a);
    list.Add(b);
    auto& copy = world.Instantiate(a.GetObject());
    Item& item = *copy.GetComponent<Item>();
    // The original points at b. A copy that took over that link would claim a neighbour that does
    // not point back to it.
    EXPECT_EQ(item.Next(), nullptr);
    EXPECT_TRUE(list.Add(item));
    // The copy carries the same id, so the second "a" is the new node at the tail.
    EXPECT_EQ(Contents(list), "aba");
}

}  // namespace

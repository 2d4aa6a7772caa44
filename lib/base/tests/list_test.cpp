/*
 * Builds lists of untyped pointers with Append, takes nodes out and compares what is left with the
 * expected order. The links are followed from both ends, because a removal that mends only one
 * direction would still look right from the other. The stored pointers are addresses of locals,
 * compared but never followed through the list.
 */
#include "base/core/plist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Walks the list both ways and checks the links agree with the count.
std::vector<void *> Forward(const PList &list)
{
    std::vector<void *> out;
    PListNode *last = nullptr;
    for (PListNode *n = list.GetHead(); n; n = n->GetNext()) {
        EXPECT_EQ(n->GetPrev(), last);
        out.push_back(n->GetData());
        last = n;
    }
    EXPECT_EQ(out.size(), list.GetCount());
    std::vector<void *> back;
    // Starts at the last node the forward walk reached. Inserting at the front restores
    // head-to-tail order, so the two vectors can be compared directly.
    for (PListNode *n = last; n; n = n->GetPrev())
        back.insert(back.begin(), n->GetData());
    EXPECT_EQ(back, out);
    return out;
}

} // namespace

TEST(List, EmptyList)
{
    PList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetAt(0), nullptr);
    // Removing from an empty list and removing a null node both do nothing.
    list.RemoveHead();
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 0u);

    PListNode node;
    EXPECT_EQ(node.GetNext(), nullptr);
    EXPECT_EQ(node.GetPrev(), nullptr);
    EXPECT_EQ(node.GetData(), nullptr);
}

// Indexes count from zero, so the cases remove the head, an inner node and the tail of four. Each
// case builds its own list, and an index at or past the count gives null.
TEST(List, AppendGetAtAndRemoveFromEveryPosition)
{
    int a = 1, b = 2, c = 3, d = 4;
    struct Case {
        int removeIndex;
        std::vector<void *> expected;
    } cases[] = {
        {0, {&b, &c, &d}},
        {1, {&a, &c, &d}},
        {3, {&a, &b, &c}},
    };
    for (const Case &cs : cases) {
        PList list;
        PListNode *first = list.Append(&a);
        EXPECT_EQ(list.GetHead(), first);
        list.Append(&b);
        list.Append(&c);
        list.Append(&d);
        EXPECT_EQ(Forward(list), (std::vector<void *>{&a, &b, &c, &d}));
        EXPECT_EQ(list.GetAt(2)->GetData(), &c);
        EXPECT_EQ(list.GetAt(4), nullptr);
        EXPECT_EQ(list.GetAt(100), nullptr);

        list.Remove(list.GetAt(cs.removeIndex));
        EXPECT_EQ(Forward(list), cs.expected) << cs.removeIndex;
        // The tail is still right: appending links behind the new last node.
        int e = 5;
        list.Append(&e);
        std::vector<void *> withE = cs.expected;
        withE.push_back(&e);
        EXPECT_EQ(Forward(list), withE) << cs.removeIndex;
    }
}

TEST(List, RemovingTheOnlyNodeAndRemoveAll)
{
    int a = 1;
    PList list;
    // Append returns the new node, which is what Remove takes. Here it is head and tail at once.
    list.Remove(list.Append(&a));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    // Head and tail were both cleared: a new node becomes head and has no stale neighbour.
    PListNode *n = list.Append(&a);
    EXPECT_EQ(list.GetHead(), n);
    EXPECT_EQ(n->GetPrev(), nullptr);

    for (int i = 0; i < 10; ++i)
        list.Append(&a);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(a, 1); // data is not the list's
}

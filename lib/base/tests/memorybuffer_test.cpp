#include "base/core/pmemorybuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemoryBuffer, AllocateFreeAndReallocate)
{
    PMemoryBuffer buf;
    EXPECT_EQ(buf.GetData(), nullptr);
    EXPECT_EQ(buf.GetSize(), 0u);

    uint8_t *p = buf.Allocate(64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(buf.GetData(), p);
    EXPECT_EQ(buf.GetSize(), 64u);
    std::memset(p, 0xAB, 64);

    ASSERT_NE(buf.Allocate(8), nullptr);
    EXPECT_EQ(buf.GetSize(), 8u);

    // An empty block is still a block: not confused with a failed allocation.
    EXPECT_NE(buf.Allocate(0), nullptr);
    EXPECT_EQ(buf.GetSize(), 0u);

    buf.Free();
    EXPECT_EQ(buf.GetData(), nullptr);
    EXPECT_EQ(buf.GetSize(), 0u);
}

TEST(MemoryBuffer, AssignedFromOwnedCopiesIntoOwnBlock)
{
    PMemoryBuffer src;
    ASSERT_NE(src.Allocate(5), nullptr);
    std::memcpy(src.GetData(), "hello", 5);

    PMemoryBuffer dst;
    dst.Allocate(100);
    dst = src;
    ASSERT_EQ(dst.GetSize(), 5u);
    EXPECT_NE(dst.GetData(), src.GetData());
    EXPECT_EQ(std::memcmp(dst.GetData(), "hello", 5), 0);

    // Changing the copy leaves the source alone, and both free their own block.
    dst.GetData()[0] = 'j';
    EXPECT_EQ(src.GetData()[0], 'h');

    PMemoryBuffer copied(src);
    EXPECT_NE(copied.GetData(), src.GetData());
    EXPECT_EQ(std::memcmp(copied.GetData(), "hello", 5), 0);

    PMemoryBuffer &self = src;
    src = self;
    EXPECT_EQ(std::memcmp(src.GetData(), "hello", 5), 0);

    PMemoryBuffer empty;
    dst = empty;
    EXPECT_EQ(dst.GetData(), nullptr);
    EXPECT_EQ(dst.GetSize(), 0u);
}

TEST(MemoryBuffer, AttachedMemoryIsSharedAndNeverFreed)
{
    // Stack memory: freeing it would abort the process (and trips the sanitizer).
    uint8_t outside[16] = {1, 2, 3};
    {
        PMemoryBuffer attached;
        attached.Attach(outside, sizeof outside);
        EXPECT_EQ(attached.GetData(), outside);
        EXPECT_EQ(attached.GetSize(), 16u);

        PMemoryBuffer shared;
        shared.Allocate(4);
        shared = attached;
        EXPECT_EQ(shared.GetData(), outside);
        EXPECT_EQ(shared.GetSize(), 16u);

        PMemoryBuffer constructed(attached);
        EXPECT_EQ(constructed.GetData(), outside);

        // Allocating into a buffer that was attached must not free the outside memory either.
        PMemoryBuffer reused;
        reused.Attach(outside, 3);
        EXPECT_NE(reused.Allocate(32), nullptr);
        EXPECT_NE(reused.GetData(), outside);
    }
    EXPECT_EQ(outside[2], 3);
}

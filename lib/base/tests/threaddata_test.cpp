/*
 * Checks that a PThreadData store gives each thread one object of its own and later passes them
 * all to DestroyObject. CountingData supplies the create and destroy hooks and records their
 * calls, while the test drives Get from several threads and then calls DestroyAll.
 */
#include "base/core/pthreaddata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <set>
#include <thread>
#include <vector>

namespace {

// Each object records the thread that asked for it; destruction is counted per object.
class CountingData : public PThreadData {
public:
    // Cleanup must start here: once the base destructor runs, the DestroyObject override and the
    // destroyed list no longer exist.
    ~CountingData() override { DestroyAll(); }

    // Threads create objects concurrently, so the counter is atomic; the plain vector is filled by
    // DestroyAll after the workers have delivered their results.
    std::atomic<int> created{0};
    std::vector<int *> destroyed;

protected:
    void *CreateObject() override
    {
        ++created;
        return new int(created.load());
    }
    void DestroyObject(void *object) override
    {
        destroyed.push_back(static_cast<int *>(object));
        delete static_cast<int *>(object);
    }
};

} // namespace

TEST(ThreadData, OneObjectPerThread)
{
    CountingData store;
    void *mine = store.Get();
    EXPECT_EQ(store.Get(), mine);
    EXPECT_EQ(store.created, 1);

    constexpr int kThreads = 6;
    std::vector<std::future<std::pair<void *, void *>>> others;
    for (int i = 0; i < kThreads; ++i) {
        others.push_back(std::async(std::launch::async, [&store] {
            void *first = store.Get();
            return std::make_pair(first, store.Get());
        }));
    }
    std::set<void *> objects{mine};
    for (auto &f : others) {
        ASSERT_EQ(f.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        auto [first, second] = f.get();
        EXPECT_EQ(first, second);
        objects.insert(first);
    }
    // Counting distinct addresses works because no object has been deleted yet; a freed address
    // could be handed out again.
    EXPECT_EQ(objects.size(), 1u + kThreads);
    EXPECT_EQ(store.created, 1 + kThreads);
    EXPECT_EQ(store.Get(), mine);

    store.DestroyAll();
    EXPECT_EQ(store.destroyed.size(), 1u + kThreads);
    std::set<void *> destroyed(store.destroyed.begin(), store.destroyed.end());
    EXPECT_EQ(destroyed, objects);

    // Both parallel arrays were emptied: the next Get makes a fresh object.
    store.destroyed.clear();
    store.Get();
    EXPECT_EQ(store.created, 2 + kThreads);
    store.DestroyAll();
    EXPECT_EQ(store.destroyed.size(), 1u);
}

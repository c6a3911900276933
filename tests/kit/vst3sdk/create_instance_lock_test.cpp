/*
 * Checks that construction through the shared lock runs one at a time, may nest on one thread, and
 * frees the lock when a constructor throws. The atomic counters are filled by the slow constructor
 * and read after all threads are joined.
 */
#include "kit/vst3sdk/include/vst3kit/create_instance_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

std::atomic<int> inside{0};
std::atomic<int> mostInside{0};
std::atomic<int> constructed{0};

// Stays a moment in its constructor so that overlapping constructions would show.
struct SlowToBuild {
  SlowToBuild() {
    const int now = ++inside;
    int seen = mostInside.load();
    // Raises the maximum without losing a larger value from another thread: a failed exchange
    // reloads seen, and the loop ends once seen is at least now.
    while (now > seen && !mostInside.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ++constructed;
    --inside;
  }
};

struct BuildsAnotherInside {
  // Runs while the outer construction still holds the lock, so the same thread takes it a second
  // time.
  BuildsAnotherInside() : inner(vst3kit::constructUnderCreateLock<SlowToBuild>()) {}
  std::unique_ptr<SlowToBuild> inner;
};

struct FailsToBuild {
  FailsToBuild() { throw std::runtime_error("no"); }
};

TEST(CreateInstanceLock, ConstructionsFromManyThreadsNeverOverlap) {
  inside = 0;
  mostInside = 0;
  constructed = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 5; ++i) delete vst3kit::constructUnderCreateLock<SlowToBuild>();
    });
  for (auto& thread : threads) thread.join();
  // 8 threads with 5 constructions each give 40.
  EXPECT_EQ(constructed.load(), 40);
  EXPECT_EQ(mostInside.load(), 1);
}

TEST(CreateInstanceLock, IsReentrantOnTheConstructingThread) {
  std::unique_ptr<BuildsAnotherInside> outer(vst3kit::constructUnderCreateLock<BuildsAnotherInside>());
  ASSERT_NE(outer, nullptr);
  EXPECT_NE(outer->inner, nullptr);
}

TEST(CreateInstanceLock, AFailedConstructionReleasesTheLock) {
  EXPECT_THROW(vst3kit::constructUnderCreateLock<FailsToBuild>(), std::runtime_error);
  bool takenElsewhere = false;
  // Tries from another thread because a recursive mutex could be locked again by the thread that
  // already holds it, which would hide a lock left behind.
  std::thread other([&] {
    if (vst3kit::createInstanceMutex().try_lock()) {
      takenElsewhere = true;
      vst3kit::createInstanceMutex().unlock();
    }
  });
  other.join();
  EXPECT_TRUE(takenElsewhere);
}

TEST(CreateInstanceLock, IsOneLockForTheWholeProcess) {
  std::recursive_mutex* here = &vst3kit::createInstanceMutex();
  std::recursive_mutex* there = nullptr;
  std::thread other([&] { there = &vst3kit::createInstanceMutex(); });
  other.join();
  EXPECT_EQ(here, there);
}

}  // namespace

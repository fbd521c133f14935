#include "batch/work_pool.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include "batch/progress.h"
#include "support/thread_limit.h"

namespace batch {
namespace {

// Results come back in input order whatever order the workers finish in, and no
// worker runs more than a few inputs ahead of the last one handed back.
TEST(RunInOrder, DeliversInInputOrderWithBoundedLead) {
  for (int workers : {1, 3, 8}) {
    constexpr size_t kCount = 200;
    std::atomic<size_t> delivered{0};
    std::atomic<size_t> furthestLead{0};
    std::vector<size_t> order;
    RunInOrder<size_t>(
        kCount, workers,
        [&](size_t i) {
          size_t lead = i - std::min(i, delivered.load());
          size_t seen = furthestLead.load();
          while (lead > seen && !furthestLead.compare_exchange_weak(seen, lead)) {
          }
          // Later inputs finish first now and then.
          if (i % 7 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
          return i * 10;
        },
        [&](size_t i, size_t& result) {
          EXPECT_EQ(result, i * 10);
          order.push_back(i);
          delivered = i + 1;
        },
        nullptr);
    ASSERT_EQ(order.size(), kCount) << workers;
    for (size_t i = 0; i < kCount; ++i) ASSERT_EQ(order[i], i) << workers;
    EXPECT_LE(furthestLead.load(), static_cast<size_t>(workers) * 4) << workers;
  }
}

// A process refused threads part of the way (or from the first) still does every
// input, in order, with the workers it has.
TEST(RunInOrder, GoesOnWithTheThreadsItWasGiven) {
  // A limit of 1 leaves the child no thread to start; 3, two of the eight.
  for (rlim_t tasks : {1, 3}) {
    testing::LimitedRun run = testing::RunWithTaskLimit(tasks, [] {
      constexpr size_t kCount = 500;
      size_t next = 0;
      bool inOrder = true;
      RunInOrder<size_t>(
          kCount, 8, [](size_t i) { return i * 3; },
          [&](size_t i, size_t& result) {
            inOrder = inOrder && i == next && result == i * 3;
            ++next;
          },
          nullptr);
      return inOrder && next == kCount ? 0 : 1;
    });
    if (!run.limited) GTEST_SKIP() << "the process limit cannot be set here";
    EXPECT_EQ(run.signal, 0) << tasks << " tasks";
    EXPECT_EQ(run.status, 0) << tasks << " tasks";
  }
}

// An exception in the work or the delivery (no memory left, say) stops every worker
// and comes out of RunInOrder on the calling thread, after the results before it were
// handed back in order; it never ends the process from a worker.
TEST(RunInOrder, ExceptionsComeOutOnTheCallingThread) {
  for (bool inDeliver : {false, true}) {
    EXPECT_EXIT(
        {
          size_t next = 0;
          bool inOrder = true;
          try {
            RunInOrder<size_t>(
                2000, 4,
                [&](size_t i) {
                  if (!inDeliver && i == 700) throw std::runtime_error("work failed");
                  return i;
                },
                [&](size_t i, size_t& result) {
                  if (inDeliver && i == 700) throw std::runtime_error("deliver failed");
                  inOrder = inOrder && i == next && result == i;
                  ++next;
                },
                [] {});
          } catch (const std::runtime_error&) {
            std::_Exit(inOrder && next <= 700 ? 0 : 2);
          }
          std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "")
        << (inDeliver ? "in deliver" : "in work");
  }
}

TEST(WorkerCount, OneACoreNeverMoreThanInputs) {
  EXPECT_EQ(WorkerCount(4, 100), 4);
  EXPECT_EQ(WorkerCount(4, 2), 2);
  EXPECT_EQ(WorkerCount(8, 0), 1);
  EXPECT_GE(WorkerCount(0, 1000), 1);
}

// The default follows the cores the process may run on (taskset, a container's CPU
// set), not the cores the machine has.
TEST(WorkerCount, DefaultFollowsTheAffinityMask) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  std::vector<int> cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &allowed)) cpus.push_back(cpu);
  for (size_t count : {size_t{1}, size_t{2}}) {
    if (cpus.size() < count) continue;
    cpu_set_t fewer;
    CPU_ZERO(&fewer);
    for (size_t k = 0; k < count; ++k) CPU_SET(cpus[k], &fewer);
    ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
    EXPECT_EQ(WorkerCount(0, 1000), static_cast<int>(count));
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
  }
  EXPECT_EQ(WorkerCount(0, 1000), static_cast<int>(cpus.size()));
}

// The bar: count, rate and time left, fitted to the terminal.
TEST(Progress, BarShowsCountRateAndTimeLeft) {
  struct Case {
    size_t done, total;
    double seconds;
    const char* holds;
  };
  const Case cases[] = {
      {50, 200, 10.0, " 50/200  5.0/s  0:30 left"},
      {0, 200, 1.0, " 0/200  0.0/s"},
      {200, 200, 40.0, " 200/200  5.0/s"},
      {1, 10000, 1.0, "2:46:39 left"},
  };
  for (const Case& c : cases) {
    std::string bar = Progress::BarText(c.done, c.total, c.seconds, 80);
    EXPECT_NE(bar.find(c.holds), std::string::npos) << bar;
    EXPECT_LE(bar.size(), 80u) << bar;
    if (c.done == 0 || c.done == c.total) {
      EXPECT_EQ(bar.find("left"), std::string::npos) << bar;
    }
  }
  EXPECT_EQ(Progress::BarText(50, 200, 10, 80).substr(0, 12), "[##########.");
}

}  // namespace
}  // namespace batch

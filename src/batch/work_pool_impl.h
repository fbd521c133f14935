#pragma once
// RunInOrder's body (a template, so it sits in a header).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace batch {

template <typename Result>
void RunInOrder(size_t count, int workers, const std::function<Result(size_t)>& work,
                const std::function<void(size_t, Result&)>& deliver,
                const std::function<void()>& tick) {
  auto workHere = [&] {
    for (size_t i = 0; i < count; ++i) {
      Result result = work(i);
      deliver(i, result);
      if (tick) tick();
    }
  };
  if (workers <= 1) return workHere();
  // The inputs delivered + 0 .. delivered + window - 1 may be worked on; each has its
  // slot in a ring, where its result waits to be handed back. A worker takes the next
  // input by counting it off, works on it once it is inside the window and publishes
  // the result in its slot, so taking and publishing an input costs no lock. Rating a
  // curve takes a few microseconds, so a lock or a wake-up an input would be much of
  // the work.
  const size_t window = static_cast<size_t>(workers) * 4;
  struct alignas(64) Slot {
    std::optional<Result> result;
    std::atomic<bool> ready{false};
  };
  std::unique_ptr<Slot[]> slots(new Slot[window]);
  std::atomic<size_t> next{0};
  std::atomic<size_t> delivered{0};
  // One deliverer at a time, in order: the thread that finishes the input next in line
  // hands back every result ready after it, unless another is at it already (which
  // then finds the result before it stops), so no thread waits to deliver or has to be
  // woken to.
  std::atomic<bool> delivering{false};
  // A worker ahead of the window sleeps; the deliverer wakes sleepers only when there
  // are any.
  std::mutex mutex;
  std::condition_variable roomFree;  // workers wait for the window to move on
  std::condition_variable allDone;   // the calling thread waits for the end
  std::atomic<int> sleepers{0};

  // The first exception of a worker or of deliver ends the run: every thread stops
  // taking inputs, and it is thrown again on the calling thread once they have ended
  // (an exception that left a thread would end the process).
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  auto fail = [&] {
    std::lock_guard lock(mutex);
    if (!failure) failure = std::current_exception();
    failed.store(true);
    roomFree.notify_all();
    allDone.notify_one();
  };

  auto wakeSleepers = [&] {
    if (sleepers.load() == 0) return;
    std::lock_guard lock(mutex);
    roomFree.notify_all();
  };

  // Hands back the results ready at the front; called with `delivering` set, clears it.
  auto handBack = [&] {
    for (;;) {
      size_t d = delivered.load(std::memory_order_relaxed);
      while (d < count && slots[d % window].ready.load()) {
        Slot& slot = slots[d % window];
        deliver(d, *slot.result);
        slot.result.reset();
        slot.ready.store(false, std::memory_order_relaxed);
        delivered.store(++d);
        wakeSleepers();
      }
      if (d >= count) {
        std::lock_guard lock(mutex);
        allDone.notify_one();
      }
      delivering.store(false);
      // A result published after the look above, whose worker found `delivering` set,
      // is handed back here.
      if (d >= count || !slots[d % window].ready.load()) return;
      if (delivering.exchange(true)) return;
    }
  };

  auto workLoop = [&] {
    for (;;) {
      const size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count || failed.load()) return;
      if (i >= delivered.load() + window) {
        // Out of the window: spin a little (the front is usually a few microseconds
        // from done), then sleep until the results before it are handed back.
        for (int spin = 0; spin < 64 && i >= delivered.load() + window; ++spin)
          std::this_thread::yield();
        if (i >= delivered.load() + window) {
          std::unique_lock lock(mutex);
          sleepers.fetch_add(1);
          roomFree.wait(lock, [&] { return failed.load() || i < delivered.load() + window; });
          sleepers.fetch_sub(1);
          if (failed.load()) return;
        }
      }
      Slot& slot = slots[i % window];
      slot.result.emplace(work(i));
      slot.ready.store(true);
      if (i == delivered.load() && !delivering.exchange(true)) handBack();
    }
  };
  auto worker = [&] {
    try {
      workLoop();
    } catch (...) {
      fail();
    }
  };
  // A process may be refused threads (a limit on the user's processes, no memory for a
  // stack): the run goes on with the workers that started, or on this thread alone.
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers));
  try {
    for (int i = 0; i < workers; ++i) threads.emplace_back(worker);
  } catch (const std::system_error&) {
  }
  if (threads.empty()) return workHere();

  {
    std::unique_lock lock(mutex);
    while (!allDone.wait_for(lock, std::chrono::milliseconds(200),
                             [&] { return failed.load() || delivered.load() >= count; })) {
      // The bar is drawn as a deliverer, so never while results are handed back.
      if (!tick || delivering.exchange(true)) continue;
      lock.unlock();
      try {
        tick();
        handBack();
      } catch (...) {
        fail();
      }
      lock.lock();
    }
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace batch

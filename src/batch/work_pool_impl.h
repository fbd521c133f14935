#pragma once
// RunInOrder's body (a template, so it sits in a header).

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace batch {

template <typename Result>
void RunInOrder(size_t count, int workers, const std::function<Result(size_t)>& work,
                const std::function<void(size_t, Result&)>& deliver,
                const std::function<void()>& tick) {
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) {
      Result result = work(i);
      deliver(i, result);
      if (tick) tick();
    }
    return;
  }
  // Results of inputs delivered + 0 .. delivered + window - 1; a worker waits before
  // taking an input beyond the window.
  const size_t window = static_cast<size_t>(workers) * 4;
  std::mutex mutex;
  std::condition_variable resultReady;        // the calling thread waits for the next result
  std::condition_variable roomFree;           // workers wait for the window to move on
  std::deque<std::optional<Result>> pending;  // pending[k] is input delivered + k
  size_t delivered = 0;
  size_t next = 0;

  auto worker = [&] {
    for (;;) {
      size_t index;
      {
        std::unique_lock lock(mutex);
        roomFree.wait(lock, [&] { return next >= count || next < delivered + window; });
        if (next >= count) return;
        index = next++;
      }
      Result result = work(index);
      bool first;
      {
        std::lock_guard lock(mutex);
        size_t slot = index - delivered;
        if (pending.size() <= slot) pending.resize(slot + 1);
        pending[slot] = std::move(result);
        first = slot == 0;
      }
      // Only the result the calling thread waits for can let it go on.
      if (first) resultReady.notify_one();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(workers));
  for (int i = 0; i < workers; ++i) threads.emplace_back(worker);

  while (delivered < count) {
    std::optional<Result> ready;
    size_t index = 0;
    {
      std::unique_lock lock(mutex);
      bool have = resultReady.wait_for(lock, std::chrono::milliseconds(200), [&] {
        return !pending.empty() && pending.front().has_value();
      });
      if (have) {
        ready = std::move(pending.front());
        pending.pop_front();
        index = delivered++;
      }
    }
    if (ready) {
      roomFree.notify_one();
      deliver(index, *ready);
    }
    if (tick) tick();
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace batch

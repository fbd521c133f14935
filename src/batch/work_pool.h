#pragma once
// Work over many inputs on every core: each worker takes the next input, and the
// results are handed back in input order, one at a time, so the output reads as if the
// inputs were done one after the other. Workers run at most a few inputs ahead of the
// one handed back last, so memory stays flat however many inputs there are.

#include <cstddef>
#include <functional>

namespace batch {

// The number of workers for `requested` (0: one for each core the process may run on,
// as its CPU affinity says), never more than `inputs`.
int WorkerCount(int requested, size_t inputs);

// Calls work(i) for every i below `count` on `workers` threads and deliver(i, result)
// in order of i, one call at a time (on the calling thread when there is one worker,
// else on the worker that finished input i or a later one). `tick` is called on the
// calling thread about five times a second while it waits (the progress bar), never
// while deliver runs.
template <typename Result>
void RunInOrder(size_t count, int workers, const std::function<Result(size_t)>& work,
                const std::function<void(size_t, Result&)>& deliver,
                const std::function<void()>& tick);

}  // namespace batch

#include "batch/work_pool_impl.h"

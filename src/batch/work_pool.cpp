#include "batch/work_pool.h"

#include <algorithm>
#include <thread>

namespace batch {

int WorkerCount(int requested, size_t inputs) {
  int workers = requested > 0 ? requested : static_cast<int>(std::thread::hardware_concurrency());
  workers = std::max(workers, 1);
  if (inputs < static_cast<size_t>(workers))
    workers = static_cast<int>(std::max<size_t>(inputs, 1));
  return workers;
}

}  // namespace batch

#include "batch/work_pool.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace batch {
namespace {

// The cores this process may run on: those of its affinity mask (taskset, a container's
// or a CI runner's CPU set), not all the machine has, so that the default does not put
// two workers on a core.
int UsableCores() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    int count = CPU_COUNT(&set);
    if (count > 0) return count;
  }
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int WorkerCount(int requested, size_t inputs) {
  int workers = requested > 0 ? requested : UsableCores();
  workers = std::max(workers, 1);
  if (inputs < static_cast<size_t>(workers))
    workers = static_cast<int>(std::max<size_t>(inputs, 1));
  return workers;
}

}  // namespace batch

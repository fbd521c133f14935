#pragma once
// Running code in a child process that may start only a few threads, as a user whose
// process limit (ulimit -u) is nearly used up finds it.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace batch::testing {

struct LimitedRun {
  bool limited = false;  // false: the limit could not be set (the test is skipped)
  int status = -1;       // the exit status, or -1 when a signal ended the child
  int signal = 0;
};

// Runs `body` in a child whose user may have `tasks` processes and threads in all; the
// child ends with body's result (70 when it throws). The kernel does not hold root to the limit, so
// root's child becomes the user nobody first.
inline LimitedRun RunWithTaskLimit(rlim_t tasks, const std::function<int()>& body) {
  constexpr uid_t kNobody = 65534;
  constexpr int kNoLimit = 77, kThrew = 70;
  pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(kNoLimit);
    rlimit limit{tasks, tasks};
    if (setrlimit(RLIMIT_NPROC, &limit) != 0) _exit(kNoLimit);
    // Whatever happens stays in the child: an exception must not run on into the rest
    // of the parent's program.
    int result = kThrew;
    try {
      result = body();
    } catch (...) {
    }
    _exit(result);
  }
  int raw = 0;
  if (waitpid(child, &raw, 0) != child) return {};
  LimitedRun run;
  run.limited = !(WIFEXITED(raw) && WEXITSTATUS(raw) == kNoLimit);
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) run.signal = WTERMSIG(raw);
  return run;
}

}  // namespace batch::testing

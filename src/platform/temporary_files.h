#pragma once
// The named temporaries of the replacing writer: ".NAME.PID.N.tmp" beside the target
// NAME, PID the writing process and N a count within it. A writer holds a lock on its
// temporary while it has the file open, so a file of this pattern whose process is gone
// and whose lock is free is what a killed run left behind; a later run that writes into
// the folder removes those.

#include <string>
#include <string_view>

namespace platform {

// A new temporary name for `name` in `folder`, unique between the threads and the
// processes that write there.
std::string TemporaryName(const std::string& folder, const std::string& name);

// The file name ".NAME.PID.N.tmp" itself, alike on every system.
std::string TemporaryFileName(std::string_view name, long pid, unsigned count);

// The process id in a temporary's file name; 0 when the name is not exactly of the
// pattern (digits as the writer writes them, a NAME that is not empty).
long TemporaryOwner(std::string_view fileName);

// True the first time this process asks about `folder`: each folder's leftovers are
// looked for once a run.
bool FirstLookAt(const std::string& folder);

// Takes the writer's lock on the temporary open as `fd`. Where the file system has no
// locks the file stays unlocked, and leftovers are then told by their process alone.
void HoldTemporary(int fd);

// Removes the temporaries in `folder` whose process no longer runs here and whose lock
// is free: regular files of the exact pattern only, never one of this process. Each
// folder is looked at once a process; nothing is reported (a leftover that cannot be
// removed stays).
void RemoveLeftoverTemporaries(const std::string& folder);

}  // namespace platform

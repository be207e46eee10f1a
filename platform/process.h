#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Starting an outside program and waiting for it.
namespace Process {

// Starts argv[0] (a bare name is looked up in PATH) with argv as its arguments: no shell, in a session of its
// own, standard input from /dev/null, standard output and error inherited, no other descriptor, the caller's
// environment plus extraEnvironment ("NAME=value" entries, which replace a variable of the same name). The
// child gets the caller's niceness, so call it from a normal-priority thread.
// Returns the child's id, or -1 with errorCode set when it could not be started (a missing or
// non-executable file is known at once).
pid_t Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &extraEnvironment,
            int *errorCode = nullptr);

// Blocks until the child has ended, with no time limit; its exit status is not looked at.
void WaitForExit(pid_t pid);

} // namespace Process

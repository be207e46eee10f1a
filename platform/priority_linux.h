#pragma once

#include <sys/types.h>

// Per-thread niceness: on Linux each thread has its own nice value, inherited by the threads
// and processes it creates.
namespace Priority {

// The calling thread's kernel id.
pid_t CurrentThreadId();

// Sets the niceness of one thread. Raising priority above the current one needs privileges;
// a refusal is ignored (the thread keeps running at its present niceness).
void SetThreadNiceness(pid_t threadId, int niceness);

int ThreadNiceness(pid_t threadId);

} // namespace Priority

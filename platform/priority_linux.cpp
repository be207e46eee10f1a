/*
 * Reads and sets one thread's nice value through its kernel thread id.
 */
#include "platform/priority_linux.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Priority {

pid_t CurrentThreadId()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

void SetThreadNiceness(pid_t threadId, int niceness)
{
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), niceness);
}

int ThreadNiceness(pid_t threadId)
{
    // -1 is also a valid niceness; only errno tells it from a failure.
    errno = 0;
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(threadId));
}

} // namespace Priority

/*
 * Runs a body on a std::thread: Start() launches ThreadProc(), which applies the priority, calls
 * Execute(), sends the end notification, then sets finished and wakes the waiters. Terminate()
 * only raises a flag, which the body polls or sleeps on in WaitForTerminate(). The main thread
 * waits by servicing deliveries, because the notification has to run there; other threads simply
 * join.
 */
#include "platform/thread.h"

#include "platform/delivery.h"
#include "platform/priority_linux.h"

TThread::TThread() = default;

TThread::~TThread()
{
    if (started) {
        Terminate();
        WaitFor();
        // On the main thread WaitFor() returns once finished is set, perhaps just before the
        // thread exits. Destroying a std::thread that is still joinable would end the program.
        if (handle.joinable())
            handle.join();
    }
}

void TThread::Start()
{
    if (started)
        return;
    started = true;
    handle = std::thread([this] { ThreadProc(); });
}

void TThread::Terminate()
{
    {
        // Held so that the flag cannot change between a waiter's check and its sleep, which would
        // lose the wake-up.
        std::lock_guard lock(terminateMutex);
        terminated.store(true);
    }
    terminateSignal.notify_all();
}

void TThread::WaitFor()
{
    if (!started)
        return;
    if (Delivery::IsMainThread())
        Delivery::WaitServicing([this] { return finished.load(); });
    else if (handle.joinable() && handle.get_id() != std::this_thread::get_id())
        handle.join();
}

int TThread::NicenessOf(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle:
        return 19;
    case tpLowest:
        return 10;
    case tpLower:
        return 5;
    case tpNormal:
        return 0;
    case tpHigher:
        return -5;
    case tpHighest:
        return -10;
    case tpTimeCritical:
        return -15;
    }
    return 0;
}

void TThread::SetPriority(TThreadPriority priority)
{
    // Stored before the id is read: if the id is still 0 during the start, ThreadProc() has yet to
    // read the priority and picks up this one.
    currentPriority.store(priority);
    if (const pid_t tid = threadId.load())
        Priority::SetThreadNiceness(tid, NicenessOf(priority));
}

void TThread::DoTerminate()
{
    if (OnTerminate)
        Synchronize([this] { OnTerminate(this); });
}

void TThread::Synchronize(const std::function<void()> &call)
{
    Delivery::Synchronize(call);
}

bool TThread::WaitForTerminate(std::chrono::steady_clock::duration timeout)
{
    std::unique_lock lock(terminateMutex);
    terminateSignal.wait_for(lock, timeout, [this] { return terminated.load(); });
    return terminated.load();
}

void TThread::ThreadProc()
{
    // Published before the priority is read, so a SetPriority() racing with the start is not lost.
    const pid_t tid = Priority::CurrentThreadId();
    threadId.store(tid);
    Priority::SetThreadNiceness(tid, NicenessOf(currentPriority.load()));
    try {
        if (!Terminated())
            Execute();
    } catch (...) {
        FatalException = std::current_exception();
    }
    try {
        DoTerminate();
    } catch (...) {
        // An error of the end notification has nowhere to go: the thread is ending.
    }
    // From here SetPriority() finds 0 and makes no call, as the kernel may give the old id to
    // another thread.
    threadId.store(0);
    finished.store(true);
    Delivery::NotifyWaiters();
}

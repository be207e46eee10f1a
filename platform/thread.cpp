#include "platform/thread.h"

#include "platform/delivery.h"
#include "platform/priority_linux.h"

TThread::TThread() = default;

TThread::~TThread()
{
    if (FStarted) {
        Terminate();
        WaitFor();
        if (FHandle.joinable())
            FHandle.join();
    }
}

void TThread::Start()
{
    if (FStarted)
        return;
    FStarted = true;
    FHandle = std::thread([this] { ThreadProc(); });
}

void TThread::Terminate()
{
    {
        std::lock_guard lock(FTerminateMutex);
        FTerminated.store(true);
    }
    FTerminateSignal.notify_all();
}

void TThread::WaitFor()
{
    if (!FStarted)
        return;
    if (Delivery::IsMainThread())
        Delivery::WaitServicing([this] { return FFinished.load(); });
    else if (FHandle.joinable() && FHandle.get_id() != std::this_thread::get_id())
        FHandle.join();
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
    FPriority.store(priority);
    if (const pid_t tid = FThreadId.load())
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
    std::unique_lock lock(FTerminateMutex);
    FTerminateSignal.wait_for(lock, timeout, [this] { return FTerminated.load(); });
    return FTerminated.load();
}

void TThread::ThreadProc()
{
    // Published before the priority is read, so a SetPriority() racing with the start is not lost.
    const pid_t tid = Priority::CurrentThreadId();
    FThreadId.store(tid);
    Priority::SetThreadNiceness(tid, NicenessOf(FPriority.load()));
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
    FThreadId.store(0);
    FFinished.store(true);
    Delivery::NotifyWaiters();
}

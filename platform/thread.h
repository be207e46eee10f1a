#pragma once

#include "platform/object.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

using TNotifyEvent = std::function<void(TObject *Sender)>;

// A thread with a body (Execute), a priority (the thread's niceness: tpNormal 0, tpLower 5,
// tpLowest 10, tpIdle 19; above normal needs privileges), a terminate flag and an end
// notification.
//
// Life: made waiting; the creator binds OnTerminate and calls Start(). The body does not run
// when Terminate() came before the thread began. When the body has returned (or thrown: the
// error is kept in FatalException and goes no further), OnTerminate runs on the main thread
// through the waiting delivery, then the thread ends. A thread never deletes itself and runs
// once.
//
// Destroying a started thread sets its terminate flag and waits for its end (on the main
// thread while servicing the delivery, so a body blocked in Synchronize can finish). Do not
// destroy a thread whose body may stay blocked for long (a worker waiting for a tool) unless
// waiting is wanted; at program exit leave such a thread alone. A derived class whose body uses
// its own fields calls Terminate() and WaitFor() in its own destructor, before they go.
class TThread : public TObject
{
public:
    // Made waiting: a class that wants its thread to run at once starts it at the end of its
    // own constructor, once the object is complete.
    TThread();
    ~TThread() override;
    TThread(const TThread &) = delete;
    TThread &operator=(const TThread &) = delete;

    // Starts the body. A second call does nothing.
    void Start();
    void Resume() { Start(); }

    // Asks the body to stop; it looks at the flag at its own stop points. Any thread.
    void Terminate();
    bool Terminated() const { return terminated.load(); }

    // Blocks until the thread has ended (its end notification has run). On the main thread the
    // delivery is serviced meanwhile. Returns at once for a thread never started.
    void WaitFor();
    bool Finished() const { return finished.load(); }

    TThreadPriority Priority() const { return currentPriority.load(); }
    // Applies at once to a running thread.
    void SetPriority(TThreadPriority priority);

    // The end notification, bound before Start().
    TNotifyEvent OnTerminate;

    // What the body threw, if anything; set before the end notification, so OnTerminate may read
    // it, as may anyone after the thread has ended.
    std::exception_ptr FatalException;

    static int NicenessOf(TThreadPriority priority);

protected:
    virtual void DoTerminate();
    virtual void Execute() = 0;

    // Runs call on the main thread and waits for it; rethrows its error here.
    void Synchronize(const std::function<void()> &call);

    // Waits until Terminate() is called or the timeout passes, without using the CPU.
    // Returns Terminated().
    bool WaitForTerminate(std::chrono::steady_clock::duration timeout);

private:
    void ThreadProc();

    std::atomic<bool> terminated{false};
    std::atomic<bool> finished{false};
    std::atomic<TThreadPriority> currentPriority{tpNormal};
    std::atomic<pid_t> threadId{0};
    bool started = false;
    std::thread handle;
    std::mutex terminateMutex;
    std::condition_variable terminateSignal;
};

#pragma once

#include <functional>

// The waiting delivery: a thread hands a call to the main thread's event loop and blocks until
// it has run there. Calls keep the order in which they were handed over, are serviced by nested
// loops too (modal dialogs, message boxes), and an exception thrown by the call is thrown again
// in the caller. Needs a QCoreApplication.
namespace Delivery {

// True on the thread that runs the application's event loop.
bool IsMainThread();

// Runs call on the main thread and returns once it has returned; rethrows what it threw.
// On the main thread itself the call simply runs.
void Synchronize(const std::function<void()> &call);

// Main thread only: blocks until done() holds, running handed-over calls meanwhile, so a thread
// that is itself waiting in Synchronize can go on. done() is re-evaluated after each call and
// after each NotifyWaiters().
void WaitServicing(const std::function<bool()> &done);

// Wakes WaitServicing so it looks at its condition again (a thread calls it when it ends).
void NotifyWaiters();

} // namespace Delivery

#include "platform/delivery.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace Delivery {
namespace {

struct Call
{
    std::function<void()> function;
    std::exception_ptr error;
    bool done = false;
    std::condition_variable finished;
};

// Every call waits here in order; one posted event per call runs the head of the queue, so a
// call is run once, in order, whether by the event loop or by WaitServicing. Never destroyed:
// a worker left blocked at program exit may still hand a call over while statics go away.
struct Queue
{
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::shared_ptr<Call>> calls;
};

Queue &Q()
{
    static Queue *queue = new Queue;
    return *queue;
}

const QEvent::Type RunEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

void RunHead()
{
    std::shared_ptr<Call> call;
    {
        std::lock_guard lock(Q().mutex);
        if (Q().calls.empty())
            return;
        call = Q().calls.front();
        Q().calls.pop_front();
    }
    std::exception_ptr error;
    try {
        call->function();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(Q().mutex);
        call->error = std::move(error);
        call->done = true;
    }
    call->finished.notify_one();
}

class Receiver : public QObject
{
protected:
    bool event(QEvent *e) override
    {
        if (e->type() != RunEventType)
            return QObject::event(e);
        RunHead();
        return true;
    }
};

QObject *MainReceiver()
{
    // Made on first use and never destroyed: a thread may still hand a call over while the
    // program ends.
    static QObject *receiver = [] {
        auto *r = new Receiver;
        r->moveToThread(QCoreApplication::instance()->thread());
        return r;
    }();
    return receiver;
}

} // namespace

bool IsMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void Synchronize(const std::function<void()> &call)
{
    if (IsMainThread()) {
        call();
        return;
    }
    if (!QCoreApplication::instance())
        throw std::logic_error("No application object to deliver to");
    auto record = std::make_shared<Call>();
    record->function = call;
    QObject *receiver = MainReceiver();
    std::unique_lock lock(Q().mutex);
    Q().calls.push_back(record);
    QCoreApplication::postEvent(receiver, new QEvent(RunEventType));
    Q().changed.notify_all();
    record->finished.wait(lock, [&] { return record->done; });
    // Taken out under the lock, so the error is released on this thread only.
    const std::exception_ptr error = std::move(record->error);
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}

void WaitServicing(const std::function<bool()> &done)
{
    std::unique_lock lock(Q().mutex);
    while (!done()) {
        if (!Q().calls.empty()) {
            lock.unlock();
            RunHead();
            lock.lock();
            continue;
        }
        Q().changed.wait(lock);
    }
}

void NotifyWaiters()
{
    {
        std::lock_guard lock(Q().mutex);
    }
    Q().changed.notify_all();
}

} // namespace Delivery

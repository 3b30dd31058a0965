#include "QtDispatcher.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace linkwart {

QtMainThreadDispatcher& QtMainThreadDispatcher::Instance() {
    // Deliberately never destroyed: a worker still running when the process
    // ends must find a closed dispatcher, not a destroyed one.
    static auto* instance = new QtMainThreadDispatcher;
    return *instance;
}

void QtMainThreadDispatcher::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (context_ == nullptr) {
        context_ = new QObject;
        context_->moveToThread(QCoreApplication::instance()->thread());
    }
    mainThread_ = std::this_thread::get_id();
    open_ = true;
}

void QtMainThreadDispatcher::Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
    for (const std::shared_ptr<Job>& job : queue_) {
        job->done = true;
    }
    queue_.clear();
    finished_.notify_all();
}

void QtMainThreadDispatcher::RunOnMainThread(const TThreadMethod& method) {
    if (!method) {
        return;
    }
    if (IsMainThread()) {
        method();  // waiting for ourselves would never end
        return;
    }
    const std::shared_ptr<Job> job = Enqueue(method);
    if (!job) {
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&job] { return job->done; });
}

void QtMainThreadDispatcher::PostToMainThread(const TThreadMethod& method) {
    if (method) {
        Enqueue(method);
    }
}

bool QtMainThreadDispatcher::IsMainThread() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ && std::this_thread::get_id() == mainThread_;
}

// The posted call carries no data of its own: everything it needs is in the
// queue behind our mutex, so what a worker wrote before handing a method over
// is visible to the method, also to thread checkers that do not see inside
// Qt. One queue keeps waited-for and posted methods in the order given.
std::shared_ptr<QtMainThreadDispatcher::Job> QtMainThreadDispatcher::Enqueue(const TThreadMethod& method) {
    auto job = std::make_shared<Job>();
    job->method = method;
    QObject* context = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!open_) {
            return nullptr;
        }
        queue_.push_back(job);
        context = context_;
    }
    QMetaObject::invokeMethod(
        context, [] { Instance().RunPending(); }, Qt::QueuedConnection);
    return job;
}

void QtMainThreadDispatcher::RunPending() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (queue_.empty()) {
                return;
            }
            job = queue_.front();
            queue_.pop_front();
        }
        job->method();
        std::lock_guard<std::mutex> lock(mutex_);
        job->done = true;
        finished_.notify_all();
    }
}

}  // namespace linkwart

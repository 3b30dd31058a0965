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

void QtMainThreadDispatcher::Oeffne() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (kontext_ == nullptr) {
        kontext_ = new QObject;
        kontext_->moveToThread(QCoreApplication::instance()->thread());
    }
    hauptThread_ = std::this_thread::get_id();
    offen_ = true;
}

void QtMainThreadDispatcher::Schliesse() {
    std::lock_guard<std::mutex> lock(mutex_);
    offen_ = false;
    for (const std::shared_ptr<Auftrag>& auftrag : warteschlange_) {
        auftrag->Erledigt = true;
    }
    warteschlange_.clear();
    erledigt_.notify_all();
}

void QtMainThreadDispatcher::RunOnMainThread(const TThreadMethod& method) {
    if (!method) {
        return;
    }
    auto auftrag = std::make_shared<Auftrag>();
    auftrag->Methode = method;
    QObject* kontext = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!offen_) {
            return;
        }
        if (std::this_thread::get_id() == hauptThread_) {
            kontext = nullptr;  // run below, outside the lock
        } else {
            warteschlange_.push_back(auftrag);
            kontext = kontext_;
        }
    }
    if (kontext == nullptr) {
        method();  // waiting for ourselves would never end
        return;
    }
    // The posted call carries no data of its own: everything it needs is in
    // the queue behind our mutex.
    QMetaObject::invokeMethod(
        kontext, [] { Instance().Abarbeiten(); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(mutex_);
    erledigt_.wait(lock, [&auftrag] { return auftrag->Erledigt; });
}

void QtMainThreadDispatcher::Abarbeiten() {
    for (;;) {
        std::shared_ptr<Auftrag> auftrag;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (warteschlange_.empty()) {
                return;
            }
            auftrag = warteschlange_.front();
            warteschlange_.pop_front();
        }
        auftrag->Methode();
        std::lock_guard<std::mutex> lock(mutex_);
        auftrag->Erledigt = true;
        erledigt_.notify_all();
    }
}

}  // namespace linkwart

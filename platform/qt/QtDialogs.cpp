#include "QtDialogs.h"

#include "Dialogs.h"
#include "QtDispatcher.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

#include <iostream>
#include <string>

namespace linkwart {
namespace {

// Everything shown comes from the program, the user or the line, so it is
// shown as it is and never read as markup.
void ShowBox(QMessageBox::Icon icon, const std::string& text) {
    QMessageBox box(icon, QGuiApplication::applicationDisplayName(), QString::fromStdString(text), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool OnMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

void InstallQtPlatform() {
    SetMessageSink([](const std::string& text) {
        if (OnMainThread()) {
            ShowBox(QMessageBox::NoIcon, text);
        } else {
            std::cerr << text << '\n';
        }
    });
    SetMainThreadDispatcher(&QtMainThreadDispatcher::Instance());
}

void ShowException(const std::exception& error) { ShowBox(QMessageBox::Critical, error.what()); }

}  // namespace linkwart

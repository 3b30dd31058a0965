#pragma once

#include <QApplication>
#include <memory>

namespace linkwart {

// The application object of a program with a window, with Qt's own texts
// (buttons and titles of its dialogs) in German where Qt ships them.
//
// Without a display Qt ends the process with abort() and an English
// message; here the program says in German on standard error that it needs
// a graphical session, with `Ohne` (what works without one), and ends with
// status 1. Messages Qt gives while it starts are passed on once it has.
std::unique_ptr<QApplication> ErzeugeAnwendung(int& argc, char** argv, const char* Programm, const char* Ohne);

// Qt's German translations for an application that exists already.
void LadeQtUebersetzung(QCoreApplication& Anwendung);

}  // namespace linkwart

#pragma once

#include "platform/errors.h"

#include <QApplication>
#include <QFont>

#include <exception>

// The application object. Every event it dispatches runs inside a handler for the class
// library's errors: an error that a command raises is shown in one critical box with its text
// and the window that gave the command stays open.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The general error box; tests replace what it does with a recorder.
    static void ShowException(const std::exception &error);
    using ExceptionHandler = void (*)(const std::exception &error);
    static ExceptionHandler SetExceptionHandler(ExceptionHandler handler);
};

// The windows' type face: the platform's sans-serif at the given height in pixels.
QFont FormFont(int pixelSize = 11);

// Runs a command that the user gave. A class-library error it raises is shown in the general
// error box right here, so it never travels through Qt's signal code.
template <typename Command> void Guarded(Command &&command)
{
    try {
        command();
    } catch (const Exception &error) {
        TApplication::ShowException(error);
    }
}

#pragma once

#include <QApplication>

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

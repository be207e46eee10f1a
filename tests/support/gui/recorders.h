#pragma once

// What a widget test saw of the application's message boxes and of its error box. Each test
// installs its own handlers (they answer differently) and records through these.

#include "platform/messagebox.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <string>
#include <vector>

namespace Recorders {

struct Box
{
    std::string text;
    MessageBox::Icon icon;
    MessageBox::Buttons buttons;
};

// The message boxes shown, in order.
std::vector<Box> &boxes();

// The texts of the errors the application showed in its error box.
std::vector<std::string> &shownErrors();

// A MessageBox handler that adds the box to boxes() and answers Ok, whatever its buttons.
MessageBox::Result recordBoxAnswerOk(const std::string &text, MessageBox::Icon icon,
                                     MessageBox::Buttons buttons);
// One that adds the box to boxes() and answers with its first button, as a user pressing Enter
// would: Yes, Abort or Ok.
MessageBox::Result recordBoxAnswerFirst(const std::string &text, MessageBox::Icon icon,
                                        MessageBox::Buttons buttons);

// An exception handler for TApplication::SetExceptionHandler that adds to shownErrors().
void recordError(const std::exception &error);

// Installs the box handler given and recordError.
void install(MessageBox::Handler boxHandler);
// Empties boxes() and shownErrors().
void clear();

// The run log: the test program's own path with ".log", so each test program has its own.
QString logPath();
// Its bytes; empty when there is none.
QByteArray readLog();

} // namespace Recorders

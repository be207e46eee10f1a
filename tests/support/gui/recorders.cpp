/*
 * Keeps message boxes and error texts in two lists that live as long as the process, and reads the
 * run log. install() routes the application's boxes and exceptions here; since the lists outlast a
 * test, clear() has to run before a test that counts entries.
 */
#include "recorders.h"

#include "platform/gui/application.h"
#include "platform/paths.h"

#include <QFile>

namespace Recorders {

std::vector<Box> &boxes()
{
    static std::vector<Box> recorded;
    return recorded;
}

std::vector<std::string> &shownErrors()
{
    static std::vector<std::string> recorded;
    return recorded;
}

MessageBox::Result recordBoxAnswerOk(const std::string &text, MessageBox::Icon icon,
                                     MessageBox::Buttons buttons)
{
    boxes().push_back({text, icon, buttons});
    return MessageBox::Result::Ok;
}

MessageBox::Result recordBoxAnswerFirst(const std::string &text, MessageBox::Icon icon,
                                        MessageBox::Buttons buttons)
{
    boxes().push_back({text, icon, buttons});
    // YesNo gives Yes and AbortIgnore gives Abort; any other set is answered with Ok.
    return buttons == MessageBox::Buttons::YesNo         ? MessageBox::Result::Yes
           : buttons == MessageBox::Buttons::AbortIgnore ? MessageBox::Result::Abort
                                                         : MessageBox::Result::Ok;
}

void recordError(const std::exception &error)
{
    shownErrors().emplace_back(error.what());
}

void install(MessageBox::Handler boxHandler)
{
    MessageBox::SetHandler(std::move(boxHandler));
    TApplication::SetExceptionHandler(recordError);
}

void clear()
{
    boxes().clear();
    shownErrors().clear();
}

QString logPath()
{
    // A test program at /t/abc gets /t/abc.log.
    return QString::fromStdString(Paths::ChangeFileExt(Paths::ProgramPath(), ".log"));
}

QByteArray readLog()
{
    QFile file(logPath());
    // A log that cannot be opened looks the same as an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace Recorders

#pragma once

// Shared by the run-control tests: recorders for the message boxes and the application's error
// box, the run log beside the test program, and the main window's controls by name.

#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "ui/LogFormUnit.h"
#include "ui/main.h"

#include <QFile>
#include <QList>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace RunFixture {

struct Box
{
    std::string text;
    MessageBox::Icon icon;
    MessageBox::Buttons buttons;
};

inline std::vector<Box> &boxes()
{
    static std::vector<Box> recorded;
    return recorded;
}

inline std::vector<std::string> &shownErrors()
{
    static std::vector<std::string> recorded;
    return recorded;
}

inline void recordError(const std::exception &error)
{
    shownErrors().emplace_back(error.what());
}

// Every box answers with its first button, as a user pressing Enter would.
inline void installRecorders()
{
    MessageBox::SetHandler([](const std::string &text, MessageBox::Icon icon, MessageBox::Buttons buttons) {
        boxes().push_back({text, icon, buttons});
        return buttons == MessageBox::Buttons::YesNo ? MessageBox::Result::Yes
               : buttons == MessageBox::Buttons::AbortIgnore ? MessageBox::Result::Abort
                                                              : MessageBox::Result::Ok;
    });
    TApplication::SetExceptionHandler(recordError);
}

inline void clearRecords()
{
    boxes().clear();
    shownErrors().clear();
}

// The run log: the test program's own path with ".log", so each test program has its own.
inline QString logPath()
{
    return QString::fromStdString(Paths::ChangeFileExt(Paths::ProgramPath(), ".log"));
}

inline QByteArray readLog()
{
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// True when every line break of the log is CR LF.
inline bool logUsesCrLf()
{
    const QByteArray bytes = readLog();
    const qsizetype pairs = bytes.count("\r\n");
    return bytes.count('\n') == pairs && bytes.count('\r') == pairs;
}

// The log cut at each CR LF; a log that ends with CR LF gives an empty last element.
inline QList<QByteArray> logLines()
{
    const QByteArray bytes = readLog();
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype end; (end = bytes.indexOf("\r\n", start)) >= 0; start = end + 2)
        lines.append(bytes.mid(start, end - start));
    lines.append(bytes.mid(start));
    return lines;
}

inline QPushButton *button(TForm1 &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name));
}

inline QList<TLogForm *> viewers(TForm1 &form)
{
    return form.findChildren<TLogForm *>();
}

inline QList<TLogForm *> visibleViewers(TForm1 &form)
{
    QList<TLogForm *> shown;
    for (TLogForm *viewer : viewers(form))
        if (viewer->isVisible())
            shown.append(viewer);
    return shown;
}

} // namespace RunFixture

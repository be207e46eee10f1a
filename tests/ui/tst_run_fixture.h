#pragma once

// Shared by the run-control tests: recorders for the message boxes and the application's error
// box, the run log beside the test program, and the main window's controls by name.

#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "support/gui/recorders.h"
#include "ui/LogFormUnit.h"
#include "ui/main.h"
#include "engine/language.h"

#include <QFile>
#include <QList>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <string>
#include <vector>

namespace RunFixture {

using Recorders::Box;
using Recorders::boxes;
using Recorders::logPath;
using Recorders::readLog;
using Recorders::recordError;
using Recorders::shownErrors;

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

// The step-start stamp for the formats the run tests set (dd/MM/yyyy, HH:mm:ss).
inline const QByteArray kStamp = "\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?";

// Expected log lines, each a regular expression matched against the whole line.
struct Lines
{
    QStringList patterns;

    Lines &exact(const std::string &line)
    {
        patterns << QRegularExpression::escape(QString::fromStdString(line));
        return *this;
    }
    // The lines of a text that holds CR LF breaks.
    Lines &text(const std::string &text)
    {
        for (const QString &line : QString::fromStdString(text).split(QStringLiteral("\r\n")))
            patterns << QRegularExpression::escape(line);
        return *this;
    }
    Lines &banner(int index)
    {
        return exact("").exact("").exact("").exact(std::string(90, '_'))
            .exact("    " + Msg(msg_newTaskStarted) + std::to_string(index)).exact("");
    }
    Lines &stepStart(MsgId step, const std::string &command)
    {
        patterns << QStringLiteral("    ") + QString::fromLatin1(kStamp) + QStringLiteral(" : ") +
                        QRegularExpression::escape(QString::fromStdString(Msg(step)));
        return exact("    " + command);
    }
    Lines &stepEnd(const std::string &message)
    {
        patterns << QRegularExpression::escape(QString::fromStdString("    " + message + Msg(msg_after))) +
                        QStringLiteral("\\d+s ");
        return exact("    " + std::string(22, '_'));
    }
    Lines &error(const std::string &message)
    {
        text("ERROR !!!! ==>>> " + message);
        for (int i = 0; i < 6; ++i)
            exact("");
        return *this;
    }
    Lines &abort() { return exact(Msg(msg_abortedByUser)).exact(""); }
    Lines &end() { return exact(std::string(66, '_')).exact(Msg(msg_allTasksFinished)).exact(""); }
};

// Compares the log with the expected lines and names the first line that differs.
inline void compareLog(const Lines &expected)
{
    QVERIFY2(logUsesCrLf(), "a line break of the log is not CR LF");
    const QList<QByteArray> lines = logLines();
    for (int i = 0; i < std::min<int>(lines.size(), expected.patterns.size()); ++i) {
        const QRegularExpression re(QStringLiteral("\\A(?:") + expected.patterns[i] + QStringLiteral(")\\z"));
        const QString line = QString::fromUtf8(lines[i]);
        QVERIFY2(re.match(line).hasMatch(), qPrintable(QStringLiteral("line %1: \"%2\" does not match \"%3\"")
                                                           .arg(i + 1).arg(line, expected.patterns[i])));
    }
    QCOMPARE(lines.size(), expected.patterns.size());
}

inline std::string inQuotes(const std::string &value)
{
    return "\"" + value + "\"";
}

inline std::string inQuotes(const QString &value)
{
    return inQuotes(value.toStdString());
}

} // namespace RunFixture

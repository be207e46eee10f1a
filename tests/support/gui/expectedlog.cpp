/*
 * Builds the run log a test expects as a list of regular expressions, one per line, and matches it
 * against the log file that Recorders reads. The builder methods append to one pattern list and
 * return the object, so calls chain in the order the lines appear in the log. compareLog() then
 * walks the patterns and the cut lines in step, so the chain has to cover the whole log, including
 * the empty element after a final CR LF.
 */
#include "expectedlog.h"

#include "support/gui/recorders.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The time part is optional, so a stamp holding only the date matches too.
const QString kStamp = QStringLiteral("\\d\\d/\\d\\d/\\d{4}( \\d\\d:\\d\\d:\\d\\d)?");

QString escaped(const std::string &text)
{
    return QRegularExpression::escape(QString::fromStdString(text));
}

} // namespace

QList<QByteArray> logLines()
{
    const QByteArray bytes = Recorders::readLog();
    QList<QByteArray> lines;
    qsizetype start = 0;
    // For "a\r\nb" the loop adds "a" and moves start to 3; the rest, "b", is added after it. An
    // empty log therefore gives one empty line, not an empty list.
    for (qsizetype end; (end = bytes.indexOf("\r\n", start)) >= 0; start = end + 2)
        lines.append(bytes.mid(start, end - start));
    lines.append(bytes.mid(start));
    return lines;
}

bool logUsesCrLf()
{
    const QByteArray bytes = Recorders::readLog();
    const qsizetype pairs = bytes.count("\r\n");
    // Each pair holds one CR and one LF, so equal counts mean that neither occurs alone.
    // "a\r\nb\n" has one pair but two LF and fails; an empty log passes.
    return bytes.count('\n') == pairs && bytes.count('\r') == pairs;
}

int logErrorEntries()
{
    return int(Recorders::readLog().count("ERROR !!!! ==>>> "));
}

ExpectedLog &ExpectedLog::exact(const std::string &line)
{
    patterns << escaped(line);
    return *this;
}

ExpectedLog &ExpectedLog::text(const std::string &text)
{
    // Empty parts are kept, so a text ending in CR LF also adds an empty last pattern.
    for (const QString &line : QString::fromStdString(text).split(QStringLiteral("\r\n")))
        patterns << QRegularExpression::escape(line);
    return *this;
}

ExpectedLog &ExpectedLog::banner(int index)
{
    return exact("")
        .exact("")
        .exact("")
        .exact(std::string(90, '_'))
        .exact("    " + Msg(msg_newTaskStarted) + std::to_string(index))
        .exact("");
}

ExpectedLog &ExpectedLog::stepStart(MsgId step, const std::string &command)
{
    patterns << QStringLiteral("    ") + kStamp + QStringLiteral(" : ") + escaped(Msg(step));
    return exact("    " + command);
}

ExpectedLog &ExpectedLog::stepEnd(const std::string &message)
{
    patterns << escaped("    " + message + Msg(msg_after)) + QStringLiteral("\\d+s ");
    return exact("    " + std::string(22, '_'));
}

ExpectedLog &ExpectedLog::error(const std::string &message)
{
    // Goes through text() because a message may span several lines, each needing its own pattern.
    text("ERROR !!!! ==>>> " + message);
    for (int i = 0; i < 6; ++i)
        exact("");
    return *this;
}

ExpectedLog &ExpectedLog::abort()
{
    return exact(Msg(msg_abortedByUser)).exact("");
}

ExpectedLog &ExpectedLog::end()
{
    return exact(std::string(66, '_')).exact(Msg(msg_allTasksFinished)).exact("");
}

void compareLog(const ExpectedLog &expected)
{
    QVERIFY2(logUsesCrLf(), "a line break of the log is not CR LF");
    const QList<QByteArray> lines = logLines();
    // Stops at the shorter list, so a differing line is reported before a mere difference in
    // length.
    for (int i = 0; i < std::min<int>(lines.size(), expected.patterns.size()); ++i) {
        const QRegularExpression re(QStringLiteral("\\A(?:") + expected.patterns[i] + QStringLiteral(")\\z"));
        const QString line = QString::fromUtf8(lines[i]);
        QVERIFY2(re.match(line).hasMatch(), qPrintable(QStringLiteral("line %1: \"%2\" does not match \"%3\"")
                                                           .arg(i + 1)
                                                           .arg(line, expected.patterns[i])));
    }
    QCOMPARE(lines.size(), expected.patterns.size());
}

std::string inQuotes(const std::string &value)
{
    return "\"" + value + "\"";
}

std::string inQuotes(const QString &value)
{
    return inQuotes(value.toStdString());
}

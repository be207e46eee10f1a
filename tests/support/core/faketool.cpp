/*
 * Connects a test to the fake tools that run in other processes. Two files carry the exchange: the
 * constructor publishes their paths through the environment, control() writes what the tools are
 * to do, and starts() parses what they logged. The log is read afresh on each request, so a result
 * covers the runs up to that moment.
 */
#include "faketool.h"

#include "files.h"

#include <QDir>
#include <QFile>

FakeTool::FakeTool(const QString &folder)
    : controlFile(QDir(folder).filePath(QStringLiteral("faketool.control"))),
      logFile(QDir(folder).filePath(QStringLiteral("faketool.log")))
{
    qputenv("FAKETOOL_CONTROL", QFile::encodeName(controlFile));
    qputenv("FAKETOOL_LOG", QFile::encodeName(logFile));
    QFile::remove(logFile);
    control("");
}

void FakeTool::control(const std::string &lines) const
{
    writeFile(controlFile, QByteArray::fromStdString(lines));
}

std::vector<FakeTool::Start> FakeTool::starts() const
{
    std::vector<Start> out;
    QFile log(logFile);
    if (!log.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : log.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        // Fields are kind, video format, session, stdin kind and niceness, then the arguments:
        // seven fields give two. value() yields an empty field on a short line, so niceness falls
        // back to 0.
        const QList<QByteArray> f = line.split('\x1f');
        Start s;
        s.kind = f.value(0).toStdString();
        s.videoFormat = f.value(1).toStdString();
        s.session = f.value(2).toStdString();
        s.stdinKind = f.value(3).toStdString();
        s.niceness = f.value(4).toInt();
        for (qsizetype i = 5; i < f.size(); ++i)
            s.args.push_back(f[i].toStdString());
        out.push_back(s);
    }
    return out;
}

QStringList FakeTool::kinds() const
{
    QStringList out;
    for (const Start &s : starts())
        out << QString::fromStdString(s.kind);
    return out;
}

#pragma once

// The run log as a test expects it, line by line, and its comparison with the log beside the
// test program (Recorders::logPath()).

#include "engine/language.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>

// The log cut at each CR LF; a log that ends with CR LF gives an empty last element.
QList<QByteArray> logLines();
// True when every line break of the log is CR LF.
bool logUsesCrLf();
// How many error entries the log holds.
int logErrorEntries();

// Expected log lines, each a regular expression matched against the whole line. A step start's
// stamp is matched for the formats the tests set (dd/MM/yyyy, HH:mm:ss), a step end's seconds
// as any number.
struct ExpectedLog
{
    QStringList patterns;

    ExpectedLog &exact(const std::string &line);
    // The lines of a text that holds CR LF breaks.
    ExpectedLog &text(const std::string &text);
    ExpectedLog &banner(int index);
    ExpectedLog &stepStart(MsgId step, const std::string &command);
    ExpectedLog &stepEnd(const std::string &message);
    ExpectedLog &error(const std::string &message);
    ExpectedLog &abort();
    ExpectedLog &end();
};

// Compares the log with the expected lines and names the first line that differs.
void compareLog(const ExpectedLog &expected);

// A command-line item as the log shows it.
std::string inQuotes(const std::string &value);
std::string inQuotes(const QString &value);

#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The fake tool (tests/support/faketool) as a test drives it: a control file that says what each
// run does and the log in which every run records how it was started, both in a folder the test
// owns. Made, it names them in this process's environment, empties the control file and removes
// an earlier log, so every fake tool started afterwards (by a worker or a window) reads and
// writes these two.
class FakeTool
{
public:
    // A start as the fake tool recorded it.
    struct Start
    {
        std::string kind; // audio, video, remux, title, toc
        std::string videoFormat;
        std::string session; // "own" or "shared"
        std::string stdinKind;
        int niceness = 0;
        std::vector<std::string> args; // after argv[0]
    };

    explicit FakeTool(const QString &folder);

    // Replaces the control file's lines (see tests/support/faketool/faketool.cpp).
    void control(const std::string &lines) const;
    // The starts so far, in order.
    std::vector<Start> starts() const;
    // Their kinds, in order.
    QStringList kinds() const;

    const QString controlFile;
    const QString logFile;
};

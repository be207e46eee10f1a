#pragma once

// The main window for tests of whole runs: made over a temporary folder with the fake tool
// (tests/support/faketool) as its three tools, or with the tools given, and shown; the run log
// beside the test program is removed before and after. The recorders (support/gui/recorders.h)
// are the test's to install; their records are emptied once the window has made its start-up
// tool check.

#include "support/core/faketool.h"
#include "support/core/taskbuilder.h"
#include "ui/main.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

class QPushButton;
class TLogForm;

class RunWindow
{
public:
    // What the fake tool writes unless the test says otherwise: the outputs the steps expect.
    static constexpr const char *kExpectedOutputs = "audio ratio=0.065\nvideo ratio=0.9\nremux ratio=1.04\n";
    static constexpr int kWait = 120000;

    explicit RunWindow(const std::string &fakeTool);
    RunWindow(const std::string &demuxer, const std::string &muxer, const std::string &author);
    // Lets a run still going end first.
    ~RunWindow();
    RunWindow(const RunWindow &) = delete;
    RunWindow &operator=(const RunWindow &) = delete;

    QString path(const QString &name) const { return work.filePath(name); }
    // A task over files in the temporary folder named after stem (support/core/taskbuilder.h).
    TaskBuilder task(const QString &stem) const { return TaskBuilder(work.path(), stem); }
    // Adds the task to the window's list, which then shows it; returns it.
    Ttask *add(Ttask *task);
    Ttask *add(const TaskBuilder &task) { return add(task.New()); }

    QPushButton *button(const char *name) const;
    QPushButton *startButton() const { return button("btn_startTasks"); }
    // Presses Start Tasks; true once the run has ended.
    bool run(int timeoutMs = kWait);
    // Creates the file that the fake tool's hold=<path> waits for.
    void release(const QString &name = QStringLiteral("go")) const;
    // Releases "go" and waits while a run goes; true when none goes.
    bool endRun(int timeoutMs = kWait);
    // The state picture of a row.
    int picture(int row) const;

    QTemporaryDir work;
    FakeTool tool{work.path()};
    std::unique_ptr<TForm1> form;
};

// The window's push button of that name.
QPushButton *button(TForm1 &form, const char *name);
// The log viewers the window has opened and not released, and those of them still shown.
QList<TLogForm *> viewers(TForm1 &form);
QList<TLogForm *> visibleViewers(TForm1 &form);

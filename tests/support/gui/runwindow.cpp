/*
 * Drives a real TForm1 with substitute tools: the constructor prepares the log, control file and
 * tool paths and shows the window, run() clicks Start and waits, and the destructor ends a run
 * still going before it destroys the window.
 */
#include "runwindow.h"

#include "engine/settings.h"
#include "support/gui/recorders.h"
#include "ui/LogFormUnit.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

void removeLog()
{
    QFile::remove(Recorders::logPath());
    // QFile::remove() does not delete a folder, so one standing at the log's path is cleared here.
    QDir(Recorders::logPath()).removeRecursively();
}

} // namespace

RunWindow::RunWindow(const std::string &fakeTool) : RunWindow(fakeTool, fakeTool, fakeTool)
{
}

RunWindow::RunWindow(const std::string &demuxer, const std::string &muxer, const std::string &author)
{
    removeLog();
    tool.control(kExpectedOutputs);
    form = std::make_unique<TForm1>();
    // After the window has read the settings, which name other tools.
    DemuxExePath = demuxer;
    MuxExePath = muxer;
    AuthorExePath = author;
    form->show();
    (void)QTest::qWaitForWindowExposed(form.get());
    // Drops what was recorded while the window was set up, so a test sees only its own boxes and
    // errors.
    Recorders::clear();
}

RunWindow::~RunWindow()
{
    endRun();
    form.reset();
    removeLog();
}

Ttask *RunWindow::add(Ttask *task)
{
    form->Tasks->Add(task);
    form->RefreshTaskList();
    return task;
}

QPushButton *RunWindow::button(const char *name) const
{
    // The :: is needed, as the member hides the free function of the same name.
    return ::button(*form, name);
}

bool RunWindow::run(int timeoutMs)
{
    QTest::mouseClick(startButton(), Qt::LeftButton);
    return QTest::qWaitFor([this] { return !form->TasksRunning; }, timeoutMs);
}

void RunWindow::release(const QString &name) const
{
    // Opening for writing creates the file, and its existence alone ends a fake tool's hold.
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
}

bool RunWindow::endRun(int timeoutMs)
{
    // Comes before the wait, since a held tool would keep the run going until the time-out.
    release();
    return !form->TasksRunning || QTest::qWaitFor([this] { return !form->TasksRunning; }, timeoutMs);
}

int RunWindow::picture(int row) const
{
    return TForm1::ItemImageIndex(form->RowItem(row));
}

QPushButton *button(TForm1 &form, const char *name)
{
    return form.findChild<QPushButton *>(QLatin1String(name));
}

QList<TLogForm *> viewers(TForm1 &form)
{
    return form.findChildren<TLogForm *>();
}

QList<TLogForm *> visibleViewers(TForm1 &form)
{
    QList<TLogForm *> shown;
    for (TLogForm *viewer : viewers(form))
        if (viewer->isVisible())
            shown.append(viewer);
    return shown;
}

#pragma once

// Shared by the fault-injection tests: a main window over a temporary folder whose three tools
// are the fake tool, recorders for the message boxes and the application's error box, the run
// log beside the test program, and what the fake tool was started for.

#include "engine/settings.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "support/gui/recorders.h"
#include "ui/LogFormUnit.h"
#include "ui/main.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace Fault {

constexpr int kWait = 120000;

using Recorders::Box;
using Recorders::boxes;
using Recorders::logPath;
using Recorders::readLog;
using Recorders::shownErrors;

inline void installRecorders()
{
    MessageBox::SetHandler(Recorders::recordBoxAnswerOk);
    TApplication::SetExceptionHandler(Recorders::recordError);
}

inline qint64 sizeOf(const std::string &path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.isFile() ? info.size() : -1;
}

inline bool writeFile(const QString &path, qint64 bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(QByteArray(bytes, 'v')) == bytes;
}

// A main window whose tools are the fake tool, working in a temporary folder.
class Window
{
public:
    Window()
    {
        boxes().clear();
        shownErrors().clear();
        QFile::remove(logPath());
        qputenv("FAKETOOL_CONTROL", path("control").toLocal8Bit());
        qputenv("FAKETOOL_LOG", path("runs").toLocal8Bit());
        control("audio ratio=0.065\nvideo ratio=0.9\nremux ratio=1.04\n");
        form = std::make_unique<TForm1>();
        DemuxExePath = MuxExePath = AuthorExePath = QUILLFEN_FAKETOOL;
        form->show();
        boxes().clear(); // the start-up tool check, before the paths above were set
    }

    ~Window()
    {
        // A failed test may leave a run going: let it end before the window goes.
        writeFile(path("go"), 0);
        if (form->TasksRunning)
            (void)QTest::qWaitFor([this] { return !form->TasksRunning; }, kWait);
        form.reset();
        QFile::remove(logPath());
    }

    QString path(const QString &name) const { return work.filePath(name); }

    // The fake tool's control lines (tests/support/faketool).
    void control(const QByteArray &lines) const
    {
        QFile file(path("control"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(lines);
    }

    // A task with the demux step only; its source of sourceBytes bytes is made in the temporary
    // folder, its streams go to outputDir (the temporary folder when empty).
    Ttask *demuxTask(const QString &name, qint64 sourceBytes, bool deleteSource, const QString &outputDir = {})
    {
        const QDir out(outputDir.isEmpty() ? work.path() : outputDir);
        auto *t = new Ttask;
        t->SourceVobPath = path(name + ".VOB").toStdString();
        t->VideoStreamPath = out.filePath(name + ".m2v").toStdString();
        t->AudioStreamPath = out.filePath(name + ".ac3").toStdString();
        t->RemuxedVobPath = out.filePath(name + "_remux.VOB").toStdString();
        t->DvdFolderPath = out.filePath(name + "_dvd").toStdString();
        t->DoRemux = t->DoAuthor = false;
        t->DeleteSourceVob = deleteSource;
        writeFile(QString::fromStdString(t->SourceVobPath), sourceBytes);
        add(t);
        return t;
    }

    // A task with the remux step only, over two stream files made in the temporary folder; it
    // deletes them when deleteStreams is set.
    Ttask *remuxTask(const QString &name, bool deleteStreams = true)
    {
        auto *t = new Ttask;
        t->VideoStreamPath = path(name + ".m2v").toStdString();
        t->AudioStreamPath = path(name + ".ac3").toStdString();
        t->RemuxedVobPath = path(name + "_remux.VOB").toStdString();
        t->DoDemux = t->DoAuthor = false;
        t->DeleteStreams = deleteStreams;
        writeFile(QString::fromStdString(t->VideoStreamPath), 90000);
        writeFile(QString::fromStdString(t->AudioStreamPath), 6500);
        add(t);
        return t;
    }

    void add(Ttask *t)
    {
        form->Tasks->Add(t);
        form->RefreshTaskList();
    }

    QPushButton *startButton() const { return form->findChild<QPushButton *>("btn_startTasks"); }

    // Presses Start Tasks; true once the run has ended.
    bool run()
    {
        QTest::mouseClick(startButton(), Qt::LeftButton);
        return QTest::qWaitFor([this] { return !form->TasksRunning; }, kWait);
    }

    int picture(int row) const { return TForm1::ItemImageIndex(form->RowItem(row)); }

    // The run kinds (audio, video, remux, title, toc) the fake tool was started for, in order.
    QStringList toolRuns() const
    {
        QFile file(path("runs"));
        QStringList kinds;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray &line : file.readAll().split('\n'))
                if (!line.isEmpty())
                    kinds << QString::fromUtf8(line.left(line.indexOf('\x1f')));
        return kinds;
    }

    // The log viewers the run has opened and still shows.
    int viewersShown() const
    {
        int shown = 0;
        for (TLogForm *viewer : form->findChildren<TLogForm *>())
            shown += viewer->isVisible();
        return shown;
    }

    QTemporaryDir work;
    std::unique_ptr<TForm1> form;
};

} // namespace Fault

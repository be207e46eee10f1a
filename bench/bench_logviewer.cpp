// Log viewer: the time to open the viewer on a large run log, beside a bare QPlainTextEdit
// without word wrap that is given the same text and shown, and the memory held by viewers that
// were opened and closed with OK.
//
//   bench_logviewer [--tasks N] [--runs R] [--views V]
//
// The log holds N tasks (default 50000) in the run log's own format: each a banner, the two
// demultiplexing steps with their command lines, their ends and the source's deletion.
#include "engine/language.h"
#include "engine/processThreadUnit.h"
#include "platform/gui/application.h"
#include "ui/LogFormUnit.h"
#include "ui/runLog.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The resident set in KiB. The heap's free pages are given back first, so that the figure is
// what is held, not what malloc keeps for later.
long ResidentKiB()
{
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// What the run writes for one task (each entry followed by the CR LF that RunLog::Append adds).
std::string TaskEntries(int index, const std::string &stamp)
{
    const std::string folder = "/home/user/dvd/Title " + std::to_string(index);
    const std::string vob = folder + "/VTS_01_1.VOB";
    TCommandLine audio;
    audio.Quoted("/opt/quillfen/bbdmux").Quoted(vob).Bare("0xbd").Quoted(folder + "/audio.ac3").Bare("0x80");
    TCommandLine video;
    video.Quoted("/opt/quillfen/bbdmux").Quoted(vob).Bare("0xe0").Quoted(folder + "/video.m2v");

    std::string text = RunLog::TaskBannerEntry("", index) + "\r\n";
    text += RunLog::StepStartEntry(stamp, Msg(msg_audioDemux) + "\r\n    " + audio.text) + "\r\n";
    text += RunLog::StepEndEntry(Msg(msg_done), 12) + "\r\n";
    text += RunLog::StepStartEntry(stamp, Msg(msg_videoDemux) + "\r\n    " + video.text) + "\r\n";
    text += RunLog::StepEndEntry(Msg(msg_done), 47) + "\r\n";
    text += RunLog::StepEndEntry(vob + Msg(msg_deleted), 47) + "\r\n";
    return text;
}

// Shows the window and returns once it is on the screen and painted.
void ShowAndPaint(QWidget *window)
{
    window->show();
    while (!window->windowHandle() || !window->windowHandle()->isExposed())
        QCoreApplication::processEvents();
    window->repaint();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    int taskCount = 50000;
    int runs = 3;
    int views = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--tasks")
            taskCount = std::atoi(argv[i + 1]);
        else if (key == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (key == "--views")
            views = std::atoi(argv[i + 1]);
    }

    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("quillfen.log")).toStdString();
    {
        const std::string stamp = RunLog::DateTimeStamp(QDateTime::currentDateTime());
        std::string log;
        for (int i = 0; i < taskCount; ++i)
            log += TaskEntries(i, stamp);
        log += RunLog::EndOfRunEntry() + "\r\n";
        std::ofstream(path, std::ios::binary) << log;
        std::printf("log: %d tasks, %zu bytes, platform %s\n", taskCount, log.size(),
                    qPrintable(QGuiApplication::platformName()));
    }

    QWidget owner;
    double bestViewer = 1e9, bestBare = 1e9;
    QString viewerText;
    const auto timeViewer = [&] {
        const double t0 = Now();
        auto *viewer = new TLogForm(path, &owner);
        ShowAndPaint(viewer);
        bestViewer = std::min(bestViewer, Now() - t0);
        if (viewerText.isEmpty())
            viewerText = viewer->findChild<QPlainTextEdit *>(QStringLiteral("edt_textFile"))->toPlainText();
        delete viewer;
    };
    const auto timeBare = [&] {
        // The same text, made before the clock starts; only the widget's own work is timed.
        const QString text = viewerText;
        const double t0 = Now();
        auto *edit = new QPlainTextEdit;
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->setFont(FormFont());
        edit->resize(625, 373);
        edit->setPlainText(text);
        ShowAndPaint(edit);
        bestBare = std::min(bestBare, Now() - t0);
        const bool same = edit->toPlainText() == viewerText;
        delete edit;
        return same;
    };
    // The two take turns at going first, so that neither always meets the heap the other left.
    for (int run = 0; run < runs; ++run) {
        const bool viewerFirst = run % 2 == 0 || viewerText.isEmpty();
        if (viewerFirst)
            timeViewer();
        if (!timeBare()) {
            std::fprintf(stderr, "the bare widget shows another text than the viewer\n");
            return 1;
        }
        if (!viewerFirst)
            timeViewer();
    }
    std::printf("best of %d runs\n", runs);
    std::printf("viewer opened and shown        %8.3f s\n", bestViewer);
    std::printf("bare QPlainTextEdit, same text %8.3f s\n", bestBare);
    std::printf("ratio viewer / bare widget     %8.3f  (target <= 1.3)\n", bestViewer / bestBare);

    // Memory: viewers opened and closed with OK, as the user does with Display LOG.
    viewerText.clear();
    const long rssBefore = ResidentKiB();
    long rssShown = 0;
    for (int i = 0; i < views; ++i) {
        auto *viewer = new TLogForm(path, &owner);
        ShowAndPaint(viewer);
        rssShown = std::max(rssShown, ResidentKiB());
        viewer->findChild<QPushButton *>(QStringLiteral("btn_OK"))->click();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const long rssAfter = ResidentKiB();
    std::printf("resident memory: %ld MiB before the views, at most %ld MiB with one shown, "
                "%ld MiB after %d viewers opened and closed with OK\n",
                rssBefore / 1024, rssShown / 1024, rssAfter / 1024, views);
    return 0;
}

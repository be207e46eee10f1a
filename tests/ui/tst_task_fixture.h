#pragma once

// Shared by the task editor's tests: the application object with the real message boxes, a
// recorder for the general error box, small file helpers.

#include "engine/language.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/formatsettings.h"
#include "platform/gui/application.h"
#include "support/gui/modal.h"
#include "ui/chapters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <exception>

namespace TaskFixture {

// What the general error box would have shown, in order.
inline QStringList &errors()
{
    static QStringList list;
    return list;
}

inline void recordError(const std::exception &error)
{
    errors() << QString::fromUtf8(error.what());
}

inline QString msg(MsgId id)
{
    return QString::fromStdString(Msg(id));
}

inline std::string str(const QString &s)
{
    return s.toStdString();
}

// Creates the file (and the folders above it) with the given content; returns its path.
inline QString makeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &content = {})
{
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

// A chapter file that exists but cannot be imported: "unreadable" opens but fails to read,
// "too large" is a sparse file one byte over the bound. False when the system lacks what the
// kind needs.
inline bool makeBadChapterFile(const QTemporaryDir &dir, const QString &relative, const QString &kind)
{
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (kind == QLatin1String("unreadable"))
        return QFile::exists("/proc/self/mem") && QFile::link("/proc/self/mem", path);
    return QFile(makeFile(dir, relative)).resize(Chapters::MaxFileSize + 1);
}

inline Ttask makeTask(bool demux, bool remux, bool author)
{
    Ttask t;
    t.DoDemux = demux;
    t.DoRemux = remux;
    t.DoAuthor = author;
    return t;
}

// The texts of the message boxes that were answered.
inline QStringList boxTexts(const ModalDriver &modal)
{
    QStringList texts;
    for (const ModalRecord &r : modal.answered()) {
        if (r.className == QLatin1String("QMessageBox"))
            texts << r.text;
    }
    return texts;
}

} // namespace TaskFixture

// A test program with the application object that the program itself uses: real message
// boxes, errors of commands recorded instead of shown, fixed regional formats, PAL.
#define TASK_TEST_MAIN(TestClass)                                                                            \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        TApplication app(argc, argv);                                                                        \
        TApplication::SetExceptionHandler(TaskFixture::recordError);                                         \
        FormatSettings() = TFormatSettings();                                                                \
        VideoStandard = "PAL";                                                                               \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }

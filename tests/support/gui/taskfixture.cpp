/*
 * Makes chapter files whose import must fail, either on reading or on size.
 */
#include "taskfixture.h"

#include "support/core/files.h"
#include "ui/chapters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool TaskFixture::makeBadChapterFile(const QTemporaryDir &dir, const QString &relative, const QString &kind)
{
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // This file opens, but a read from its start fails, since nothing is mapped at address zero.
    if (kind == QLatin1String("unreadable"))
        return QFile::exists("/proc/self/mem") && QFile::link("/proc/self/mem", path);
    return QFile(makeFile(dir, relative)).resize(Chapters::MaxFileSize + 1);
}

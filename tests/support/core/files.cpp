/*
 * Helpers that write and inspect files, and guards that limit or redirect file access for a while.
 * A guard changes the state of the process, thread or system in its constructor and undoes it in
 * its destructor, so the object's scope is the span of the effect. PermissionBitsBind must end on
 * the thread that made it, since its system calls act on the calling thread.
 */
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

// QVERIFY and QCOMPARE return from this function only; the caller goes on, with the test marked as
// failed.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 sizeOf(const std::string &path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.isFile() ? info.size() : -1;
}

QString makeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &content)
{
    const QString path = dir.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    f.write(content);
    return path;
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    getrlimit(RLIMIT_FSIZE, &saved);
    previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Only the soft limit changes. The hard limit stays, so the destructor can raise the soft one
    // again without privileges.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

namespace {

bool capabilities(__user_cap_data_struct *data, bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0}; // 0: the calling thread
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

} // namespace

PermissionBitsBind::PermissionBitsBind()
{
    if (!capabilities(saved, false))
        return;
    __user_cap_data_struct reduced[_LINUX_CAPABILITY_U32S_3];
    std::copy(std::begin(saved), std::end(saved), std::begin(reduced));
    const __u32 overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
    if ((reduced[0].effective & overrides) == 0)
        return;
    // Only the effective set loses the bits. They stay in the permitted set, which is what lets
    // the destructor put them back.
    reduced[0].effective &= ~overrides;
    dropped = capabilities(reduced, true);
    QVERIFY2(dropped, "the thread's capabilities could not be reduced");
}

PermissionBitsBind::~PermissionBitsBind()
{
    if (dropped)
        capabilities(saved, true);
}

TmpfsMount::TmpfsMount(const QByteArray &size)
{
    if (!point.isValid()) {
        failure = QStringLiteral("no folder to mount on: ") + point.errorString();
        return;
    }
    const QByteArray where = QFile::encodeName(point.path());
    isMounted = ::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                        ("size=" + size + ",mode=0700").constData()) == 0;
    if (!isMounted)
        failure = QString::fromLocal8Bit(std::strerror(errno));
}

TmpfsMount::~TmpfsMount()
{
    // Detaching works even while files on the mount are open. It has to come before point is
    // destroyed, which removes the folder itself.
    if (isMounted)
        ::umount2(QFile::encodeName(point.path()).constData(), MNT_DETACH);
}

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <linux/capability.h>
#include <string>
#include <sys/resource.h>

// Whole-file reads and writes for tests that set up or inspect files on disk.

// Writes bytes to path, replacing what was there; fails the running test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
// The bytes of path; empty when it cannot be read.
QByteArray readFile(const QString &path);
// The size of the file at path; -1 when there is no file there.
qint64 sizeOf(const std::string &path);
// Creates the file at relative inside dir, and the folders above it, with the given content;
// returns its path. Ends the test program when it cannot.
QString makeFile(const QTemporaryDir &dir, const QString &relative, const QByteArray &content = {});

// Limits the size of files this process may write while it lives, so that a write fails
// part-way as on a full disk. Root is bound by the limit too; SIGXFSZ is ignored meanwhile so
// the write returns an error instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int) = nullptr;
};

// While it lives, the calling thread lacks the two capabilities that let root read and write
// any file (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so permission bits bind it as they bind a
// user. Linux keeps capabilities per thread and a thread starts with its creator's, so a thread
// started meanwhile (a worker) keeps the reduced set for its whole life. A process without those
// capabilities (a user's) is left as it is.
class PermissionBitsBind
{
public:
    PermissionBitsBind();
    ~PermissionBitsBind();
    PermissionBitsBind(const PermissionBitsBind &) = delete;
    PermissionBitsBind &operator=(const PermissionBitsBind &) = delete;

private:
    __user_cap_data_struct saved[_LINUX_CAPABILITY_U32S_3]{};
    bool dropped = false;
};

// A tmpfs of the given size ("1m", say) mounted on a new temporary folder while it lives, and
// unmounted when it goes. Mounting needs the right to (root, as in CI); where it fails,
// mounted() is false and why() says why.
class TmpfsMount
{
public:
    explicit TmpfsMount(const QByteArray &size);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount &) = delete;
    TmpfsMount &operator=(const TmpfsMount &) = delete;

    bool mounted() const { return isMounted; }
    QString why() const { return failure; }
    QString path() const { return point.path(); }

private:
    QTemporaryDir point;
    bool isMounted = false;
    QString failure;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>

// Whole-file reads and writes for tests that set up or inspect files on disk.

// Writes bytes to path, replacing what was there; fails the running test when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);
// The bytes of path; empty when it cannot be read.
QByteArray readFile(const QString &path);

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

/*
 * Creates a folder path through Qt; a folder already there, or a link to one, counts as success
 * without calling mkpath.
 */
#include "platform/folders.h"

#include "platform/errors.h"

#include <QDir>
#include <QFileInfo>

namespace Fs {

bool ForceDirectories(const std::string &dir)
{
    if (dir.empty())
        throw EInOutError("Unable to create directory");
    const QString path = QString::fromStdString(dir);
    if (QFileInfo(path).isDir())
        return true;
    return QDir().mkpath(path);
}

} // namespace Fs

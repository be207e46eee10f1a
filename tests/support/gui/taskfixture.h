#pragma once

// For the task editor's tests: chapter files that cannot be imported, and the texts the editor
// shows as QStrings.

#include "engine/language.h"

#include <QString>
#include <QTemporaryDir>

#include <string>

namespace TaskFixture {

// A chapter file at relative inside dir that exists but cannot be imported: "unreadable" opens
// but fails to read, "too large" is a sparse file one byte over the bound. False when the system
// lacks what the kind needs.
bool makeBadChapterFile(const QTemporaryDir &dir, const QString &relative, const QString &kind);

inline QString msg(MsgId id)
{
    return QString::fromStdString(Msg(id));
}

inline std::string str(const QString &s)
{
    return s.toStdString();
}

} // namespace TaskFixture

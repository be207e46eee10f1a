#include "engine/language.h"

#include "platform/errors.h"

#include <QFile>

// On the project's web site, the one the about box names.
const char *const HelpPageUrl = "https://quillfen.example.org/help/size-check.html";

namespace {

const char *const Names[MsgCount] = {
    "msg_commandFailed",
    "msg_programMissing",
    "msg_sameNameWarning",
    "msg_fileDoesntExist",
    "msg_commandAborted",
    "msg_newTaskStarted",
    "msg_done",
    "msg_audioDemux",
    "msg_videoDemux",
    "msg_remux",
    "msg_titleAuthoring",
    "msg_folderAuthoring",
    "msg_deleted",
    "msg_openVideoSource",
    "msg_selectStreamDest",
    "msg_openStreamSource",
    "msg_selectRemuxedDest",
    "msg_selectDvdFolder",
    "msg_openChapterFile",
    "msg_remuxedSameNameWarning",
    "msg_after",
    "msg_allTasksFinished",
    "msg_fileMissing",
    "msg_notEnoughSpace",
    "msg_noLogFile",
    "msg_abortedByUser",
    "msg_demuxedTo",
    "msg_remuxedTo",
    "msg_reauthoredInto",
    "msg_withChapters",
    "msg_tmpMeaning",
    "msg_enterProjectName",
    "msg_projectSaving",
    "msg_projectLoading",
    "msg_fileSizeMismatch",
    "msg_videoTsSizeMismatch",
    "msg_deleteWarning",
    "msg_dirCantBeCreated",
};

// The quoted text after the tab, escapes resolved.
std::string Unquote(const QByteArray &field, const char *name)
{
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        throw Exception(std::string("Malformed message ") + name);
    std::string text;
    for (qsizetype i = 1; i + 1 < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 2 < field.size()) {
            char e = field[++i];
            switch (e) {
            case 'r':
                text += '\r';
                break;
            case 'n':
                text += '\n';
                break;
            default:
                text += e;
                break; // \" and \\ .
            }
        } else {
            text += c;
        }
    }
    return text;
}

} // namespace

const char *MsgName(MsgId id)
{
    return Names[id];
}

std::string Msg(MsgId id)
{
    QFile table(QStringLiteral(":/messages/messages.txt"));
    if (!table.open(QIODevice::ReadOnly))
        throw Exception("The message table is missing");
    const QByteArray key = QByteArray(Names[id]) + '\t';
    while (!table.atEnd()) {
        QByteArray line = table.readLine();
        if (!line.startsWith(key))
            continue;
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        std::string text = Unquote(line.mid(key.size()), Names[id]);
        static const std::string placeholder = "{helpPageUrl}";
        for (auto pos = text.find(placeholder); pos != std::string::npos; pos = text.find(placeholder))
            text.replace(pos, placeholder.size(), HelpPageUrl);
        return text;
    }
    throw Exception(std::string("The message table lacks ") + Names[id]);
}

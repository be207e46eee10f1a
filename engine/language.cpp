/*
 * Finds a program text by its id in a tab-separated resource table. The id indexes an array of
 * names made from the same list as the enum, and that name is searched for at the start of each
 * line. The quoted field after it is unescaped, then the help page's address is filled in.
 */
#include "engine/language.h"

#include "platform/errors.h"

#include <QFile>

#include <iterator>

// On the project's web site, the one the about box names.
const char *const HelpPageUrl = "https://quillfen.example.org/help/size-check.html";

namespace {

const char *const Names[] = {
#define QUILLFEN_MESSAGE_NAME(name) #name,
    QUILLFEN_MESSAGES(QUILLFEN_MESSAGE_NAME)
#undef QUILLFEN_MESSAGE_NAME
};
static_assert(std::size(Names) == MsgCount);

// The quoted text after the tab, escapes resolved.
std::string Unquote(const QByteArray &field, const char *name)
{
    if (field.size() < 2 || field.front() != '"' || field.back() != '"')
        throw Exception(std::string("Malformed message ") + name);
    std::string text;
    for (qsizetype i = 1; i + 1 < field.size(); ++i) {
        char c = field[i];
        // The bound keeps the closing quote from being taken as an escaped character; a lone
        // backslash just before it is copied as it stands.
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
    // The tab ends the key, so msg_remux cannot match the line of msg_remuxedTo.
    const QByteArray key = QByteArray(Names[id]) + '\t';
    while (!table.atEnd()) {
        QByteArray line = table.readLine();
        if (!line.startsWith(key))
            continue;
        // Unquote needs the closing quote as the last character, so the line ending goes first.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        std::string text = Unquote(line.mid(key.size()), Names[id]);
        static const std::string placeholder = "{helpPageUrl}";
        // Each search restarts at the beginning, so the loop ends only because the address does
        // not contain the placeholder itself.
        for (auto pos = text.find(placeholder); pos != std::string::npos; pos = text.find(placeholder))
            text.replace(pos, placeholder.size(), HelpPageUrl);
        return text;
    }
    throw Exception(std::string("The message table lacks ") + Names[id]);
}

/*
 * Keeps a settings file as a list of sections, each with its lines stored as text. SetText is the
 * parser: it splits and trims lines and normalises them to key=value, and the constructor feeds it
 * the file when there is one. Reads and writes look up the section first and then the key by
 * scanning, so the first match wins where names repeat. Changes stay in memory until UpdateFile,
 * which checks for line breaks and then saves what Text builds.
 */
#include "platform/inifile.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace {

bool IsBlank(char c)
{
    // The cast keeps bytes above 127, which a signed char holds as negative numbers, from counting
    // as blanks; they are parts of UTF-8 letters.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string Trim(const std::string &s)
{
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && IsBlank(s[begin]))
        ++begin;
    while (end > begin && IsBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Names match whatever their case. Bytes that are not UTF-8 match only themselves (ignoring
// ASCII case), so two different such names never fall together.
bool SameText(const std::string &a, const std::string &b)
{
    // Settles names that differ in ASCII case alone without converting them, and is the one way in
    // which names that are not UTF-8 can match.
    if (a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                           [](char x, char y) { return AsciiLower(x) == AsciiLower(y); }))
        return true;
    const QString qa = QString::fromStdString(a);
    const QString qb = QString::fromStdString(b);
    // Conversion replaces invalid bytes, so a text that does not survive the round trip is not
    // valid UTF-8, and two different ones could look equal after it.
    if (qa.toStdString() != a || qb.toStdString() != b)
        return false;
    return qa.compare(qb, Qt::CaseInsensitive) == 0;
}

// Lines end with CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // Takes the LF of a CR LF pair along, so it does not make an extra empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

} // namespace

TMemIniFile::TMemIniFile(std::string fileName_) : fileName(std::move(fileName_))
{
    if (!QFileInfo::exists(QString::fromStdString(fileName)))
        return;
    SetText(Fs::ReadFile<EFOpenError>(fileName));
}

void TMemIniFile::SetText(const std::string &text)
{
    sections.clear();
    Section *current = nullptr;
    for (const std::string &raw : SplitLines(text)) {
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // A repeated section name makes a second section: it is written back, but lookups stop
            // at the first.
            sections.push_back({Trim(line.substr(1, line.size() - 2)), {}});
            // Holds until the next push_back, which may move the sections; the pointer is set
            // again right after each one.
            current = &sections.back();
            continue;
        }
        if (!current)
            continue;
        // The first "=" divides: "a = b = c" is stored as "a=b = c".
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            current->lines.push_back(line);
        else
            current->lines.push_back(Trim(line.substr(0, eq)) + "=" + Trim(line.substr(eq + 1)));
    }
}

TMemIniFile::Section *TMemIniFile::FindSection(const std::string &name)
{
    for (Section &section : sections)
        if (SameText(section.name, name))
            return &section;
    return nullptr;
}

const TMemIniFile::Section *TMemIniFile::FindSection(const std::string &name) const
{
    return const_cast<TMemIniFile *>(this)->FindSection(name);
}

int TMemIniFile::IndexOfName(const Section &section, const std::string &ident)
{
    for (std::size_t i = 0; i < section.lines.size(); ++i) {
        const std::string &line = section.lines[i];
        const std::size_t eq = line.find('=');
        // Lines without "=" are passed over. SetText has trimmed the key part, while ident is
        // compared as given, blanks included.
        if (eq != std::string::npos && SameText(line.substr(0, eq), ident))
            return static_cast<int>(i);
    }
    return -1;
}

std::string TMemIniFile::ReadString(const std::string &section, const std::string &ident,
                                    const std::string &def) const
{
    const Section *s = FindSection(section);
    if (!s)
        return def;
    const int i = IndexOfName(*s, ident);
    if (i < 0)
        return def;
    const std::string &line = s->lines[i];
    // IndexOfName returns only lines with "=", so find succeeds here; an empty value gives the
    // empty text, not def.
    return line.substr(line.find('=') + 1);
}

void TMemIniFile::WriteString(const std::string &section, const std::string &ident, const std::string &value)
{
    Section *s = FindSection(section);
    if (!s) {
        sections.push_back({section, {}});
        s = &sections.back();
    }
    // Replacing also takes over the caller's spelling of the key: writing "size" with value 2 over
    // "Size=1" leaves "size=2".
    const std::string line = ident + "=" + value;
    const int i = IndexOfName(*s, ident);
    if (i >= 0)
        s->lines[i] = line;
    else
        s->lines.push_back(line);
}

std::string TMemIniFile::Text() const
{
    std::string text;
    for (const Section &section : sections) {
        text += "[" + section.name + "]\r\n";
        for (const std::string &line : section.lines)
            text += line + "\r\n";
        text += "\r\n";
    }
    return text;
}

void TMemIniFile::UpdateFile() const
{
    // One entry to a line: a value with a line break would be read back as further lines, even
    // as a section of its own.
    for (const Section &section : sections) {
        if (section.name.find_first_of("\r\n") != std::string::npos)
            throw EFCreateError(Fs::SaveFileError(fileName, "A section name holds a line break."));
        for (const std::string &line : section.lines) {
            const std::size_t at = line.find_first_of("\r\n");
            if (at == std::string::npos)
                continue;
            // A break after the "=" lies in the value, so the key can be named; otherwise the key
            // itself is broken and the message gives just the section.
            const std::size_t eq = line.find('=');
            if (eq != std::string::npos && eq < at)
                throw EFCreateError(Fs::SaveFileError(fileName, "The value of \"" + line.substr(0, eq) +
                                                                    "\" in section \"" + section.name +
                                                                    "\" holds a line break."));
            throw EFCreateError(Fs::SaveFileError(fileName, "A line of section \"" + section.name +
                                                                "\" holds a line break."));
        }
    }
    Fs::SaveToFile<EFCreateError>(fileName, Text());
}

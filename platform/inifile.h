#pragma once

#include <memory>
#include <string>
#include <vector>

// A sectioned key-value settings file held in memory, read when it is created and written back
// whole by UpdateFile.
//
// Reading: every line is trimmed of blanks and control characters; empty lines and lines
// starting with ";" are dropped, and so is everything before the first "[section]" line. A
// line with "=" holds a key (before the first "=") and a value (after it), both trimmed; a line
// without "=" is kept as it is but is no key. Section and key names match whatever their case.
//
// Writing: for each section in the order it first appeared, "[name]", its lines as key=value,
// then one empty line; CR LF line ends. Unknown sections and keys survive; comments do not.
class TMemIniFile
{
public:
    // Reads the file when it exists; raises EFOpenError when it exists and cannot be read.
    explicit TMemIniFile(std::string fileName);

    const std::string &FileName() const { return fileName; }

    // The value, or def when the section or the key is missing. A key present with an empty
    // value gives the empty text.
    std::string ReadString(const std::string &section, const std::string &ident,
                           const std::string &def) const;
    // Replaces the value of an existing key in its place, or appends the key to its section,
    // or appends a new section.
    void WriteString(const std::string &section, const std::string &ident, const std::string &value);

    // Writes the whole file. The new text is written beside the old file and then moved into
    // place, so a failed write leaves the earlier file as it was; where the folder forbids new
    // files but the file itself is writable, the file is written in place. Raises
    // EFCreateError, also without touching the file when a name or value holds a line break.
    void UpdateFile() const;

    // The text UpdateFile writes.
    std::string Text() const;

    // Replaces the content by what the text holds.
    void SetText(const std::string &text);

private:
    struct Section
    {
        std::string name;
        std::vector<std::string> lines;
    };

    Section *FindSection(const std::string &name);
    const Section *FindSection(const std::string &name) const;
    static int IndexOfName(const Section &section, const std::string &ident);

    std::string fileName;
    std::vector<Section> sections;
};

#pragma once
// One INI settings file held in memory, with the semantics the program's
// settings code expects from Windows INI files:
// - section and key names compare without regard to case;
// - blanks around names and values are not part of them;
// - a value enclosed in matching single or double quotes is read without them;
// - the first section of a name, and the first key of a name within it, count.
// Editing keeps every other line as it was: comments, blank lines, the order
// and spelling of sections and keys. A new key goes to the end of its section,
// a new section to the end of the file.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class CIniFile
{
public:
    enum class LoadResult {
        Loaded,  // the file was read
        Missing, // no such file: the document is empty
        Failed,  // the file exists but cannot be read: the document is empty
    };

    // Reads a file written as UTF-8 or, by older programs, as Windows-1252.
    LoadResult Load(const QString& path);
    // Writes the document as UTF-8 through the whole-file writer
    // (platform/archive/WholeFile.h): a crash never leaves half a file, and a
    // read-only file is not replaced. False when it cannot be written
    // (missing or read-only folder, read-only file, full disk), with the
    // reason in *error ("<path>: No space left on device").
    bool Save(const QString& path, QString* error = nullptr) const;

    void SetText(const QString& text);
    QString Text() const;

    // The value of a key, or nothing when the section or key does not exist.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    QString GetString(const QString& section, const QString& key, const QString& def) const;
    // The default only when the key is missing or its value empty; otherwise
    // the value read as ParseInt does.
    int GetInt(const QString& section, const QString& key, int def) const;

    // Sets a key, adding the section and the key when missing. False (and
    // nothing changed) when a name or the value cannot be kept in an INI file
    // without changing its structure: line breaks anywhere, an empty key, a key
    // with '=' or starting with '[' or ';'.
    bool SetString(const QString& section, const QString& key, const QString& value);
    // Both remove every occurrence; true when something was removed.
    bool DeleteKey(const QString& section, const QString& key);
    bool DeleteSection(const QString& section);

    // In file order, each name once in its first spelling.
    QStringList SectionNames() const;
    QStringList Keys(const QString& section) const;

    // Integer text as the settings code has always read it: leading blanks, an
    // optional sign, then decimal digits up to the first other character; no
    // digits give 0, "0x" is not hexadecimal, overflow wraps around in 32 bits.
    static int ParseInt(const QString& text);

private:
    struct Line {
        enum class Kind { Other, Section, Key };
        Kind kind = Kind::Other;
        QString text;  // the line as it stands in the file
        QString name;  // section or key name, trimmed
        QString value; // key value, trimmed, quotes kept
    };
    struct Range {
        std::size_t begin; // the section's header line
        std::size_t end;   // one past its last line
    };

    static Line ParseLine(const QString& text, bool inSection);
    std::vector<Range> SectionRanges(const QString& section) const;
    std::optional<std::size_t> FindKey(const Range& range, const QString& key) const;

    std::vector<Line> m_lines;
    QString m_eol = QStringLiteral("\n");
};

/*
 * Holds an INI file as a list of parsed lines, each keeping its full text beside the section or
 * key name read from it. Load decodes the bytes and hands them to SetText, which classifies them
 * through ParseLine; Save joins the stored texts again. Lookups and edits first turn a section
 * name into index ranges over the list, then search a range for the key. Inserting or erasing a
 * line shifts the indices behind it. An edit must set a line's text together with its name and
 * value, because saving uses the text and lookups use the others.
 */
#include "platform/profile/IniFile.h"

#include "platform/archive/WholeFile.h"
#include "platform/types/Windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <cstdint>

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

} // namespace

CIniFile::LoadResult CIniFile::Load(const QString& path)
{
    // Emptied first, so that a Missing or Failed result does not leave the lines of an earlier
    // load behind.
    SetText(QString());
    QFile file(path);
    // Tested before opening, because a failed open alone would not tell a missing file from an
    // unreadable one.
    if (!file.exists())
        return LoadResult::Missing;
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return LoadResult::Failed;
    const QByteArray bytes = file.readAll();
    // readAll does not report a failure itself and may return part of the file, so the error state
    // decides.
    if (file.error() != QFileDevice::NoError)
        return LoadResult::Failed;
    // SetText resets the line end to \n, so the test for \r\n has to follow it. One \r\n anywhere
    // makes the whole file use it when saved.
    SetText(DecodeTextFile(bytes));
    // Files that came from Windows keep their line ends.
    if (bytes.contains("\r\n"))
        m_eol = QStringLiteral("\r\n");
    return LoadResult::Loaded;
}

bool CIniFile::Save(const QString& path, QString* error) const
{
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("The settings file has no name.");
        return false;
    }
    return WriteWholeFile(path, Text().toUtf8(), error);
}

void CIniFile::SetText(const QString& text)
{
    m_lines.clear();
    m_eol = QStringLiteral("\n");
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and an empty piece; if that piece stayed, each load and save
    // would add a blank line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the final line end
    bool inSection = false;
    for (QString& raw : lines) {
        // Text puts the line end back from m_eol, so a \r left here would be doubled in files with
        // Windows line ends.
        if (raw.endsWith(QLatin1Char('\r')))
            raw.chop(1);
        Line line = ParseLine(raw, inSection);
        // Once set it stays set. A line such as a=b above the first header is kept as text but is
        // not a key.
        inSection = inSection || line.kind == Line::Kind::Section;
        m_lines.push_back(std::move(line));
    }
}

QString CIniFile::Text() const
{
    QString text;
    // The last line gets a line end too, even when the text read had none there.
    for (const Line& line : m_lines)
        text += line.text + m_eol;
    return text;
}

CIniFile::Line CIniFile::ParseLine(const QString& text, bool inSection)
{
    Line line;
    line.text = text;
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        // The name runs to the last ']' so that names may hold brackets.
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        // "[a]b]" names the section "a]b" and "[]" one with an empty name. Without a ']' the index
        // is -1 and the line stays Other, so it does not end the section it stands in.
        if (close > 0) {
            line.kind = Line::Kind::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    if (!inSection || trimmed.startsWith(QLatin1Char(';')))
        return line;
    // The first '=' divides the line: "a = b = c" gives the name "a" and the value "b = c". A line
    // starting with '=' has no name and stays Other.
    const qsizetype equal = trimmed.indexOf(QLatin1Char('='));
    if (equal <= 0)
        return line;
    const QString name = trimmed.left(equal).trimmed();
    if (name.isEmpty())
        return line;
    line.kind = Line::Kind::Key;
    line.name = name;
    line.value = trimmed.mid(equal + 1).trimmed();
    return line;
}

// Ranges come in file order: reading and setting use the front one, while the delete methods go
// through them all.
std::vector<CIniFile::Range> CIniFile::SectionRanges(const QString& section) const
{
    const QString name = section.trimmed();
    std::vector<Range> ranges;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind != Line::Kind::Section || !SameName(m_lines[i].name, name))
            continue;
        // The section runs to the next header of whatever name, so comments and blank lines just
        // above that header belong to this section.
        std::size_t end = i + 1;
        while (end < m_lines.size() && m_lines[end].kind != Line::Kind::Section)
            ++end;
        ranges.push_back({i, end});
    }
    return ranges;
}

std::optional<std::size_t> CIniFile::FindKey(const Range& range, const QString& key) const
{
    const QString name = key.trimmed();
    for (std::size_t i = range.begin + 1; i < range.end; ++i) {
        if (m_lines[i].kind == Line::Kind::Key && SameName(m_lines[i].name, name))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> CIniFile::Value(const QString& section, const QString& key) const
{
    const std::vector<Range> ranges = SectionRanges(section);
    if (ranges.empty())
        return std::nullopt;
    const std::optional<std::size_t> at = FindKey(ranges.front(), key);
    if (!at)
        return std::nullopt;
    QString value = m_lines[*at].value;
    // The size test keeps a lone quote from matching itself as both ends. Only the outer pair
    // goes, and mismatched quotes stay.
    if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        value = value.mid(1, value.size() - 2);
    return value;
}

QString CIniFile::GetString(const QString& section, const QString& key, const QString& def) const
{
    return Value(section, key).value_or(def);
}

int CIniFile::GetInt(const QString& section, const QString& key, int def) const
{
    const std::optional<QString> value = Value(section, key);
    // A value of just two quotes is already empty here, because Value strips them, so it gives the
    // default too.
    if (!value || value->isEmpty())
        return def;
    return ParseInt(*value);
}

int CIniFile::ParseInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].unicode() <= ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Unsigned, because overflow in int would be undefined. "4294967295" ends as -1; for "-5" the
    // subtraction below gives 4294967291, which converts to -5.
    std::uint32_t total = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            break;
        total = total * 10u + std::uint32_t(c - u'0');
    }
    if (negative)
        total = 0u - total;
    return static_cast<int>(total);
}

bool CIniFile::SetString(const QString& section, const QString& key, const QString& value)
{
    const QString sectionName = section.trimmed();
    const QString keyName = key.trimmed();
    // Checked before m_lines is touched. Such names would read back as something else: the key
    // "a=b" with the value "c" would return as the key "a" with the value "b=c", and ";a" as a
    // comment.
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || keyName.isEmpty()
        || keyName.contains(QLatin1Char('=')) || keyName.startsWith(QLatin1Char('['))
        || keyName.startsWith(QLatin1Char(';')))
        return false;

    Line entry;
    entry.kind = Line::Kind::Key;
    entry.value = value.trimmed();

    const std::vector<Range> ranges = SectionRanges(sectionName);
    if (ranges.empty()) {
        // Separates the new section from the text above, unless the document is empty or already
        // ends in a blank line.
        if (!m_lines.empty() && !IsBlank(m_lines.back().text))
            m_lines.push_back(Line{});
        Line header;
        header.kind = Line::Kind::Section;
        header.name = sectionName;
        header.text = QLatin1Char('[') + sectionName + QLatin1Char(']');
        m_lines.push_back(header);
        entry.name = keyName;
        entry.text = keyName + QLatin1Char('=') + entry.value;
        m_lines.push_back(entry);
        return true;
    }

    const Range& range = ranges.front();
    if (const std::optional<std::size_t> at = FindKey(range, keyName)) {
        entry.name = m_lines[*at].name; // keep the spelling the file has
        entry.text = entry.name + QLatin1Char('=') + entry.value;
        // The whole line is replaced, so blanks around the old '=' are not kept.
        m_lines[*at] = entry;
        return true;
    }
    // After the section's last non-blank line, so that the blank line before
    // the next section stays where it is.
    std::size_t insertAt = range.end;
    // With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, insertAt
    // goes from 8 to 7. The lower bound keeps the key below its own header.
    while (insertAt > range.begin + 1 && IsBlank(m_lines[insertAt - 1].text))
        --insertAt;
    entry.name = keyName;
    entry.text = keyName + QLatin1Char('=') + entry.value;
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(insertAt), entry);
    return true;
}

bool CIniFile::DeleteKey(const QString& section, const QString& key)
{
    bool removed = false;
    // Back to front, so the ranges found stay valid while lines go.
    std::vector<Range> ranges = SectionRanges(section);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        while (const std::optional<std::size_t> at = FindKey(*range, key)) {
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(*at));
            // The next section has moved up by one line; with the old end, the repeated search
            // could reach into it or past the end of m_lines.
            --range->end;
            removed = true;
        }
    }
    return removed;
}

bool CIniFile::DeleteSection(const QString& section)
{
    const std::vector<Range> ranges = SectionRanges(section);
    // Last range first, so the indices of the earlier ones stay valid. Comments and blank lines
    // inside the section go with it.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range)
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(range->begin), m_lines.begin() + std::ptrdiff_t(range->end));
    return !ranges.empty();
}

QStringList CIniFile::SectionNames() const
{
    QStringList names;
    for (const Line& line : m_lines) {
        if (line.kind == Line::Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    }
    return names;
}

QStringList CIniFile::Keys(const QString& section) const
{
    QStringList keys;
    const std::vector<Range> ranges = SectionRanges(section);
    if (ranges.empty())
        return keys;
    // Only the first section of the name is listed, matching what Value can read; keys found only
    // in a later section of that name do not appear.
    for (std::size_t i = ranges.front().begin + 1; i < ranges.front().end; ++i) {
        const Line& line = m_lines[i];
        if (line.kind == Line::Kind::Key && !keys.contains(line.name, Qt::CaseInsensitive))
            keys.append(line.name);
    }
    return keys;
}

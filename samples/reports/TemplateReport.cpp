#include "samples/reports/TemplateReport.h"

#include "platform/archive/WholeFile.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/types/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <stdexcept>
#include <vector>

QString EscapeHtmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c;
        }
    }
    return out;
}

CTemplateReport::CTemplateReport(int appendFlag) : m_nAppend(appendFlag) {}

void CTemplateReport::AddTable(const QString& name, int columns)
{
    m_tables.append(CTemplateTableInfo{name, columns});
}

QString CTemplateReport::MakePlaceholder(const QString& key, const QString& subName) const
{
    if (subName.isEmpty())
        return m_strBegin + key + m_strEnd;
    return m_strBegin + key + QLatin1Char(' ') + subName + m_strEnd;
}

bool CTemplateReport::RemoveMarker(QString& text, const QString& marker)
{
    if (marker.isEmpty() || !text.contains(marker))
        return false;
    text.remove(marker);
    return true;
}

namespace {

// A piece of a filled line: literal template text, or the escaped value of a
// placeholder.
struct FilledPiece {
    QString text;
    bool value = false;
};

// Literal text that only joins two values: blanks and the punctuation a
// template puts between parts of one entry ("Street, 12345 Town",
// "Doe, Eva (12)").
bool IsSeparator(const QString& text)
{
    static const QRegularExpression separator(QStringLiteral("^[\\s,;:/()\\-]*$"));
    return separator.match(text).hasMatch();
}

// A bracket group of the template, "(" ... ")", that holds values and
// nothing but separators besides them, and whose values are all empty,
// stands for nothing: it becomes one empty value, so it goes with the
// separator that joined it as any empty value does. Brackets pair as the
// template writes them, whichever values stand between, so dropping one
// always drops its partner too; a group with words ("(ID {NR})") stays.
std::vector<FilledPiece> CollapseEmptyGroups(const std::vector<FilledPiece>& pieces)
{
    // One piece per literal character, values whole.
    std::vector<FilledPiece> out;
    // The groups still open, innermost last: where each "(" stands in out,
    // whether a value stands in it, and whether all in it is empty values
    // and separators.
    struct Group {
        std::size_t open;
        bool anyValue = false;
        bool onlyEmpty = true;
    };
    std::vector<Group> groups;
    for (const FilledPiece& piece : pieces) {
        if (piece.value) {
            if (!groups.empty()) {
                groups.back().anyValue = true;
                groups.back().onlyEmpty = groups.back().onlyEmpty && piece.text.isEmpty();
            }
            out.push_back(piece);
            continue;
        }
        for (const QChar c : piece.text) {
            const QString text(c);
            if (c == QLatin1Char(')') && !groups.empty()) {
                const Group group = groups.back();
                groups.pop_back();
                const bool collapse = group.anyValue && group.onlyEmpty;
                if (collapse) {
                    out.resize(group.open);
                    out.push_back({QString(), true});
                } else {
                    out.push_back({text, false});
                }
                if (!groups.empty()) {
                    groups.back().anyValue = groups.back().anyValue || group.anyValue;
                    groups.back().onlyEmpty = groups.back().onlyEmpty && group.onlyEmpty;
                }
                continue;
            }
            if (c == QLatin1Char('('))
                groups.push_back({out.size()});
            else if (!groups.empty() && !IsSeparator(text))
                groups.back().onlyEmpty = false;
            out.push_back({text, false});
        }
    }
    // Adjacent literal characters back into one literal.
    std::vector<FilledPiece> merged;
    for (FilledPiece& piece : out) {
        if (!piece.value && !merged.empty() && !merged.back().value)
            merged.back().text += piece.text;
        else
            merged.push_back(std::move(piece));
    }
    return merged;
}

// The brackets of a separator, in order.
QString Brackets(const QString& text)
{
    QString brackets;
    for (const QChar c : text) {
        if (c == QLatin1Char('(') || c == QLatin1Char(')'))
            brackets += c;
    }
    return brackets;
}

// Values joined by separators form one entry; an empty value takes the
// separator that joined it with it, so an entry of empty parts prints
// nothing and a partly empty one no stray comma. A value keeps the separator
// that follows it when a later one is there. The brackets of a separator
// that goes stay: every group left after CollapseEmptyGroups holds a value
// that is there, so its brackets belong around it.
QString JoinFilledPieces(const std::vector<FilledPiece>& filled)
{
    const std::vector<FilledPiece> pieces = CollapseEmptyGroups(filled);
    QString out;
    std::size_t i = 0;
    while (i < pieces.size()) {
        if (!pieces[i].value) {
            out += pieces[i].text;
            ++i;
            continue;
        }
        // The entry: values i, i+2, ... joined by separator literals.
        std::size_t last = i;
        while (last + 2 < pieces.size() && !pieces[last + 1].value && pieces[last + 2].value &&
               IsSeparator(pieces[last + 1].text))
            last += 2;
        QString entry;
        QString join;       // the separator after the last value that is there
        QString opening;    // "(" of dropped separators, for the next value
        bool any = false;
        for (std::size_t v = i; v <= last; v += 2) {
            const QString& value = pieces[v].text;
            if (!value.isEmpty()) {
                if (any)
                    entry += join;
                entry += opening + value;
                opening.clear();
                join.clear();
                any = true;
            }
            if (v == last)
                break;
            const QString& separator = pieces[v + 1].text;
            if (!value.isEmpty()) {
                join = separator;
                continue;
            }
            // A dropped separator: its ")" closes after what came before,
            // its "(" opens before what comes next.
            for (const QChar c : Brackets(separator)) {
                if (c == QLatin1Char(')'))
                    entry += c;
                else
                    opening += c;
            }
        }
        // A separator no later value used, and openings no value took.
        out += entry + Brackets(join) + opening;
        if (last + 1 < pieces.size())
            out += pieces[last + 1].text;
        i = last + 2;
    }
    return out;
}

} // namespace

int CTemplateReport::ReplaceValues(const ReportValueMap& values, QString& text) const
{
    std::vector<FilledPiece> pieces;
    const auto literal = [&](const QString& part) {
        if (part.isEmpty())
            return;
        if (!pieces.empty() && !pieces.back().value)
            pieces.back().text += part;
        else
            pieces.push_back({part, false});
    };
    int count = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(m_strBegin, pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(m_strEnd, open + m_strBegin.size());
        if (close < 0)
            break;
        const QString key = text.mid(open + m_strBegin.size(), close - open - m_strBegin.size());
        const auto it = values.constFind(key);
        if (it == values.constEnd()) {
            // Not a key: keep the opening delimiter and look again right
            // behind it, so "{{NAME}" still finds "{NAME}".
            literal(text.mid(pos, open - pos + m_strBegin.size()));
            pos = open + m_strBegin.size();
            continue;
        }
        literal(text.mid(pos, open - pos));
        pieces.push_back({EscapeHtmlText(it.value()), true});
        pos = close + m_strEnd.size();
        ++count;
    }
    if (count == 0)
        return 0;
    literal(text.mid(pos));
    text = JoinFilledPieces(pieces);
    return count;
}

int RemoveEmptyImages(QString& text)
{
    // An image element whose source is empty (quoted or not): the picture
    // it stood for does not exist, and a browser would draw a broken one.
    static const QRegularExpression empty(
        QStringLiteral("<img\\b[^>]*\\ssrc\\s*=\\s*+(?:\"\\s*\"|'\\s*'|(?=/?>))[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    int count = 0;
    for (QRegularExpressionMatch m = empty.match(text); m.hasMatch(); m = empty.match(text, m.capturedStart())) {
        text.remove(m.capturedStart(), m.capturedLength());
        ++count;
    }
    return count;
}

QString CTemplateReport::BuildTableRows(const QString& rowTemplate, const ReportRowProvider& rows, int tableIndex,
                                        void* userData) const
{
    if (tableIndex < 0 || tableIndex >= m_tables.size())
        throw std::out_of_range("table index");
    QString result;
    ReportValueMap row;
    int include = 1;
    for (int number = 0; rows(m_tables[tableIndex].m_strName, row, number, &include, userData); ++number) {
        if (include == 1) {
            QString line = rowTemplate;
            ReplaceValues(row, line);
            RemoveEmptyImages(line);
            result += line + QLatin1Char('\n');
        } else {
            include = 1;
        }
    }
    return result;
}

namespace {

// The template's lines: "\n" ends a line, a "\r" before it belongs to the
// line end; a last line without "\n" still counts, an empty rest does not.
QStringList TemplateLines(const QByteArray& bytes)
{
    QStringList lines = DecodeTextFile(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

} // namespace

int CTemplateReport::Generate(const ReportValueMap& values, const ReportRowProvider& rows, void* userData)
{
    m_strError.clear();
    const auto fail = [this](int result, const QString& why) {
        m_strError = why;
        return result;
    };
    const auto named = [](const QFileDevice& file) {
        return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
    };
    if (m_strTemplateFile.isEmpty())
        return fail(NoTemplatePath, QStringLiteral("No report template is chosen."));
    if (m_strOutputFile.isEmpty())
        return fail(NoOutputPath, QStringLiteral("No report file is named."));
    QFile in(m_strTemplateFile);
    if (!in.open(QIODevice::ReadOnly))
        return fail(TemplateUnreadable, named(in));
    // The page is written to a new file beside the output, which replaces
    // it only once it is whole; in append mode the new file starts with the
    // output's earlier contents.
    QByteArray earlier;
    if (m_nAppend && QFileInfo::exists(m_strOutputFile)) {
        QFile old(m_strOutputFile);
        if (!old.open(QIODevice::ReadOnly))
            return fail(OutputNotOpened, named(old));
        earlier = old.readAll();
        if (old.error() != QFileDevice::NoError)
            return fail(OutputNotOpened, named(old));
    }
    QString error;
    const std::unique_ptr<QFileDevice> out = OpenWholeFile(m_strOutputFile, &error);
    if (!out)
        return fail(m_nAppend ? OutputNotOpened : OutputNotCreated, error);

    const QString beginTable = m_strBegin + QStringLiteral("BEGINTABLE");
    const QString beginColumn = MakePlaceholder(QStringLiteral("BEGINCOLUMN"));
    const QString endColumn = MakePlaceholder(QStringLiteral("ENDCOLUMN"));
    const QString endTable = MakePlaceholder(QStringLiteral("ENDTABLE"));

    QString page;
    try {
        const QByteArray bytes = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return fail(OutputNotCreated, named(in));
        bool inTable = false, inColumn = false;
        int table = -1;
        QString rowTemplate, columnTemplate;
        const auto plain = [&](QString line) {
            ReplaceValues(values, line);
            RemoveEmptyImages(line);
            page += line + QLatin1Char('\n');
        };
        // The part of a table line after the column block: the end of the
        // table writes the rows, anything else joins the row template.
        const auto tableLine = [&](QString line) {
            if (RemoveMarker(line, endTable)) {
                inTable = false;
                page += line + BuildTableRows(rowTemplate, rows, table, userData);
                rowTemplate.clear();
            } else {
                rowTemplate += line;
            }
        };
        for (QString line : TemplateLines(bytes)) {
            if (!rows) {
                plain(line);
            } else if (!inTable) {
                if (line.contains(beginTable)) {
                    int found = -1;
                    for (int i = 0; i < m_tables.size() && found < 0; ++i)
                        if (line.contains(MakePlaceholder(QStringLiteral("BEGINTABLE"), m_tables[i].m_strName)))
                            found = i;
                    if (found >= 0) {
                        RemoveMarker(line, MakePlaceholder(QStringLiteral("BEGINTABLE"), m_tables[found].m_strName));
                        table = found;
                        inTable = true;
                    } else {
                        AfxMessageBox(QStringLiteral("Invalid table in HTML template: %1").arg(line));
                    }
                }
                plain(line);
            } else if (!inColumn) {
                if (RemoveMarker(line, beginColumn))
                    inColumn = true;
                tableLine(line);
            } else if (RemoveMarker(line, endColumn)) {
                inColumn = false;
                for (int c = 0; c < m_tables.value(table).m_nColumns; ++c) {
                    QString copy = columnTemplate;
                    copy.replace(QLatin1String("VALUE"), QStringLiteral("VALUE%1").arg(c));
                    copy.replace(QLatin1String("COLOR"), QStringLiteral("COLOR%1").arg(c));
                    rowTemplate += copy;
                }
                columnTemplate.clear();
                tableLine(line);
            } else {
                columnTemplate += line;
            }
        }
    } catch (const std::exception&) {
        return fail(OutputNotCreated, QStringLiteral("%1: the template could not be filled").arg(m_strTemplateFile));
    }

    QByteArray encoded = page.toUtf8();
    if (!encoded.isEmpty() && earlier.isEmpty())
        encoded.prepend("\xEF\xBB\xBF");
    if (!WriteWholeFile(*out, earlier + encoded, &error))
        return fail(OutputNotCreated, error);
    return Ok;
}

#pragma once
// Fills a text template (an HTML page) with values: every "{KEY}" whose key
// is in the value map becomes that value, HTML-escaped, so a name or comment
// is always text on the page, never markup. A line is read once from left to
// right and an inserted value is never scanned again. Unknown placeholders
// stay as they are.
//
// With a row provider the template may hold table blocks: "{BEGINTABLE name}"
// starts the block of a registered table, "{BEGINCOLUMN}" ... "{ENDCOLUMN}"
// is repeated once per column with every "VALUE" and "COLOR" numbered by
// the column, and "{ENDTABLE}" writes one row per row the provider gives.
// Without a provider the markers are ordinary text.
//
// An image element left with an empty source once its line is filled (a
// picture the report does not have) is removed from the line, so the page
// shows no broken picture.
//
// Templates are read as UTF-8 when they are valid UTF-8, else as
// Windows-1252, split at "\n" with a trailing "\r" removed; output lines end
// with "\n" and a new output file is UTF-8 with a byte-order mark. The
// output is written beside the earlier file and replaces it only once the
// whole page was written; a failure leaves the earlier file as it was.

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

using ReportValueMap = QHash<QString, QString>;

// Fills row (the same map for the whole table, not cleared between rows)
// for row number rowNumber; may set *include to 0 to leave that row out.
// Returns non-zero while it produced a row, 0 when the table has no more.
using ReportRowProvider =
    std::function<int(const QString& table, ReportValueMap& row, int rowNumber, int* include, void* userData)>;

struct CTemplateTableInfo {
    QString m_strName;
    int m_nColumns = 0;
};

class CTemplateReport {
public:
    // Results of Generate.
    enum {
        Ok = 0,
        NoTemplatePath = -1,
        NoOutputPath = -2,
        TemplateUnreadable = -3,
        OutputNotCreated = -4, // also a failure while writing
        OutputNotOpened = -5,  // append mode
    };

    // appendFlag non-zero: the output is appended to an existing file.
    explicit CTemplateReport(int appendFlag = 0);
    virtual ~CTemplateReport() = default;

    void SetOutputFile(const QString& path) { m_strOutputFile = path; }
    const QString& GetOutputFile() const { return m_strOutputFile; }

    // Registers a table that "{BEGINTABLE name}" may name, with its columns.
    void AddTable(const QString& name, int columns);

    int Generate(const ReportValueMap& values, const ReportRowProvider& rows = {}, void* userData = nullptr);
    // Why the last Generate failed: the file and the system's reason (empty
    // after success).
    const QString& GetLastError() const { return m_strError; }

    // The text with every placeholder of a key of the map replaced by its
    // escaped value; returns the number of replacements.
    int ReplaceValues(const ReportValueMap& values, QString& text) const;
    // The text of all rows of table tableIndex (-4 of Generate when the
    // index names no table: throws std::out_of_range).
    QString BuildTableRows(const QString& rowTemplate, const ReportRowProvider& rows, int tableIndex,
                           void* userData) const;
    QString MakePlaceholder(const QString& key, const QString& subName = {}) const;
    // Deletes every occurrence of marker; true when there was one.
    static bool RemoveMarker(QString& text, const QString& marker);

    QString m_strTemplateFile;

private:
    QString m_strEnd = QStringLiteral("}");
    QString m_strBegin = QStringLiteral("{");
    int m_nAppend;
    QString m_strOutputFile;
    QList<CTemplateTableInfo> m_tables;
    QString m_strError;
};

// Removes every image element with an empty source from the text; returns
// how many there were.
int RemoveEmptyImages(QString& text);

// The text with &, <, >, " and ' written as HTML character references.
QString EscapeHtmlText(const QString& text);

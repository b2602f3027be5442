#pragma once
// The spreadsheet program's automation objects as macros use them, kept in
// memory and written as .xlsx: Application (Visible, Workbooks, Worksheets(i),
// ActiveSheet, ActiveWorkbook, Quit), Workbooks (Add, Count, Item),
// Workbook (Worksheets(i), ActiveSheet, SaveAs, Close), Worksheet
// (Cells(r, c), Name) and the cell range of Cells, whose default member is
// Value.
//
// Rows and columns count from 1. A text assigned to a cell that reads
// entirely as a number ('.' decimal point) is stored as that number, as the
// spreadsheet program does on assignment; other values stay as they are.
//
// SaveAs writes the workbook through libxlsxwriter into a working folder of
// its own in the system's temporary folder, "torvex-xlsx.<writer>.<six
// letters>" (the writer as platform/archive/WriterTag.h tells it, so that
// the next export removes the folders of exports that were killed and no
// other's), reads it back and, only when it is whole (WorkbookCheck.h), puts
// it in the target's place through the whole-file writer; a relative path
// resolves in the data folder (SetDataFolder). A failed write (a full disk,
// a file-size limit, a workbook cut short) is reported with its reason (a
// full temporary folder named as such), leaves no file behind and the
// earlier file of that name as it was. When the application object goes
// away while visible, each workbook
// still open is saved as "Export_<yyyyMMdd_hhmmss>.xlsx" (a number added when
// that name is taken) in the data folder and handed to the opener, which is
// QDesktopServices::openUrl unless a test sets another; a workbook that
// cannot be written is reported in a message box with the file's name and
// the reason.

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <vector>

class CExcelWorksheet;
class CExcelWorkbook;
class CExcelWorkbooks;

class CExcelRange : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant Value READ Value WRITE SetValue)
    Q_CLASSINFO("DefaultMember", "Value")
public:
    CExcelRange(CExcelWorksheet* sheet, int row, int column);
    QVariant Value() const;
    void SetValue(const QVariant& value);
    Q_INVOKABLE int Row() const { return m_row; }
    Q_INVOKABLE int Column() const { return m_column; }

private:
    CExcelWorksheet* m_sheet;
    int m_row;
    int m_column;
};

class CExcelWorksheet : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Name READ Name WRITE SetName)
public:
    explicit CExcelWorksheet(const QString& name, QObject* parent) : QObject(parent), m_name(name) {}
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    // Raises an error for rows or columns below 1.
    Q_INVOKABLE CExcelRange* Cells(int row, int column);

    // Cells by (row, column), both from 1.
    const QMap<std::pair<int, int>, QVariant>& Values() const { return m_values; }
    QVariant Get(int row, int column) const { return m_values.value({row, column}); }
    void Set(int row, int column, const QVariant& value);

private:
    QString m_name;
    QMap<std::pair<int, int>, QVariant> m_values;
    QHash<qint64, CExcelRange*> m_ranges;
};

class CExcelWorkbook : public QObject {
    Q_OBJECT
    Q_PROPERTY(CExcelWorksheet* ActiveSheet READ ActiveSheet)
    Q_PROPERTY(bool Saved READ Saved)
public:
    explicit CExcelWorkbook(QObject* parent);
    Q_INVOKABLE CExcelWorksheet* Worksheets(int index);
    CExcelWorksheet* ActiveSheet() const { return m_sheets.front(); }
    bool Saved() const { return m_saved; }
    // Raises a script error when the file cannot be written.
    Q_INVOKABLE void SaveAs(const QString& path);
    Q_INVOKABLE void Close();
    bool IsClosed() const { return m_closed; }
    // Writes the .xlsx; false (the target untouched, no temporary file left)
    // on failure, with the reason when asked for.
    bool Write(const QString& path, QString* reason = nullptr) const;
    // The text that reports a failed write: "Cannot save '<path>': <reason>".
    static QString WriteFailure(const QString& path, const QString& reason);

private:
    std::vector<CExcelWorksheet*> m_sheets;
    bool m_saved = false;
    bool m_closed = false;
};

class CExcelWorkbooks : public QObject {
    Q_OBJECT
public:
    explicit CExcelWorkbooks(QObject* parent) : QObject(parent) {}
    Q_INVOKABLE CExcelWorkbook* Add();
    Q_INVOKABLE int Count() const;
    Q_INVOKABLE CExcelWorkbook* Item(int index) const;
    // The open workbooks, oldest first.
    std::vector<CExcelWorkbook*> Open() const;

private:
    std::vector<QPointer<CExcelWorkbook>> m_books;
};

class CExcelApplication : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(CExcelWorkbooks* Workbooks READ Workbooks)
    Q_PROPERTY(CExcelWorkbook* ActiveWorkbook READ ActiveWorkbook)
    Q_PROPERTY(CExcelWorksheet* ActiveSheet READ ActiveSheet)
public:
    CExcelApplication();
    // Hands visible open workbooks to the desktop (see above).
    ~CExcelApplication() override;

    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    CExcelWorkbooks* Workbooks() const { return m_workbooks; }
    // The newest open workbook, or null.
    CExcelWorkbook* ActiveWorkbook() const;
    CExcelWorksheet* ActiveSheet() const;
    Q_INVOKABLE CExcelWorksheet* Worksheets(int index);
    // Closes every workbook unsaved; the application stays invisible.
    Q_INVOKABLE void Quit();

    // Program-wide: the folder relative paths and exports go to, and what
    // opens an exported file.
    static void SetDataFolder(const QString& folder);
    static QString DataFolder();
    using Opener = std::function<void(const QUrl&)>;
    static void SetOpener(Opener opener); // empty: the desktop's
    // In place of the desktop's opener, one that can fail (false: no
    // program opens the file); the user is then told where the file is.
    static void SetDesktopOpener(std::function<bool(const QUrl&)> opener);
    // The path a file name resolves to.
    static QString Resolve(const QString& path);

private:
    bool m_visible = false;
    CExcelWorkbooks* m_workbooks;
};

#pragma once
// The table document: the object list of CDataDoc laid out as rows and
// columns. The first object gives the column titles, each object its cells
// through the column interface of CBaseObj. The shown flags and widths of
// the columns persist per kind of table in "GridConfig.ini" in the data
// folder (section "Tracks", "TracksSingle" or "SegObj"; keys the title and
// the title followed by "Width"). Exports write CSV or ASCII text; four
// automation members (Count, Columns, Title, Value) serve the export macro.
//
// Row mode (CDataDoc mode): 0 = one row per visible object; otherwise the
// rows of the current object.

#include "data/windows/DataDoc.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class CDocTemplate;
class CMyListCtrl;

class CGridDoc2 : public CDataDoc {
    DECLARE_DYNCREATE(CGridDoc2)
public:
    CGridDoc2();
    ~CGridDoc2() override;

    void AddObject(CBaseObj* obj) override;
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;
    // A table has only the XML form of Serialize: the file is written in it
    // (the template's "Data Files (*.xml)"), replacing an earlier file only
    // when the whole new file was written. A failure is shown and FALSE.
    BOOL OnSaveDocument(const QString& path) override;

    void UpdateColumnTitles();
    void LoadColumnConfig();
    // One write of the whole section per call.
    void SaveColumnConfig();
    void CountShownColumns();
    // The kind of table by its table mode: "Count Result: N" (0), "Area
    // Measurement" (1), "AOI Measurement" (2), "Overview Table"
    // (kOverviewTableMode), "Table" (any other: the tracks of a tracking
    // document).
    QString GetTableKind() const;
    // A table that is a document of its own and has no file is named by its
    // kind; a named document, or one that other windows show too (the
    // tracking document), keeps its name, and the table window adds the kind
    // to it.
    void UpdateDocumentTitle();
    void BroadcastDataChanged();
    // The table text, fields separated by separator, lines ended by CR LF.
    // With "," fields holding a comma, a quote or a line break are quoted.
    virtual void WriteTable(QByteArray& out, const QString& separator);

    // Automation (dispatch ids 1 to 4).
    short Count();
    short Columns() const { return short(m_nShownColumns); }
    QString Title(short n) const;
    QVariant Value(short row, short col);

    // Commands.
    void OnExportAscii();
    void OnExportCsv();
    void OnExportExcel();
    // A line chart of column 9 over the rows (chart template and at least 9
    // shown columns).
    void OnShowChart();
    // The class areas of region statistics, summed over the rows, in the
    // statistics dialog.
    void OnShowHistogram();

    // What the class statistic reads of a region statistic; the library
    // that knows region statistics installs it.
    struct ClassStatisticReader {
        std::function<bool(const CBaseObj&)> isRegionStatistic;
        // The colour classes plus the rest class.
        std::function<int(const CBaseObj&)> classCount;
        std::function<QString(const CBaseObj&, int)> className;
        std::function<double(const CBaseObj&, int)> classArea;
    };
    static void SetClassStatisticReader(ClassStatisticReader reader);

    // Tables whose objects the image views draw give what is drawn (a bit
    // mask) and in which colours; the others answer FALSE.
    virtual BOOL GetDrawSettings(DWORD& mask, std::vector<COLORREF>& colours) const
    {
        (void)mask;
        (void)colours;
        return FALSE;
    }
    virtual void SetDrawSettings(DWORD mask, const std::vector<COLORREF>& colours)
    {
        (void)mask;
        (void)colours;
    }

    // The row an empty table is laid out for: its column titles and its
    // summary row, so the user sees that a measurement ran and found
    // nothing. Null (the default): an empty table shows no columns.
    virtual const CBaseObj* EmptyTableRow() const { return nullptr; }

    QString ConfigSection() const;
    const QString& GetConfigPath() const { return m_strConfigPath; }

    QStringList m_Titles;
    std::vector<BYTE> m_Shown;
    // Column widths in pixels (10 × the title's length while none is
    // stored), and whether GridConfig.ini holds one: the view makes a column
    // without a stored width wide enough for its title and values.
    std::vector<WORD> m_Widths;
    std::vector<BYTE> m_WidthStored;
    QString m_strConfigPath;
    int m_nTableMode = 0;
    static constexpr int kTrackTableMode = 3;
    static constexpr int kOverviewTableMode = 4;
    int m_nShownColumns = 0;
    int m_nRowKind = 0;
    CDocTemplate* m_pChartTemplate = nullptr;
    CMyListCtrl* m_pList = nullptr;

private:
    void Export(const QString& ext, const QString& filter, const QString& separator);
    CBaseObj* CurrentRowObject();
};

// The object the export macro sees as "Tabelle": the automation members of
// a table document, callable by name from scripts.
class CGridDocAutomation : public QObject {
    Q_OBJECT
public:
    explicit CGridDocAutomation(CGridDoc2* doc, QObject* parent = nullptr) : QObject(parent), m_pDoc(doc) {}
    Q_INVOKABLE short Count() { return m_pDoc->Count(); }
    Q_INVOKABLE short Columns() { return m_pDoc->Columns(); }
    Q_INVOKABLE QString Title(short n) { return m_pDoc->Title(n); }
    Q_INVOKABLE QVariant Value(short row, short col) { return m_pDoc->Value(row, col); }

private:
    CGridDoc2* m_pDoc;
};

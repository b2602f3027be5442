/*
 * Adds a table to the object list: column titles with shown flags and widths, text export, cell
 * access by number, and a chart and a class histogram made from the rows. Titles come from a row
 * object and the current mode; flags and widths are then read from an ini file for those titles,
 * so LoadColumnConfig belongs after UpdateColumnTitles. The titles, flags and widths are parallel
 * lists matched by index. In mode 0 a row stands for an object, while in other modes the rows are
 * mostly those inside the current object.
 */
#include "data/windows/GridDoc2.h"

#include "controls/host/DZRChart.h"
#include "data/windows/ChartDoc.h"
#include "data/windows/MyListCtrl.h"
#include "data/windows/StatDlg.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/variant/SafeArray.h"
#include "platform/archive/FileException.h"
#include "platform/archive/WholeFile.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/IniFile.h"
#include "platform/strings/StringTable.h"
#include "platform/util/FolderUtils.h"
#include "platform/xml/XMLArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <algorithm>

IMPLEMENT_DYNCREATE(CGridDoc2, CDataDoc)

namespace {
// Both kinds are compared with the m_ID of the first object: the first picks the ini section, the
// second keeps the export at one line per object in every mode.
constexpr WORD kTrackKind = 7;
constexpr WORD kFrequencyKind = 10;
constexpr UINT kExportAsciiCommand = 32862;
constexpr UINT kExportCsvCommand = 32863;
constexpr UINT kExportExcelCommand = 32864;
constexpr UINT kShowChartCommand = 33106;
constexpr UINT kShowClassStatisticCommand = 32847;

CGridDoc2::ClassStatisticReader& StatisticReader()
{
    // A local static is constructed on first use, so a reader can be set during program start
    // whatever the order in which other statics are initialised.
    static CGridDoc2::ClassStatisticReader reader;
    return reader;
}

QString CsvField(const QString& text, const QString& separator)
{
    // Quoting applies to the comma format alone; with another separator the text passes unchanged.
    // A field a,"b" becomes "a,""b""".
    if (separator != QLatin1String(",") || !(text.contains(u',') || text.contains(u'"') || text.contains(u'\n')
                                             || text.contains(u'\r')))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}
} // namespace

CGridDoc2::CGridDoc2() : m_strConfigPath(GetTorvexDataFolder() + QStringLiteral("GridConfig.ini"))
{
    BeginCommandMap();
    OnCommand(kExportAsciiCommand, [this] { OnExportAscii(); });
    OnCommand(kExportCsvCommand, [this] { OnExportCsv(); });
    OnCommand(kExportExcelCommand, [this] { OnExportExcel(); });
    OnCommand(kShowChartCommand, [this] { OnShowChart(); });
    OnCommand(kShowClassStatisticCommand, [this] { OnShowHistogram(); });
}

CGridDoc2::~CGridDoc2()
{
    // The contents go first, so a receiver of the message below finds the list already empty. The
    // pointer it gets is to a document in destruction and must not be kept.
    CGridDoc2::DeleteContents();
    static const UINT deleteDocument = RegisterWindowMessage(LoadStringResource(IDS_DELETE_DOCUMENT));
    SendMessageToMainWindow(deleteDocument, 0, reinterpret_cast<LPARAM>(this));
}

void CGridDoc2::DeleteContents()
{
    m_Titles.clear();
    m_Shown.clear();
    m_Widths.clear();
    m_WidthStored.clear();
    CDataDoc::DeleteContents();
}

void CGridDoc2::AddObject(CBaseObj* obj)
{
    // The first object alone decides the row kind, so this test has to run before the list grows.
    if (GetObjectCount() == 0 && obj)
        m_nRowKind = obj->m_ID;
    CDataDoc::AddObject(obj);
}

void CGridDoc2::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CGridDoc2"));
    if (!node)
        return;
    node->DataNodeStringArray(QStringLiteral("m_Titles"), m_Titles);
    CDataDoc::Serialize(ar);
    // Loading fills the list directly and bypasses AddObject, so the row kind is set here.
    if (!xml->IsStoring() && GetObjectCount() > 0)
        m_nRowKind = GetObject(0)->m_ID;
    node->Close();
}

BOOL CGridDoc2::OnSaveDocument(const QString& path)
{
    try {
        // The document is written to memory first, and the file at path is touched only after
        // Serialize and Close have succeeded. A failure on the way is reported and leaves the
        // modified flag set.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        CXMLArchive ar(path, CArchive::store, &buffer);
        Serialize(ar);
        ar.Close();
        QString error;
        if (!WriteWholeFile(path, bytes, &error))
            throw CFileException(CFileException::genericException, path, error);
    } catch (const std::exception& e) {
        ReportSaveLoadException(path, e, true);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CGridDoc2::UpdateColumnTitles()
{
    // An empty table takes its titles from a stand-alone empty row. If there is none either, the
    // old titles stay, because the return comes before the clear.
    const CBaseObj* row = GetObjectCount() > 0 ? GetObject(0) : EmptyTableRow();
    if (!row)
        return;
    m_Titles.clear();
    row->GetColumnTitles(m_Titles, DWORD(GetMode()));
}

QString CGridDoc2::ConfigSection() const
{
    // Tables of the track kind keep separate settings for mode 1; other tables, an empty one
    // included, share one section.
    if (GetObjectCount() > 0 && GetObject(0)->m_ID == kTrackKind)
        return GetMode() == 1 ? QStringLiteral("TracksSingle") : QStringLiteral("Tracks");
    return QStringLiteral("SegObj");
}

void CGridDoc2::LoadColumnConfig()
{
    m_Shown.clear();
    m_Widths.clear();
    m_WidthStored.clear();
    if (GetObjectCount() == 0 && !EmptyTableRow())
        return;
    CIniFile ini;
    ini.Load(m_strConfigPath);
    const QString section = ConfigSection();
    for (const QString& title : m_Titles) {
        const QString widthKey = title + QStringLiteral("Width");
        m_Shown.push_back(BYTE(ini.GetInt(section, title, 1) != 0));
        // A column without an entry is shown, with a width of 10 per character of its title:
        // "Area" gets 40.
        m_Widths.push_back(WORD(ini.GetInt(section, widthKey, 10 * int(title.size()))));
        // This flag tells a width read from the file from the computed default, which can be the
        // same number.
        m_WidthStored.push_back(BYTE(!ini.GetString(section, widthKey, QString()).isEmpty()));
    }
}

void CGridDoc2::SaveColumnConfig()
{
    // An empty table has no first object to name its kind, and ConfigSection would file its
    // columns under "SegObj".
    if (GetObjectCount() == 0)
        return;
    CIniFile ini;
    // The existing file is read first so that the settings of the other sections are still present
    // when it is saved.
    ini.Load(m_strConfigPath);
    const QString section = ConfigSection();
    for (int i = 0; i < m_Titles.size(); ++i) {
        // A title without a matching flag or width is saved with the same defaults that
        // LoadColumnConfig uses.
        const int shown = std::size_t(i) < m_Shown.size() ? m_Shown[std::size_t(i)] : 1;
        const int width = std::size_t(i) < m_Widths.size() ? m_Widths[std::size_t(i)] : 10 * int(m_Titles[i].size());
        ini.SetString(section, m_Titles[i], QString::number(shown));
        ini.SetString(section, m_Titles[i] + QStringLiteral("Width"), QString::number(width));
    }
    QDir().mkpath(QFileInfo(m_strConfigPath).absolutePath());
    ini.Save(m_strConfigPath);
}

void CGridDoc2::CountShownColumns()
{
    // The count is a snapshot. LoadColumnConfig rebuilds m_Shown without renewing it, so this has
    // to run again after the flags change.
    int n = 0;
    for (BYTE shown : m_Shown)
        if (shown)
            ++n;
    m_nShownColumns = n;
}

QString CGridDoc2::GetTableKind() const
{
    switch (m_nTableMode) {
    // The number covers visible objects only, so showing or hiding one makes the title out of date
    // until UpdateDocumentTitle runs.
    case 0: return QStringLiteral("Count Result: %1").arg(GetVisibleCount());
    case 1: return QStringLiteral("Area Measurement");
    case 2: return QStringLiteral("AOI Measurement");
    case kOverviewTableMode: return QStringLiteral("Overview Table");
    default: return QStringLiteral("Table");
    }
}

void CGridDoc2::UpdateDocumentTitle()
{
    if (GetPathName().isEmpty() && m_nTableMode != kTrackTableMode) {
        SetTitle(GetTableKind());
        return;
    }
    // The kind (a count that changed) shows in the window titles.
    SetTitle(GetTitle());
}

void CGridDoc2::BroadcastDataChanged()
{
    static const UINT dataChanged = RegisterWindowMessage(LoadStringResource(IDS_DATACHANGED));
    SendMessageToDescendants(AfxGetMainWnd(), dataChanged, 0, reinterpret_cast<LPARAM>(this));
}

CBaseObj* CGridDoc2::CurrentRowObject()
{
    // A current index of -1 falls back to the first object. In an empty list the result is 0,
    // which fails the test below and gives null.
    const int current = std::max(GetCurrentIndex(), 0);
    return current < GetObjectCount() ? GetObject(current) : nullptr;
}

void CGridDoc2::WriteTable(QByteArray& out, const QString& separator)
{
    // A column needs both a title and a flag, so the shorter list sets the limit.
    const int columns = std::min<int>(m_Titles.size(), int(m_Shown.size()));
    // The header gets no separator after its last shown column, which need not be the last one:
    // with flags 1, 1, 0 lastShown is 1 and two titles are joined by one separator.
    int lastShown = -1;
    for (int i = 0; i < columns; ++i)
        if (m_Shown[std::size_t(i)])
            lastShown = i;
    QString text;
    for (int i = 0; i < columns; ++i) {
        if (!m_Shown[std::size_t(i)])
            continue;
        text += CsvField(m_Titles[i], separator);
        if (i != lastShown)
            text += separator;
    }
    text += QStringLiteral("\r\n");
    // Outside mode 0 the lines are the rows of the current object; otherwise each object gives one
    // line. In both layouts column 0 is the row number counted from 0 and is not asked from the
    // object.
    if (GetMode() != 0 && GetObjectCount() > 0 && GetObject(0)->m_ID != kFrequencyKind) {
        if (CBaseObj* obj = CurrentRowObject()) {
            for (int r = 0; r < obj->GetRowCount(); ++r) {
                for (int i = 0; i < columns; ++i) {
                    if (!m_Shown[std::size_t(i)])
                        continue;
                    text += i == 0 ? QString::number(r) : CsvField(obj->GetText(i, r), separator);
                    text += separator;
                }
                text += QStringLiteral("\r\n");
            }
        }
    } else {
        for (int r = 0; r < GetObjectCount(); ++r) {
            bool first = true;
            for (int i = 0; i < columns; ++i) {
                if (!m_Shown[std::size_t(i)])
                    continue;
                if (!first)
                    text += separator;
                first = false;
                text += i == 0 ? QString::number(r) : CsvField(GetObject(r)->GetText(i), separator);
            }
            text += QStringLiteral("\r\n");
        }
    }
    out += text.toUtf8();
}

void CGridDoc2::Export(const QString& ext, const QString& filter, const QString& separator)
{
    if (GetObjectCount() == 0) {
        AfxMessageBox(LoadStringResource(IDS_NO_OBJECTS));
        return;
    }
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = ext;
    request.filter = filter;
    request.title = QStringLiteral("Create File");
    QString preset = GetPathName();
    // The last three characters are taken as the extension: "run1.xml" exported as "CSV" is
    // proposed as "run1.csv". A path without a dot is proposed as it is.
    if (preset.contains(u'.') && preset.size() >= 3)
        preset = preset.left(preset.size() - 3) + ext.toLower();
    request.fileName = preset;
    QStringList chosen;
    if (!ShowFileDialog(request, chosen) || chosen.isEmpty())
        return;
    // The table goes to a new file that replaces an earlier one only once it
    // is whole.
    QString refusal;
    // The file is opened before the table is built, so a refused target is reported without that
    // work.
    const std::unique_ptr<QFileDevice> file = OpenWholeFile(chosen.first(), &refusal);
    if (!file) {
        AfxMessageBox(LoadStringResource(IDS_CANNOT_OPEN_FOR_WRITING) + QLatin1Char('\n') + refusal);
        return;
    }
    QByteArray text;
    WriteTable(text, separator);
    QString error;
    if (!WriteWholeFile(*file, text, &error))
        AfxMessageBox(QStringLiteral("The table could not be written; the file was left as it was.\n%1").arg(error),
                      MB_ICONEXCLAMATION);
}

void CGridDoc2::OnExportCsv()
{
    Export(QStringLiteral("CSV"), QStringLiteral("Comma-separated Files (*.csv) |*.csv||"), QStringLiteral(","));
}

void CGridDoc2::OnExportAscii()
{
    // A lone carriage return between fields, as the files have always had.
    Export(QStringLiteral("txt"), QStringLiteral("ASCII File (*.txt) |*.txt||"), QStringLiteral("\r"));
}

void CGridDoc2::OnExportExcel()
{
    // No file is written here; the main window receives this document's pointer with the message
    // and does the rest.
    static const UINT runMacro = RegisterWindowMessage(LoadStringResource(IDS_RUNMACRO));
    SendMessageToMainWindow(runMacro, 0, reinterpret_cast<LPARAM>(this));
}

short CGridDoc2::Count()
{
    // Mode 0 counts visible objects; other modes count the rows of the current object, and 0 when
    // there is none.
    if (GetMode() == 0)
        return short(GetVisibleCount());
    CBaseObj* obj = CurrentRowObject();
    return obj ? short(obj->GetRowCount()) : short(0);
}

QString CGridDoc2::Title(short n) const
{
    if (n > Columns())
        return QStringLiteral("NULL");
    if (n < 1)
        return QString();
    int shown = 0;
    for (int i = 0; i < m_Titles.size() && std::size_t(i) < m_Shown.size(); ++i)
        if (m_Shown[std::size_t(i)] && ++shown == n)
            return m_Titles[i];
    return QString();
}

QVariant CGridDoc2::Value(short row, short col)
{
    // Indices below 1 would read outside the cells.
    if (row > Count() || col > Columns() || row < 1 || col < 1)
        return QStringLiteral("NULL");
    // The first column is the row number itself, so it is answered even without a list control.
    if (col == 1)
        return QVariant::fromValue<short>(row);
    if (!m_pList)
        return QStringLiteral("NULL");
    // The text is read through the list's current cell, so each such call moves that cell. Row and
    // column are 1-based here and 0-based in the list.
    m_pList->SetCurrentCell(row - 1, col - 1);
    return m_pList->GetCurrentCellText();
}

void CGridDoc2::SetClassStatisticReader(ClassStatisticReader reader)
{
    // The reader is shared by all documents of this class, and a later call replaces the earlier
    // one.
    StatisticReader() = std::move(reader);
}

void CGridDoc2::OnShowChart()
{
    // The curve is read from column 9, so a table with fewer columns has nothing to plot.
    if (!m_pChartTemplate || Columns() < 9)
        return;
    CDocument* doc = m_pChartTemplate->CreateNewDocument();
    auto* chart = dynamic_cast<CChartDoc*>(doc);
    if (!chart) {
        // The cast also fails when no document was created, and deleting a null pointer does
        // nothing.
        delete doc;
        return;
    }
    CMDIChildWnd* frame = m_pChartTemplate->CreateNewFrame(chart);
    if (!frame) {
        chart->OnCloseDocument();
        return;
    }
    m_pChartTemplate->InitialUpdateFrame(frame, chart, TRUE);
    _DZRChart* ctrl = chart->GetChartCtrl();
    if (!ctrl)
        return;
    const short count = Count();
    ctrl->Setxmin(0.0);
    ctrl->Setxmax(double(count));
    ctrl->SetXType(0);
    ctrl->Setymin(0.0);
    ctrl->Setymax(10.0);
    ctrl->SetXTitle(QStringLiteral("Position"));
    ctrl->SetYTitle(QStringLiteral("Speed"));
    ctrl->AddCurve(QStringLiteral("Speed1"), 0xFF);
    // The array holds one float per row, counted from 0 while rows count from 1, so row 1 goes to
    // element 0.
    CSafeArray values(VT_R4, DWORD(std::max<short>(count, 0)));
    for (short row = 1; row <= count; ++row) {
        const QVariant value = Value(row, 9);
        // Cell text is parsed as a number; text that is none, such as "NULL", is plotted as 0.
        const float f = value.typeId() == QMetaType::QString ? value.toString().toFloat() : value.toFloat();
        values.PutElement({LONG(row - 1)}, CVariant(f));
    }
    ctrl->AddData(CVariant(values), 0);
    chart->UpdateAllViews(nullptr);
}

void CGridDoc2::OnShowHistogram()
{
    const ClassStatisticReader& reader = StatisticReader();
    // Only isRegionStatistic is tested, so a reader that sets it must supply classCount, className
    // and classArea too.
    if (GetObjectCount() == 0 || !reader.isRegionStatistic || !reader.isRegionStatistic(*GetObject(0)))
        return;
    CStatDlg dlg(AfxGetMainWnd());
    const int classes = reader.classCount(*GetObject(0));
    for (int r = 0; r < GetObjectCount(); ++r) {
        const CBaseObj& obj = *GetObject(r);
        if (!reader.isRegionStatistic(obj))
            continue;
        // The first object sets the number of classes and their labels. Later objects add to the
        // sums by class position: areas 10, 20 and then 5, 7 give 15 and 27. The second limit
        // keeps an object with fewer classes from being read past its end, and extra classes of a
        // later object are left out.
        for (int c = 0; c < classes && c < reader.classCount(obj); ++c) {
            const LONG area = LONG(reader.classArea(obj, c));
            if (r == 0) {
                dlg.m_Labels.append(reader.className(obj, c));
                dlg.m_Values.push_back(area);
            } else {
                dlg.m_Values[std::size_t(c)] += area;
            }
        }
    }
    dlg.m_strTitle = QStringLiteral("Class Statistic");
    dlg.DoModal();
}

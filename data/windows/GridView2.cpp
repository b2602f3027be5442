/*
 * Shows a table document in a table view and keeps the two in step. OnUpdate drives the filling:
 * RefillRows brings the columns in line with the document, then fills the rows of the visible
 * objects or of the current object, and for some kinds the sums gathered on the way become a last
 * summary row. Selecting a row is broadcast to the windows below the main window, and a hit
 * reported from elsewhere selects the matching row here. Both directions go by the number in
 * column 0. Column widths return to the document when the view ends.
 */
#include "data/windows/GridView2.h"

#include "data/engine/Data.h"
#include "data/windows/GridDlg.h"
#include "data/windows/GridEdit.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/MyListCtrl.h"
#include "data/engine/NumberFormat.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/PropertySheet.h"
#include "platform/kit/ColorDlg.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/types/QtColor.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QTableView>

#include <cmath>
#include <map>
#include <memory>
#include <limits>

IMPLEMENT_DYNCREATE(CGridView2, CView)

UINT CGridView2::s_nMsgHitObject = 0;
UINT CGridView2::s_nMsgGridSelected = 0;

namespace {

constexpr UINT kConfigurationCommand = 33012;

// Whether the view's columns are still the document's shown columns.
bool SameShownColumns(const CGridDoc2& doc, const std::vector<int>& shown)
{
    // k is the view column the next shown title must have. With the flags 1, 0, 1 the view has to
    // hold the document columns 0 and 2, in that order.
    std::size_t k = 0;
    for (int i = 0; i < int(doc.m_Titles.size()) && i < int(doc.m_Shown.size()); ++i) {
        if (!doc.m_Shown[std::size_t(i)])
            continue;
        // The same cap as in RebuildColumns; without it a table with more shown columns than the
        // list takes would count as changed on every update.
        if (k == std::size_t(CMyListCtrl::MaxColumns))
            break;
        if (k >= shown.size() || shown[k] != i)
            return false;
        ++k;
    }
    // The view may also hold more columns than are shown now, for example after the last one was
    // switched off.
    return k == shown.size();
}

// The position of a name is its bit in the drawing mask: OnConfiguration reads and writes bit i
// for entry i, so the order must not change on its own.
const char* const kDrawPartNames[] = {"Centroid", "Contour", "Holes", "BoundingBox", "MainAxis", "Lines", "Tips", "Nodes"};
const char* const kDrawColourNames[] = {"Contour", "Holes", "Centroid", "Tips", "Nodes"};


constexpr WORD kViewSeriesKind = 1;
constexpr WORD kViewFilterKind = 9;
constexpr WORD kViewSegmentedKind = 5;
constexpr WORD kViewEllipseKind = 13;
constexpr WORD kViewTrackKind = 7;
constexpr WORD kViewFrequencyKind = 10;
constexpr WORD kViewDefectKind = 6;
const QString kGridSection = QStringLiteral("GridView");

// The titles whose values the two summary rows add up, by sum slot.
const QStringList& ObjectSumTitles()
{
    // AddSums goes by slot number for ellipses: it leaves out slots 1 to 4 and those from 8 on,
    // which keeps Area[Units] (0) and Red, Green and Blue (5 to 7). A new or moved title must
    // respect that, and the sum arrays need a slot for each title.
    static const QStringList titles = {
        QStringLiteral("Area[Units]"), QStringLiteral("Form"),  QStringLiteral("Length"),
        QStringLiteral("Width"),       QStringLiteral("Roundness"), QStringLiteral("Red"),
        QStringLiteral("Green"),       QStringLiteral("Blue"),  QStringLiteral("Tips"),
        QStringLiteral("Nodes")};
    return titles;
}

const QStringList& TrackSumTitles()
{
    static const QStringList titles = {QStringLiteral("Speed (VCL)"), QStringLiteral("Speed (VSL)"),
                                       QStringLiteral("Speed (VAP)")};
    return titles;
}

// The summary source the library of the measured objects installs; while
// empty, the cell values are summed.
CGridView2::SummarySource& SummarySourceSlot()
{
    static CGridView2::SummarySource source;
    return source;
}

} // namespace

namespace {

// The number in the object's cell of column col (NaN: no such column or no number).
double CellNumber(const CBaseObj& obj, int col)
{
    // A title that was not found arrives here as -1, the result of indexOf.
    if (col < 0)
        return std::numeric_limits<double>::quiet_NaN();
    bool ok = false;
    // The whole text must be a number: "1.5" counts, while "1.5 x" or an empty cell gives NaN,
    // which AddSums leaves out.
    const double v = obj.GetText(col).toDouble(&ok);
    return ok ? v : std::numeric_limits<double>::quiet_NaN();
}

} // namespace

double CGridView2::CellSummaryValue(const CBaseObj& obj, const QString& title)
{
    QStringList titles;
    obj.GetColumnTitles(titles, obj.m_Type);
    return CellNumber(obj, int(titles.indexOf(title)));
}

namespace {

QString FormatSum(double v)
{
    int decimals = -1;
    return FormatDecimals(v, &decimals);
}

// The window colour darkened by 15 per channel (a channel below 15 stays).
QColor ShadedRowColour(QColor c)
{
    // For example 255 becomes 240, while 14 stays 14 instead of going below zero.
    const auto d = [](int v) { return v < 15 ? v : v - 15; };
    return QColor(d(c.red()), d(c.green()), d(c.blue()));
}

} // namespace

// An empty source is allowed: AddSums tests for it and then reads the cells again.
void CGridView2::SetSummarySource(SummarySource source) { SummarySourceSlot() = std::move(source); }

namespace {
std::map<WORD, CGridView2::SpecialRows>& SpecialRowsByKind()
{
    static std::map<WORD, CGridView2::SpecialRows> rows;
    return rows;
}
} // namespace

void CGridView2::SetSpecialRows(WORD kind, SpecialRows rows)
{
    // A second call for the same kind replaces the rows installed before.
    SpecialRowsByKind()[kind] = std::move(rows);
}

// Draws the cell completely by itself, from back to front: row background, class colour, text.
// Rows alternate between the base colour and a darker shade, so row 0 is plain and row 1 shaded; a
// selected row takes the highlight colour instead.
void CGridRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    QColor back = opt.palette.color(QPalette::Base);
    if (selected)
        back = opt.palette.color(QPalette::Highlight);
    else if (index.row() % 2 == 1)
        back = ShadedRowColour(back);
    painter->fillRect(opt.rect, back);
    const COLORREF colour = COLORREF(index.data(CMyListCtrl::RowColourRole).toUInt());
    const QString text = index.data(Qt::DisplayRole).toString();
    // Colour 0 stands for "no colour", so a row set to it gets no patch. The patch is painted over
    // the highlight too and stays visible in a selected row.
    if (index.column() == m_nClassColumn && colour != 0 && !text.isEmpty())
        painter->fillRect(opt.rect.adjusted(6, 0, -6, 0), QColorFromRef(colour));
    painter->save();
    painter->setPen(selected ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
    // FittingWidth adds these insets to the text width; change them together, or fitted columns
    // will cut off their text.
    const QRect textRect = opt.rect.adjusted(index.column() == 0 ? 2 : 6, 0, index.column() == 0 ? -2 : -6, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

CGridView2::CGridView2()
{
    // The message numbers must be registered before BindMessage below uses one of them.
    s_nMsgHitObject = RegisterWindowMessage(LoadStringResource(IDS_HIT_OBJECT));
    s_nMsgGridSelected = RegisterWindowMessage(LoadStringResource(IDS_GRIDSELECTED));
    BeginCommandMap();
    OnCommand(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    OnCommand(kConfigurationCommand, [this] { OnConfiguration(); });
    BindMessage(this, s_nMsgHitObject, [this](WPARAM w, LPARAM l) {
        // The parameter is a document pointer sent as CDocument, so it is turned back into exactly
        // that type before the dynamic_cast. A document that is no table becomes null, which
        // OnHitObject ignores.
        if (l != reinterpret_cast<LPARAM>(this))
            OnHitObject(int(w), dynamic_cast<CGridDoc2*>(reinterpret_cast<CDocument*>(l)));
        return LRESULT(0);
    });
}

CGridView2::~CGridView2()
{
    // Must run before SaveColumnConfig, because it puts the current widths into the document. The
    // table can still be read here: Qt deletes child widgets only in the base class destructor,
    // after this body. If the frame's closing already ran it, the call does nothing.
    OnDestroy();
    if (CGridDoc2* doc = GetDocument()) {
        // Another view of the same document may have entered its own list since; that one must
        // stay.
        if (doc->m_pList == m_pList)
            doc->m_pList = nullptr;
        doc->SaveColumnConfig();
    }
}

CGridDoc2* CGridView2::GetDocument() const { return dynamic_cast<CGridDoc2*>(CView::GetDocument()); }

void CGridView2::OnInitialUpdate()
{
    CGridDoc2* doc = GetDocument();
    if (!m_bEmbedded) {
        // The frame state is kept per table mode, so a track table (mode 3) uses "GridView2-3" and
        // does not disturb the other tables. An embedded view neither loads nor saves one.
        m_PersistentFrame.Init(this, doc ? QStringLiteral("GridView2-%1").arg(doc->m_nTableMode)
                                         : QStringLiteral("GridView2"));
        m_PersistentFrame.LoadFrameState(FALSE);
    }
    // Lets eventFilter notice the closing of the frame while the table still exists.
    if (CMDIChildWnd* frame = GetParentFrame())
        frame->installEventFilter(this);
    if (CWinApp* app = AfxGetApp()) {
        // The present member value serves as the default, so a missing entry changes nothing.
        // OnDestroy writes the three values back under the same keys.
        m_lSelectionI = app->GetProfileString(kGridSection, QStringLiteral("SelectionI"), QString::number(m_lSelectionI)).toLong();
        m_lSelectionII = app->GetProfileString(kGridSection, QStringLiteral("SelectionII"), QString::number(m_lSelectionII)).toLong();
        m_nNuclei = app->GetProfileInt(kGridSection, QStringLiteral("Nuclei"), m_nNuclei);
    }

    m_pList = new CMyListCtrl(this);
    m_pTable = new QTableView(this);
    // The cell editor is kept but never shown: no owner is given to it.
    m_pEdit = new CGridEdit(this);
    m_pEdit->hide();
    // Setting the model creates the selection model that the connections below attach to, so they
    // must come after it; setting another model later would lose them.
    m_pTable->setModel(m_pList);
    m_pTable->setItemDelegate(new CGridRowDelegate(m_pTable));
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSortingEnabled(false);
    m_pTable->verticalHeader()->hide();
    m_pTable->horizontalHeader()->setSectionsClickable(true);
    m_pTable->setGeometry(rect());
    connect(m_pTable->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_pList->SortByColumn(column); });
    connect(m_pTable->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    m_pList->SetCurrentCell(current.row(), current.column());
            });
    // Fires for selections made by code as well: selectRow in OnUpdate and OnHitObject also ends
    // in OnRowSelected and its broadcast. A cleared selection has no indexes and sends nothing.
    connect(m_pTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.indexes().isEmpty())
                    OnRowSelected(selected.indexes().first().row());
            });
    m_pTable->show();

    if (doc) {
        // List and titles have to be ready before the base call, since OnUpdate returns at once
        // while there is no list.
        doc->m_pList = m_pList;
        doc->UpdateColumnTitles();
        doc->LoadColumnConfig();
    }
    CView::OnInitialUpdate();
}

void CGridView2::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    // Resize events can arrive before OnInitialUpdate has made the table.
    if (m_pTable && event->size().width() > 0 && event->size().height() > 0)
        m_pTable->setGeometry(0, 0, event->size().width(), event->size().height());
}

// Maps view columns to document columns: m_shownColumns[k] is the document index of view column k.
// All fillers read their cells through this map, so it must change together with the columns of
// the list.
void CGridView2::RebuildColumns()
{
    CGridDoc2* doc = GetDocument();
    m_pList->DeleteAllColumns();
    m_pList->SetCurrentCell(-1, 0);
    m_shownColumns.clear();
    QStringList titles;
    for (int i = 0; i < int(doc->m_Titles.size()) && i < int(doc->m_Shown.size()); ++i) {
        if (!doc->m_Shown[std::size_t(i)])
            continue;
        if (int(m_shownColumns.size()) == CMyListCtrl::MaxColumns)
            break;
        QString title = doc->m_Titles[i];
        // The class column is remembered by its view position, not its document index: if title 1
        // is hidden and title 2 is "Class", it is column 1 here.
        if (title == QStringLiteral("Class"))
            m_pList->m_nClassColumn = int(m_shownColumns.size());
        // Only the displayed copy is changed. The document keeps the raw title, which the summary
        // code compares with names such as "Area[Units]".
        ReplaceUnitsTag(title);
        titles.append(title);
        m_shownColumns.push_back(i);
    }
    m_pList->SetColumns(titles);
    // The cast relies on OnInitialUpdate having installed this delegate. It holds its own copy of
    // the class column, which would be out of date without this line.
    static_cast<CGridRowDelegate*>(m_pTable->itemDelegate())->m_nClassColumn = m_pList->m_nClassColumn;
    // Widths are set by OnUpdate once the table has its rows again.
}

QString CGridView2::GetViewKind() const
{
    const CGridDoc2* doc = GetDocument();
    return doc ? doc->GetTableKind() : QString();
}

// Hint 0 reads titles and column settings anew and rebuilds the columns; another hint refills the
// rows and rebuilds only if the shown columns differ.
void CGridView2::OnUpdate(CView*, LPARAM hint, CObject*)
{
    CGridDoc2* doc = GetDocument();
    if (!doc || !m_pList)
        return;
    doc->UpdateDocumentTitle();
    // The widths the user sees now: the reset below forgets them.
    std::vector<int> widths;
    for (int k = 0; k < int(m_shownColumns.size()) && k < m_pList->GetColumnCount(); ++k)
        widths.push_back(m_pTable->columnWidth(k));
    m_pList->BeginRefill();
    const bool rebuilt = RefillRows(hint);
    m_pList->EndRefill();
    for (int k = 0; k < int(m_shownColumns.size()); ++k) {
        const std::size_t i = std::size_t(m_shownColumns[std::size_t(k)]);
        // Columns that were kept get back the width the user sees. After a rebuild the old widths
        // may belong to other columns, so the document's stored width applies, or a fitted one if
        // none is stored.
        if (!rebuilt && k < int(widths.size()))
            m_pTable->setColumnWidth(k, widths[std::size_t(k)]);
        else if (i < doc->m_Widths.size())
            m_pTable->setColumnWidth(k, i < doc->m_WidthStored.size() && doc->m_WidthStored[i]
                                            ? int(doc->m_Widths[i])
                                            : FittingWidth(k, doc->m_Widths[i]));
    }
    if (doc->GetMode() == 0 && m_pList->GetRowCount() > 0) {
        const int current = doc->GetCurrentIndex();
        // The current index can lie outside the rows, for instance when there is no current
        // object; then nothing is selected.
        if (current >= 0 && current < m_pList->GetRowCount())
            m_pTable->selectRow(current);
    }
    if (doc->GetVisibleCount() == 1)
        update();
}

int CGridView2::FittingWidth(int column, int minimum) const
{
    // The header's own hint holds the title with the style's margins; a
    // cell's text is drawn 6 pixels in from either side (2 in column 0).
    int width = std::max(minimum, m_pTable->horizontalHeader()->sectionSizeHint(column));
    const QFontMetrics metrics = m_pTable->fontMetrics();
    // Both sides of the delegate's text inset: 2 + 2 in column 0, 6 + 6 elsewhere. With the 2
    // pixels added below, a text 40 pixels wide asks for 46 in column 0 and 54 in the others.
    const int margins = column == 0 ? 4 : 12;
    for (int r = 0; r < m_pList->GetRowCount(); ++r)
        width = std::max(width, metrics.horizontalAdvance(m_pList->GetCellText(r, column)) + margins + 2);
    return width;
}

// Returns true if the columns were rebuilt or removed, which tells OnUpdate that the widths it
// saved no longer apply.
bool CGridView2::RefillRows(LPARAM hint)
{
    CGridDoc2* doc = GetDocument();
    const bool empty = doc->GetObjectCount() == 0;
    // Clearing the map along with the columns makes the next filled table differ from it, so its
    // columns are built again.
    if (empty && !doc->EmptyTableRow()) {
        m_pList->DeleteAllColumns();
        m_shownColumns.clear();
        return true;
    }
    if (hint == 0 || (empty && doc->m_Titles.isEmpty())) {
        doc->UpdateColumnTitles();
        doc->LoadColumnConfig();
    }
    if (doc->m_Titles.isEmpty())
        return false;
    if (!empty)
        m_pList->SetRowCount(1);
    doc->CountShownColumns();
    bool rebuilt = false;
    // Comparing the count alone is not enough: hiding one column and showing another leaves the
    // count equal, yet the cells would appear under the wrong titles.
    if (hint == 0 || m_pList->GetColumnCount() != std::min(doc->m_nShownColumns, int(CMyListCtrl::MaxColumns))
        || !SameShownColumns(*doc, m_shownColumns)) {
        RebuildColumns();
        rebuilt = true;
    }
    // The sums belong to one filling; without the reset each update would add the same objects
    // again.
    m_dSums.fill(0.0);
    m_objectSumShown.fill(false);
    m_trackSumShown.fill(false);
    // Notes which summed titles are visible, so that AddSums does not fetch values that no summary
    // cell would show.
    for (const int column : m_shownColumns) {
        if (const qsizetype s = ObjectSumTitles().indexOf(doc->m_Titles[column]); s >= 0)
            m_objectSumShown[std::size_t(s)] = true;
        if (const qsizetype s = TrackSumTitles().indexOf(doc->m_Titles[column]); s >= 0)
            m_trackSumShown[std::size_t(s)] = true;
    }
    if (doc->GetMode() == 0)
        FillObjectRows();
    else
        FillCurrentObjectRows();
    return rebuilt;
}

void CGridView2::FillGeneric(int row, int number, const CBaseObj& obj)
{
    // Column 0 takes the running number whatever its title is, because OnRowSelected and
    // OnHitObject read the row's number from there.
    m_pList->SetCellText(row, 0, QString::number(number));
    for (int k = 1; k < int(m_shownColumns.size()); ++k)
        m_pList->SetCellText(row, k, obj.GetText(m_shownColumns[std::size_t(k)]));
}

// Fills the row of one object and the class rows below it, and returns how many rows were used so
// that the caller can go on behind them.
int CGridView2::FillSpecial(int row, int number, const CBaseObj& obj, const SpecialRows& special)
{
    if (special.cell) {
        CGridDoc2* doc = GetDocument();
        for (int k = 0; k < int(m_shownColumns.size()); ++k)
            m_pList->SetCellText(row, k, special.cell(obj, number, doc->m_Titles[m_shownColumns[std::size_t(k)]]));
    } else {
        FillGeneric(row, number, obj);
        m_pList->SetRowColour(row, obj.m_ClassColor);
    }
    const int classes = special.classRows ? special.classRows(obj) : 0;
    // A single class would only repeat the object's own row, so class rows start at two.
    if (classes < 2)
        return 1;
    // The caller made one row per visible object; the class rows come on top of that. An object
    // numbered 3 in row 2 with two classes fills rows 2 to 4, labelled "3", "3.0" and "3.1", and 3
    // is returned.
    m_pList->SetRowCount(m_pList->GetRowCount() + classes);
    for (int c = 0; c < classes; ++c) {
        const int r = row + 1 + c;
        m_pList->SetRowColour(r, special.classColour ? special.classColour(obj, c) : COLORREF(0));
        // The dot keeps class rows out of the selection traffic: "3.0" does not convert to an
        // integer in OnRowSelected and never equals the "3" that OnHitObject looks for.
        m_pList->SetCellText(r, 0, QStringLiteral("%1.%2").arg(number).arg(c));
        for (int k = 1; k < int(m_shownColumns.size()); ++k)
            m_pList->SetCellText(r, k, obj.GetText(m_shownColumns[std::size_t(k)], c));
    }
    return 1 + classes;
}

void CGridView2::AddSums(const CBaseObj& obj)
{
    const bool track = obj.m_ID == kViewTrackKind;
    const QStringList& titles = track ? TrackSumTitles() : ObjectSumTitles();
    const std::array<bool, kSums>& shown = track ? m_trackSumShown : m_objectSumShown;
    // Without an installed source the cells are summed: the object's column
    // titles are asked once for all summed titles.
    QStringList columns;
    bool haveColumns = false;
    for (int s = 0; s < int(titles.size()); ++s) {
        // Only the shown columns get a summary cell.
        if (!shown[std::size_t(s)])
            continue;
        // An ellipse adds its area and its colour only.
        if (obj.m_ID == kViewEllipseKind && s >= 1 && s <= 4)
            continue;
        if (obj.m_ID == kViewEllipseKind && s >= 8)
            continue;
        if (!SummarySourceSlot() && !haveColumns) {
            obj.GetColumnTitles(columns, obj.m_Type);
            haveColumns = true;
        }
        const double v = SummarySourceSlot() ? SummarySourceSlot()(obj, titles[s])
                                             : CellNumber(obj, int(columns.indexOf(titles[s])));
        // Adding a single NaN would turn the whole sum into NaN, so objects without a value are
        // passed over.
        if (!std::isnan(v))
            m_dSums[std::size_t(s)] += v;
    }
}

void CGridView2::FillObjectRows()
{
    CGridDoc2* doc = GetDocument();
    const std::vector<CBaseObj*> objects = doc->GetVisibleObjects();
    const int visible = int(objects.size());
    m_pList->SetRowCount(visible);
    WORD lastKind = 0;
    int row = 0;
    for (int v = 0; v < visible; ++v) {
        const CBaseObj& obj = *objects[std::size_t(v)];
        // The last visible object decides below which summary row the table gets, if any.
        lastKind = obj.m_ID;
        const auto special = SpecialRowsByKind().find(obj.m_ID);
        if (special != SpecialRowsByKind().end()) {
            // Class rows follow their own object, so the rows after it move on.
            row += FillSpecial(row, v + 1, obj, special->second);
            // Kinds with special rows do not reach AddSums and add nothing to the summary.
            continue;
        }
        FillGeneric(row, v + 1, obj);
        if (obj.m_ID != kViewSegmentedKind && obj.m_ID != kViewFrequencyKind && obj.m_ID != kViewDefectKind)
            m_pList->SetRowColour(row, obj.m_ClassColor);
        ++row;
        if (obj.m_ID == kViewSegmentedKind || obj.m_ID == kViewEllipseKind || obj.m_ID == kViewTrackKind)
            AddSums(obj);
    }
    // An empty table of measured objects still ends with its summary row.
    if (const CBaseObj* layout = doc->GetObjectCount() == 0 ? doc->EmptyTableRow() : nullptr)
        lastKind = layout->m_ID;
    // A table whose objects are all hidden gets no summary row; one without objects gets it if its
    // layout row is of a measured kind.
    if ((visible > 0 || doc->GetObjectCount() == 0) &&
        (lastKind == kViewSegmentedKind || lastKind == kViewEllipseKind))
        AddObjectSummary();
    else if (visible > 0 && lastKind == kViewTrackKind)
        AddTrackSummary();
}

void CGridView2::FillCurrentObjectRows()
{
    CGridDoc2* doc = GetDocument();
    // Without a current object (a negative index) the first one is shown.
    const int current = std::max(doc->GetCurrentIndex(), 0);
    if (current >= doc->GetObjectCount())
        return;
    const CBaseObj* obj = doc->GetObject(current);
    if (obj->m_ID == kViewSeriesKind || obj->m_ID == kViewFilterKind) {
        const auto* series = dynamic_cast<const CData*>(obj);
        if (!series)
            return;
        const int n = series->GetSize();
        m_pList->SetRowCount(n + 1);
        // The three values go by position: number, X as a whole number, Y with three decimals.
        // Further columns stay empty.
        const int columns = std::min(3, int(m_shownColumns.size()));
        for (int r = 0; r < n; ++r) {
            const QString cells[3] = {QString::number(r + 1), QString::number(int(series->GetX(r))),
                                      QString::asprintf("%.3f", series->GetY(r))};
            for (int k = 0; k < columns; ++k)
                m_pList->SetCellText(r, k, cells[k]);
        }
    } else if (obj->m_ID == kViewTrackKind) {
        const int n = obj->GetRowCount();
        m_pList->SetRowCount(n);
        for (int r = 0; r < n; ++r) {
            // Track rows count from 0, the series rows above from 1. OnRowSelected sends the
            // printed number unchanged in this mode, so a new numbering would change the index
            // that receivers get.
            m_pList->SetCellText(r, 0, QString::number(r));
            for (int k = 1; k < int(m_shownColumns.size()); ++k)
                m_pList->SetCellText(r, k, obj->GetText(m_shownColumns[std::size_t(k)], r));
        }
        if (n > 0)
            m_pList->SetRowColour(0, obj->m_ClassColor);
    }
}

void CGridView2::AddObjectSummary()
{
    // Read after the objects are filled, so the summary lands behind class rows that were added on
    // the way.
    const int row = m_pList->GetRowCount();
    m_pList->SetRowCount(row + 1);
    m_pList->m_bSummaryRow = true;
    const int visible = GetDocument()->GetVisibleCount();
    // Kind 2 shows the mean: a sum of 12 over 4 visible objects gives 3. Otherwise, and for an
    // empty table, the divisor 1 leaves the sum as it is and avoids dividing by zero.
    const double divisor = m_nSummaryKind == 2 && visible > 0 ? double(visible) : 1.0;
    const QStringList& sumTitles = ObjectSumTitles();
    for (int k = 0; k < int(m_shownColumns.size()); ++k) {
        const QString& title = GetDocument()->m_Titles[m_shownColumns[std::size_t(k)]];
        if (title == QStringLiteral("Index"))
            m_pList->SetCellText(row, k, m_nSummaryKind == 2 ? QStringLiteral("Mean") : QStringLiteral("Sum"));
        else if (const int s = int(sumTitles.indexOf(title)); s >= 0)
            m_pList->SetCellText(row, k, FormatSum(m_dSums[std::size_t(s)] / divisor));
    }
}

void CGridView2::AddTrackSummary()
{
    const int row = m_pList->GetRowCount();
    m_pList->SetRowCount(row + 1);
    m_pList->m_bSummaryRow = true;
    // This stays set in the view, so a later object summary in it shows means as well.
    m_nSummaryKind = 2;
    // Cannot be zero, since FillObjectRows calls this only with visible objects.
    const double divisor = double(GetDocument()->GetVisibleCount());
    const QStringList& sumTitles = TrackSumTitles();
    for (int k = 0; k < int(m_shownColumns.size()); ++k) {
        const QString& title = GetDocument()->m_Titles[m_shownColumns[std::size_t(k)]];
        if (title == QStringLiteral("Index"))
            m_pList->SetCellText(row, k, QStringLiteral("Mean"));
        else if (const int s = int(sumTitles.indexOf(title)); s >= 0)
            m_pList->SetCellText(row, k, FormatSum(m_dSums[std::size_t(s)] / divisor));
    }
}

void CGridView2::OnRowSelected(int row)
{
    CGridDoc2* doc = GetDocument();
    if (!doc || row < 0 || row >= m_pList->GetRowCount() || doc->GetVisibleCount() == 0)
        return;
    bool ok = false;
    // Cell numbers start at 1 and the message index at 0, so "3" is sent as 2. With the rows of a
    // single object the step below takes this back and the printed number itself is sent.
    int index = m_pList->GetCellText(row, 0).toInt(&ok) - 1;
    if (!ok)
        return;
    if (doc->GetMode() != 0)
        ++index;
    if (QWidget* main = AfxGetMainWnd())
        SendMessageToDescendants(main, s_nMsgGridSelected, WPARAM(index), reinterpret_cast<LPARAM>(static_cast<CDocument*>(doc)));
}

void CGridView2::OnHitObject(int index, CGridDoc2* hitDoc)
{
    CGridDoc2* doc = GetDocument();
    // The table modes are compared, not the documents, so a hit in another document of the same
    // mode is followed too.
    if (!doc || !m_pList || index == -1 || !hitDoc || hitDoc->m_nTableMode != doc->m_nTableMode ||
        doc->GetVisibleCount() == 0)
        return;
    if (index < 0 || index > doc->GetObjectCount())
        return;
    if (CMDIChildWnd* frame = GetParentFrame())
        frame->activateWindow();
    // The index counts all objects, while the rows are numbered by visible ones, hence the
    // conversion. The row is then searched by its text, because class rows shift the objects away
    // from their own position.
    const QString number = QString::number(doc->GetVisibleIndex(index) + 1);
    for (int r = 0; r < m_pList->GetRowCount(); ++r) {
        if (m_pList->GetCellText(r, 0) == number) {
            m_pTable->selectRow(r);
            m_pTable->scrollTo(m_pList->index(r, 0), QAbstractItemView::EnsureVisible);
            return;
        }
    }
    m_pTable->clearSelection();
}

void CGridView2::OnPrint(QPainter* painter, CPrintInfo*)
{
    if (!m_pTable)
        return;
    // One screen pixel prints at its size on the screen, in both directions.
    const double scale = double(painter->device()->logicalDpiX()) / double(logicalDpiX());
    painter->save();
    painter->scale(scale, scale);
    m_pTable->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

void CGridView2::OnEditCopy()
{
    if (!m_pList)
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        AfxMessageBox(QStringLiteral("Cannot open the Clipboard"));
        return;
    }
    clipboard->setText(m_pList->GetCurrentCellText());
    // QClipboard::setText reports no result, so reading the text back is the only check that it
    // arrived.
    if (clipboard->text() != m_pList->GetCurrentCellText())
        AfxMessageBox(QStringLiteral("Unable to set Clipboard data"));
}

bool CGridView2::eventFilter(QObject* watched, QEvent* event)
{
    auto* frame = qobject_cast<CMDIChildWnd*>(watched);
    // Hiding alone also happens to frames that stay open; only a hide during destruction ends the
    // view. The event is passed on in either case.
    if (frame && event->type() == QEvent::Hide && frame->IsBeingDestroyed())
        OnDestroy();
    return CView::eventFilter(watched, event);
}

void CGridView2::OnDestroy()
{
    // Both eventFilter and the destructor come here, and widths, settings and the message must go
    // out once only.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    CGridDoc2* doc = GetDocument();
    if (doc && m_pTable) {
        for (int k = 0; k < int(m_shownColumns.size()); ++k) {
            const std::size_t i = std::size_t(m_shownColumns[std::size_t(k)]);
            // Only shown columns have a width on the screen; hidden ones keep what the document
            // holds.
            if (i < doc->m_Widths.size())
                doc->m_Widths[i] = WORD(m_pTable->columnWidth(k));
        }
    }
    if (!m_bEmbedded)
        m_PersistentFrame.SaveFrameState();
    // Index -1 tells the receivers that no row is selected any more; OnHitObject likewise ignores
    // that value.
    if (QWidget* main = AfxGetMainWnd())
        SendMessageToDescendants(main, s_nMsgGridSelected, WPARAM(-1), reinterpret_cast<LPARAM>(static_cast<CDocument*>(doc)));
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileString(kGridSection, QStringLiteral("SelectionI"), QString::number(m_lSelectionI));
        app->WriteProfileString(kGridSection, QStringLiteral("SelectionII"), QString::number(m_lSelectionII));
        app->WriteProfileInt(kGridSection, QStringLiteral("Nuclei"), short(m_nNuclei));
    }
}

void CGridView2::OnConfiguration()
{
    CGridDoc2* doc = GetDocument();
    if (!doc)
        return;
    // The pages are not the sheet's: they go with this call.
    const auto columns = std::make_unique<CGridDlg>();
    std::unique_ptr<CGridDlg> parts;
    std::unique_ptr<CColorDlg> colourPage;
    CPropertySheet sheet(QStringLiteral("Configuration"), this);
    columns->m_Names = doc->m_Titles;
    columns->m_Flags.assign(doc->m_Shown.begin(), doc->m_Shown.end());
    // Titles without a flag yet start as shown.
    columns->m_Flags.resize(std::size_t(doc->m_Titles.size()), 1);
    sheet.AddPage(columns.get());
    DWORD mask = 0;
    std::vector<COLORREF> colours;
    const bool drawn = doc->GetDrawSettings(mask, colours);
    if (drawn) {
        parts = std::make_unique<CGridDlg>();
        for (int i = 0; i < 8; ++i) {
            parts->m_Names.append(QString::fromLatin1(kDrawPartNames[i]));
            // A mask of 5 (binary 101) ticks the entries 0 and 2, "Centroid" and "Holes".
            parts->m_Flags.push_back(BYTE((mask >> i) & 1u));
        }
        sheet.AddPage(parts.get());
        colourPage = std::make_unique<CColorDlg>();
        for (const char* name : kDrawColourNames)
            colourPage->m_arrItemNames.append(QString::fromLatin1(name));
        colourPage->m_arrColors = colours;
        sheet.AddPage(colourPage.get());
    }
    // The pages work on copies, so leaving here changes nothing in the document.
    if (sheet.DoModal() != IDOK)
        return;
    for (std::size_t i = 0; i < doc->m_Shown.size() && i < columns->m_Flags.size(); ++i)
        doc->m_Shown[i] = columns->m_Flags[i];
    if (drawn) {
        DWORD newMask = 0;
        // The limit of 32 keeps the shift inside the width of a DWORD.
        for (std::size_t i = 0; i < parts->m_Flags.size() && i < 32; ++i)
            if (parts->m_Flags[i])
                newMask |= DWORD(1) << i;
        // Has to come before the message below, so that a receiver asking for the settings gets
        // the new ones.
        doc->SetDrawSettings(newMask, colourPage->m_arrColors);
        static const UINT toDibView = RegisterWindowMessage(QStringLiteral("MSG_TO_DIBVIEW"));
        SendMessageToDescendants(AfxGetMainWnd(), toDibView, 0, 0);
    }
    // The hint must not be 0: that would make RefillRows load the stored column settings over the
    // flags just chosen. With 1 the changed columns are found by comparison and rebuilt.
    doc->UpdateAllViews(nullptr, 1);
}

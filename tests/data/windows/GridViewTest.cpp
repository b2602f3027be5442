/*
 * Drives the grid view as a user would, through header clicks, cell clicks, messages and printing,
 * and reads the outcome from its list and table. GridWindow ties one document to one shown view;
 * the view fills its list from the document's objects and adds a summary row at the end. The row
 * kind decides whether that row holds a sum or a mean. Selection travels both ways as messages
 * that carry an object index and the document. The sort state outlives a window, so tests that
 * click headers reset it first.
 */
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"
#include "data/windows/MyListCtrl.h"

#include "platform/framework/FrameworkIds.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/xml/XMLArchive.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QClipboard>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A one-row object of kind `kind` with the columns Index, the value column
// and Class.
class GridViewRowObj : public CBaseObj {
    DECLARE_SERIAL(GridViewRowObj)
public:
    GridViewRowObj() = default;
    GridViewRowObj(WORD kind, double value, COLORREF colour) : m_value(value)
    {
        // Kind 5 gives the area table with a sum row, kind 7 the speed table with a mean row.
        m_ID = kind;
        m_ClassColor = colour;
    }
    void GetColumnTitles(QStringList& titles, DWORD) const override
    {
        titles = {QStringLiteral("Index"),
                  m_ID == 7 ? QStringLiteral("Speed (VCL)") : QStringLiteral("Area[Units]"),
                  QStringLiteral("Class")};
    }
    QString GetText(int col) const override
    {
        return col == 1 ? QString::number(m_value) : col == 2 ? QStringLiteral("c") : QString();
    }
    double m_value = 0;
};
IMPLEMENT_SERIAL(GridViewRowObj, CBaseObj, 1)

struct GridWindow {
    std::unique_ptr<CGridDoc2> doc = std::make_unique<CGridDoc2>();
    // Held as a plain pointer and deleted by CloseView.
    CGridView2* view = new CGridView2;

    GridWindow(WORD kind, std::initializer_list<double> values)
    {
        // Rows get rising colours, 0x0000FF, 0x000100, 0x000101, so a colour identifies its
        // object.
        COLORREF colour = 0x0000FF;
        for (double v : values)
            doc->AddObject(new GridViewRowObj(kind, v, colour++));
        // The document must be attached before OnInitialUpdate, which fills the list from it.
        doc->AddView(view);
        view->resize(400, 300);
        view->OnInitialUpdate();
        view->show();
    }
    // The view goes before the document, because members are destroyed only after this body. The
    // null check in CloseView lets a test close the view earlier.
    ~GridWindow() { CloseView(); }
    void CloseView()
    {
        if (!view)
            return;
        delete view;
        view = nullptr;
    }
    QStringList Column(int c) const
    {
        QStringList cells;
        for (int r = 0; r < view->GetList()->GetRowCount(); ++r)
            cells << view->GetList()->GetCellText(r, c);
        return cells;
    }
    void ClickHeader(int c) const
    {
        QHeaderView* header = view->GetTable()->horizontalHeader();
        // The middle of the section is used because a press near its edge would start a change of
        // width.
        const QPoint at(header->sectionViewportPosition(c) + header->sectionSize(c) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    void ClickCell(int r, int c) const
    {
        QTableView* table = view->GetTable();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
                          table->visualRect(view->GetList()->index(r, c)).center());
    }
};

} // namespace

TEST(GridView, SumRowStaysLastWhileHeaderClicksSort)
{
    CMyListCtrl::ResetSortState();
    GridWindow w(5, {30, 10, 20});
    EXPECT_EQ(w.Column(0), (QStringList{"1", "2", "3", "Sum"}));
    EXPECT_EQ(w.Column(1), (QStringList{"30", "10", "20", "60"}));
    // The title "Area[Units]" is not shown as it stands: a space follows the name instead of the
    // bracket.
    EXPECT_TRUE(w.view->GetList()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString().startsWith("Area "));

    w.ClickHeader(1);
    EXPECT_EQ(w.Column(1), (QStringList{"10", "20", "30", "60"}));
    // The row numbers move with their objects: 10 belongs to the second one, 20 to the third, 30
    // to the first.
    EXPECT_EQ(w.Column(0), (QStringList{"2", "3", "1", "Sum"}));
    w.ClickHeader(1);
    EXPECT_EQ(w.Column(1), (QStringList{"30", "20", "10", "60"}));
    w.ClickHeader(0); // another column starts ascending
    EXPECT_EQ(w.Column(0), (QStringList{"1", "2", "3", "Sum"}));
}

TEST(GridView, TrackTableEndsWithMeanAndShowsClassColours)
{
    GridWindow w(7, {2, 4, 9});
    EXPECT_EQ(w.Column(0).last(), QStringLiteral("Mean"));
    // (2 + 4 + 9) / 3 = 5.
    EXPECT_EQ(w.Column(1).last(), QStringLiteral("5"));
    EXPECT_EQ(w.view->GetList()->m_nClassColumn, 2);
    EXPECT_EQ(w.view->GetList()->GetRowColour(1), COLORREF(0x000100));
    EXPECT_EQ(w.view->m_nSummaryKind, 2);
}

TEST(GridView, ClickedCellIsCopiedToTheClipboard)
{
    GridWindow w(5, {30, 10, 20});
    w.ClickCell(2, 1);
    w.view->OnCmdMsg(ID_EDIT_COPY, 0, nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("20"));
}

TEST(GridView, HitOnHiddenObjectSelectsNextVisibleRow)
{
    GridWindow w(5, {30, 10, 20});
    w.doc->HideObject(1);
    w.view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(w.Column(0), (QStringList{"1", "2", "Sum"}));
    const auto selectedRows = [&] { return w.view->GetTable()->selectionModel()->selectedRows(); };
    // The number must be the address of the CDocument part, because an LPARAM carries no type from
    // which the receiver could adjust it.
    const LPARAM doc = reinterpret_cast<LPARAM>(static_cast<CDocument*>(w.doc.get()));
    SendMessage(w.view, CGridView2::s_nMsgHitObject, 1, doc);
    ASSERT_EQ(selectedRows().size(), 1);
    // Object 1 is hidden, so the hit goes to the next visible one, object 2, which is shown in row
    // 1.
    EXPECT_EQ(selectedRows().first().row(), 1);
    SendMessage(w.view, CGridView2::s_nMsgHitObject, 3, doc); // one past the last object
    // An index past the last object clears the selection; it must not end up on the sum row.
    EXPECT_TRUE(selectedRows().isEmpty());
}

TEST(GridView, DraggedColumnWidthComesBackInTheNextTable)
{
    {
        // The block closes the first window, so the width has to be kept outside it to reach the
        // next table.
        GridWindow w(5, {1, 2});
        w.view->GetTable()->setColumnWidth(1, 123);
    }
    GridWindow again(5, {3});
    EXPECT_EQ(again.view->GetTable()->columnWidth(1), 123);
}

TEST(GridView, RefillIsOneResetAndKeepsWidthsAndCurrentRow)
{
    GridWindow w(5, {30, 10, 20});
    w.view->GetTable()->setColumnWidth(1, 141);
    w.doc->SetCurrentIndex(2);
    CMyListCtrl* list = w.view->GetList();
    // One reset replaces separate notices for cells and rows. A reset also clears the table's
    // selection, so the view has to select the current row again.
    QSignalSpy resets(list, &QAbstractItemModel::modelReset);
    QSignalSpy cellNotices(list, &QAbstractItemModel::dataChanged);
    QSignalSpy rowNotices(list, &QAbstractItemModel::rowsInserted);
    w.view->OnUpdate(nullptr, 1, nullptr);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(cellNotices.count(), 0);
    EXPECT_EQ(rowNotices.count(), 0);
    EXPECT_EQ(w.Column(1), (QStringList{"30", "10", "20", "60"}));
    EXPECT_EQ(w.view->GetTable()->columnWidth(1), 141);
    const QModelIndexList selected = w.view->GetTable()->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().row(), 2);
}

TEST(GridView, ClickedRowIsBroadcastAsGridSelected)
{
    QWidget main;
    // The listener is a child of the main window, which is how the broadcast reaches it.
    AfxSetMainWnd(&main);
    QWidget listener(&main);
    std::vector<std::pair<WPARAM, LPARAM>> heard;
    GridWindow w(5, {30, 10, 20});
    BindMessage(&listener, CGridView2::s_nMsgGridSelected, [&](WPARAM wp, LPARAM lp) {
        heard.emplace_back(wp, lp);
        return LRESULT(0);
    });
    CMyListCtrl::ResetSortState();
    w.ClickHeader(1); // rows now 10, 20, 30: the third row is object 1
    w.ClickCell(2, 1);
    const LPARAM doc = reinterpret_cast<LPARAM>(static_cast<CDocument*>(w.doc.get()));
    ASSERT_FALSE(heard.empty());
    // The third row shows 30, the first object, so the message carries object index 0 and not row
    // 2.
    EXPECT_EQ(heard.back(), (std::pair<WPARAM, LPARAM>(0, doc)));
    w.CloseView(); // closing tells the others that nothing is selected
    EXPECT_EQ(heard.back(), (std::pair<WPARAM, LPARAM>(WPARAM(-1), doc)));
    // The main window is a local widget, so the global pointer to it must not outlive the test.
    AfxSetMainWnd(nullptr);
}

TEST(GridView, PrintingPaintsTheTableAtTheDevicesScale)
{
    GridWindow w(5, {30, 10, 20});
    const auto printAt = [&](int dpmm) {
        QImage page(800, 600, QImage::Format_RGB32);
        page.setDotsPerMeterX(dpmm * 1000);
        page.setDotsPerMeterY(dpmm * 1000);
        page.fill(Qt::white);
        QPainter painter(&page);
        w.view->OnPrint(&painter, nullptr);
        painter.end();
        // The rightmost column of the page that is not blank.
        int right = 0;
        for (int x = 0; x < page.width(); ++x)
            for (int y = 0; y < page.height(); ++y)
                if (page.pixel(x, y) != qRgb(255, 255, 255))
                    right = x;
        return right;
    };
    // Rounded to whole dots per millimetre: 96 dpi / 25.4 is 3.78, which gives 4.
    const int screenDpmm = int(std::lround(w.view->logicalDpiX() / 25.4));
    const int once = printAt(screenDpmm);
    EXPECT_GT(once, 0);
    // Twice the resolution should double the width in pixels. Asking for more than one and a half
    // times leaves room for rounding and for the page edge.
    EXPECT_GT(printAt(screenDpmm * 2), once + once / 2);
}

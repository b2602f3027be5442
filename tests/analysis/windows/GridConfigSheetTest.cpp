// The table window's configuration sheet over an object-data table, driven
// as a user would: columns hidden in the sheet leave the view, Columns and
// the exports; the drawing page sets the document's what-to-draw mask.
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/EllipsenObj.h"
#include "data/windows/GridDlg.h"
#include "data/windows/GridView2.h"
#include "data/windows/MyListCtrl.h"

#include "platform/framework/PropertySheet.h"
#include "platform/kit/ColorDlg.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both the document and the view are live, as in a running table window. The view is a raw pointer
// deleted in the destructor body, which runs before the members are destroyed, so the view goes
// while the document it shows still exists.
struct ObjectTableWindow {
    std::unique_ptr<CObjDataDoc> doc = std::make_unique<CObjDataDoc>();
    CGridView2* view = new CGridView2;

    ObjectTableWindow()
    {
        // The areas come out as 10, 20 and 30, giving the table three distinct rows.
        for (int i = 0; i < 3; ++i) {
            auto* obj = new CEllipsenObj;
            obj->m_nArea = 10 * (i + 1);
            doc->AddObject(obj);
        }
        // The view has to be attached to the document before its initial update, which is where it
        // first shows the table.
        doc->AddView(view);
        view->resize(500, 200);
        view->OnInitialUpdate();
        view->show();
    }
    ~ObjectTableWindow() { delete view; }
};

// Sends a real mouse click to the middle of the line, so the list's own selection handling runs.
// In these lists a click toggles one line and leaves the others as they are.
void ClickLine(QListWidget* list, int line)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(line)).center());
}

// Exports the whole table with commas and keeps what precedes the first CRLF, which is the row of
// column titles.
QString HeaderLine(CGridDoc2& doc)
{
    QByteArray text;
    doc.WriteTable(text, QStringLiteral(","));
    return QString::fromUtf8(text.left(text.indexOf("\r\n")));
}

} // namespace

TEST(GridConfigSheet, HiddenColumnLeavesViewColumnsAndExportAndDrawPartsReachTheDocument)
{
    ObjectTableWindow w;
    const int columnsBefore = w.doc->Columns();
    ASSERT_GE(columnsBefore, 3);
    const QString hiddenTitle = w.doc->m_Titles[1];
    ASSERT_TRUE(HeaderLine(*w.doc).contains(hiddenTitle));
    // 71 is 64 + 4 + 2 + 1, so the bit worth 8 starts clear and the bit worth 64 starts set. The
    // two clicks on the drawing page flip exactly these.
    w.doc->m_dwWhatToDraw = 71; // centroid, contour, holes, tips

    // A failed ASSERT inside the lambda leaves only the lambda, so this flag tells the test body
    // whether the whole dialog script ran.
    bool answered = false;
    // The script must be queued before the command, because the command blocks in the modal sheet.
    // The zero timer then fires from the sheet's own event loop.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Configuration"));
        ASSERT_EQ(sheet->GetPageCount(), 3);
        auto* columns = qobject_cast<CGridDlg*>(sheet->GetPage(0));
        ASSERT_NE(columns, nullptr);
        // The list offers every title, and the selected lines are the columns now visible.
        EXPECT_EQ(columns->GetList()->count(), w.doc->m_Titles.size());
        EXPECT_EQ(columns->GetList()->selectedItems().size(), columnsBefore);
        ClickLine(columns->GetList(), 1); // hide the second column
        sheet->SetActivePage(1);
        auto* parts = qobject_cast<CGridDlg*>(sheet->GetPage(1));
        ASSERT_NE(parts, nullptr);
        ASSERT_EQ(parts->GetList()->count(), 8);
        EXPECT_EQ(parts->GetList()->item(3)->text(), QStringLiteral("BoundingBox"));
        ClickLine(parts->GetList(), 3); // draw the bounding box too
        ClickLine(parts->GetList(), 6); // no tips
        EXPECT_NE(qobject_cast<CColorDlg*>(sheet->GetPage(2)), nullptr);
        sheet->SetActivePage(0);
        QDir().mkpath(testsupport::OutputFolder());
        sheet->grab().save(QDir(testsupport::OutputFolder()).filePath(QStringLiteral("table-config.png")));
        sheet->PressOK();
        answered = true;
    });
    w.view->ExecuteCommand(33012);
    ASSERT_TRUE(answered);

    EXPECT_EQ(w.doc->Columns(), columnsBefore - 1);
    EXPECT_EQ(w.view->GetList()->GetColumnCount(), columnsBefore - 1);
    EXPECT_FALSE(HeaderLine(*w.doc).contains(hiddenTitle));
    for (int c = 0; c < w.view->GetList()->GetColumnCount(); ++c)
        EXPECT_NE(w.view->GetList()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), hiddenTitle);
    EXPECT_EQ(w.doc->m_dwWhatToDraw, 71u + 8u - 64u);
    w.view->grab().save(QDir(testsupport::OutputFolder()).filePath(QStringLiteral("table-view.png")));
}

TEST(GridConfigSheet, CancelChangesNothing)
{
    ObjectTableWindow w;
    const int columnsBefore = w.doc->Columns();
    const DWORD maskBefore = w.doc->m_dwWhatToDraw;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CPropertySheet*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        // The same click as in the test above, so only the way the sheet is closed makes the
        // difference.
        ClickLine(qobject_cast<CGridDlg*>(sheet->GetPage(0))->GetList(), 1);
        sheet->PressCancel();
    });
    w.view->ExecuteCommand(33012);
    EXPECT_EQ(w.doc->Columns(), columnsBefore);
    EXPECT_EQ(w.doc->m_dwWhatToDraw, maskBefore);
}

TEST(GridConfigSheet, UnchangedPageKeepsTheCallersFlags)
{
    CGridDlg page;
    page.m_Names = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Any nonzero flag counts as selected, so 1 and 7 give two selected lines. The 7 survives as
    // long as the user changes nothing.
    page.m_Flags = {1, 0, 7};
    page.show();
    EXPECT_EQ(page.GetList()->selectedItems().size(), 2);
    EXPECT_EQ(page.m_Flags, (std::vector<BYTE>{1, 0, 7}));
    ClickLine(page.GetList(), 1);
    // One click rewrites the whole vector from the selection, so the untouched third flag drops
    // from 7 to 1.
    EXPECT_EQ(page.m_Flags, (std::vector<BYTE>{1, 1, 1}));
}

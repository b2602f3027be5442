// Object-data tables in the program: the template set makes its table slots
// from the real classes, and File > Open of an object-data ".xml" file opens
// a table window.
#include "tests/app/shell/ShellTestSupport.h"

#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjDataII.h"
#include "data/windows/GridFrame.h"
#include "data/windows/GridView2.h"
#include "data/windows/MyListCtrl.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"

#include <QApplication>
#include <QDir>

// Checks the way from a saved object-data file to the table on screen. A document with three
// objects is written to disk, File > Open is answered with that path, and the new window's
// document and list are read back. The last part builds a window by hand from a template: document
// first, then its frame, then the initial update.
TEST_F(ShellFixture, TableSlotsAreMadeAndFileOpenShowsAnObjectDataFileInATable)
{
    Start();
    for (int slot : {0, 1, 2, 4, 5})
        EXPECT_NE(m_app->m_SRC.GetTemplate(slot), nullptr) << slot;

    const QString file = QDir(DataRoot()).filePath(QStringLiteral("cells.xml"));
    {
        // Kept in a block of its own, so this document is gone before the file is opened and the
        // table can only come from disk.
        CObjDataDoc doc;
        for (int i = 0; i < 3; ++i) {
            auto* obj = new CObjDataII;
            obj->m_Type = 0x0C;
            obj->m_lArea = 10 * (i + 1);
            doc.AddObject(obj);
        }
        ASSERT_TRUE(doc.OnSaveDocument(file));
    }
    CommonDialogRecorder::Instance().QueueFile(file);
    Frame()->CommandAction(ID_FILE_OPEN)->trigger();
    QApplication::processEvents();
    CMDIChildWnd* active = Frame()->MDIGetActive();
    ASSERT_NE(active, nullptr);
    auto* doc = dynamic_cast<CObjDataDoc*>(active->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetObjectCount(), 3);
    auto* view = dynamic_cast<CGridView2*>(active->GetActiveView());
    ASSERT_NE(view, nullptr);
    QStringList first;
    for (int r = 0; r < view->GetList()->GetRowCount(); ++r)
        first << view->GetList()->GetCellText(r, 0);
    // Three objects give three numbered rows, and the table adds a closing row for the sums.
    EXPECT_EQ(first, (QStringList{"1", "2", "3", "Sum"}));

    // Slot 2 puts the same table into a grid frame carrying the title.
    CMultiDocTemplate* framed = m_app->m_SRC.GetTemplate(2);
    auto* second = framed->CreateNewDocument();
    CMDIChildWnd* frame = framed->CreateNewFrame(second);
    ASSERT_NE(dynamic_cast<CGridFrame*>(frame), nullptr);
    second->SetTitle(QStringLiteral("Count Result: 0"));
    framed->InitialUpdateFrame(frame, second);
    // Only looks for the title within the caption, so the frame may add text around it.
    EXPECT_TRUE(frame->windowTitle().contains(QStringLiteral("Count Result: 0")));
    Stop();
}

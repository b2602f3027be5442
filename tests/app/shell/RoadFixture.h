#pragma once
// The program as its start wires it for the operator's road: the tracking
// runs (ProgramTrackingFixture), the image windows counting through the
// segmentation engine, and the real set-up dialogs (method selection,
// system options). With it, what both road tests read of a count: the
// table window's cells by column title, and the check that its rows are the
// discs of one frame of the video.
#include "tools/discvideo/DiscVideo.h"
#include "tests/app/shell/ProgramTrackingFixture.h"

#include "analysis/engine/BVImageEngine.h"
#include "analysis/windows/ObjDataDoc.h"
#include "app/shell/CommandIds.h"
#include "capture/VideoFileDlg.h"
#include "data/windows/GridView2.h"
#include "data/windows/MyListCtrl.h"
#include "platform/framework/MDIChildWnd.h"
#include "capture/FGDShow.h"
#include "capture/FGDlg.h"
#include "image/windows/DIBDoc.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/dialogs/SetupDialogs.h"
#include "samples/dialogs/SystemDlg.h"

#include "platform/framework/ControlId.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <functional>
#include <vector>

class ProgramRoadFixture : public ProgramTrackingFixture {
protected:
    void SetUp() override
    {
        ProgramTrackingFixture::SetUp();
        m_imageEngine.m_toDocument = [](CObjDataDoc* table) -> IObjectDocument* { return table; };
        SetSegmentationEngine(&m_imageEngine);
        m_setupDialogs.Install(&m_bv);
    }
    void TearDown() override
    {
        ProgramTrackingFixture::TearDown();
        m_setupDialogs.Uninstall(&m_bv);
        SetSegmentationEngine(nullptr);
    }

    // Measure > Count on the frame the video window shows: the table window
    // it opens, checked against the video (ExpectCountTableHoldsTheDiscs
    // below); null when the command is disabled or opens no table.
    CMDIChildWnd* CountTheShownFrame(const sDiscVideo& video);
    // System > Options with Window Mode on (unless it is), Video > Options
    // with the file as the "Video File" source (chosen with "..."), OK,
    // then Video > Init Video: the video window's document, or null when
    // no window opened.
    CDIBDoc* OpenVideoWindowOnFile(const QString& videoFile);

    CBVImageEngine m_imageEngine{m_bv};
    CSetupDialogs m_setupDialogs;
};

// The next modal dialog is answered by `answer` once it shows.
inline void AnswerNextDialog(std::function<void(QWidget*)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* dlg = QApplication::activeModalWidget();
        ASSERT_NE(dlg, nullptr) << "no dialog opened";
        answer(dlg);
    });
}

// The video back at its first frame, as the operator rewinds it: the
// First frame button of the Player the played file opened. False without
// a Player.
inline bool RewindInThePlayer()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* player = qobject_cast<CVideoFileDlg*>(window);
        if (!player || !player->isVisible())
            continue;
        auto* first = qobject_cast<QAbstractButton*>(FindControl(player, CVideoFileDlg::IDC_FIRST));
        if (!first)
            return false;
        QTest::mouseClick(first, Qt::LeftButton);
        return true;
    }
    return false;
}

// Clicks the dialog's control of that id.
inline void Click(QWidget* dlg, UINT id)
{
    QWidget* control = FindControl(dlg, id);
    ASSERT_NE(control, nullptr) << "control " << id;
    QTest::mouseClick(control, Qt::LeftButton);
}

// A table window's cells as the user reads them: column by header title.
class ShownTable {
public:
    explicit ShownTable(const CMyListCtrl& list) : m_list(list) {}
    int Rows() const { return m_list.GetRowCount(); }
    // The first column whose title starts with `title` (the view writes the
    // calibration's unit into titles such as "Area [µm²]").
    int Column(const QString& title) const
    {
        for (int c = 0; c < m_list.GetColumnCount(); ++c)
            if (m_list.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().startsWith(title))
                return c;
        return -1;
    }
    QString Text(int row, const QString& title) const { return m_list.GetCellText(row, Column(title)); }
    double Number(int row, const QString& title) const { return Text(row, title).toDouble(); }

private:
    const CMyListCtrl& m_list;
};

// The table view of a document, or null.
inline CGridView2* TableViewOf(const CDocument* doc)
{
    for (CView* view : doc->GetViews())
        if (auto* grid = dynamic_cast<CGridView2*>(view))
            return grid;
    return nullptr;
}

// The count table the user sees holds one row per disc (and the sum), all
// at the discs' places in one frame of the video, each area within one ring
// of pixels about the drawn disc. Which frame the window showed is found,
// not assumed: a snapshot steps to the next frame first.
inline void ExpectCountTableHoldsTheDiscs(const CDocument& table, const sDiscVideo& video)
{
    CGridView2* view = TableViewOf(&table);
    ASSERT_NE(view, nullptr) << "the count table has no table view";
    const ShownTable shown(*view->GetList());
    ASSERT_EQ(shown.Rows(), int(video.discs.size()) + 1) << "one row per disc and the sum";
    ASSERT_GE(shown.Column(QStringLiteral("Area")), 0);
    // The rows that lie within 2 px of the disc's place in frame k.
    const auto rowsAt = [&](const sDiscPath& disc, int k) {
        std::vector<int> rows;
        for (int r = 0; r + 1 < shown.Rows(); ++r)
            if (std::hypot(shown.Number(r, QStringLiteral("PosX")) - disc.X(k),
                           shown.Number(r, QStringLiteral("PosY")) - disc.Y(k)) <= 2.0)
                rows.push_back(r);
        return rows;
    };
    int shownFrame = -1;
    for (int k = 0; k < video.frames && shownFrame < 0; ++k) {
        bool all = true;
        for (const sDiscPath& disc : video.discs)
            all = all && rowsAt(disc, k).size() == 1;
        if (all)
            shownFrame = k;
    }
    ASSERT_GE(shownFrame, 0) << "the rows are not the discs of any one frame";
    const double ring = 2.0 * 3.14159265 * (video.radius + 1);
    for (std::size_t d = 0; d < video.discs.size(); ++d) {
        const int row = rowsAt(video.discs[d], shownFrame).front();
        EXPECT_NEAR(shown.Number(row, QStringLiteral("Area")), double(video.DiscArea()), ring)
            << "disc " << d << ": " << shown.Text(row, QStringLiteral("Area")).toStdString();
    }
}

inline CMDIChildWnd* ProgramRoadFixture::CountTheShownFrame(const sDiscVideo& video)
{
    Main()->UpdateCommandUI();
    QAction* count = Main()->CommandAction(ID_IMAGE_COUNT);
    EXPECT_TRUE(count->isEnabled()) << "Measure > Count is disabled";
    if (!count->isEnabled())
        return nullptr;
    count->trigger();
    CMDIChildWnd* active = Main()->MDIGetActive();
    CDocument* table = active ? active->GetActiveDocument() : nullptr;
    EXPECT_NE(dynamic_cast<CObjDataDoc*>(table), nullptr) << "no object table window";
    if (!dynamic_cast<CObjDataDoc*>(table))
        return nullptr;
    EXPECT_EQ(table->GetTitle(), QStringLiteral("Count Result: %1").arg(video.discs.size()));
    ExpectCountTableHoldsTheDiscs(*table, video);
    return active;
}

inline CDIBDoc* ProgramRoadFixture::OpenVideoWindowOnFile(const QString& videoFile)
{
    if (m_program->m_nWindowMode == 0) {
        AnswerNextDialog([](QWidget* dlg) {
            Click(dlg, CSystemDlg::IDC_WINDOW_MODE);
            Click(dlg, IDOK);
        });
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("System"), QStringLiteral("Options...")));
    }
    auto* grabber = dynamic_cast<CFGDShow*>(GetFG());
    EXPECT_NE(grabber, nullptr);
    if (!grabber || !ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Options")))
        return nullptr;
    CFGDlg* options = grabber->GetFGDlg();
    EXPECT_NE(options, nullptr) << "no Video Options dialog";
    if (!options)
        return nullptr;
    EXPECT_EQ(options->windowTitle(), QStringLiteral("Video Options"));
    auto* source = FindControlAs<QComboBox>(options, CFGDlg::IDC_SOURCE);
    source->setCurrentIndex(source->findText(QStringLiteral("Video File")));
    CommonDialogRecorder::Instance().QueueFile(videoFile);
    Click(options, CFGDlg::IDC_BROWSE);
    Click(options, IDOK);
    EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Video"), QStringLiteral("Init Video")))
        << "Video > Init Video is not there or disabled";
    return m_program->GetVideoDocument();
}

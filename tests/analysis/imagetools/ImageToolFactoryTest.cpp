// The analysis dialogs opened from a real image window through the
// program's tool-window factory: what the operator does in them reaches
// the view (mouse modes, learned pixels) and, on OK, the engine.

#include "tests/image/windows/ImageWindowFixture.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/BVImageEngine.h"
#include "analysis/dialogs/FormSheet.h"
#include "analysis/imagetools/ImageToolFactory.h"
#include "analysis/dialogs/InfoLearnClass.h"
#include "analysis/dialogs/ThresDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "tests/common/TestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

namespace {

// A window of the program that hears "PARAMETER_CHANGED".
class ParameterListener : public QWidget {
public:
    // Registering the same string yields the same message number throughout, so the listener hears
    // the program's broadcast without knowing its sender. It keeps the wParam of each one, in
    // order of arrival.
    explicit ParameterListener(QWidget* parent) : QWidget(parent)
    {
        m_map.On(RegisterWindowMessage(QStringLiteral("PARAMETER_CHANGED")), [this](WPARAM w, LPARAM) {
            heard.push_back(int(w));
            return LRESULT(0);
        });
    }
    std::vector<int> heard;

private:
    CMessageMap m_map{this};
};

// Opens one image window whose tool windows come from a real factory working on the fixture's own
// engine. A test sends the view a command, fetches the dialog through Window, operates it and then
// compares m_bv, the document's mouse mode and what the listener heard.
class ToolFactory : public ImageWindowFixture {
protected:
    void SetUp() override
    {
        ImageWindowFixture::SetUp();
        MessageBoxRecorder::Instance().Install();
        m_engine.m_toDocument = [](CObjDataDoc*) -> IObjectDocument* { return nullptr; };
        // Engine and factory are registered before the image window opens, so the view finds both
        // in place from its first command on.
        SetSegmentationEngine(&m_engine);
        m_tools.m_strParamDir = m_dir.path();
        m_tools.m_pAutoThreshold = &m_autoThreshold;
        SetImageToolWindows(&m_tools);
        m_bv.m_AOIDoc.SetImageSize(100, 80, TRUE);
        // The first colour is the one the learning test picks up at (10, 10); its red of 60 and
        // its green and blue of 20 and 30 lie on different sides of the limit 50 used there.
        m_view = OpenOneToOne(QStringLiteral("t.bmp"), RGB(60, 20, 30), RGB(200, 200, 200), m_doc);
        ASSERT_NE(m_view, nullptr);
        m_listener = new ParameterListener(m_frame);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The factory is a member and ends with the fixture, so the global pointer to it must not
        // outlast the test.
        SetImageToolWindows(nullptr);
        ImageWindowFixture::TearDown();
    }
    // Gives null both when no window of this kind is open and when it has another type, so one
    // null check in a test covers both.
    template <class T> T* Window(ImageToolKind kind) { return qobject_cast<T*>(m_view->GetToolWindow(kind)); }
    void Click(QWidget* dialog, UINT id)
    {
        QTest::mouseClick(FindControlAs<QAbstractButton>(dialog, id), Qt::LeftButton);
    }
    void DragOver(int x, int y)
    {
        const CPoint c = m_view->ImageToClient(CPoint(x, y));
        // A move event names no button that caused it; the held left button in the button state is
        // what makes it a drag. The event is sent, not posted, so its effect can be checked right
        // after the call.
        QMouseEvent move(QEvent::MouseMove, QPoint(c.x, c.y), m_view->mapToGlobal(QPoint(c.x, c.y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view, &move);
    }
    void Settle()
    {
        QApplication::processEvents();
        // Qt does not carry out deleteLater in a plain processEvents call made outside a running
        // event loop. Without this line closed dialogs would stay alive and the checks for a null
        // QPointer would fail.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The engine wrapper and the factory are both constructed from m_bv, so it must stay declared
    // before them: members are built in this order and destroyed in reverse.
    CBV m_bv;
    CBVImageEngine m_engine{m_bv};
    CImageToolFactory m_tools{m_bv};
    int m_autoThreshold = 0;
    CDIBDocEx* m_doc = nullptr;
    CDIBVwEx* m_view = nullptr;
    ParameterListener* m_listener = nullptr;
};

TEST_F(ToolFactory, ThresholdLearnedOnTheViewReachesTheEngineOnOk)
{
    CSegThres& engineThres = m_bv.Settings().m_SegThres;
    engineThres.m_wMode = 0;
    engineThres.m_crLower = RGB(50, 50, 50);
    engineThres.m_crUpper = RGB(240, 240, 240);
    // Cleared here so that the flag found set after OK can only come from this dialog.
    m_bv.m_bModified = FALSE;
    m_view->ExecuteCommand(ID_DIBVWEX_THRESHOLDS);
    QPointer<CThresDlg> dlg = Window<CThresDlg>(IMAGE_TOOL_THRESHOLDS);
    ASSERT_FALSE(dlg.isNull());
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Thresholds [Channel:1]")); // no grabber: channel 0
    EXPECT_EQ(dlg->m_Thres.m_nChannelMode, 1);                               // a colour image
    EXPECT_EQ(dlg->m_strParamDir, m_dir.path());

    // Learning the object: the view's threshold mode feeds the dragged pixels.
    Click(dlg, CThresDlg::IDC_LEARN_OBJECT);
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_THRESHOLD));
    DragOver(10, 10);
    // The pixel is (60, 20, 30) and the lower limit was (50, 50, 50): red 60 lifts its limit,
    // while 20 and 30 already lie below theirs.
    EXPECT_EQ(dlg->m_Thres.m_crLower, RGB(60, 50, 50)); // only red rises
    const CPoint marked = m_view->ImageToClient(CPoint(10, 10));
    EXPECT_EQ(m_view->grab().toImage().pixelColor(marked.x, marked.y), QColor(255, 0, 0));
    EXPECT_EQ(engineThres.m_crLower, RGB(50, 50, 50));  // not before OK
    dlg->grab().save(testsupport::OutputFolder() + QStringLiteral("/image-view-thresholds.png"));

    Click(dlg, IDOK);
    Settle();
    EXPECT_EQ(engineThres.m_crLower, RGB(60, 50, 50));
    // OK hands over more than the learned limit: the channel mode that the dialog chose for a
    // colour image arrives too.
    EXPECT_EQ(engineThres.m_nChannelMode, 1);
    EXPECT_TRUE(m_bv.m_bModified);
    EXPECT_EQ(m_listener->heard, std::vector<int>({0}));
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_NORMAL));

    // Cancel leaves the engine's threshold as it was.
    m_view->ExecuteCommand(ID_DIBVWEX_THRESHOLDS);
    dlg = Window<CThresDlg>(IMAGE_TOOL_THRESHOLDS);
    ASSERT_FALSE(dlg.isNull());
    // Written straight into the dialog's own threshold, so that there is a change for Cancel to
    // drop. The listener must still hold just the one message from the OK before.
    dlg->m_Thres.m_crLower = RGB(1, 2, 3);
    Click(dlg, IDCANCEL);
    Settle();
    EXPECT_EQ(engineThres.m_crLower, RGB(60, 50, 50));
    EXPECT_EQ(m_listener->heard.size(), 1u);
    EXPECT_TRUE(dlg.isNull());
}

TEST_F(ToolFactory, FeaturesSheetCarriesCuttingIntoTheObjectFilter)
{
    CObjectFilter& filter = m_bv.Settings().m_ObjectFilter;
    // These two values must show up in the page as a ticked box and a sensitivity of 6.
    filter.m_nConCutType = 1;
    filter.m_fConCutThres = 6.0f;
    m_view->ExecuteCommand(ID_DIBVWEX_OBJECT_FEATURES);
    QPointer<CFormSheet> sheet = Window<CFormSheet>(IMAGE_TOOL_OBJECT_FEATURES);
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Object Features"));
    ASSERT_EQ(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->GetPage(0)->windowTitle(), QStringLiteral("Motility Form"));
    EXPECT_EQ(sheet->GetPage(1)->windowTitle(), QStringLiteral("Motility Tail Detection"));
    QPointer<CPropertyPage> page = sheet->GetPage(0);
    auto* cutting = FindControlAs<QAbstractButton>(page.data(), CFormDlg01::IDC_CUTTING);
    ASSERT_NE(cutting, nullptr);
    EXPECT_TRUE(cutting->isChecked());
    EXPECT_EQ(dynamic_cast<CFormDlg01*>(page.data())->m_nCutSensitivity, 6);
    sheet->grab().save(testsupport::OutputFolder() + QStringLiteral("/image-view-features.png"));

    // Unticks the box. On OK only the cut type falls to 0; the threshold of 6.0 is kept, so
    // switching the cutting off does not lose its setting.
    QTest::mouseClick(cutting, Qt::LeftButton);
    sheet->PressOK();
    Settle();
    EXPECT_EQ(filter.m_nConCutType, 0);
    EXPECT_FLOAT_EQ(filter.m_fConCutThres, 6.0f);
    // The sheet announces itself with 1, where the threshold dialog sends 0.
    EXPECT_EQ(m_listener->heard, std::vector<int>({1}));
    EXPECT_TRUE(sheet.isNull());
    EXPECT_TRUE(page.isNull()); // the pages go with the sheet
}

TEST_F(ToolFactory, ClassDialogWorksOnTheEnginesClassesAndClosesThroughTheView)
{
    m_view->ExecuteCommand(ID_DIBVWEX_CLASSES);
    QPointer<CInfoLearnClass> dlg = Window<CInfoLearnClass>(IMAGE_TOOL_CLASSES);
    ASSERT_FALSE(dlg.isNull());
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_LEARN_CLASS));
    // The dialog holds a pointer to the engine's class list, not a copy, which is why the added
    // class is counted there before the dialog closes.
    EXPECT_EQ(dlg->m_pClasses, &m_bv.m_Classes);

    auto* name = FindControlAs<QComboBox>(dlg.data(), CInfoLearnClass::IDC_NAME);
    // With the old text selected, the typed name replaces it instead of being appended.
    name->lineEdit()->selectAll();
    QTest::keyClicks(name->lineEdit(), QStringLiteral("Cells"));
    Click(dlg, CInfoLearnClass::IDC_ADD);
    ASSERT_EQ(m_bv.m_Classes.GetCount(), 1);

    // Escape in the dialog: the view closes its tool windows, mode 0, and
    // the engine's settings count as changed.
    m_bv.m_bModified = FALSE;
    QTest::keyClick(dlg.data(), Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_EQ(m_view->GetToolWindow(IMAGE_TOOL_CLASSES), nullptr);
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_NORMAL));
    EXPECT_TRUE(m_bv.m_bModified);
}

TEST_F(ToolFactory, IlluminationWizardOnlyThroughItsHook)
{
    // With no hook set the factory must refuse both ways: it reports that it cannot create the
    // window, and creating it anyway gives null.
    EXPECT_FALSE(m_tools.CanCreate(IMAGE_TOOL_ILLUMINATION));
    EXPECT_EQ(m_tools.Create(IMAGE_TOOL_ILLUMINATION, m_view), nullptr);
    CDIBVwEx* asked = nullptr;
    // The hook records which view asked and returns a child of that view, so Qt deletes the widget
    // along with it.
    m_tools.m_createIllumination = [&asked](CDIBVwEx* view) {
        asked = view;
        return new QWidget(view);
    };
    m_view->ExecuteCommand(ID_DIBVWEX_ILLUMINATION);
    EXPECT_EQ(asked, m_view);
    EXPECT_NE(m_view->GetToolWindow(IMAGE_TOOL_ILLUMINATION), nullptr);
}


// The image window goes (the document's close, or its frame deleted at
// once as when the program ends) with the threshold dialog's preview on:
// the dialog goes first, as if cancelled, and its last call reaches a
// whole view.
TEST_F(ToolFactory, ClosingTheWindowWithThePreviewOnEndsTheDialogFirst)
{
    CDIBDocEx* other = nullptr;
    OpenOneToOne(QStringLiteral("t2.bmp"), RGB(1, 1, 1), RGB(2, 2, 2), other);
    ASSERT_NE(other, nullptr);
    CDIBVwEx* otherView = ViewOf(other);
    otherView->ExecuteCommand(ID_DIBVWEX_THRESHOLDS);
    QPointer<CThresDlg> otherDlg = qobject_cast<CThresDlg*>(otherView->GetToolWindow(IMAGE_TOOL_THRESHOLDS));
    ASSERT_FALSE(otherDlg.isNull());
    Click(otherDlg, CThresDlg::IDC_PREVIEW);
    // Nothing is settled after this delete: the dialog has to be gone by the time it returns,
    // since no event loop may run again when the program ends.
    delete otherView->GetParentFrame();
    EXPECT_TRUE(otherDlg.isNull());

    m_view->ExecuteCommand(ID_DIBVWEX_THRESHOLDS);
    QPointer<CThresDlg> dlg = Window<CThresDlg>(IMAGE_TOOL_THRESHOLDS);
    ASSERT_FALSE(dlg.isNull());
    Click(dlg, CThresDlg::IDC_PREVIEW);
    ASSERT_NE(m_doc->GetWorkImage(), nullptr);
    // A copy by value taken while the preview is on, so a threshold that leaked into the engine
    // during closing would show as a difference.
    const CSegThres before = m_bv.Settings().m_SegThres;
    m_doc->OnCloseDocument();
    Settle();
    EXPECT_TRUE(dlg.isNull());
    EXPECT_FALSE(m_bv.Settings().m_SegThres.Differs(before)); // as cancelled
    EXPECT_TRUE(m_listener->heard.empty());
}

} // namespace

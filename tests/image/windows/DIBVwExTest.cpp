// The extended image view driven with the mouse and the keys as a user
// would: regions drawn and edited, the pixel read-out, the tool windows.

#include "tests/image/windows/ImageWindowFixture.h"

#include "image/engine/AOI2.h"
#include "image/engine/AOIRing.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "image/windows/ToolWindow.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/PrintInfo.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "tests/common/TestSupport.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QStatusBar>
#include <QTest>

namespace {

// An engine with a calibration the test sets.
class CalibratedEngine : public FakeEngine {
public:
    double GetCalibrationFactor() const override { return m_dFactor; }
    QString GetCalibrationUnitText() const override { return m_strUnit; }
    // Both values are read through the getters at the time of each call, so a test may change them
    // and then rebuild whatever depends on them.
    double m_dFactor = 1.0;
    QString m_strUnit;
};

// Each test starts with a 100 by 80 picture shown at one to one and an engine whose region
// document has the same size. Gestures are written in image coordinates and turned into widget
// positions by At; the events go straight to the view, and the results are read back from the
// engine through Regions and ActiveBox.
class ExtendedView : public ImageWindowFixture {
protected:
    void SetUp() override
    {
        ImageWindowFixture::SetUp();
        MessageBoxRecorder::Instance().Install();
        // The engine is registered before the view opens. The pointer goes to a member, so it is
        // good only while this fixture lives.
        SetSegmentationEngine(&m_engine);
        m_engine.m_AOIDoc.SetImageSize(100, 80, TRUE);
        m_view = OpenOneToOne(QStringLiteral("v.bmp"), RGB(90, 90, 90), RGB(160, 160, 160), m_doc);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_view without checking it again.
        ASSERT_NE(m_view, nullptr);
    }
    // The position depends on the view's present margins, scroll and zoom, so it has to be
    // computed after any change of layout and not kept across one.
    QPoint At(int x, int y) const
    {
        const CPoint c = m_view->ImageToClient(CPoint(x, y));
        return {c.x, c.y};
    }
    // The button argument is the one that changed, while held is the set still down after the
    // event: none for a plain release. sendEvent delivers before it returns, so a test can check
    // the outcome on the next line.
    void Mouse(QEvent::Type type, Qt::MouseButton button, QPoint pos, Qt::MouseButtons held)
    {
        QMouseEvent event(type, pos, m_view->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(m_view, &event);
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton) { Mouse(QEvent::MouseButtonPress, b, p, b); }
    void Move(QPoint p, bool held) { Mouse(QEvent::MouseMove, Qt::NoButton, p, held ? Qt::LeftButton : Qt::NoButton); }
    void Release(QPoint p) { Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, p, Qt::NoButton); }
    // The extra move to the midpoint gives the view a drag under way before the end point arrives,
    // as a real mouse would.
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        Move((from + to) / 2, true);
        Move(to, true);
        Release(to);
    }
    void Key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(m_view, &event);
    }
    CAOIDoc& Regions() { return m_engine.m_AOIDoc; }
    // With no active region this is an empty rectangle, so a comparison fails cleanly instead of
    // reading through a null pointer.
    CRect ActiveBox() { return Regions().GetActiveAOI(FALSE) ? Regions().GetActiveAOI(FALSE)->GetRect() : CRect(); }
    // Puts a region into the engine without the mouse, then refreshes the views, which did not
    // take part in the change. It does not choose the active region; tests that depend on one call
    // SetActiveAOI or click.
    void AddRect(const CRect& r)
    {
        Regions().AddAOI(std::make_unique<CAOI2>(r));
        m_doc->UpdateViews();
    }

    CalibratedEngine m_engine;
    CDIBDocEx* m_doc = nullptr;
    CDIBVwEx* m_view = nullptr;
};

TEST_F(ExtendedView, MouseDrawsEachKindOfRegion)
{
    // The command arms drawing for a single region: once the drag has ended, the mouse mode must
    // be back to normal, as checked below.
    m_view->ExecuteCommand(ID_DIBVIEW_ROI_RECT);
    Drag(At(10, 10), At(40, 30));
    ASSERT_EQ(Regions().GetAOICount(), 1);
    // The press and release points become the corners unchanged, giving a box 30 wide and 20 high.
    EXPECT_EQ(ActiveBox(), CRect(10, 10, 40, 30));
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_NORMAL));

    // Parallelogram: a drag for the first side, a click for the third corner.
    m_view->ExecuteCommand(ID_DIBVIEW_ROI_PARALLELOGRAM);
    Drag(At(50, 10), At(80, 10));
    // Letting go of the button after the first side must not end the capture loop, because the
    // third corner is still to come.
    EXPECT_TRUE(m_view->IsCaptureLoopRunning());
    Press(At(70, 40));
    Release(At(70, 40));
    EXPECT_EQ(Regions().GetAOICount(), 2);
    EXPECT_FALSE(m_view->IsCaptureLoopRunning());

    // Freehand: two strokes, closed with the right button.
    m_view->ExecuteCommand(ID_DIBVIEW_ROI_FREEHAND);
    Drag(At(10, 50), At(30, 50));
    // The pointer travels from the end of the first stroke to the start of the second with no
    // button down, while the capture loop goes on.
    Move(At(30, 70), false);
    Drag(At(30, 70), At(10, 70));
    Press(At(10, 60), Qt::RightButton);
    EXPECT_EQ(Regions().GetAOICount(), 3);
    EXPECT_FALSE(m_view->IsCaptureLoopRunning());
    // Index 2, since the rectangle and the parallelogram were added first. The strokes span x 10
    // to 30 and y 50 to 70, so the box must begin at 10, 50.
    const CRect freehand = Regions().GetAOI(2)->GetRect();
    EXPECT_EQ(freehand.left, 10);
    EXPECT_EQ(freehand.top, 50);
}

TEST_F(ExtendedView, RightClickInObjectEditingOpensTheObjectMenu)
{
    m_doc->m_nMouseMode = DIBDOC_MOUSE_EDIT_OBJECTS;
    Press(At(20, 20), Qt::RightButton);
    // The press has already returned here, so the menu has to open without blocking; a menu that
    // ran its own loop would hang the test in Press.
    QMenu* menu = m_view->GetObjectMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"&Include Object", "&Exclude Object", "&Show Objects"}));
    // The flag is compared with its earlier value, so the test holds whichever state the view
    // starts in.
    const BOOL shown = m_view->m_bShowObjects;
    menu->actions().at(2)->trigger(); // routed through the main window to the view
    EXPECT_NE(m_view->m_bShowObjects, shown);
    menu->close();
}

TEST_F(ExtendedView, EscapeDuringADragAddsNoRegion)
{
    m_view->ExecuteCommand(ID_DIBVIEW_ROI_RECT);
    Press(At(10, 10));
    Move(At(30, 30), true);
    // Escape arrives while the button is still down. The release that follows belongs to a
    // cancelled drag and must not complete the region after all.
    Key(Qt::Key_Escape);
    Release(At(30, 30));
    EXPECT_EQ(Regions().GetAOICount(), 0);
    EXPECT_FALSE(m_view->IsCaptureLoopRunning());
}

TEST_F(ExtendedView, TrackerMovesAndResizesTheActiveRegionWithinTheImage)
{
    AddRect(CRect(10, 10, 40, 30));
    // A click inside the region makes it active and gives the tracker its rectangle; the drags
    // below act on that tracker.
    Press(At(20, 20));
    Release(At(20, 20));
    ASSERT_FALSE(m_view->GetTracker().m_rect.IsRectEmpty());

    Drag(At(20, 20), At(30, 25)); // by the middle
    // The drag covers 10 across and 5 down, so 10,10,40,30 becomes 20,15,50,35 with its size kept.
    EXPECT_EQ(ActiveBox(), CRect(20, 15, 50, 35));
    Drag(At(30, 25), At(130, 25)); // far past the right edge: clipped
    EXPECT_LE(ActiveBox().right, 100);
    // An unchecked move by 100 would put the box at 120 to 150 in an image 100 wide. The width
    // must stay 30, so the region is stopped at the edge and not cut off there.
    EXPECT_EQ(ActiveBox().Width(), 30);

    const CRect t = m_view->GetTracker().m_rect;
    // The tracker rectangle is in client coordinates and its handles lie just outside it, hence
    // the 3 pixels. At one to one, a drag of 10 client pixels is also 10 image pixels.
    const QPoint handle(t.right + 3, t.bottom + 3); // bottom-right handle
    // Taken as a copy before the drag, because the position left by the clipped move is the base
    // for the comparison.
    const CRect before = ActiveBox();
    Drag(handle, handle - QPoint(10, 5));
    EXPECT_EQ(ActiveBox().TopLeft(), before.TopLeft());
    EXPECT_EQ(ActiveBox().Width(), before.Width() - 10);
    EXPECT_EQ(ActiveBox().Height(), before.Height() - 5);

    // A click on no region leaves none active.
    Press(At(95, 75));
    Release(At(95, 75));
    EXPECT_EQ(Regions().GetActiveAOI(FALSE), nullptr);
    // The tracker has to be emptied together with the selection, or its handles would remain for a
    // region that is no longer active.
    EXPECT_TRUE(m_view->GetTracker().m_rect.IsRectEmpty());
}

TEST_F(ExtendedView, DeleteKeyRemovesTheActiveRegionOnly)
{
    // With no region at all the key must simply do nothing.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Regions().GetAOICount(), 0);
    AddRect(CRect(10, 10, 40, 30));
    AddRect(CRect(50, 10, 60, 30));
    // The first region is made active on purpose, so that deleting the last one added would be
    // noticed. After the deletion the second region moves down to index 0.
    Regions().SetActiveAOI(0);
    Key(Qt::Key_Delete);
    ASSERT_EQ(Regions().GetAOICount(), 1);
    EXPECT_EQ(Regions().GetAOI(0)->GetRect(), CRect(50, 10, 60, 30));
}

TEST_F(ExtendedView, StatusBarShowsThePixelUnderTheMouse)
{
    // The colour holds red in its lowest byte: 0x11, 0x22 and 0x33 read as red 17, green 34 and
    // blue 51, the order the status text uses.
    m_doc->GetCurrentImage()->SetPixel(5, 7, 0x00332211);
    Move(At(5, 7), false);
    EXPECT_EQ(m_frame->statusBar()->currentMessage(), QStringLiteral("x:5 y:7  RGB:17 34 51"));
    // While a class is being learnt, the prompt takes the place of the pixel read-out, even though
    // the mouse moves to another pixel.
    m_doc->m_nMouseMode = DIBDOC_MOUSE_LEARN_CLASS;
    Move(At(6, 7), false);
    EXPECT_EQ(m_frame->statusBar()->currentMessage(), QStringLiteral(" - Click over object; End with ESC -"));
}

// Tool windows from another subsystem: plain dialogs that report as the
// real ones do.
class FakeToolWindows : public IImageToolWindows {
public:
    bool CanCreate(ImageToolKind) const override { return true; }
    // The dialog is a child of the view and is shown without blocking. Counting the calls lets the
    // test prove that a repeated command reuses the open window.
    QWidget* Create(ImageToolKind kind, CDIBVwEx* view) override
    {
        auto* dlg = new QDialog(view);
        dlg->setProperty("kind", int(kind));
        dlg->show();
        ++m_nCreated;
        return dlg;
    }
    // Records the kind, so the test can tell windows closed with OK from those closed without it.
    BOOL Apply(ImageToolKind kind, QWidget*) override
    {
        m_applied.push_back(kind);
        return TRUE;
    }
    int m_nCreated = 0;
    std::vector<int> m_applied;
};

// A child window of the main frame that records "PARAMETER_CHANGED".
class ParameterListener : public QWidget {
public:
    explicit ParameterListener(QWidget* parent) : QWidget(parent)
    {
        // Registering the same name yields the same message number, which is how sender and
        // listener agree without sharing a constant.
        m_map.On(RegisterWindowMessage(QStringLiteral("PARAMETER_CHANGED")), [this](WPARAM w, LPARAM l) {
            m_received.push_back({int(w), int(l)});
            return LRESULT(0);
        });
    }
    std::vector<std::pair<int, int>> m_received;

private:
    // Declared after m_received and therefore destroyed before it, so the handler, which captures
    // this, goes before the list it writes to.
    CMessageMap m_map{this};
};

TEST_F(ExtendedView, ToolWindowsReportClosingAndOkBroadcastsParameterChanges)
{
    // The update handler runs while no factory is set, and the command must then report itself as
    // disabled.
    CCmdUI probe(ID_DIBVWEX_THRESHOLDS);
    m_view->OnCmdMsg(ID_DIBVWEX_THRESHOLDS, CN_UPDATE_COMMAND_UI, &probe);
    EXPECT_EQ(probe.Enabled(), std::optional<bool>(false)); // no factory yet

    FakeToolWindows tools;
    SetImageToolWindows(&tools);
    // The frame owns the listener as its child, so it is not deleted here.
    auto* listener = new ParameterListener(m_frame);
    struct Case {
        UINT command;
        ImageToolKind kind;
        int code;
        std::vector<std::pair<int, int>> broadcast;
    };
    // Code 1 closes with OK: the change is applied and broadcast, with 0 for the thresholds and 1
    // for the object features as first parameter. Code 2 closes the same window with no broadcast.
    for (const Case& c : {Case{ID_DIBVWEX_THRESHOLDS, IMAGE_TOOL_THRESHOLDS, 1, {{0, 0}}},
                          Case{ID_DIBVWEX_THRESHOLDS, IMAGE_TOOL_THRESHOLDS, 2, {}},
                          Case{ID_DIBVWEX_OBJECT_FEATURES, IMAGE_TOOL_OBJECT_FEATURES, 1, {{1, 0}}}}) {
        SCOPED_TRACE(c.kind * 10 + c.code);
        listener->m_received.clear();
        m_view->ExecuteCommand(c.command);
        m_view->ExecuteCommand(c.command); // one window per kind
        // A guarded pointer, which turns null when the widget is destroyed and so shows that the
        // window was really deleted, not just forgotten by the view.
        QPointer<QWidget> window = m_view->GetToolWindow(c.kind);
        ASSERT_NE(window, nullptr);
        SendMessage(m_view, WM_TOOLWINDOW_CLOSED, WPARAM(c.code), LPARAM(c.kind));
        EXPECT_EQ(listener->m_received, c.broadcast);
        EXPECT_EQ(m_view->GetToolWindow(c.kind), nullptr);
        // Deferred deletions wait for an event loop to carry them out; none runs here, so they are
        // sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
    }
    // Six commands but three windows, one for each round. Only the two rounds with code 1 reached
    // Apply.
    EXPECT_EQ(tools.m_nCreated, 3);
    EXPECT_EQ(tools.m_applied.size(), 2u);

    // Learning switched on from the class dialog: mode 4 as the command;
    // picking finished closes the add-object dialog (64 becomes 128).
    m_view->ExecuteCommand(ID_DIBVWEX_LEARNING_ON);
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_LEARN_CLASS));
    EXPECT_NE(m_view->GetToolWindow(IMAGE_TOOL_CLASSES), nullptr);
    m_doc->m_nMouseMode = DIBDOC_MOUSE_ADD_OBJECT;
    m_view->OnPickingFinished();
    EXPECT_EQ(m_doc->m_nMouseMode, int(DIBDOC_MOUSE_EDIT_OBJECTS));
    EXPECT_EQ(m_view->GetToolWindow(IMAGE_TOOL_CLASSES), nullptr);
    // The factory is a local object, so it has to be unregistered before it goes out of scope.
    SetImageToolWindows(nullptr);
}

TEST_F(ExtendedView, FocusAndIntegrationDialogsAreOnePerViewAndGoWithIt)
{
    m_view->ExecuteCommand(ID_DIBVWEX_FOCUS);
    m_view->ExecuteCommand(ID_DIBVWEX_INTEGRATION);
    QPointer<CFocusDlg> focus = m_view->GetFocusDialog();
    QPointer<CIntegrationDlg> integration = m_view->GetIntegrationDialog();
    ASSERT_FALSE(focus.isNull());
    ASSERT_FALSE(integration.isNull());
    EXPECT_EQ(integration->m_nImages, 25);
    // Asking again must bring back the same dialog and not a second one.
    m_view->ExecuteCommand(ID_DIBVWEX_FOCUS);
    EXPECT_EQ(m_view->GetFocusDialog(), focus.data());

    // Closing the focus dialog: the view forgets it.
    focus->OnOK();
    QApplication::processEvents();
    // processEvents does not carry out deferred deletions at this level, so they are sent
    // explicitly before the view is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(m_view->GetFocusDialog(), nullptr);

    // The integration runs while the window closes: it stops with it.
    integration->OnStart();
    EXPECT_TRUE(integration->IsRunning());
    m_doc->OnCloseDocument();
    // Deletions are sent twice, with the pending events handled in between, so that objects
    // released while those events run are destroyed too. After this the fixture's document and
    // view must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(integration.isNull());
}

TEST_F(ExtendedView, RulersShowTheShownPartInCalibratedUnits)
{
    CDIBDocEx* wide = Open(WriteImage(QStringLiteral("wide.bmp"), 1000, 40, RGB(0, 0, 0), RGB(9, 9, 9)));
    ASSERT_NE(wide, nullptr);
    CDIBVwEx* view = ViewOf(wide);
    struct Case {
        double factor;
        double max;
        int type;
    };
    // The picture is 1000 pixels wide: a factor of 0.5 gives an axis up to 500 with whole numbers,
    // while 0.001 gives one up to 1.0, which needs decimals.
    for (const Case& c : {Case{0.5, 500.0, CAxis::Integer}, Case{0.001, 1.0, CAxis::Decimal}}) {
        m_engine.m_dFactor = c.factor;
        m_engine.m_strUnit = QStringLiteral("um");
        // The rulers have to be configured again after the factor and unit change, since the axis
        // values come from this call.
        view->ConfigureRulers(true);
        CAxis* x = view->GetRuler().GetXAxis();
        EXPECT_DOUBLE_EQ(x->m_dMin, 0.0);
        EXPECT_DOUBLE_EQ(x->m_dMax, c.max);
        EXPECT_EQ(x->m_nAxisType, c.type);
        EXPECT_EQ(x->m_strTitle, QStringLiteral("um"));
    }
}

TEST_F(ExtendedView, ZoomFillsTheViewWithTheActiveRegionOnly)
{
    m_view->SetShrinkToFit(TRUE);
    m_view->ExecuteCommand(ID_DIBVWEX_ZOOM);
    // With zoom on but no active region the view falls back to the whole image.
    EXPECT_EQ(m_view->GetShownImageRect(), CRect(0, 0, 100, 80)); // no active region
    AddRect(CRect(20, 10, 60, 50));
    Regions().SetActiveAOI(0);
    EXPECT_EQ(m_view->GetShownImageRect(), CRect(20, 10, 60, 50));
    const CRect r = m_view->GetImageRect();
    // GetImageRect is in client coordinates, so its corner has to map back to the region's corner,
    // not to 0,0. This ties the mouse mapping to the zoomed part.
    EXPECT_EQ(m_view->ClientToImage(CPoint(r.left, r.top)), CPoint(20, 10));
}

TEST_F(ExtendedView, CopyWithACountTableCopiesTheViewAsDrawn)
{
    AddRect(CRect(10, 10, 40, 30));
    int token = 0;
    // Only the fact that the pointer is not null may matter here: it leads to a plain int, and
    // reading a count table through it would be invalid. It is cleared again before token goes out
    // of scope.
    m_doc->m_pObjDataDoc = reinterpret_cast<CObjDataDoc*>(&token);
    ASSERT_TRUE(m_view->ExecuteCommand(ID_DIBVIEW_COPY));
    m_doc->m_pObjDataDoc = nullptr;
    const QImage copied = QApplication::clipboard()->image();
    // The copy has the size of the view, not of the image, so it also contains the area around the
    // picture.
    ASSERT_EQ(copied.size(), m_view->size());
    EXPECT_EQ(copied.pixelColor(1, copied.height() - 2), QColor(Qt::white)); // outside the image
    const CPoint corner = m_view->ImageToClient(CPoint(20, 10)); // on the region's top edge
    // The greys given in SetUp are 90 and 160, so a red value above 200 at this point has to come
    // from the region's outline.
    EXPECT_GT(copied.pixelColor(corner.x, corner.y).red(), 200);
}

TEST_F(ExtendedView, ScreenshotOfRegionsTrackerAndAxis)
{
    AddRect(CRect(10, 10, 40, 30));
    AddRect(CRect(50, 40, 90, 70));
    Regions().SetActiveAOI(1);
    m_doc->UpdateViews();
    m_view->resize(300, 240);
    // Lets the resize take effect before the view is grabbed; the tracker is read afterwards, so
    // both belong to the same layout.
    QApplication::processEvents();
    const QImage shot = m_view->grab().toImage();
    QDir().mkpath(testsupport::OutputFolder());
    EXPECT_TRUE(shot.save(QDir(testsupport::OutputFolder()).filePath(QStringLiteral("image-view-regions.png"))));
    // The tracker's handle at the active region's bottom-right corner is
    // drawn in the active outline colour.
    const CRect t = m_view->GetTracker().m_rect;
    EXPECT_EQ(t.TopLeft(), m_view->ImageToClient(CPoint(50, 40)));
    EXPECT_EQ(t.BottomRight(), m_view->ImageToClient(CPoint(90, 70)));
    const QColor handle = shot.pixelColor(t.right + 3, t.bottom + 3);
    // High red with low green rules out both white and the picture's greys, where the channels are
    // equal.
    EXPECT_GT(handle.red(), 200);
    EXPECT_LT(handle.green(), 60);
}


TEST_F(ExtendedView, PrintingMovesThePageByTheMargins)
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("margins.pdf")));
    QPainter painter(&printer);
    CPrintInfo info;
    info.m_pPrinter = &printer;
    // The rulers take up margin at the left, and the test needs one above zero; otherwise a
    // missing shift would go unnoticed.
    m_view->m_bDrawRulers = TRUE;
    for (BOOL shrink : {FALSE, TRUE}) {
        SCOPED_TRACE(shrink);
        m_view->SetShrinkToFit(shrink);
        ASSERT_GT(m_view->m_nLeft, 0);
        // The painter keeps its viewport from one round to the next, so it is reset; the second
        // round would otherwise start from an already shifted page.
        painter.resetTransform();
        painter.setViewport(painter.window());
        m_view->OnPrepareDC(&painter, &info);
        const QRect page = painter.viewport();
        // Printer pixels for each image pixel. On a page 800 wide this is 8, so a left margin of
        // 40 moves the page by 320.
        const double sx = double(printer.width()) / 100.0;
        EXPECT_EQ(page.left(), int(m_view->m_nLeft * sx));
        // Shrinking takes both margins off the width: with margins of 40 and 10 and a scale of 8,
        // 50 times 8 gives 400. Without it the page keeps its full width and is only moved.
        EXPECT_EQ(page.width(), shrink ? int((100 - m_view->m_nLeft - m_view->m_nRight) * sx) : printer.width());
        EXPECT_EQ(painter.window(), QRect(0, 0, 100, 80)); // the image is the source
    }
    painter.end();
}

} // namespace

using DamagedRegionClick = ImageWindowFixture;

// A ring whose stored height was changed by one byte (30 rows to 286) is
// refused when its file is read, naming the file; a click on the rows it
// claimed then selects nothing and the view goes on.
TEST_F(DamagedRegionClick, ARingTallerThanItsEllipseIsRefusedAndTheClickGoesOn)
{
    FakeEngine engine;
    SetSegmentationEngine(&engine);
    const QString path = m_dir.filePath(QStringLiteral("Ring.AOI"));
    {
        CAOIDoc saved;
        saved.SetImageSize(640, 480, TRUE);
        auto ring = std::make_unique<CAOIRing>();
        ring->SetFromCorners(100, 100, 160, 130);
        ASSERT_TRUE(saved.AddAOI(std::move(ring)));
        ASSERT_TRUE(saved.SaveAOIFile(path));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Checks that this offset still holds the height before it is altered; if the file layout
    // changes, the test stops here instead of damaging some other field.
    ASSERT_EQ(bytes.at(34), char(30)); // the ring's height, low byte first
    // The high byte adds 256, so 30 becomes 286.
    bytes[35] = char(1);
    // readAll left the position at the end, so without going back the bytes would be appended. The
    // length is unchanged, so writing over the file replaces all of it.
    file.seek(0);
    file.write(bytes);
    file.close();

    CDIBDocEx* doc = Open(WriteImage(QStringLiteral("camera.bmp"), 640, 480, RGB(90, 90, 90), RGB(90, 90, 90)));
    ASSERT_NE(doc, nullptr);
    CDIBVwEx* view = ViewOf(doc);
    view->SetShrinkToFit(FALSE);
    view->resize(700, 520);
    view->RecalcMargins();
    doc->UpdateViews();
    QApplication::processEvents();
    // The loading document gets the same image size as the one that saved the ring, so the size is
    // no reason for the refusal.
    engine.m_AOIDoc.SetImageSize(640, 480, TRUE);
    MessageBoxRecorder::Instance().Clear();
    EXPECT_FALSE(engine.m_AOIDoc.LoadAOIFile(path));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(path));
    // A refused file must not leave a partly read ring behind.
    EXPECT_EQ(engine.m_AOIDoc.GetAOICount(), 0);

    // Beside the ring's box, on a row the damaged ring claimed: the view asks
    // every region whether it holds the point.
    MessageBoxRecorder::Instance().Clear();
    // The ring starts at row 100, so 286 rows would reach beyond row 200, while the true 30 end
    // near 130. Column 400 lies well to the right of the box, which ends at 160.
    const CPoint at = view->ImageToClient(CPoint(400, 200));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(at.x, at.y));
    QApplication::processEvents();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(engine.m_AOIDoc.GetActiveAOI(FALSE), nullptr);
    EXPECT_TRUE(view->isVisible());
}

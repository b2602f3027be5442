/*
 * Connects the image view to its commands, its modeless tool windows and the messages other
 * windows send it. The constructor fills the command and message maps; the handlers toggle view
 * flags, call the document or open windows. Tool windows come from one installed factory and sit
 * in guarded pointers, so a slot reads as null once its window is gone. Their closing notices end
 * in OnToolWindowClosed, which applies or drops the settings and frees the slot. Teardown runs
 * through OnDestroy, which closes the windows and then the table of the count.
 */
#include "image/windows/DIBVwEx.h"

#include "analysis/windows/ObjDataDoc.h"
#include "capture/FGBoard.h"
#include "image/engine/AOI.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/CountTable.h"
#include "image/windows/DIBDoc.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "image/engine/SegmentationEngine.h"
#include "image/windows/ToolWindow.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameWnd.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QImage>
#include <QPainter>
#include <QFontDialog>

IMPLEMENT_DYNCREATE(CDIBVwEx, CDIBView)

namespace {

// Shared by all image views and only stored here, not owned. While it is null, OpenToolWindow does
// nothing and the commands tied to a tool kind are disabled.
IImageToolWindows* g_toolWindows = nullptr;

// The position in this list is the index into m_ToolWindows, so the list, the loop bound in
// ToolSlot and the size of that array must stay equal.
constexpr ImageToolKind kToolKinds[] = {IMAGE_TOOL_THRESHOLDS, IMAGE_TOOL_OBJECT_FEATURES, IMAGE_TOOL_ILLUMINATION,
                                        IMAGE_TOOL_CLASSES, IMAGE_TOOL_ADD_OBJECT};

int ToolSlot(ImageToolKind kind)
{
    for (int i = 0; i < 5; ++i)
        if (kToolKinds[i] == kind)
            return i;
    return 0;
}

// Registered messages get their numbers at run time, so these are functions instead of constants.
// Sender and receiver meet only through the text, which must match exactly.
UINT DeleteDocumentMessage() { return RegisterWindowMessage(QStringLiteral("DELETE_DOCUMENT")); }
UINT GridSelectedMessage() { return RegisterWindowMessage(QStringLiteral("GridSelected")); }
UINT TrackingChangedMessage() { return RegisterWindowMessage(QStringLiteral("ORVANDOC_CHANGED")); }
UINT ParameterChangedMessage() { return RegisterWindowMessage(QStringLiteral("PARAMETER_CHANGED")); }

} // namespace

IImageToolWindows* GetImageToolWindows() { return g_toolWindows; }
void SetImageToolWindows(IImageToolWindows* factory) { g_toolWindows = factory; }

CDIBVwEx::CDIBVwEx(QWidget* parent) : CDIBView(parent)
{
    m_bDrawRulers = TRUE;
    // Without tracking, Qt sends move events only while a button is held, and the pixel display in
    // the status bar would not follow the free mouse.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);

    m_messages.On(WM_TOOLWINDOW_CLOSED, [this](WPARAM code, LPARAM id) {
        OnToolWindowClosed(int(code), int(id));
        return LRESULT(0);
    });
    // The pointer in the message is only compared, never followed, since the document is going
    // away. If it was the table of this image's count, the link is cut first, then the mouse mode,
    // the picture and the mark return to their state without a count.
    m_messages.On(DeleteDocumentMessage(), [this](WPARAM, LPARAM l) {
        auto* gone = reinterpret_cast<CDocument*>(l);
        CDIBDoc* doc = GetDocument();
        if (doc && gone && reinterpret_cast<CDocument*>(doc->m_pObjDataDoc) == gone) {
            doc->m_pObjDataDoc = nullptr;
            doc->m_nMouseMode = DIBDOC_MOUSE_NORMAL;
            doc->Undo(0);
            doc->UpdateViews();
            m_rcMark = CRect();
        }
        if (gone && gone == m_pTrackingDoc)
            m_pTrackingDoc = nullptr;
        return LRESULT(0);
    });
    // Whatever document arrives replaces the linked one, and null unlinks it. Whether it really
    // offers tracks is decided later by the cast in GetTrackSource.
    m_messages.On(TrackingChangedMessage(), [this](WPARAM, LPARAM l) {
        m_pTrackingDoc = reinterpret_cast<CDocument*>(l);
        update();
        return LRESULT(0);
    });
    m_messages.On(GridSelectedMessage(), [this](WPARAM row, LPARAM from) {
        // Only a row of this image's own table (or one sent for this
        // document) marks an object here.
        CDIBDoc* doc = GetDocument();
        CDataDoc* table = doc ? doc->m_pObjDataDoc : nullptr;
        if (!table)
            return LRESULT(0);
        const auto sender = reinterpret_cast<CDocument*>(from);
        if (sender != table && sender != doc)
            return LRESULT(0);
        // The low word of the result is the object's position, and the full value is handed on.
        // For example, 0x00010003 is checked as object 3 against the count, so a stale row beyond
        // the end marks nothing.
        const int index = table->GetIndexOfVisible(int(row));
        if (index >= 0 && (index & 0xFFFF) < table->GetObjectCount())
            HighlightObject(index);
        return LRESULT(0);
    });

    BeginCommandMap();
    auto onlyWithFactory = [](ImageToolKind kind) {
        // The factory is looked up at each update and not when the view is built, so one installed
        // or removed later still takes effect. Only the kind is captured, by value, because the
        // handler outlives this call.
        return [kind](CCmdUI* ui) { ui->Enable(g_toolWindows && g_toolWindows->CanCreate(kind)); };
    };
    // A view still showing live video takes its snapshot first, so that the dialog opens on a
    // still picture.
    OnCommand(ID_DIBVWEX_THRESHOLDS, [this] {
        if (CDIBDoc* doc = GetDocument(); doc && IsVideoNotSnapped())
            doc->Snapshot(1);
        OpenToolWindow(IMAGE_TOOL_THRESHOLDS);
    });
    OnUpdateCommandUI(ID_DIBVWEX_THRESHOLDS, onlyWithFactory(IMAGE_TOOL_THRESHOLDS));
    OnCommand(ID_DIBVWEX_OBJECT_FEATURES, [this] { OpenToolWindow(IMAGE_TOOL_OBJECT_FEATURES); });
    OnUpdateCommandUI(ID_DIBVWEX_OBJECT_FEATURES, onlyWithFactory(IMAGE_TOOL_OBJECT_FEATURES));
    OnCommand(ID_DIBVWEX_ILLUMINATION, [this] { OpenToolWindow(IMAGE_TOOL_ILLUMINATION); });
    OnUpdateCommandUI(ID_DIBVWEX_ILLUMINATION, onlyWithFactory(IMAGE_TOOL_ILLUMINATION));
    // Shared by two commands. When learning is already on, it returns at once, so a repeated
    // command changes neither the window nor the mode.
    auto learnClasses = [this] {
        CDIBDoc* doc = GetDocument();
        if (!doc || doc->m_nMouseMode == DIBDOC_MOUSE_LEARN_CLASS)
            return;
        OpenToolWindow(IMAGE_TOOL_CLASSES);
        doc->m_nMouseMode = DIBDOC_MOUSE_LEARN_CLASS;
        setCursor(Qt::CrossCursor);
    };
    OnCommand(ID_DIBVWEX_CLASSES, learnClasses);
    OnUpdateCommandUI(ID_DIBVWEX_CLASSES, onlyWithFactory(IMAGE_TOOL_CLASSES));
    OnCommand(ID_DIBVWEX_LEARNING_ON, learnClasses);
    OnCommand(ID_DIBVWEX_CLASSES_CHANGED, [this] { update(); });
    OnCommand(ID_DIBVWEX_AUTO_THRESHOLDS, [this] {
        CDIBDoc* doc = GetDocument();
        if (!doc || !doc->GetCurrentImage())
            return;
        // The state is read once, before anything changes, so that the command sent ahead and the
        // undo afterwards run as a pair or not at all. With classification off, only the
        // thresholding itself runs.
        ISegmentationEngine* engine = doc->GetBV();
        const bool classify = engine && engine->IsClassificationOn();
        if (classify)
            doc->OnCmdMsg(45057, CN_COMMAND, nullptr);
        doc->AutoThresholdByArea();
        if (classify)
            doc->Undo(0);
    });
    OnCommand(ID_DIBVWEX_FOCUS, [this] { OpenFocusDialog(); });
    OnCommand(ID_DIBVWEX_INTEGRATION, [this] { OpenIntegrationDialog(); });
    OnUpdateCommandUI(ID_DIBVWEX_INTEGRATION, [this](CCmdUI* ui) {
        ui->Enable(GetDocument() && GetDocument()->IsVideoDocument());
    });
    // The menu item shows the opposite of the flag: it is checked when shrink to fit is off. The
    // grabber's window is moved last, when the views have been told of the new mode.
    OnCommand(ID_DIBVWEX_DIRECT_VIEW, [this] {
        m_bShrinkToFit = !m_bShrinkToFit;
        if (CDIBDoc* doc = GetDocument())
            doc->UpdateViews();
        GrabberWindowFollows();
    });
    OnUpdateCommandUI(ID_DIBVWEX_DIRECT_VIEW, [this](CCmdUI* ui) {
        ui->Enable(!IsVideoNotSnapped());
        ui->SetCheck(m_bShrinkToFit ? 0 : 1);
    });
    OnCommand(ID_DIBVWEX_RULERS, [this] {
        m_bDrawRulers = !m_bDrawRulers;
        if (CDIBDoc* doc = GetDocument())
            doc->UpdateViews();
        GrabberWindowFollows();
    });
    OnUpdateCommandUI(ID_DIBVWEX_RULERS, [this](CCmdUI* ui) {
        ui->Enable(!IsVideoNotSnapped());
        ui->SetCheck(m_bDrawRulers ? 1 : 0);
    });
    // Zoom can be switched only in shrink-to-fit mode, but leaving that mode does not clear the
    // flag.
    OnCommand(ID_DIBVWEX_ZOOM, [this] {
        m_bZoom = !m_bZoom;
        if (CDIBDoc* doc = GetDocument())
            doc->UpdateViews();
    });
    OnUpdateCommandUI(ID_DIBVWEX_ZOOM, [this](CCmdUI* ui) {
        ui->Enable(m_bShrinkToFit);
        ui->SetCheck(m_bZoom ? 1 : 0);
    });
    OnCommand(ID_DIBVWEX_UNDO, [this] {
        if (CDIBDoc* doc = GetDocument()) {
            doc->Undo(0);
            doc->UpdateViews();
        }
    });
    OnUpdateCommandUI(ID_DIBVWEX_UNDO,
                      [this](CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->GetUndoCount() > 0); });
    OnCommand(ID_DIBVIEW_COPY, [this] {
        CDIBDoc* doc = GetDocument();
        if (!doc || !doc->m_pObjDataDoc) {
            CopyImage();
            return;
        }
        // With the objects of a count: the view as it is drawn, on white.
        QImage picture(size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        OnPrepareDC(&painter);
        OnDraw(&painter);
        // The painter must let go of the image before the image is handed to the clipboard.
        painter.end();
        QApplication::clipboard()->setImage(picture);
    });
    OnUpdateCommandUI(ID_DIBVIEW_COPY,
                      [this](CCmdUI* ui) { ui->Enable(GetDocument() && GetDocument()->GetCurrentImage()); });
    OnCommand(ID_DIBVWEX_FONT, [this] { OnFont(); });
    OnCommand(ID_DIBVIEW_ESCAPE, [this] { CloseToolWindows(); });
}

CDIBVwEx::~CDIBVwEx()
{
    // In a destructor this call stays in this class, and the members it uses still exist. If the
    // view was already torn down, it returns early, and the steps below catch windows opened since
    // then.
    OnDestroy();
    // The windows working on this view's document stop with the view; their
    // timers stop at once, so no step runs against a document that is gone.
    if (m_pFocusDlg)
        m_pFocusDlg->DestroyWindow();
    if (m_pIntegrationDlg)
        m_pIntegrationDlg->DestroyWindow();
    for (ImageToolKind kind : kToolKinds)
        DestroyToolWindow(kind);
    // Only an embedded view detaches itself here; in an image window the frame has done so before.
    if (m_bEmbedded) {
        if (CDIBDoc* doc = GetDocument())
            doc->DetachView(this);
    }
}

// Runs its own part once, although both the window's closing and the destructor call it. The flag
// is read before the base handler, so that a first call can be told from a repeat.
void CDIBVwEx::OnDestroy()
{
    const bool first = !m_bDestroyed;
    CDIBView::OnDestroy();
    if (!first)
        return;
    CloseToolWindows();
    // Closing an image window closes the table of its count. The frame
    // detaches the view from its document first, so the view goes by the
    // table it showed last, while that is still open.
    CDIBDoc* doc = GetDocument();
    CObjDataDoc* table = doc ? GetObjectTable() : m_pShownTable;
    ICountTable* tables = GetCountTable();
    m_pShownTable = nullptr;
    // The remembered table may already be deleted, so IsOpen tests the bare pointer before
    // anything is called on it. The order of these conditions matters.
    if (table && tables && tables->IsOpen(table) && tables->AsDocument(table)) {
        // Cutting the link before the close means that a DELETE_DOCUMENT notice for this table no
        // longer matches in the handler above, and so triggers no undo on a closing view.
        if (doc && doc->m_pObjDataDoc == table)
            doc->m_pObjDataDoc = nullptr;
        table->OnCloseDocument();
    }
    // Code 2 stands for a cancelled dialog here: only code 1 applies settings. A kind without an
    // open window is passed over.
    OnToolWindowClosed(2, IMAGE_TOOL_THRESHOLDS);
    OnToolWindowClosed(2, IMAGE_TOOL_OBJECT_FEATURES);
    if (m_pFocusDlg)
        m_pFocusDlg->DestroyWindow();
    if (m_pIntegrationDlg)
        m_pIntegrationDlg->DestroyWindow();
}

bool CDIBVwEx::IsVideoNotSnapped() const
{
    CDIBDoc* doc = GetDocument();
    return doc && doc->IsVideoDocument() && doc->m_pLiveView == this;
}

// Gives null both when no document is linked and when the linked one has no tracks. The cast reads
// the object, so m_pTrackingDoc must be cleared before its document is freed.
IImageTrackSource* CDIBVwEx::GetTrackSource() const { return dynamic_cast<IImageTrackSource*>(m_pTrackingDoc); }

CFocusDlg* CDIBVwEx::GetFocusDialog() const { return m_pFocusDlg; }
CIntegrationDlg* CDIBVwEx::GetIntegrationDialog() const { return m_pIntegrationDlg; }

QWidget* CDIBVwEx::GetToolWindow(ImageToolKind kind) const { return m_ToolWindows[ToolSlot(kind)]; }

// At most one window per kind: a second call while the first is open does nothing. A closed window
// empties its guarded slot, so the kind can be opened again.
void CDIBVwEx::OpenToolWindow(ImageToolKind kind)
{
    QPointer<QWidget>& slot = m_ToolWindows[ToolSlot(kind)];
    if (slot || !g_toolWindows || !g_toolWindows->CanCreate(kind))
        return;
    slot = g_toolWindows->Create(kind, this);
}

void CDIBVwEx::DestroyToolWindow(ImageToolKind kind)
{
    QPointer<QWidget>& slot = m_ToolWindows[ToolSlot(kind)];
    if (QWidget* window = slot) {
        // The slot is emptied before the window goes, so code called back during the deletion
        // finds no window of this kind and cannot destroy it twice.
        slot = nullptr;
        window->hide();
        // The threshold dialog and the features sheet close through a posted
        // notice (or with the view), never from their own handlers, and the
        // threshold dialog calls back into the view when it goes: delete
        // them while the view is whole. The others may be closing
        // themselves right now.
        if (kind == IMAGE_TOOL_THRESHOLDS || kind == IMAGE_TOOL_OBJECT_FEATURES)
            delete window;
        else
            window->deleteLater();
    }
}

// The document and its regions are set before Create, so they are in place while the window is
// built. The member takes the dialog only after success; a failed one is deleted here and leaves
// the slot free for another try.
void CDIBVwEx::OpenFocusDialog()
{
    if (m_pFocusDlg)
        return;
    CDIBDoc* doc = GetDocument();
    auto* dlg = new CFocusDlg(this);
    dlg->m_pDoc = doc;
    dlg->m_pAOIDoc = doc ? doc->GetAOIDoc() : nullptr;
    if (!dlg->Create(this)) {
        AfxMessageBox(QStringLiteral("Cannot create window"));
        delete dlg;
        return;
    }
    m_pFocusDlg = dlg;
}

void CDIBVwEx::OpenIntegrationDialog()
{
    if (m_pIntegrationDlg)
        return;
    auto* dlg = new CIntegrationDlg(this);
    dlg->m_pDoc = GetDocument();
    // Starting values for each new dialog; nothing is carried over from the last one.
    dlg->m_nImages = 25;
    dlg->m_nMethod = 0;
    if (!dlg->Create(this)) {
        AfxMessageBox(QStringLiteral("Cannot create Image Integration Dialog"));
        delete dlg;
        return;
    }
    m_pIntegrationDlg = dlg;
}

void CDIBVwEx::BroadcastParameterChanged(WPARAM which)
{
    if (QWidget* main = AfxGetMainWnd())
        SendMessageToDescendants(main, ParameterChangedMessage(), which, 0, true);
}

// Tool kinds double as dialog ids, so one switch serves both. Every notice first closes the
// picking windows, then handles the sender. For thresholds and features, code 1 lets the factory
// read the window, which must therefore still exist, and only afterwards is it destroyed.
void CDIBVwEx::OnToolWindowClosed(int code, int dialogId)
{
    CloseToolWindows();
    switch (dialogId) {
    case IMAGE_TOOL_THRESHOLDS:
    case IMAGE_TOOL_OBJECT_FEATURES: {
        const auto kind = ImageToolKind(dialogId);
        QWidget* window = GetToolWindow(kind);
        if (!window)
            break;
        if (code == 1) {
            if (g_toolWindows && g_toolWindows->Apply(kind, window)) {
                if (CDIBDoc* doc = GetDocument(); doc && doc->GetBV())
                    doc->GetBV()->SetSettingsChanged();
            }
            // Sent after every confirmed close, even if Apply reported nothing: 0 for thresholds,
            // 1 for object features.
            BroadcastParameterChanged(kind == IMAGE_TOOL_THRESHOLDS ? 0 : 1);
        }
        DestroyToolWindow(kind);
        break;
    }
    case IMAGE_TOOL_ILLUMINATION: DestroyToolWindow(IMAGE_TOOL_ILLUMINATION); break;
    // The two dialogs are only forgotten here, not deleted, so that they can be opened anew.
    case CIntegrationDlg::IDD: m_pIntegrationDlg = nullptr; break;
    case CFocusDlg::IDD: m_pFocusDlg = nullptr; break;
    default: break;
    }
    update();
}

// Closes the add-object and class windows in any case. What follows depends on the mouse mode: a
// running drawing loop is ended and the rest is left as it is, otherwise the base cleans up and
// the cross cursor of learning is taken back.
void CDIBVwEx::CloseToolWindows()
{
    DestroyToolWindow(IMAGE_TOOL_ADD_OBJECT);
    CDIBDoc* doc = GetDocument();
    // The classes may have been edited: the engine's settings count as
    // changed.
    if (GetToolWindow(IMAGE_TOOL_CLASSES)) {
        DestroyToolWindow(IMAGE_TOOL_CLASSES);
        if (ISegmentationEngine* engine = doc ? doc->GetBV() : nullptr)
            engine->SetSettingsChanged();
    }
    const bool loop = doc && doc->m_nMouseMode == DIBDOC_MOUSE_LOOP;
    if (loop) {
        // Escape abandons the running loop (the parallelogram's two loops
        // take one Escape each).
        doc->m_nMouseMode = m_nSavedMouseMode;
        CheckCaptureLoop();
        update();
        return;
    }
    CDIBView::CloseToolWindows();
    unsetCursor();
}

void CDIBVwEx::OnPickingFinished() { CloseToolWindows(); }

void CDIBVwEx::OnFont()
{
    // Cancelling the font dialog changes nothing. Cancelling the colour dialog gives an invalid
    // colour, and then the new font is kept with the old colour.
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_Font, this, QStringLiteral("Font"));
    if (!ok)
        return;
    // A COLORREF holds red in its lowest byte: 0x804020 is taken apart as red 32, green 64 and
    // blue 128, and is put together the same way below.
    const QColor colour = QColorDialog::getColor(
        QColor(int(m_crFont & 0xFF), int((m_crFont >> 8) & 0xFF), int((m_crFont >> 16) & 0xFF)), this);
    m_Font = font;
    if (colour.isValid())
        m_crFont = COLORREF(colour.red()) | COLORREF(colour.green()) << 8 | COLORREF(colour.blue()) << 16;
    update();
}

void CDIBVwEx::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    CDIBView::OnUpdate(sender, hint, hintObject);
    // Remembered while the document is still attached, because OnDestroy may need the table after
    // the frame has detached the view.
    m_pShownTable = GetObjectTable();
    // Sets the exact range; DrawRulers cuts it to whole units when it paints.
    if (m_bDrawRulers)
        ConfigureRulers(false);
    PlaceTrackerOnActive();
    if (CDIBDoc* doc = GetDocument(); doc && doc->Grabber())
        doc->Grabber()->Stretch(m_bShrinkToFit);
}

void CDIBVwEx::GrabberWindowFollows()
{
    if (CDIBDoc* doc = GetDocument(); doc && doc->Grabber())
        doc->Grabber()->SetWindowPosition(GetImageRect());
}

// Channels count from 0 but are shown from 1, so channel 0 gives the title "Video1 - Channel:1".
// The base's result is returned unchanged whatever happens to the title.
LRESULT CDIBVwEx::OnCaptureNotify(WPARAM code, LPARAM value)
{
    const LRESULT result = CDIBView::OnCaptureNotify(code, value);
    CDIBDoc* doc = GetDocument();
    // The title names the input channel only when the source switched to
    // it: a video file or a camera without channels goes on showing what
    // it showed, under its own name.
    if (code == 21 && doc && doc->IsVideoDocument()) {
        if (FGBoard* fg = doc->Grabber(); fg && LPARAM(fg->GetInpChannel()) == value) {
            doc->SetTitle(QStringLiteral("Video1 - Channel:%1").arg(int(fg->GetInpChannel()) + 1));
            doc->UpdateViews();
        }
    }
    return result;
}

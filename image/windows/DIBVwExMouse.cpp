// CDIBVwEx: the image mapping, the mouse and the keys.

#include "image/windows/DIBVwEx.h"

#include "analysis/engine/ObjDataBase.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/ObjectIds.h"
#include "analysis/engine/SegObj.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI.h"
#include "image/engine/SegmentationEngine.h"
#include "platform/strings/StringTable.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "platform/framework/FrameWnd.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace {

// Rounds Qt's fractional position to whole pixels, relative to this widget. ClientToImage and the
// tracker both expect such client coordinates.
CPoint EventPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

// Device rectangles repainted around the tracker: grown by 10 to the left
// and top as the handles reach out there.
QRect TrackerDirty(const CRect& r)
{
    // The width grows by the same 10 pixels that the left edge moves, so the right edge stays put:
    // 50..100 becomes 40..100. Top and bottom work the same way.
    return QRect(r.left - 10, r.top - 10, r.Width() + 10, r.Height() + 10);
}

} // namespace

// The crop to the active region needs both shrink-to-fit and zoom. No region or an empty one falls
// back to the whole image, so the scale in ClientToImage and ImageToClient is not taken from an
// empty region.
CRect CDIBVwEx::GetShownImageRect() const
{
    const CRect whole(0, 0, m_nImageWidth, m_nImageHeight);
    if (!m_bShrinkToFit || !m_bZoom)
        return whole;
    CDIBDoc* doc = GetDocument();
    CAOI* active = doc ? doc->GetAOIDoc()->GetActiveAOI(FALSE) : nullptr;
    if (!active || active->GetRect().IsRectEmpty())
        return whole;
    return active->GetRect();
}

namespace {
// The two rectangles correspond edge to edge, and both conversions derive their scale from the
// ratio of their sizes.
struct Mapping {
    CRect window;   // image rectangle shown
    CRect viewport; // client rectangle it fills
};
} // namespace

static Mapping ViewMapping(const CDIBVwEx& view, CPoint scroll)
{
    Mapping m;
    m.window = view.GetShownImageRect();
    if (view.m_bShrinkToFit) {
        m.viewport = view.GetImageRect();
    } else {
        // Without shrink-to-fit the viewport has the size of the whole image, so the scale is 1
        // and only the offset counts. With m_nLeft 0 and a scroll of 30 the left edge lies at -30,
        // and client x 0 shows image column 30.
        m.viewport = CRect(view.m_nLeft - scroll.x, view.m_nTop - scroll.y, view.m_nLeft - scroll.x + view.m_nImageWidth,
                           view.m_nTop - scroll.y + view.m_nImageHeight);
    }
    return m;
}

// Inverse of ImageToClient. The result is not clamped to the image, so callers that read pixels
// must check the range. With an empty rectangle the point comes back unchanged, which avoids a
// division by zero.
CPoint CDIBVwEx::ClientToImage(CPoint client) const
{
    const Mapping m = ViewMapping(*this, GetDeviceScrollPosition());
    if (m.viewport.IsRectEmpty() || m.window.IsRectEmpty())
        return client;
    const double sx = double(m.window.Width()) / m.viewport.Width();
    const double sy = double(m.window.Height()) / m.viewport.Height();
    // Rounding down picks the image pixel under the pointer, also left of the viewport. For 100
    // columns shown across 400 client pixels the scale is 0.25: offset 7 gives 1.75 and thus
    // column 1, while offset -1 gives -0.25 and thus -1, which the range checks reject. A plain
    // cast would turn it into column 0.
    return {m.window.left + int(std::floor((client.x - m.viewport.left) * sx)),
            m.window.top + int(std::floor((client.y - m.viewport.top) * sy))};
}

// Rounds to the nearest client pixel, so a trip there and back need not be exact. At half size,
// image column 31 maps to 15.5, thus 16, and ClientToImage turns 16 into 32.
CPoint CDIBVwEx::ImageToClient(CPoint image) const
{
    const Mapping m = ViewMapping(*this, GetDeviceScrollPosition());
    if (m.viewport.IsRectEmpty() || m.window.IsRectEmpty())
        return image;
    const double sx = double(m.viewport.Width()) / m.window.Width();
    const double sy = double(m.viewport.Height()) / m.window.Height();
    return {m.viewport.left + int(std::lround((image.x - m.window.left) * sx)),
            m.viewport.top + int(std::lround((image.y - m.window.top) * sy))};
}

// The tracker lives in client coordinates while the region lives in image coordinates, so the
// tracker rectangle must be rebuilt after the region, the scroll position or the zoom changes.
// Without an active region it becomes empty.
void CDIBVwEx::PlaceTrackerOnActive()
{
    CDIBDoc* doc = GetDocument();
    CAOI* active = doc ? doc->GetAOIDoc()->GetActiveAOI(FALSE) : nullptr;
    if (!active) {
        m_Tracker.m_rect = CRect();
        return;
    }
    const CRect box = active->GetRect();
    const CPoint tl = ImageToClient(box.TopLeft());
    const CPoint br = ImageToClient(box.BottomRight());
    m_Tracker.m_rect = CRect(tl.x, tl.y, br.x, br.y);
}

// In the learning modes a hint takes the place of the coordinates. In the other modes a point
// outside the image leaves the previous message standing.
void CDIBVwEx::ShowPixelInfo(CPoint p)
{
    CDIBDoc* doc = GetDocument();
    CDIB* image = doc ? doc->GetCurrentImage() : nullptr;
    auto* frame = qobject_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!image || !frame)
        return;
    QString text;
    if (doc->m_nMouseMode == DIBDOC_MOUSE_LEARN_CLASS)
        text = QStringLiteral(" - Click over object; End with ESC -");
    else if (doc->m_nMouseMode == DIBDOC_MOUSE_THRESHOLD)
        text = QStringLiteral(" - Hold down left mouse button and move over object; End with ESC -");
    else if (p.x >= 0 && p.y >= 0 && p.x < int(image->GetWidth()) && p.y < int(image->GetHeight())) {
        // Red sits in the lowest byte: a value of 0x302010 is shown as RGB:16 32 48. The top byte
        // is shown only for 32-bit images.
        const DWORD v = image->GetPixel(p.x, p.y);
        if (image->GetBitCount() == 32)
            text = QString::asprintf("x:%d y:%d  RGBA:%d %d %d %d", p.x, p.y, int(v & 0xFF), int((v >> 8) & 0xFF),
                                     int((v >> 16) & 0xFF), int((v >> 24) & 0xFF));
        else
            text = QString::asprintf("x:%d y:%d  RGB:%d %d %d", p.x, p.y, int(v & 0xFF), int((v >> 8) & 0xFF),
                                     int((v >> 16) & 0xFF));
    } else
        return;
    frame->SetMessageText(text);
}

// Expects a document and does not check for one; the mouse handlers that call it have already done
// so.
void CDIBVwEx::AddFreehandPoint(CPoint p)
{
    CDIBDoc* doc = GetDocument();
    doc->m_RubberPolygon.AddPointFilled(p);
    CRect dirty;
    doc->m_RubberPolygon.DrawNewPoints(&dirty);
    update();
}

void CDIBVwEx::EndLoopStep()
{
    CDIBDoc* doc = GetDocument();
    // The mode is reset first, so CheckCaptureLoop already runs in normal mode.
    doc->m_nMouseMode = DIBDOC_MOUSE_NORMAL;
    CheckCaptureLoop();
    update();
}

void CDIBVwEx::mousePressEvent(QMouseEvent* event)
{
    CDIBDoc* doc = GetDocument();
    if (!doc) {
        CDIBView::mousePressEvent(event);
        return;
    }
    const CPoint device = EventPoint(event);
    const CPoint p = ClientToImage(device);
    // Tests against the widget, not the image, so a point that counts as inside can still lie
    // beyond the image's edge.
    const bool inside = rect().contains(device.x, device.y);
    const bool freehand = m_nLoopCommand == ID_DIBVIEW_ROI_FREEHAND;

    if (event->button() == Qt::RightButton) {
        // The right button is what finishes a freehand outline, because releasing the left button
        // only ends one stroke. A click outside the widget closes the polygon without adding a
        // point.
        if (doc->m_nMouseMode == DIBDOC_MOUSE_LOOP && freehand) {
            if (inside)
                doc->m_RubberPolygon.AddPointFilled(p);
            doc->m_RubberPolygon.Close();
            doc->m_RubberPolygon.DrawNewPoints();
            EndLoopStep();
        } else if (doc->m_nMouseMode == DIBDOC_MOUSE_EDIT_OBJECTS) {
            ShowObjectMenu(event->globalPosition().toPoint());
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;

    switch (doc->m_nMouseMode) {
    case DIBDOC_MOUSE_NORMAL: {
        // The view may have scrolled or the region changed since the last placement, so the
        // tracker is refreshed before the hit test relies on it.
        PlaceTrackerOnActive();
        const int hit = m_Tracker.HitTest(device);
        if (hit == CRectTracker::hitNothing) {
            const CRect old = m_Tracker.GetTrueRect();
            CAOIDoc* regions = doc->GetAOIDoc();
            // The exact point test runs only after a successful selection, so the active region is
            // dereferenced only then. If either test fails, the click deselects.
            if (!regions->SelectAOIAt(p.x, p.y) || !regions->GetActiveAOI(FALSE)->PtInAOI(p.x, p.y))
                regions->ResetActiveAOI();
            PlaceTrackerOnActive();
            // Both the old and the new place are repainted; otherwise the handles of the
            // deselected region would stay on screen.
            update(TrackerDirty(old));
            update(TrackerDirty(m_Tracker.GetTrueRect()));
        } else {
            m_Tracker.BeginDrag(hit, device);
            // While this flag is set, moves and the release go to the tracker before the mouse
            // mode is looked at.
            m_bTrackerDrag = true;
        }
        break;
    }
    case DIBDOC_MOUSE_LOOP:
        if (!inside)
            break;
        if (freehand) {
            // The index of the last existing point: 4 for five points. For an empty polygon the -1
            // is raised to 0.
            doc->m_RubberPolygon.SetLastDrawnIndex(std::max(0, int(doc->m_RubberPolygon.GetSize()) - 1));
            doc->m_RubberPolygon.EnableDrawing(FALSE);
            AddFreehandPoint(p);
        } else if (doc->m_Points.GetSize() == 0) {
            // Sets the first corner only; the button release adds the second and ends the step.
            doc->m_Points.AddPoint(p.x, p.y);
        }
        break;
    case DIBDOC_MOUSE_LEARN_CLASS:
    case DIBDOC_MOUSE_ADD_OBJECT:
    case DIBDOC_MOUSE_EDIT_OBJECTS:
        PickObject(doc->m_nMouseMode, p);
        break;
    default: break;
    }
}

// Does nothing unless the class tool window is open and the point lies in the image. The range
// test stands before GetPixel because ClientToImage can return points outside.
void CDIBVwEx::LearnColorAt(CPoint p)
{
    CDIBDoc* doc = GetDocument();
    CDIB* image = doc ? doc->GetCurrentImage() : nullptr;
    QWidget* classes = GetToolWindow(IMAGE_TOOL_CLASSES);
    if (image && classes && GetImageToolWindows() && p.x >= 0 && p.y >= 0 && p.x < int(image->GetWidth()) &&
        p.y < int(image->GetHeight()))
        GetImageToolWindows()->LearnColor(classes, image->GetPixel(p.x, p.y));
}

// Called for each move with the button held and again on release, so one pixel can be passed on
// and recorded more than once.
void CDIBVwEx::LearnThresholdPixel(CPoint p)
{
    CDIBDoc* doc = GetDocument();
    CDIB* image = doc ? doc->GetCurrentImage() : nullptr;
    QWidget* thresholds = GetToolWindow(IMAGE_TOOL_THRESHOLDS);
    if (!image || !thresholds || !GetImageToolWindows() || p.x < 0 || p.y < 0 || p.x >= int(image->GetWidth()) ||
        p.y >= int(image->GetHeight()))
        return;
    GetImageToolWindows()->LearnPixel(thresholds, image->GetPixel(p.x, p.y));
    // The learned pixel is marked red until the next full repaint.
    m_LearnedPixels.push_back(p);
    const CPoint c = ImageToClient(p);
    // The 3 by 3 square centred on the pixel: client point (10, 20) repaints 9..11 by 19..21.
    update(QRect(c.x - 1, c.y - 1, 3, 3));
}

// Tells the first view of the object table which object was hit, with the index and the table as
// message parameters. The message number is registered once and then kept; without a table or view
// nothing is sent.
void CDIBVwEx::SendHitObject(int index)
{
    CObjDataDoc* table = GetObjectTable();
    static const UINT hitObject = RegisterWindowMessage(LoadStringResource(IDS_HIT_OBJECT));
    if (CView* first = table ? table->GetFirstView() : nullptr)
        SendMessage(first, hitObject, WPARAM(index), reinterpret_cast<LPARAM>(table));
}

// Handles a left click in the three object modes. Adding segments a new object at the point, while
// learning and editing look up an existing one; both ways end by reporting the object through
// SendHitObject.
void CDIBVwEx::PickObject(int mode, CPoint p)
{
    CDIBDoc* doc = GetDocument();
    CObjDataDoc* table = GetObjectTable();
    IImageToolWindows* tools = GetImageToolWindows();
    QWidget* classes = GetToolWindow(IMAGE_TOOL_CLASSES);
    if (!table) {
        // Class learning on an image without a count learns colours.
        if (mode == DIBDOC_MOUSE_LEARN_CLASS)
            LearnColorAt(p);
        return;
    }
    // Passes on only the two object kinds listed, and only while the class tool window is open.
    // The cast also filters out a null object.
    auto learn = [&](int index) {
        auto* object = dynamic_cast<CObjDataBase*>(table->GetObject(index));
        if (object && classes && tools &&
            (object->m_ID == ObjectKind::ObjData || object->m_ID == ObjectKind::EllipsenObj))
            tools->LearnObject(classes, *object);
    };
    if (mode == DIBDOC_MOUSE_ADD_OBJECT) {
        ISegmentationEngine* engine = doc->GetBV();
        // Held in a local because region.Get() is handed to the segmentation, which is used until
        // the end of this branch.
        const CImageAOI region = doc->GetAOIDoc()->GetActiveAOIFor(doc->GetCurrentImage());
        CSegObj segmentation(doc->GetCurrentImage(), region.Get(), engine ? &engine->GetSegThres() : nullptr);
        if (QWidget* adding = GetToolWindow(IMAGE_TOOL_ADD_OBJECT); adding && tools)
            tools->AddObjectPoint(adding, p);
        // The new object is taken to be the last in the table: with five objects after adding,
        // index 4 is reported.
        if (table->AddObjectAtPoint(p.x, p.y, &segmentation))
            SendHitObject(table->GetObjectCount() - 1);
        update();
        return;
    }
    const int index = table->FindObjectAt(p.x, p.y, nullptr);
    if (index < 0)
        return;
    // In edit mode a hidden object is only highlighted; it is neither learned nor reported.
    if (mode == DIBDOC_MOUSE_EDIT_OBJECTS && table->GetObject(index)->m_bHidden) {
        HighlightObject(index);
        return;
    }
    if (mode == DIBDOC_MOUSE_EDIT_OBJECTS && table->GetObject(index)->m_ID == ObjectKind::ObjData)
        table->HitTestObject(p.x, p.y, index);
    learn(index);
    SendHitObject(index);
}

// popup() returns at once, so the menu must outlive this call: it is created on the heap and
// deletes itself when closed.
void CDIBVwEx::ShowObjectMenu(const QPoint& global)
{
    // The commands go to the main window, which routes them back through
    // the active view.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, UINT> items[] = {
        {"&Include Object", 33073}, {"&Exclude Object", 33072}, {"&Show Objects", ID_DIBVIEW_SHOW_OBJECTS}};
    for (const auto& [text, id] : items) {
        // The action runs long after this loop has ended, so it captures its own copy of the
        // number.
        const UINT command = id;
        menu->addAction(QString::fromLatin1(text), this, [command] {
            if (auto* main = qobject_cast<CFrameWnd*>(AfxGetMainWnd()))
                main->OnCmdMsg(command, CN_COMMAND, nullptr);
        });
    }
    menu->popup(global);
    m_pObjectMenu = menu;
}

void CDIBVwEx::mouseMoveEvent(QMouseEvent* event)
{
    CDIBDoc* doc = GetDocument();
    if (!doc)
        return;
    const CPoint device = EventPoint(event);
    const CPoint p = ClientToImage(device);
    const bool held = event->buttons() & Qt::LeftButton;
    ShowPixelInfo(p);

    // A tracker drag takes precedence over the mouse mode. The old rectangle is read before DragTo
    // so that both places are repainted.
    if (m_bTrackerDrag) {
        const CRect old = m_Tracker.GetTrueRect();
        m_Tracker.DragTo(device);
        update(TrackerDirty(old));
        update(TrackerDirty(m_Tracker.GetTrueRect()));
        return;
    }
    switch (doc->m_nMouseMode) {
    case DIBDOC_MOUSE_NORMAL:
        setCursor(CRectTracker::CursorFor(m_Tracker.HitTest(device)));
        break;
    case DIBDOC_MOUSE_LOOP:
        if (m_nLoopCommand == ID_DIBVIEW_ROI_FREEHAND) {
            // With the button up, the rubber line only follows the pointer; with it held, each
            // move adds a point to the outline.
            if (!held) {
                doc->m_RubberPolygon.DrawRubberLine(p.x, p.y);
            } else {
                doc->m_RubberPolygon.SetLastDrawnIndex(std::max(0, int(doc->m_RubberPolygon.GetSize()) - 1));
                doc->m_RubberPolygon.EnableDrawing(FALSE);
                AddFreehandPoint(p);
            }
            update();
        } else if (held) {
            // Supplies the first corner when the press did not set one, for instance because it
            // fell outside the widget.
            if (doc->m_Points.GetSize() == 0)
                doc->m_Points.AddPoint(p.x, p.y);
            doc->m_Points.m_ptCurrent = p;
            doc->m_Points.DrawRubber(TRUE);
            update();
        }
        break;
    case DIBDOC_MOUSE_LEARN_CLASS:
        // Dragging learns colours only on an image without an object table; with a table, objects
        // are learned by single clicks in PickObject.
        if (held && !GetObjectTable())
            LearnColorAt(p);
        break;
    case DIBDOC_MOUSE_THRESHOLD:
        if (held)
            LearnThresholdPixel(p);
        break;
    default: break;
    }
}

void CDIBVwEx::mouseReleaseEvent(QMouseEvent* event)
{
    CDIBDoc* doc = GetDocument();
    if (!doc || event->button() != Qt::LeftButton)
        return;
    CPoint device = EventPoint(event);
    // Qt keeps sending mouse events to the widget where the button went down, so a release can lie
    // outside it. In a width of 640, x 700 becomes 639. The inner max keeps the range valid for a
    // width of 0, where the upper limit would otherwise be -1.
    device.x = std::clamp(device.x, 0, std::max(0, width() - 1));
    device.y = std::clamp(device.y, 0, std::max(0, height() - 1));
    const CPoint p = ClientToImage(device);

    if (m_bTrackerDrag) {
        m_bTrackerDrag = false;
        // The drag ends at the real pointer position, not the clamped one; ApplyTrackerDrag passes
        // the image frame as the limit.
        m_Tracker.DragTo(EventPoint(event));
        ApplyTrackerDrag();
        return;
    }
    if (doc->m_nMouseMode == DIBDOC_MOUSE_THRESHOLD) {
        LearnThresholdPixel(p);
        return;
    }
    if (doc->m_nMouseMode != DIBDOC_MOUSE_LOOP)
        return;
    if (m_nLoopCommand == ID_DIBVIEW_ROI_FREEHAND) {
        // Turns drawing back on after the press and the moves switched it off. The loop mode
        // stays, so the next press continues the same outline.
        doc->m_RubberPolygon.EnableDrawing(TRUE);
        doc->m_RubberPolygon.SetFirstLine(TRUE);
        AddFreehandPoint(p);
        return;
    }
    doc->m_Points.AddPoint(p.x, p.y);
    EndLoopStep();
}

// Carries the tracker's rectangle over to the region, then places the tracker on the region again,
// since MoveResize decides the final rectangle.
void CDIBVwEx::ApplyTrackerDrag()
{
    CDIBDoc* doc = GetDocument();
    // Read before EndDrag, while the drag is still in progress.
    const int hit = m_Tracker.GetDragHit();
    m_Tracker.EndDrag();
    CAOI* active = doc->GetAOIDoc()->GetActiveAOI(FALSE);
    const CRect oldTrue = m_Tracker.GetTrueRect();
    if (!active) {
        PlaceTrackerOnActive();
        return;
    }
    const CPoint tl = ClientToImage(m_Tracker.m_rect.TopLeft());
    const CPoint br = ClientToImage(m_Tracker.m_rect.BottomRight());
    const CRect frame(0, 0, m_nImageWidth, m_nImageHeight);
    const int flags = hit == CRectTracker::hitMiddle ? AOI_CLIP | AOI_MOVE : AOI_CLIP | AOI_RESIZE | AOI_MOVE;
    // A move keeps the region's own size, because converting the corners back could change it. At
    // half size a region from 0 to 31 has its right edge at client 16, which converts back to 32,
    // so each move could widen it.
    const int width = hit == CRectTracker::hitMiddle ? active->GetRect().Width() : br.x - tl.x;
    const int height = hit == CRectTracker::hitMiddle ? active->GetRect().Height() : br.y - tl.y;
    m_bChanged = active->MoveResize(tl.x, tl.y, width, height, frame, flags);
    PlaceTrackerOnActive();
    // With rulers on, a change repaints the whole view, and so does the first unchanged drag after
    // it. That drag clears m_bChangedBefore, and the following unchanged one repaints only the
    // tracker's surroundings.
    if (m_bDrawRulers && (m_bChanged || m_bChangedBefore)) {
        update();
        m_bChangedBefore = m_bChanged;
    } else {
        update(TrackerDirty(oldTrue).united(TrackerDirty(m_Tracker.GetTrueRect())));
    }
}

// Delete still reaches the base class after the command, while Escape ends here. The tracker is
// placed again because its region may be gone.
void CDIBVwEx::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        if (CDIBDoc* doc = GetDocument()) {
            doc->OnCmdMsg(ID_DIBVWEX_DELETE_AOI, CN_COMMAND, nullptr);
            PlaceTrackerOnActive();
            update();
        }
    }
    if (event->key() == Qt::Key_Escape) {
        CloseToolWindows();
        return;
    }
    CDIBView::keyPressEvent(event);
}

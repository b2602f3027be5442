// The device context on QPainter: attributes, mapping and the primitives of
// the chart library.
#include "data/engine/DC.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The lengths count in pen widths, alternating dash and gap. An empty list means a solid line, and
// ApplyPen and MakePen test for that.
QVector<qreal> DashPattern(int style)
{
    switch (style) {
    case PS_DASH: return {6, 2};
    case PS_DOT: return {1, 1};
    case PS_DASHDOT: return {3, 2, 1, 2};
    case PS_DASHDOTDOT: return {3, 1, 1, 1, 1, 1};
    default: return {};
    }
}

Qt::BrushStyle HatchStyle(int hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::FDiagPattern;
    case HS_BDIAGONAL: return Qt::BDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    default: return Qt::DiagCrossPattern;
    }
}

} // namespace

CSize CTextMeasurer::Extent(const LOGFONT* font, const QString& text, QPaintDevice* device) const
{
    // A null font stands for a default LOGFONT. Given a device, the metrics follow that device
    // rather than the screen.
    const QFont f = FontFromLogFont(font ? *font : LOGFONT{});
    const QFontMetrics metrics = device ? QFontMetrics(f, device) : QFontMetrics(f);
    return {metrics.horizontalAdvance(text), metrics.height()};
}

QFont FontFromLogFont(const LOGFONT& font)
{
    QFont f(font.lfFaceName);
    switch (font.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN: f.setStyleHint(QFont::Serif); break;
    case FF_MODERN: f.setStyleHint(QFont::TypeWriter); break;
    default: f.setStyleHint(QFont::SansSerif); break;
    }
    // The sign of the height is dropped: -16 and 16 both give 16 pixels. Zero becomes 12, since Qt
    // needs a positive pixel size.
    const int height = std::abs(int(font.lfHeight));
    f.setPixelSize(height > 0 ? height : 12);
    // A weight of zero or less counts as normal; others are held within 100 to 900, so 1000
    // becomes 900.
    const int weight = font.lfWeight <= 0 ? FW_NORMAL : std::clamp(int(font.lfWeight), 100, 900);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(font.lfItalic != 0);
    f.setUnderline(font.lfUnderline != 0);
    f.setStrikeOut(font.lfStrikeOut != 0);
    return f;
}


COLORREF GetSysColor(int index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case COLOR_WINDOW: return ColorRefFromQColor(palette.color(QPalette::Base));
    case COLOR_WINDOWFRAME: return ColorRefFromQColor(palette.color(QPalette::WindowText));
    case COLOR_BTNSHADOW: return ColorRefFromQColor(palette.color(QPalette::Dark));
    case COLOR_BTNTEXT: return ColorRefFromQColor(palette.color(QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return ColorRefFromQColor(palette.color(QPalette::Light));
    default: return ColorRefFromQColor(palette.color(QPalette::Button));
    }
}

CDC::CDC(QPainter* painter) : m_painter(painter), m_measurer(std::make_shared<CTextMeasurer>())
{
    m_qfont = FontFromLogFont(m_font);
    if (m_painter) {
        m_base = m_painter->transform();
        // Without antialiasing a line covers whole pixels, which inverting lines need in order to
        // cancel exactly when drawn again.
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
}

// Gives the painter back its starting transform and plain source-over painting, so it must still
// exist when the CDC is destroyed. The pen, brush and font last set on it remain.
CDC::~CDC()
{
    if (m_painter) {
        m_painter->setTransform(m_base);
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
}

void CDC::SetTextMeasurer(std::shared_ptr<const CTextMeasurer> measurer)
{
    // The measurer is never left null, because GetTextExtent calls it without checking.
    m_measurer = measurer ? std::move(measurer) : std::make_shared<CTextMeasurer>();
}

CSize CDC::GetTextExtent(const QString& text) const
{
    return GetTextExtent(&m_font, text);
}

CSize CDC::GetTextExtent(const LOGFONT* font, const QString& text) const
{
    return m_measurer->Extent(font ? font : &m_font, text, m_painter ? m_painter->device() : nullptr);
}

// ---- mapping ----

int CDC::SetMapMode(int mode)
{
    const int old = m_mapMode;
    m_mapMode = mode;
    // Returning to MM_TEXT resets the scale to 1:1 but leaves both origins where they were.
    if (mode == MM_TEXT) {
        m_windowExt = {1, 1};
        m_viewportExt = {1, 1};
    }
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    const CPoint old = m_windowOrg;
    m_windowOrg = {x, y};
    return old;
}

CSize CDC::SetWindowExt(int cx, int cy)
{
    const CSize old = m_windowExt;
    // Extents are ignored in MM_TEXT, and a zero is refused because Mapping and ApplyPen divide by
    // the window extent. The old extent is returned even when nothing changed, so callers cannot
    // tell a refusal from it.
    if (m_mapMode != MM_TEXT && cx != 0 && cy != 0)
        m_windowExt = {cx, cy};
    return old;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    const CPoint old = m_viewportOrg;
    m_viewportOrg = {x, y};
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    const CSize old = m_viewportExt;
    // A zero viewport extent would flatten an axis, and DPtoLP could no longer invert the mapping.
    if (m_mapMode != MM_TEXT && cx != 0 && cy != 0)
        m_viewportExt = {cx, cy};
    return old;
}

QTransform CDC::Mapping() const
{
    // A negative extent flips an axis. With window extent 100 x 100, viewport extent 200 x -200,
    // viewport origin (0, 300) and window origin (0, 0), the scales are 2 and -2, and logical (10,
    // 50) lands on (20, 200).
    const double sx = double(m_viewportExt.cx) / m_windowExt.cx;
    const double sy = double(m_viewportExt.cy) / m_windowExt.cy;
    return QTransform(sx, 0, 0, sy, m_viewportOrg.x - m_windowOrg.x * sx, m_viewportOrg.y - m_windowOrg.y * sy);
}

QPointF CDC::ToDevice(double x, double y) const
{
    return Mapping().map(QPointF(x, y));
}

CPoint CDC::LPtoDP(CPoint p) const
{
    const QPointF d = ToDevice(p.x, p.y);
    return {int(std::lround(d.x())), int(std::lround(d.y()))};
}

CPoint CDC::DPtoLP(CPoint p) const
{
    const QPointF l = Mapping().inverted().map(QPointF(p.x, p.y));
    return {int(std::lround(l.x())), int(std::lround(l.y()))};
}

// ---- attributes ----

LOGPEN CDC::SelectPen(const LOGPEN& pen)
{
    const LOGPEN old = m_pen;
    m_pen = pen;
    return old;
}

LOGBRUSH CDC::SelectBrush(const LOGBRUSH& brush)
{
    const LOGBRUSH old = m_brush;
    m_brush = brush;
    return old;
}

LOGFONT CDC::SelectFont(const LOGFONT& font)
{
    const LOGFONT old = m_font;
    m_font = font;
    // The Qt font is built here once and reused by TextOut and DrawText, so m_font must not change
    // without it.
    m_qfont = FontFromLogFont(font);
    return old;
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    return std::exchange(m_textColour, colour);
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    return std::exchange(m_bkColour, colour);
}

int CDC::SetBkMode(int mode)
{
    return std::exchange(m_bkMode, mode);
}

UINT CDC::SetTextAlign(UINT align)
{
    return std::exchange(m_textAlign, align);
}

int CDC::SetROP2(int mode)
{
    return std::exchange(m_rop2, mode);
}

void CDC::ApplyPen()
{
    if (m_pen.lopnStyle == PS_NULL) {
        m_painter->setPen(Qt::NoPen);
        return;
    }
    // Only the horizontal scale sets the pen width, so a line is equally thick in both directions
    // even when the axes are scaled differently.
    const double scale = std::abs(double(m_viewportExt.cx) / m_windowExt.cx);
    const double width = m_pen.lopnWidth * scale;
    const QVector<qreal> dashes = DashPattern(int(m_pen.lopnStyle));
    // Only pens of width 1 or less are dashed; a wider one is drawn solid whatever its style. In
    // OPAQUE mode the gaps are filled with the background colour.
    if (!dashes.isEmpty() && m_pen.lopnWidth <= 1) {
        m_painter->setBackgroundMode(m_bkMode == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
        m_painter->setBackground(QColorFromRef(m_bkColour));
    } else {
        m_painter->setBackgroundMode(Qt::TransparentMode);
    }
    // The pen is made again only when what it is made of changes: a run
    // draws its crosses line by line with one pen.
    const bool identity = m_base.isIdentity();
    if (!m_madePen || m_madeFrom.lopnStyle != m_pen.lopnStyle || m_madeFrom.lopnWidth != m_pen.lopnWidth ||
        m_madeFrom.lopnColor != m_pen.lopnColor || m_madeScale != scale || m_madeIdentity != identity) {
        m_madePen = MakePen(width, identity, dashes);
        m_madeFrom = m_pen;
        m_madeScale = scale;
        m_madeIdentity = identity;
    }
    m_painter->setPen(*m_madePen);
}

QPen CDC::MakePen(double width, bool identity, const QVector<qreal>& dashes) const
{
    QPen pen(QColorFromRef(m_pen.lopnColor));
    // The width arrives already scaled by the mapping. On a painter with its own transform, a thin
    // pen takes the branch below instead and grows with that transform, where a cosmetic pen would
    // stay one device pixel wide.
    if (width <= 1.0 && identity) {
        // One-pixel lines go through the pixel rasteriser, which hits the
        // start and every step exactly as the line's pixels are counted.
        pen.setWidth(0);
        pen.setCosmetic(true);
    } else {
        pen.setWidthF(std::max(1.0, std::round(width)));
    }
    // Flat caps end the stroke at its end points; square ones would push it half a pen width
    // further.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (!dashes.isEmpty() && m_pen.lopnWidth <= 1)
        pen.setDashPattern(dashes);
    return pen;
}

void CDC::ApplyBrush()
{
    switch (m_brush.lbStyle) {
    case BS_SOLID: m_painter->setBrush(QColorFromRef(m_brush.lbColor)); break;
    case BS_HATCHED: m_painter->setBrush(QBrush(QColorFromRef(m_brush.lbColor), HatchStyle(m_brush.lbHatch))); break;
    default: m_painter->setBrush(Qt::NoBrush); break;
    }
}

void CDC::ApplyRop()
{
    // Setting even the same transform makes the paint engine rebuild its pen
    // state on the next line: a run draws hundreds of crosses per frame.
    if (!m_painter->worldMatrixEnabled() || m_painter->worldTransform() != m_base)
        m_painter->setTransform(m_base);
    switch (m_rop2) {
    // Inverting ignores the pen colour, and drawing the same pixels a second time restores them.
    case R2_NOT: m_painter->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case R2_XORPEN: m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    default: m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

// ---- drawing ----

CPoint CDC::MoveTo(int x, int y)
{
    return std::exchange(m_current, CPoint(x, y));
}

void CDC::LineTo(int x, int y)
{
    // The position moves on before the tests below, so it is also right without a painter and
    // after a line too short to draw.
    const CPoint from = std::exchange(m_current, CPoint(x, y));
    if (!m_painter)
        return;
    const QPointF a = ToDevice(from.x, from.y);
    const QPointF b = ToDevice(x, y);
    const QPointF run = b - a;
    // The longer axis gives the number of one-pixel steps: a run of (6, 2) has 6.
    const double major = std::max(std::abs(run.x()), std::abs(run.y()));
    if (major < 0.5)
        return;
    ApplyRop();
    ApplyPen();
    // A line includes its start pixel and leaves out its end pixel, which
    // belongs to the next line, whichever way it runs. The one-pixel
    // rasteriser orders the ends itself: it takes the end with the smaller
    // x + y (on a tie the smaller x) and leaves out the other. When that is
    // the end, the line is drawn from one step past the end back towards
    // the start, which it then leaves out, and the start goes in as a point.
    const QPen& pen = m_painter->pen();
    const double sum = run.x() + run.y();
    const bool takesStart = sum > 0 || (sum == 0 && run.x() > 0);
    if (!pen.isCosmetic() || pen.widthF() > 1.0 || takesStart) {
        m_painter->drawLine(QLineF(a, b));
        return;
    }
    // From (10, 5) to (4, 5) the run is (-6, 0) and afterEnd is (5, 5). The line back to (10, 5)
    // covers 5 to 9, the point adds 10, and 4 stays free for the next line. With a single step
    // only the point is drawn. No pixel is touched twice, which would undo it in R2_NOT.
    const QPointF afterEnd = b - run / major;
    if (major > 1.0)
        m_painter->drawLine(QLineF(afterEnd, a));
    m_painter->drawPoint(a);
}

void CDC::SetPixel(int x, int y, COLORREF colour)
{
    if (!m_painter)
        return;
    ApplyRop();
    // Replaces the painter's pen, not the selected one; the next outline or line sets its own
    // again through ApplyPen. The raster mode applies here too.
    m_painter->setPen(QPen(QColorFromRef(colour), 1));
    m_painter->drawPoint(ToDevice(x, y));
}

QRectF CDC::DeviceBox(int left, int top, int right, int bottom) const
{
    const QPointF a = ToDevice(left, top);
    const QPointF b = ToDevice(right, bottom);
    // Sorted after mapping, because an upward y axis swaps top and bottom.
    const double l = std::min(a.x(), b.x());
    const double t = std::min(a.y(), b.y());
    const double w = std::abs(b.x() - a.x());
    const double h = std::abs(b.y() - a.y());
    // A one-pixel outline covers one pixel more than the box measures, hence the minus one: edges
    // 10 and 20 give width 9 and pixels 10 to 19. Boxes narrower than a pixel end at 0 instead of
    // turning negative.
    return QRectF(l, t, std::max(0.0, w - 1), std::max(0.0, h - 1));
}

void CDC::Rectangle(int left, int top, int right, int bottom)
{
    if (!m_painter)
        return;
    // The raster mode governs the fill as well as the outline, so a solid brush in R2_NOT inverts
    // the whole inside.
    ApplyRop();
    ApplyPen();
    ApplyBrush();
    m_painter->drawRect(DeviceBox(left, top, right, bottom));
}

void CDC::Ellipse(int left, int top, int right, int bottom)
{
    if (!m_painter)
        return;
    ApplyRop();
    ApplyPen();
    ApplyBrush();
    m_painter->drawEllipse(DeviceBox(left, top, right, bottom));
}

void CDC::ArcAngles(const QRectF& box, int xs, int ys, int xe, int ye, int* start16, int* span16) const
{
    const QPointF c = box.center();
    // The lower limit keeps the divisions below defined for a box without width or height.
    const double rx = std::max(box.width() / 2, 0.5);
    const double ry = std::max(box.height() / 2, 0.5);
    // The parametric angle of each ray's crossing with the ellipse.
    auto angle = [&](int x, int y) {
        const QPointF p = ToDevice(x, y);
        // The y term is negated because device y runs downward while angles run counter-clockwise.
        // In a box 100 wide and 50 high, a ray point 50 right of and 25 above the centre gives
        // atan2(1, 1), which is 45 degrees.
        double a = std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / std::numbers::pi;
        return a < 0 ? a + 360.0 : a;
    };
    const double a1 = angle(xs, ys);
    double span = angle(xe, ye) - a1;
    // Brings the span into the range above 0 up to 360: from 350 to 10 degrees, -340 becomes 20,
    // and equal rays become a full turn. Qt counts in sixteenths of a degree, so 20 is passed on
    // as 320.
    while (span <= 0.0)
        span += 360.0;
    *start16 = int(std::lround(a1 * 16));
    *span16 = int(std::lround(span * 16));
}

void CDC::Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!m_painter)
        return;
    // No brush is applied, as an arc has no inside to fill; Pie needs one.
    ApplyRop();
    ApplyPen();
    const QRectF box = DeviceBox(left, top, right, bottom);
    int start = 0;
    int span = 0;
    ArcAngles(box, xStart, yStart, xEnd, yEnd, &start, &span);
    m_painter->drawArc(box, start, span);
}

void CDC::Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    if (!m_painter)
        return;
    ApplyRop();
    ApplyPen();
    ApplyBrush();
    const QRectF box = DeviceBox(left, top, right, bottom);
    int start = 0;
    int span = 0;
    ArcAngles(box, xStart, yStart, xEnd, yEnd, &start, &span);
    m_painter->drawPie(box, start, span);
}

void CDC::FillSolidRect(const CRect& rect, COLORREF colour)
{
    if (!m_painter)
        return;
    // Fills bypass ApplyRop and always paint plainly, so a background stays solid while R2_NOT is
    // selected. The selected mode itself is kept for the next line.
    m_painter->setTransform(m_base);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QPointF a = ToDevice(rect.left, rect.top);
    const QPointF b = ToDevice(rect.right, rect.bottom);
    // Normalizing handles a flipped axis. A fill has no outline, so the width needs no minus one
    // as in DeviceBox.
    m_painter->fillRect(QRectF(a, b).normalized(), QColorFromRef(colour));
}

void CDC::FrameRect(const CRect& rect, COLORREF colour)
{
    // Four strips, each one logical unit thick. They overlap in the corners, which does not show
    // because FillSolidRect ignores the raster mode.
    FillSolidRect(CRect(rect.left, rect.top, rect.right, rect.top + 1), colour);
    FillSolidRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), colour);
    FillSolidRect(CRect(rect.left, rect.top, rect.left + 1, rect.bottom), colour);
    FillSolidRect(CRect(rect.right - 1, rect.top, rect.right, rect.bottom), colour);
}

void CDC::TextOut(int x, int y, const QString& text)
{
    if (!m_painter || text.isEmpty())
        return;
    m_painter->setTransform(m_base);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setFont(m_qfont);
    // Placement uses the real font of the device, even when SetTextMeasurer has installed fixed
    // metrics for GetTextExtent.
    const QFontMetrics metrics(m_qfont, m_painter->device());
    const QPointF ref = ToDevice(x, y);
    const double width = metrics.horizontalAdvance(text);
    double left = ref.x();
    // Only the reference point is mapped; the offsets are in device pixels. For a text 30 wide at
    // x = 100, left becomes 70 with TA_RIGHT and 85 with TA_CENTER.
    switch (m_textAlign & TA_HMASK) {
    case TA_RIGHT: left -= width; break;
    case TA_CENTER: left -= width / 2; break;
    default: break;
    }
    double top = ref.y();
    switch (m_textAlign & TA_VMASK) {
    case TA_BOTTOM: top -= metrics.height(); break;
    case TA_BASELINE: top -= metrics.ascent(); break;
    default: break;
    }
    // The background box has to go down before the text, or it would cover it.
    if (m_bkMode == OPAQUE)
        m_painter->fillRect(QRectF(left, top, width, metrics.height()), QColorFromRef(m_bkColour));
    m_painter->setPen(QColorFromRef(m_textColour));
    // Qt places text by its baseline, so the ascent is added to the top. With TA_BASELINE this
    // cancels the subtraction above, and the baseline falls on the reference point.
    m_painter->drawText(QPointF(left, top + metrics.ascent()), text);
}

void CDC::DrawText(const QString& text, const CRect& rect, UINT format)
{
    if (!m_painter)
        return;
    m_painter->setTransform(m_base);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setFont(m_qfont);
    m_painter->setPen(QColorFromRef(m_textColour));
    const QPointF a = ToDevice(rect.left, rect.top);
    const QPointF b = ToDevice(rect.right, rect.bottom);
    int flags = Qt::TextSingleLine;
    // When flags are combined, centring wins over right or bottom; with none set, the text sits at
    // the top left.
    flags |= (format & DT_CENTER) ? Qt::AlignHCenter : (format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    flags |= (format & DT_VCENTER) ? Qt::AlignVCenter : (format & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
    m_painter->drawText(QRectF(a, b).normalized(), flags, text);
}

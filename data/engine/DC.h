#pragma once
// CDC: the device context the chart library draws into, on a QPainter. It
// keeps what the charts expect of a drawing surface: a selected pen, brush
// and font made from LOGPEN/LOGBRUSH/LOGFONT records, a current position for
// MoveTo/LineTo, text alignment, colours and background mode, a line raster
// operation, and a window/viewport mapping (so a chart may run its y axis
// upward). The same calls paint a widget, a QImage or a printer page.
//
// Lines include their first pixel and leave out their last whichever way
// they run, as polylines joined end to start need for inverting pens and
// closed outlines need to stay closed. Text stays upright whatever the
// mapping, placed at the mapped reference point.
//
// Text is measured through a CTextMeasurer: by default the real font
// metrics of the paint device; layout code and tests may install fixed
// metrics so that rectangles do not depend on the installed fonts.
//
// A CDC without a painter draws nothing; it still measures text and maps
// coordinates, so cursor positions can be computed outside a paint event and
// painted later as an overlay (see CCross).

#include "data/engine/GdiTypes.h"
#include "platform/types/QtColor.h"
#include "platform/types/Rect.h"

#include <QFont>
#include <QList>
#include <QPen>
#include <QTransform>

#include <memory>
#include <optional>

class QPainter;
class QPaintDevice;

// Measures a text in a font.
class CTextMeasurer {
public:
    virtual ~CTextMeasurer() = default;
    // Width and height of the text in device pixels. font may be null (the
    // default font).
    virtual CSize Extent(const LOGFONT* font, const QString& text, QPaintDevice* device) const;
};

// Fixed metrics: every character is charWidth wide, every text height high.
class CFixedTextMeasurer : public CTextMeasurer {
public:
    CFixedTextMeasurer(int charWidth, int height) : m_charWidth(charWidth), m_height(height) {}
    CSize Extent(const LOGFONT*, const QString& text, QPaintDevice*) const override
    {
        return {int(text.size()) * m_charWidth, m_height};
    }

private:
    int m_charWidth;
    int m_height;
};

// The Qt font of a LOGFONT (pixel size from the height, weight, italic,
// underline, strike-out, the face with a fallback of the same family kind).
QFont FontFromLogFont(const LOGFONT& font);
// The colours of the desktop's palette for the system colour indices.
COLORREF GetSysColor(int index);

class CDC {
public:
    // painter may be null: then nothing is drawn. The painter is not owned
    // and its transform at this moment is the device transform the mapping
    // builds on (a printer's page scaling, for example).
    explicit CDC(QPainter* painter = nullptr);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    QPainter* GetPainter() const { return m_painter; }
    bool IsDrawing() const { return m_painter != nullptr; }

    // ---- text measuring ----
    // null restores the device's own metrics.
    void SetTextMeasurer(std::shared_ptr<const CTextMeasurer> measurer);
    // Extent of the text in the selected font.
    CSize GetTextExtent(const QString& text) const;
    // Extent of the text in the given font (null: the selected font).
    CSize GetTextExtent(const LOGFONT* font, const QString& text) const;

    // ---- mapping ----
    int SetMapMode(int mode);
    int GetMapMode() const { return m_mapMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint GetWindowOrg() const { return m_windowOrg; }
    CSize SetWindowExt(int cx, int cy);
    CSize GetWindowExt() const { return m_windowExt; }
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const { return m_viewportOrg; }
    CSize SetViewportExt(int cx, int cy);
    CSize GetViewportExt() const { return m_viewportExt; }
    // Logical to device units and back (rounded).
    CPoint LPtoDP(CPoint p) const;
    CPoint DPtoLP(CPoint p) const;

    // ---- attributes ----
    // Each Select returns what was selected before.
    LOGPEN SelectPen(const LOGPEN& pen);
    LOGBRUSH SelectBrush(const LOGBRUSH& brush);
    LOGFONT SelectFont(const LOGFONT& font);
    const LOGPEN& GetPen() const { return m_pen; }
    const LOGBRUSH& GetBrush() const { return m_brush; }
    const LOGFONT& GetFont() const { return m_font; }
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_bkMode; }
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const { return m_textAlign; }
    int SetROP2(int mode);
    int GetROP2() const { return m_rop2; }
    COLORREF GetNearestColor(COLORREF colour) const { return colour & 0xFFFFFF; }

    // ---- drawing (logical coordinates) ----
    CPoint MoveTo(int x, int y);
    CPoint GetCurrentPosition() const { return m_current; }
    // Draws from the current position to (x, y) with the selected pen,
    // without the end pixel, and moves there.
    void LineTo(int x, int y);
    void SetPixel(int x, int y, COLORREF colour);
    // Outline with the pen, inside with the brush; right and bottom are
    // outside the figure. Corners may come in any order.
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    // Elliptic arc and pie slice in the box, counter-clockwise on the screen
    // from the ray through (xStart, yStart) to the ray through (xEnd, yEnd);
    // equal rays make a full ellipse.
    void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    void FillSolidRect(const CRect& rect, COLORREF colour);
    // A one-pixel frame in the colour, right and bottom exclusive.
    void FrameRect(const CRect& rect, COLORREF colour);
    // Text at the reference point in the current alignment and colours.
    void TextOut(int x, int y, const QString& text);
    // Text in a rectangle, aligned by the DT_ flags (single line).
    void DrawText(const QString& text, const CRect& rect, UINT format);

private:
    QPointF ToDevice(double x, double y) const;
    QTransform Mapping() const;
    void ApplyPen();
    // The painter's pen for the selected one at the given device width.
    QPen MakePen(double width, bool identity, const QVector<qreal>& dashes) const;
    void ApplyBrush();
    void ApplyRop();
    QRectF DeviceBox(int left, int top, int right, int bottom) const;
    // Screen angles (degrees, counter-clockwise from 3 o'clock) of the two
    // rays and the span between them.
    void ArcAngles(const QRectF& box, int xs, int ys, int xe, int ye, int* start16, int* span16) const;

    QPainter* m_painter;
    QTransform m_base;
    std::shared_ptr<const CTextMeasurer> m_measurer;

    int m_mapMode = MM_TEXT;
    CPoint m_windowOrg;
    CSize m_windowExt{1, 1};
    CPoint m_viewportOrg;
    CSize m_viewportExt{1, 1};

    LOGPEN m_pen;
    // The last pen made by ApplyPen and what it was made from.
    std::optional<QPen> m_madePen;
    LOGPEN m_madeFrom;
    double m_madeScale = 0.0;
    bool m_madeIdentity = false;
    LOGBRUSH m_brush;
    LOGFONT m_font;
    QFont m_qfont;
    COLORREF m_textColour = 0;
    COLORREF m_bkColour = 0xFFFFFF;
    int m_bkMode = OPAQUE;
    UINT m_textAlign = TA_LEFT | TA_TOP;
    int m_rop2 = R2_COPYPEN;
    CPoint m_current;
};

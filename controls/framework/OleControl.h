#pragma once
// The base of the program's controls: a child window created by class id
// (ControlRegistry.h) and driven through its dispatch table.
//
// - Invoke(dispid, kind, args) reaches the Q_PROPERTY or Q_INVOKABLE member
//   the table names; values cross as CVariant. Failures come back as
//   CDispatchException (unknown id, wrong argument count or type, and the
//   control's own invalid-argument and archive errors).
// - Painting: the control draws into a persistent back buffer (OnDraw on a
//   CDC over the buffer); paintEvent only copies the buffer. Redraw()
//   repaints the buffer and schedules the copy. DrawInto paints the control
//   into a caller's device context and rectangle (printing, copying).
// - Stock properties BackColor and ForeColor are OLE colours: a COLORREF, or
//   0x80000000 | a system colour index (TranslateColor).
// - Events are Qt signals of the derived class; the event table lists them.

#include "controls/framework/DispatchTable.h"
#include "controls/framework/PropExchange.h"
#include "platform/types/Rect.h"

#include <QImage>
#include <QWidget>

class CDC;

using OLE_COLOR = DWORD;

// The COLORREF of an OLE colour: system colours through the desktop palette,
// palette forms (high byte 1 or 2) by their RGB part.
COLORREF TranslateColor(OLE_COLOR colour);

class COleControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(uint BackColor READ GetBackColor WRITE SetBackColor)
    Q_PROPERTY(uint ForeColor READ GetForeColor WRITE SetForeColor)
    Q_PROPERTY(QString Font READ GetFontText WRITE SetFontText)
public:
    explicit COleControl(QWidget* parent = nullptr);
    ~COleControl() override;

    // The members in dispatch-id order (ids 1..n) followed by the stock
    // members; the event table in event-id order.
    virtual const std::vector<DispatchEntry>& GetDispatchTable() const = 0;
    virtual const std::vector<EventEntry>& GetEventTable() const = 0;
    const DispatchEntry* FindEntry(DISPID id) const;

    CVariant Invoke(DISPID id, WORD kind, const std::vector<CVariant>& args = {});

    // Persistent properties (stock colours first, then the control's own).
    virtual void DoPropExchange(CPropExchange* px);

    // Paints the whole control into dc over rect.
    void DrawInto(CDC* dc, const CRect& rect);
    // The back buffer as last painted.
    const QImage& BackBuffer() const { return m_backBuffer; }

    void SetModifiedFlag(bool modified = true) { m_bModified = modified; }
    bool IsModified() const { return m_bModified; }

    OLE_COLOR GetBackColor() const { return m_clrBack; }
    void SetBackColor(OLE_COLOR colour);
    OLE_COLOR GetForeColor() const { return m_clrFore; }
    void SetForeColor(OLE_COLOR colour);
    QString GetFontText() const { return font().toString(); }
    void SetFontText(const QString& text);

protected:
    // Paints the control into dc: bounds is the control's rectangle there,
    // invalid the part that needs painting.
    virtual void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) = 0;
    // Repaints the whole back buffer and schedules its copy to the screen.
    void Redraw();
    // Runs painter work on the back buffer (created at the widget's size
    // when missing) and schedules its copy.
    void PaintBuffer(const std::function<void(CDC*)>& paint);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void EnsureBuffer();

    QImage m_backBuffer;
    bool m_bModified = false;
    OLE_COLOR m_clrBack = 0x80000000u | 5;  // window
    OLE_COLOR m_clrFore = 0x80000000u | 18; // button text
};

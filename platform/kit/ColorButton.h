#pragma once
// A push button drawn with its own text and face colours and a classic
// three-dimensional frame: raised, black-framed when focused or default,
// sunken while pushed, embossed grey caption when disabled.

#include "platform/types/WinTypes.h"

#include <QPushButton>

class QPainter;

class CColorButton : public QPushButton {
    Q_OBJECT
public:
    // Caption placement flags of the button style.
    enum : UINT {
        BS_LEFT = 0x0100,
        BS_RIGHT = 0x0200,
        BS_CENTER = 0x0300,
        BS_TOP = 0x0400,
        BS_BOTTOM = 0x0800,
        BS_VCENTER = 0x0C00,
        BS_MULTILINE = 0x2000,
    };

    explicit CColorButton(QWidget* parent = nullptr);
    CColorButton(const QString& text, QWidget* parent = nullptr);

    // Stores both colours and repaints.
    void SetColors(COLORREF textColor, COLORREF faceColor);
    COLORREF GetTextColor() const { return m_clrText; }
    COLORREF GetFaceColor() const { return m_clrFace; }

    void SetButtonStyle(UINT style);
    UINT GetButtonStyle() const { return m_nStyle; }

protected:
    void paintEvent(QPaintEvent* event) override;

    // Draws the whole button into rect.
    void DrawItem(QPainter& painter, const QRect& rect);
    // Draws the caption lines into rect in the colour, placed by the style.
    void DrawButtonText(QPainter& painter, const QRect& rect, const QString& caption, COLORREF color);

private:
    void DrawFrame(QPainter& painter, QRect& rect, int style);

    // Taken from the system colours at construction.
    COLORREF m_clrText;
    COLORREF m_clrFace;
    COLORREF m_clrDisabledFace;
    COLORREF m_clrLight;
    COLORREF m_clrHighlight;
    COLORREF m_clrShadow;
    COLORREF m_clrDarkShadow;
    UINT m_nStyle = 0;
};

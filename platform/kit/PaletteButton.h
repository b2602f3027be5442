#pragma once
// A colour swatch button of the colour page: shows one colour and, when
// selected, a sunken frame. It stands in for the chart library's colour
// button until that library provides one.

#include "platform/types/WinTypes.h"

#include <QAbstractButton>

namespace kit {

class PaletteButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PaletteButton(QWidget* parent = nullptr);

    void SetColor(COLORREF color);
    COLORREF GetColor() const { return m_color; }
    void SetSelected(bool selected);
    bool IsSelected() const { return m_bSelected; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    COLORREF m_color = 0;
    bool m_bSelected = false;
};

} // namespace kit

#pragma once
// A caption text on a horizontal colour gradient, from the start colour at
// the left edge to the end colour at the right edge. The caption is the
// window text as of the last UpdateText.

#include "platform/types/WinTypes.h"

#include <QFont>
#include <QLabel>

#include <optional>

class CGradientStatic : public QLabel {
    Q_OBJECT
public:
    explicit CGradientStatic(QWidget* parent = nullptr);
    CGradientStatic(const QString& text, QWidget* parent = nullptr);

    // Takes the window text as the caption and repaints.
    void UpdateText();
    QString GetCaption() const { return m_strCaption; }

    // Set by the owner; the defaults come from the system colours.
    int m_iLeftSpacing = 10;
    std::optional<QFont> m_font; // none: the window's font
    COLORREF m_clrStart;         // active caption
    COLORREF m_clrEnd;           // button face
    COLORREF m_clrText;          // caption text
    bool m_bCenter = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strCaption;
};

#pragma once
// The main frame's status bar: owner-drawn panes in colour. Pane 0 (the
// grabber's status text) is black on a light red background, pane 1 red and
// pane 2 dark green text, pane 3 black text with the bar's fourth-pane text.

#include "platform/framework/StatusBar.h"
#include "platform/types/WinTypes.h"

#include <optional>

class CColoredStatusBarCtrl : public CStatusBar {
    Q_OBJECT

public:
    explicit CColoredStatusBarCtrl(QWidget* parent = nullptr) : CStatusBar(parent) {}

    // Colours (0x00BBGGRR) of a pane: background (or nothing: the bar's own)
    // and text.
    struct PaneColors {
        bool opaqueBackground;
        COLORREF background;
        COLORREF text;
    };
    // Nothing for panes from 4 on, which are not drawn here.
    static std::optional<PaneColors> ColorsOfPane(int pane);

    void DrawItem(QPainter* painter, int index, const QRect& rect, const QString& itemData) override;

    QString m_strPane4Text;
};

#pragma once
// The frame's status bar: pane 0 shows messages and the command prompts
// (stretching) and "Ready" while none is shown, the panes after it show
// indicators (the text of their id in the string table). A pane can be owner-drawn: DrawItem then paints it with
// the item data that was given for it.

#include "platform/types/WinTypes.h"

#include <QStatusBar>

#include <vector>

class QPainter;
class CStatusPane;

class CStatusBar : public QStatusBar {
    Q_OBJECT

public:
    explicit CStatusBar(QWidget* parent = nullptr);

    // The panes, by id; ID_SEPARATOR (0) is the message pane. An indicator
    // pane carries its id as control id. FALSE when ids is empty.
    BOOL SetIndicators(const std::vector<UINT>& ids);
    int GetCount() const { return int(m_panes.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    QWidget* GetPane(int index) const;

    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    // Owner-drawn panes are painted by DrawItem with itemData; empty item
    // data makes the pane show its own text again.
    void SetPaneOwnerDraw(int index, const QString& itemData);
    bool IsPaneOwnerDraw(int index) const;
    void SetPaneEnabled(int index, bool enabled);

    // Paints an owner-drawn pane; the base writes the item data in the
    // palette's text colour.
    virtual void DrawItem(QPainter* painter, int index, const QRect& rect, const QString& itemData);

private:
    std::vector<UINT> m_ids;
    std::vector<CStatusPane*> m_panes;
};

/*
 * Shows a row of panes in a status bar, each a small child widget that paints itself.
 * SetIndicators builds the row from a list of string ids and must run before the pane calls have
 * an effect; it fills m_ids and m_panes together, so one index serves both. Pane calls with an
 * index out of range do nothing or return a zero, null, false or empty value. A pane in owner-draw
 * mode hands its painting back to the bar's DrawItem.
 */
#include "platform/framework/StatusBar.h"

#include "platform/framework/ControlId.h"
#include "platform/strings/StringTable.h"

#include <QPainter>

// One pane: plain text, or owner-drawn through the bar's DrawItem.
class CStatusPane : public QWidget {
public:
    CStatusPane(CStatusBar* bar, int index) : QWidget(bar), m_bar(bar), m_index(index)
    {
        setMinimumHeight(fontMetrics().height() + 4);
    }

    void SetText(const QString& text)
    {
        m_text = text;
        // The size hint follows the text, so the layout is told to ask for it again.
        updateGeometry();
        update();
    }
    const QString& Text() const { return m_text; }
    void SetOwnerDraw(const QString& data)
    {
        // Empty data switches back to plain text; m_text is kept meanwhile and still sets the
        // width.
        m_ownerDraw = !data.isEmpty();
        m_data = data;
        update();
    }
    bool OwnerDraw() const { return m_ownerDraw; }

    QSize sizeHint() const override
    {
        const int w = fontMetrics().horizontalAdvance(m_text.isEmpty() ? QStringLiteral("SCRL") : m_text);
        return {w + 8, fontMetrics().height() + 4};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_ownerDraw) {
            m_bar->DrawItem(&painter, m_index, rect(), m_data);
            return;
        }
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
    }

private:
    CStatusBar* m_bar;
    int m_index;
    QString m_text;
    QString m_data;
    bool m_ownerDraw = false;
};

CStatusBar::CStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

BOOL CStatusBar::SetIndicators(const std::vector<UINT>& ids)
{
    // An empty list leaves the present panes as they are.
    if (ids.empty())
        return FALSE;
    for (CStatusPane* pane : m_panes) {
        removeWidget(pane);
        // removeWidget takes the pane off the bar and hides it but does not delete it.
        delete pane;
    }
    m_panes.clear();
    m_ids = ids;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        auto* pane = new CStatusPane(this, int(i));
        if (ids[i] != 0) {
            SetControlId(pane, ids[i]);
            pane->SetText(LoadStringResource(ids[i]));
        } else {
            // Id 0 marks a pane without a control id; it starts with the idle message.
            pane->SetText(LoadStringResource(AFX_IDS_IDLEMESSAGE));
        }
        // The first pane takes the spare width at the left; QStatusBar hides it, but not the
        // permanent ones, while a temporary message shows.
        if (i == 0)
            addWidget(pane, 1);
        else
            addPermanentWidget(pane);
        m_panes.push_back(pane);
    }
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_ids[std::size_t(index)] : 0;
}

int CStatusBar::CommandToIndex(UINT id) const
{
    for (std::size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == id)
            return int(i);
    }
    return -1;
}

QWidget* CStatusBar::GetPane(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[std::size_t(index)] : nullptr;
}

void CStatusBar::SetPaneText(int index, const QString& text)
{
    if (index >= 0 && index < GetCount())
        m_panes[std::size_t(index)]->SetText(text);
}

QString CStatusBar::GetPaneText(int index) const
{
    return index >= 0 && index < GetCount() ? m_panes[std::size_t(index)]->Text() : QString();
}

void CStatusBar::SetPaneOwnerDraw(int index, const QString& itemData)
{
    if (index >= 0 && index < GetCount())
        m_panes[std::size_t(index)]->SetOwnerDraw(itemData);
}

bool CStatusBar::IsPaneOwnerDraw(int index) const
{
    return index >= 0 && index < GetCount() && m_panes[std::size_t(index)]->OwnerDraw();
}

void CStatusBar::SetPaneEnabled(int index, bool enabled)
{
    if (index >= 0 && index < GetCount())
        m_panes[std::size_t(index)]->setEnabled(enabled);
}

void CStatusBar::DrawItem(QPainter* painter, int, const QRect& rect, const QString& itemData)
{
    // The rectangle is in the pane's own coordinates, since the painter was opened on the pane and
    // not on the bar.
    painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, itemData);
}

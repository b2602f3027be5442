#include "platform/framework/ToolBar.h"

#include <QLayout>

#include "platform/framework/ControlId.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Pictures.h"

#include <QAction>
#include <QLayout>

CToolBar::CToolBar(QWidget* parent) : QToolBar(parent)
{
}

BOOL CToolBar::Create(CFrameWnd* frame, UINT id)
{
    if (!frame)
        return FALSE;
    m_pFrame = frame;
    m_nID = id;
    setParent(frame);
    SetControlId(this, id);
    return TRUE;
}

BOOL CToolBar::SetButtons(const std::vector<UINT>& ids, QSize buttonSize)
{
    if (!m_pFrame)
        return FALSE;
    clear();
    m_ids = ids;
    m_buttonSize = buttonSize;
    setIconSize(buttonSize);
    for (UINT id : ids) {
        if (id == 0)
            addSeparator();
        else
            AddButton(id);
    }
    return TRUE;
}

void CToolBar::FitToWidth(int width)
{
    if (!m_buttonSize.isValid() || width <= 0)
        return;
    // From the full size down, the first that fits.
    for (int side = m_buttonSize.width(); side >= 16; --side) {
        const QSize size(side, side * m_buttonSize.height() / m_buttonSize.width());
        if (iconSize() != size) {
            setIconSize(size);
            // The buttons took the new size; the bar's hint must see it now.
            for (QWidget* button : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                button->updateGeometry();
            if (layout())
                layout()->invalidate();
        }
        if (sizeHint().width() <= width)
            return;
    }
}

void CToolBar::AddButton(UINT id)
{
    QAction* action = m_pFrame->CommandAction(id);
    // A button shows its command's picture; the style greys it while the
    // command is disabled.
    const QIcon picture = CommandPicture(id);
    if (!picture.isNull())
        action->setIcon(picture);
    addAction(action);
}

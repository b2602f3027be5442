#include "platform/framework/ToolBar.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/FrameWnd.h"
#include "platform/framework/Pictures.h"

#include <QAction>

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
    setIconSize(buttonSize);
    for (UINT id : ids) {
        if (id == 0)
            addSeparator();
        else
            AddButton(id);
    }
    return TRUE;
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

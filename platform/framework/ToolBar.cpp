#include "platform/framework/ToolBar.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/FrameWnd.h"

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
            addAction(m_pFrame->CommandAction(id));
    }
    return TRUE;
}

/*
 * Stores handlers in layers of id ranges and answers an id from the first entry of the right kind
 * that covers it, newest layer first. The binding calls append to the newest layer, single ids
 * being ranges of one. DoUpdate sends an update request along the route and, if the enabled state
 * is still unset, a second request that only probes for a command handler.
 */
#include "platform/framework/CmdTarget.h"

#include "platform/framework/CmdUI.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler)
{
    if (!target)
        return false;
    const bool answered = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this) != FALSE;
    // A handler that only checks or renames the item leaves its enabling to
    // the route, as a missing handler does; otherwise an item disabled once
    // (say while its window was closed) would stay disabled.
    if (disableIfNoHandler && !m_enabled)
        Enable(target->OnCmdMsg(m_nID, CN_COMMAND_PROBE, nullptr));
    return answered;
}

void CCmdTarget::BeginCommandMap()
{
    m_layers.emplace_back();
}

void CCmdTarget::OnCommand(UINT id, std::function<void()> handler)
{
    OnCommandRange(id, id, [h = std::move(handler)](UINT) { h(); });
}

void CCmdTarget::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    if (m_layers.empty())
        BeginCommandMap();
    m_layers.back().push_back(Entry{first, last, std::move(handler), {}});
}

void CCmdTarget::OnUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler)
{
    OnUpdateCommandUIRange(id, id, std::move(handler));
}

void CCmdTarget::OnUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler)
{
    if (m_layers.empty())
        BeginCommandMap();
    m_layers.back().push_back(Entry{first, last, {}, std::move(handler)});
}

BOOL CCmdTarget::DispatchCommandMap(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    const bool update = nCode == CN_UPDATE_COMMAND_UI;
    for (auto layer = m_layers.rbegin(); layer != m_layers.rend(); ++layer) {
        for (const Entry& entry : *layer) {
            if (nID < entry.first || nID > entry.last)
                continue;
            // An entry of the other kind is passed over, so a command bound first does not hide an
            // update handler for the same id.
            if (update && entry.update) {
                if (!pCmdUI)
                    return FALSE;
                // Copy: the handler may rebind the map.
                const auto handler = entry.update;
                // Cleared because a target asked earlier may have set it. If this handler sets it
                // again, FALSE sends the request onward although the handler ran.
                pCmdUI->m_bContinueRouting = false;
                handler(pCmdUI);
                return pCmdUI->m_bContinueRouting ? FALSE : TRUE;
            }
            if (!update && entry.command) {
                if (nCode == CN_COMMAND) {
                    const auto handler = entry.command;
                    handler(nID);
                }
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    return DispatchCommandMap(nID, nCode, pCmdUI);
}

BOOL ForwardCommand(CCmdTarget* target, UINT nID, int nCode, CCmdUI* pCmdUI)
{
    return target ? target->OnCmdMsg(nID, nCode, pCmdUI) : FALSE;
}

#pragma once
// The state an update handler gives a command's user-interface items (menu
// item, toolbar button, status-bar pane): enabled, check mark, text. The
// handler only records what it sets; the frame applies it to the items.

#include "platform/types/WinTypes.h"

#include <QString>

#include <optional>

class CCmdTarget;

class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL on = TRUE) { m_enabled = on != FALSE; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1) { m_check = check; }
    virtual void SetText(const QString& text) { m_text = text; }
    // A handler that wants the next target on the route to be asked as well.
    void ContinueRouting() { m_bContinueRouting = true; }

    // Asks the route starting at target for the state. When no update handler
    // sets the enabled state and disableIfNoHandler is set, the item is
    // enabled exactly when some target on the route handles the command.
    // True when an update handler answered.
    bool DoUpdate(CCmdTarget* target, bool disableIfNoHandler);

    // What the handlers set; empty where nobody set it ("left unchanged").
    const std::optional<bool>& Enabled() const { return m_enabled; }
    const std::optional<int>& Check() const { return m_check; }
    const std::optional<QString>& Text() const { return m_text; }

    const UINT m_nID;
    bool m_bContinueRouting = false;

private:
    std::optional<bool> m_enabled;
    std::optional<int> m_check;
    std::optional<QString> m_text;
};

#pragma once
// Command ids and their routing. A command (menu item, toolbar button,
// accelerator) is an integer id. Each target keeps a command map of handlers
// for single ids or id ranges, and passes what it does not handle on along
// the route: active view -> its document -> the document's template ->
// frame -> application. Each target's OnCmdMsg defines its next hop.
//
// Command maps are layered like class hierarchies: a constructor that binds
// handlers first calls BeginCommandMap(); the newest layer (the most derived
// class) is searched first, and within a layer the entries in the order they
// were bound, so the first matching entry answers.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <functional>
#include <vector>

class CCmdUI;
class QObject;

// What OnCmdMsg is asked to do with an id.
enum : int {
    CN_COMMAND = 0,            // run the command handler
    CN_UPDATE_COMMAND_UI = -1, // ask the update handler (pCmdUI set)
    CN_COMMAND_PROBE = -2,     // only tell whether a command handler exists
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Handles the id or passes it on; TRUE when some target took it. The base
    // asks only the own command map.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI);

    // Runs the command along the route; FALSE when nobody handles it.
    BOOL ExecuteCommand(UINT nID) { return OnCmdMsg(nID, CN_COMMAND, nullptr); }
    // TRUE when some target on the route has a command handler for the id.
    BOOL HasCommandHandler(UINT nID) { return OnCmdMsg(nID, CN_COMMAND_PROBE, nullptr); }

    // The object scripts reach this target through (its automation
    // interface): its Q_INVOKABLEs and properties are the members a macro
    // calls. Null: the target offers none. It stays the target's.
    virtual QObject* GetAutomationObject() { return nullptr; }

protected:
    void BeginCommandMap();
    void OnCommand(UINT id, std::function<void()> handler);
    void OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler);
    void OnUpdateCommandUI(UINT id, std::function<void(CCmdUI*)> handler);
    void OnUpdateCommandUIRange(UINT first, UINT last, std::function<void(CCmdUI*)> handler);

    // The own command map only.
    BOOL DispatchCommandMap(UINT nID, int nCode, CCmdUI* pCmdUI);

private:
    struct Entry {
        UINT first;
        UINT last;
        std::function<void(UINT)> command;      // set for command entries
        std::function<void(CCmdUI*)> update;    // set for update entries
    };
    std::vector<std::vector<Entry>> m_layers;
};

// Forwards an id to another target's route: as a command, a probe, or an
// update with the same CCmdUI. FALSE when target is null.
BOOL ForwardCommand(CCmdTarget* target, UINT nID, int nCode, CCmdUI* pCmdUI);

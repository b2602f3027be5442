/*
 * Routes window messages to handlers registered per widget. Each map enters itself in a shared
 * per-window list when constructed and leaves it when destroyed; dispatching searches that list
 * for the first map with an entry for the message. BindMessage serves callers without a map of
 * their own by creating one that lives as long as the widget.
 */
#include "platform/messages/MessageMap.h"

#include "platform/messages/RegisteredMessages.h"

#include <QObject>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The maps of each window that has handlers, oldest first. Only touched on the
// user-interface thread.
QHash<const QWidget*, std::vector<CMessageMap*>>& Maps()
{
    static QHash<const QWidget*, std::vector<CMessageMap*>> maps;
    return maps;
}

// The map that BindMessage fills, owned by the widget as a child object.
class OwnedMessageMap : public QObject {
public:
    explicit OwnedMessageMap(QWidget* window) : QObject(window), map(window) {}
    CMessageMap map;
};

QHash<const QWidget*, OwnedMessageMap*>& OwnedMaps()
{
    static QHash<const QWidget*, OwnedMessageMap*> owned;
    return owned;
}

} // namespace

CMessageMap::CMessageMap(QWidget* window) : m_window(window)
{
    if (m_window)
        Maps()[m_window].push_back(this);
}

// May run while the widget is destroying its children, so m_window serves only as a lookup key
// here and is not dereferenced.
CMessageMap::~CMessageMap()
{
    if (!m_window)
        return;
    auto& maps = Maps();
    const auto it = maps.find(m_window);
    if (it == maps.end())
        return;
    std::erase(it.value(), this);
    if (it.value().empty())
        maps.erase(it);
    // Without this, a later widget at the same address would find a dangling map in BindMessage.
    auto& owned = OwnedMaps();
    if (const auto o = owned.constFind(m_window); o != owned.constEnd() && &o.value()->map == this)
        owned.erase(o);
}

void CMessageMap::On(UINT message, MessageHandler handler)
{
    if (message == WM_NULL || !m_window)
        return;
    m_handlers.insert(message, std::move(handler));
}

// The pointer refers into m_handlers, so use it before the handlers change.
const MessageHandler* CMessageMap::Find(UINT message) const
{
    const auto it = m_handlers.constFind(message);
    return it == m_handlers.constEnd() ? nullptr : &it.value();
}

// Newest map wins: if A and then B registered the message, only B's handler runs. A result of 0
// may also mean that no handler was found.
LRESULT CMessageMap::Dispatch(const QWidget* window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || message == WM_NULL)
        return 0;
    const auto it = Maps().constFind(window);
    if (it == Maps().constEnd())
        return 0;
    for (auto map = it.value().rbegin(); map != it.value().rend(); ++map) {
        if (const MessageHandler* found = (*map)->Find(message)) {
            // A copy: the handler may destroy its window and with it the map.
            MessageHandler handler = *found;
            return handler ? handler(wParam, lParam) : 0;
        }
    }
    return 0;
}

void BindMessage(QWidget* window, UINT message, MessageHandler handler)
{
    if (!window)
        return;
    // The reference is to the hash slot, null on the first call, so the assignment below also
    // registers the new map.
    OwnedMessageMap*& owned = OwnedMaps()[window];
    if (!owned)
        owned = new OwnedMessageMap(window);
    owned->map.On(message, std::move(handler));
}

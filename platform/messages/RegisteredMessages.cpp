/*
 * Hands out message ids in rising order from one mutex-guarded table keyed by case-folded name.
 */
#include "platform/messages/RegisteredMessages.h"

CRegisteredMessages& CRegisteredMessages::Instance()
{
    static CRegisteredMessages table;
    return table;
}

UINT CRegisteredMessages::Register(const QString& name)
{
    if (name.isEmpty())
        return 0;
    const QString key = name.toCaseFolded();
    std::lock_guard lock(m_mutex);
    if (const auto it = m_ids.constFind(key); it != m_ids.constEnd())
        return it.value();
    // m_next stops at LastId + 1 = 0x10000; names already in the table still get their ids.
    if (m_next > LastId)
        return 0;
    const UINT id = m_next++;
    m_ids.insert(key, id);
    return id;
}

UINT RegisterWindowMessage(const QString& name)
{
    return CRegisteredMessages::Instance().Register(name);
}

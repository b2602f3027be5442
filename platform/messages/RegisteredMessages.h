#pragma once
// Registered window messages: a name gives a message id that every sender and
// receiver of the program asks for by that name, so no number is fixed in the
// code. Names compare without regard to case, but exactly otherwise: a trailing
// blank makes another name.

#include "platform/types/WinTypes.h"

#include <QHash>
#include <QString>

#include <mutex>

// Fixed message numbers below the registered range.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_USER = 0x0400;

// A table of registered names. The program uses one, through
// RegisterWindowMessage; a separate table exists only where a test needs a
// fresh range. All members may be called from any thread.
class CRegisteredMessages {
public:
    static constexpr UINT FirstId = 0xC000;
    static constexpr UINT LastId = 0xFFFF;

    // The program-wide table.
    static CRegisteredMessages& Instance();

    // The id of the name, the same for every caller and every spelling that
    // differs only in case. An empty name, or a new name when the range is
    // used up, is refused with 0.
    UINT Register(const QString& name);

private:
    std::mutex m_mutex;
    QHash<QString, UINT> m_ids; // case-folded name -> id
    UINT m_next = FirstId;
};

// The id of a registered message name in the program-wide table (0 when the
// name is refused).
UINT RegisterWindowMessage(const QString& name);

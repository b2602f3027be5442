#pragma once
// The dispatch interface of a control: one entry per member, in the order
// that gives the dispatch ids (the 1-based position), plus the stock members
// with their fixed negative ids. Each entry names the Qt member Invoke
// reaches: a Q_PROPERTY of that name, a Q_INVOKABLE method of that name, or
// for an indexed property the Q_INVOKABLE pair Get<name>/Set<name>.

#include "platform/variant/Variant.h"

#include <vector>

using DISPID = LONG;

// Stock dispatch ids.
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_FONT = -512;
constexpr DISPID DISPID_FORECOLOR = -513;
constexpr DISPID DISPID_ABOUTBOX = -552;

// Ways to call a member (the automation flags).
enum DispatchKind : WORD {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
};

// What a member is.
enum class MemberKind { Property, IndexedProperty, Method };

struct DispatchEntry {
    DISPID id;
    const char* name;
    MemberKind kind;
    // Parameter types of a method or the index types of an indexed
    // property; VT_R8 | VT_BYREF is a double the call writes.
    std::vector<VARTYPE> args;
    // Result of a method, value type of a property; VT_EMPTY for none.
    VARTYPE type;
    // A property callers may only set: reading it raises
    // CTL_E_GETNOTSUPPORTED.
    bool writeOnly = false;
};

struct EventEntry {
    DISPID id;
    const char* name;
    std::vector<VARTYPE> args;
};

// The member entries of the table in order, their ids counting from 1.
std::vector<DispatchEntry> NumberedMembers(const std::vector<DispatchEntry>& ordered);

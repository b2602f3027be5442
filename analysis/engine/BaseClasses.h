#pragma once
// CBaseClasses<T>: a set of class prototypes by value, with the XML form of
// its array (one element per prototype, named after its class).

#include "platform/xml/ArrayObjectsXML.h"

template <class T>
class CBaseClasses : public CArrayObjectsXML<T> {
public:
    virtual int GetCount() const { return CArrayObjectsXML<T>::GetSize(); }
    virtual int GetZero() const { return 0; }
    virtual int GetLastIndex() const { return GetCount() - 1; }
};

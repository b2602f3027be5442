#pragma once
// One named item of a script engine: the class id the host gave (kept, not
// used), the host's object (watched, never owned: it goes away with its
// owner, and scripts then get an error when they call it) and its type
// information, the object's meta-object unless the host gave another.

#include "platform/object/Object.h"
#include "platform/tools/ContCLSID.h"

#include <QObject>
#include <QPointer>

class CScriptItem : public CObject {
public:
    CScriptItem(const CContCLSID& clsid, QObject* object, const QMetaObject* typeInfo)
        : m_clsid(clsid), m_pObject(object), m_pTypeInfo(typeInfo)
    {
    }

    const CContCLSID& GetClsid() const { return m_clsid; }
    QObject* GetObject() const { return m_pObject.data(); }
    // The stored type information, else the object's meta-object (kept
    // from then on); null when there is neither.
    const QMetaObject* GetTypeInfo()
    {
        if (!m_pTypeInfo && m_pObject)
            m_pTypeInfo = m_pObject->metaObject();
        return m_pTypeInfo;
    }

private:
    CContCLSID m_clsid;
    QPointer<QObject> m_pObject;
    const QMetaObject* m_pTypeInfo;
};

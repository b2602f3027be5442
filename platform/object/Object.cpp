/*
 * Roots the runtime class chain; the checks go through the virtual GetRuntimeClass, so they see
 * the object's own class.
 */
#include "platform/object/Object.h"

// Constant-initialized, so the record is complete before any registrar runs.
constinit const CRuntimeClass CObject::classCObject{"CObject", int(sizeof(CObject)), NON_SERIAL_SCHEMA, nullptr,
                                                    nullptr};

namespace {
const CRuntimeClassRegistrar objectRegistrar(&CObject::classCObject);
}

const CRuntimeClass* CObject::GetRuntimeClass() const
{
    return &classCObject;
}

void CObject::Serialize(CArchive&)
{
}

bool CObject::IsKindOf(const CRuntimeClass* cls) const
{
    return GetRuntimeClass()->IsDerivedFrom(cls);
}

bool CObject::IsSerializable() const
{
    return GetRuntimeClass()->m_wSchema != NON_SERIAL_SCHEMA;
}

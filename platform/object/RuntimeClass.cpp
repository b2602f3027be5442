/*
 * Keeps a process-wide list of runtime class records that static registrars add to and remove
 * from, and creates objects through the factory in a record. Lookups by name scan the list under
 * the same mutex as registration and return the record itself, not a copy.
 */
#include "platform/object/RuntimeClass.h"

#include "platform/object/Object.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Classes register while the program and its libraries initialise and leave
// when a library is unloaded, possibly on another thread than the lookups.
struct Registry {
    std::mutex mutex;
    std::vector<const CRuntimeClass*> classes;
};

Registry& TheRegistry()
{
    // Construction finishes inside the first registrar's constructor, so at exit the registry is
    // destroyed after the static registrars, whose destructors still use it.
    static Registry registry;
    return registry;
}

} // namespace

std::unique_ptr<CObject> CRuntimeClass::CreateObject() const
{
    if (!m_pfnCreateObject)
        return nullptr;
    return std::unique_ptr<CObject>(m_pfnCreateObject());
}

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // A null base gives false, since the walk stops before comparing the null end of the chain.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass) {
        if (c == base)
            return true;
    }
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* className)
{
    if (!className)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const CRuntimeClass* c : registry.classes) {
        if (std::strcmp(c->m_lpszClassName, className) == 0)
            return c;
    }
    return nullptr;
}

const CRuntimeClass* CRuntimeClass::FromName(const QString& className)
{
    return FromName(className.toUtf8().constData());
}

std::unique_ptr<CObject> CRuntimeClass::CreateObjectByName(const QString& className)
{
    const CRuntimeClass* c = FromName(className);
    // FromName has released the mutex by now, so a factory may itself look up classes without
    // deadlocking.
    return c ? c->CreateObject() : nullptr;
}

CRuntimeClassRegistrar::CRuntimeClassRegistrar(const CRuntimeClass* runtimeClass) : m_class(runtimeClass)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    registry.classes.push_back(m_class);
}

CRuntimeClassRegistrar::~CRuntimeClassRegistrar()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    auto it = std::find(registry.classes.begin(), registry.classes.end(), m_class);
    if (it != registry.classes.end())
        registry.classes.erase(it);
}

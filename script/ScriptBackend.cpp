#include "script/ScriptBackend.h"

#include <QHash>

#include <mutex>

namespace {

struct BackendRegistry {
    std::mutex mutex;
    QHash<CContCLSID, ScriptBackendFactory> factories;
};

BackendRegistry& Registry()
{
    static BackendRegistry registry;
    return registry;
}

} // namespace

void RegisterScriptBackend(const CContCLSID& clsid, ScriptBackendFactory factory)
{
    BackendRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    if (factory)
        registry.factories.insert(clsid, std::move(factory));
    else
        registry.factories.remove(clsid);
}

std::unique_ptr<IScriptBackend> CreateScriptBackend(const CContCLSID& clsid, HRESULT* result)
{
    ScriptBackendFactory factory;
    {
        BackendRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        factory = registry.factories.value(clsid);
    }
    std::unique_ptr<IScriptBackend> backend = factory ? factory() : nullptr;
    if (result)
        *result = backend ? S_OK : REGDB_E_CLASSNOTREG;
    return backend;
}

CScriptBackendRegistrar::CScriptBackendRegistrar(const CContCLSID& clsid, ScriptBackendFactory factory)
{
    RegisterScriptBackend(clsid, std::move(factory));
}

namespace {

struct ObjectRegistry {
    std::mutex mutex;
    QHash<QString, ScriptObjectFactory> factories;
};

ObjectRegistry& Objects()
{
    static ObjectRegistry registry;
    return registry;
}

} // namespace

void RegisterScriptObject(const QString& progId, ScriptObjectFactory factory)
{
    ObjectRegistry& registry = Objects();
    std::lock_guard lock(registry.mutex);
    if (factory)
        registry.factories.insert(progId.toLower(), std::move(factory));
    else
        registry.factories.remove(progId.toLower());
}

QObject* CreateScriptObject(const QString& progId)
{
    ScriptObjectFactory factory;
    {
        ObjectRegistry& registry = Objects();
        std::lock_guard lock(registry.mutex);
        factory = registry.factories.value(progId.toLower());
    }
    return factory ? factory() : nullptr;
}

/*
 * Keeps two process-wide tables of factories, one for script engines by class id and one for
 * script objects by program id, and matches event names to Qt signals. Registering stores or
 * removes a factory under the table's mutex; creating looks one up under the same mutex and calls
 * it after the lock is released. The signal lookup is separate and shares no state with the
 * tables.
 */
#include "script/ScriptBackend.h"

#include <QHash>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>

#include <mutex>

namespace {

struct BackendRegistry {
    std::mutex mutex;
    QHash<CContCLSID, ScriptBackendFactory> factories;
};

BackendRegistry& Registry()
{
    // Created on first use, so registrars that run during static initialization in other source
    // files find it ready in whatever order they run.
    static BackendRegistry registry;
    return registry;
}

} // namespace

void RegisterScriptBackend(const CContCLSID& clsid, ScriptBackendFactory factory)
{
    BackendRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // An empty factory removes the entry; a second one for the same id replaces the first.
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
        // The copy lets the factory run outside the lock. The mutex is not recursive, so a factory
        // that registers or creates a backend would otherwise deadlock.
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
    // Keys are stored and looked up in lower case, so program ids match without regard to case.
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

bool ResolveEventSignal(const QObject* object, const QString& eventName, bool ignoreCase, QString& signalName,
                        QString& params, int* signalIndex)
{
    const qsizetype open = eventName.indexOf(QLatin1Char('('));
    if (open >= 0) {
        signalName = eventName.left(open).trimmed();
        const qsizetype close = eventName.lastIndexOf(QLatin1Char(')'));
        // In "Click(x, y)" the brackets stand at 5 and 10, which gives the 4 characters "x, y".
        // Without a closing bracket the rest of the text is taken.
        params = eventName.mid(open + 1, (close > open ? close : eventName.size()) - open - 1);
    } else {
        signalName = eventName.trimmed();
    }
    // The name and any written parameters are already set here, so callers can use them in an
    // error message.
    if (!object)
        return false;
    const QMetaObject* meta = object->metaObject();
    QMetaMethod signal;
    // Runs from the end because a derived class's methods follow its base's, so the most derived
    // signal of that name wins.
    for (int i = meta->methodCount() - 1; i >= 0 && !signal.isValid(); --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal &&
            QString::fromLatin1(method.name())
                    .compare(signalName, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            signal = method;
    }
    if (!signal.isValid())
        return false;
    if (open < 0) {
        QStringList names;
        const QList<QByteArray> declared = signal.parameterNames();
        for (int i = 0; i < signal.parameterCount(); ++i) {
            // A parameter declared without a name gets one from its position, such as arg0, so
            // that the handler's header stays valid.
            const QByteArray name = i < declared.size() ? declared.at(i) : QByteArray();
            names << (name.isEmpty() ? QStringLiteral("arg%1").arg(i) : QString::fromUtf8(name));
        }
        params = names.join(QStringLiteral(", "));
    }
    if (signalIndex)
        *signalIndex = signal.methodIndex();
    return true;
}

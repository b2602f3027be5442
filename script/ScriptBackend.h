#pragma once
// What the script host asks of a script engine, and the registry that finds
// an engine by its class id.
//
// A back end runs script text of one language. The host (CScriptEngine) is
// its site: the back end asks the site for the objects behind named items,
// tells it about state changes and reports every script error to it. All
// calls happen on the user-interface thread; the site outlives the back end's
// use of it (the back end forgets the site in Close).
//
// States follow the engine's life: uninitialised -> InitNew -> initialised
// -> started / connected <-> disconnected -> Close -> closed. Global code and
// scriptlets given before the engine is connected (or started) wait and run
// when it is; given while connected they run at once. Event handlers fire
// only while the engine is connected.

#include "platform/tools/ContCLSID.h"
#include "platform/tools/OleError.h"

#include "platform/types/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QObject;
class QWidget;
struct QMetaObject;

// Line numbers as engines report them.
using ULONG = std::uint32_t;

enum tagSCRIPTSTATE : int {
    SCRIPTSTATE_UNINITIALIZED = 0,
    SCRIPTSTATE_STARTED = 1,
    SCRIPTSTATE_CONNECTED = 2,
    SCRIPTSTATE_DISCONNECTED = 3,
    SCRIPTSTATE_CLOSED = 4,
    SCRIPTSTATE_INITIALIZED = 5,
};

// Flags of a named item.
enum : DWORD {
    SCRIPTITEM_ISVISIBLE = 0x2, // the script reaches the item by its name
    SCRIPTITEM_ISSOURCE = 0x4,  // the item's signals may have event handlers
};

// What the site is asked for about an item.
enum : DWORD {
    SCRIPTINFO_IUNKNOWN = 0x1,  // the object
    SCRIPTINFO_ITYPEINFO = 0x2, // its type information (its meta-object)
};

// The locale the site answers: the system default.
constexpr DWORD LOCALE_SYSTEM_DEFAULT = 0x800;

// The source-context cookie of script text: any value the host chooses, often
// an address, so it is pointer-sized.
using ScriptContext = std::uintptr_t;

// One script error as the engine reports it.
struct ScriptErrorInfo {
    ScriptContext sourceContext = 0;
    // Lines count from the start line the code was given with.
    ULONG sourceLine = 0;
    // 0-based position of the failing character in that line; 0 when the
    // engine does not know it.
    LONG charPos = 0;
    QString description;
    // The text of the failing line.
    QString sourceText;
};

class IScriptSite {
public:
    virtual ~IScriptSite() = default;
    virtual DWORD GetLCID() = 0;
    // S_OK with the object and/or type information the mask asks for;
    // TYPE_E_ELEMENTNOTFOUND for a name that is no item.
    virtual HRESULT GetItemInfo(const QString& name, DWORD mask, QObject** object, const QMetaObject** typeInfo) = 0;
    virtual void OnStateChange(tagSCRIPTSTATE state) = 0;
    virtual void OnScriptError(const ScriptErrorInfo& error) = 0;
    // The window the engine may use as parent of its own windows; null: none.
    virtual QWidget* GetWindow() = 0;
    // Asked now and then while script code runs (never from inside itself):
    // the host may dispatch its events here, so its windows repaint and the
    // user can ask for a stop. S_OK goes on; S_FALSE stops the run as
    // Interrupt does.
    virtual HRESULT QueryContinue() { return S_OK; }
};

class IScriptBackend {
public:
    virtual ~IScriptBackend() = default;
    // Gives the engine its site; null forgets it.
    virtual HRESULT SetScriptSite(IScriptSite* site) = 0;
    // True while the engine holds a site (false once closed).
    virtual bool HasScriptSite() const = 0;
    // Initialises the engine: state initialised.
    virtual HRESULT InitNew() = 0;
    // Makes the site's item of that name known to scripts (flags above).
    virtual HRESULT AddNamedItem(const QString& name, DWORD flags) = 0;
    // Global code; its lines count from startLine. A script error is
    // reported to the site and answered with SCRIPT_E_REPORTED.
    virtual HRESULT ParseScriptText(const QString& code, ScriptContext sourceContext, ULONG startLine) = 0;
    // An event handler: code run on the item's signal of the event name. The
    // event name may carry the handler's parameter list ("Changed(a, b)");
    // without one the signal's own parameter names are used.
    virtual HRESULT AddScriptlet(const QString& defaultName, const QString& code, const QString& itemName,
                                 const QString& eventName, ScriptContext sourceContext, ULONG startLine) = 0;
    virtual HRESULT SetScriptState(tagSCRIPTSTATE state) = 0;
    virtual HRESULT GetScriptState(tagSCRIPTSTATE& state) const = 0;
    // Ends the engine: its scripts stop, the site hears SCRIPTSTATE_CLOSED and
    // is forgotten. The items' objects stay the host's.
    virtual HRESULT Close() = 0;
    // Asks running script code to stop as soon as it can (from any thread).
    virtual void Interrupt() = 0;
};

// Class ids of the engines the host knows by name ("VBScript", "JScript
// Language").
extern const char* const kVBScriptClsid;
extern const char* const kJScriptClsid;

using ScriptBackendFactory = std::function<std::unique_ptr<IScriptBackend>()>;

// Makes engines of the class id known to the host; a later registration
// of the same id replaces the earlier one, an empty factory removes it.
void RegisterScriptBackend(const CContCLSID& clsid, ScriptBackendFactory factory);

// A new engine of the class id; null with REGDB_E_CLASSNOTREG in *result
// when no engine is registered for it.
std::unique_ptr<IScriptBackend> CreateScriptBackend(const CContCLSID& clsid, HRESULT* result);

// Registers a factory when the library that defines it is loaded.
class CScriptBackendRegistrar {
public:
    CScriptBackendRegistrar(const CContCLSID& clsid, ScriptBackendFactory factory);
};

// Objects scripts may create by name (CreateObject): the host registers a
// factory per name ("Excel.Application"); the factory's object belongs to
// the engine that asked for it. Names compare without regard to case; an
// empty factory removes the name.
using ScriptObjectFactory = std::function<QObject*()>;
void RegisterScriptObject(const QString& progId, ScriptObjectFactory factory);
// A new object of the name, or null when none is registered.
QObject* CreateScriptObject(const QString& progId);

// The signal an event handler answers and the handler's parameter list:
// "Changed(a, b)" gives the signal "Changed" and "a, b"; without a list the
// signal's own parameter names are used ("argN" where it has none). False
// when the object has no signal of that name (compared without case when
// ignoreCase).
bool ResolveEventSignal(const QObject* object, const QString& eventName, bool ignoreCase, QString& signalName,
                        QString& params, int* signalIndex = nullptr);

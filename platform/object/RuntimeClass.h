#pragma once
// Runtime classes: the name, schema, base and factory of a class derived from
// CObject, and the program-wide registry that finds a class by its name, so
// stored documents and archives can create the objects they name.
//
// Registration: every IMPLEMENT_DYNAMIC / IMPLEMENT_DYNCREATE /
// IMPLEMENT_SERIAL line (platform/object/Object.h) defines a static
// registrar in its translation unit; the registry itself is a function-local
// static, so the order in which translation units are initialised does not
// matter. The runtime class records are constant-initialised and can be used
// at any time.
//
// Libraries: the project's libraries are shared, so every class of a loaded
// library registers when the library is loaded, and there is one registry
// for the whole process however many libraries link this layer. A library
// unloaded at run time takes its classes out of the registry again.
//
// Do not look classes up by name during static initialisation: a class whose
// translation unit has not been initialised yet is not registered.

#include "platform/types/WinTypes.h"

#include <memory>

class CObject;
class QString;

// Marks a schema as versionable: an archive then accepts stored records of
// other schema numbers and hands the stored number to Serialize.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of classes that cannot be stored in an archive.
constexpr UINT NON_SERIAL_SCHEMA = 0xFFFFu;

struct CRuntimeClass {
    const char* m_lpszClassName = nullptr;
    int m_nObjectSize = 0;
    // Schema number, with VERSIONABLE_SCHEMA where set; NON_SERIAL_SCHEMA
    // for classes declared dynamic or dyncreate only.
    UINT m_wSchema = NON_SERIAL_SCHEMA;
    // Creates a default-built object; null for classes that cannot be
    // created by name (abstract or DECLARE_DYNAMIC only).
    CObject* (*m_pfnCreateObject)() = nullptr;
    const CRuntimeClass* m_pBaseClass = nullptr;

    // A new object of this class, owned by the caller; null when the class
    // cannot be created by name.
    std::unique_ptr<CObject> CreateObject() const;
    // True when this class is base or this class itself, or derives from it.
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The schema number without the versionable flag.
    UINT SchemaNumber() const { return m_wSchema & ~VERSIONABLE_SCHEMA; }
    bool IsVersionable() const { return (m_wSchema & VERSIONABLE_SCHEMA) != 0; }

    // The registered class of that exact name (case-sensitive), or null.
    static const CRuntimeClass* FromName(const char* className);
    static const CRuntimeClass* FromName(const QString& className);
    // A new object of the registered class of that name, or null when no
    // class of that name is registered or it cannot be created by name.
    static std::unique_ptr<CObject> CreateObjectByName(const QString& className);
};

// Enters a runtime class into the registry for as long as it lives. One is
// defined by every IMPLEMENT_ line; a library unloaded at run time takes its
// classes out of the registry again. When two classes of the same name are
// registered (a copy of the same source in two libraries), lookups find the
// one registered first.
class CRuntimeClassRegistrar {
public:
    explicit CRuntimeClassRegistrar(const CRuntimeClass* runtimeClass);
    ~CRuntimeClassRegistrar();
    CRuntimeClassRegistrar(const CRuntimeClassRegistrar&) = delete;
    CRuntimeClassRegistrar& operator=(const CRuntimeClassRegistrar&) = delete;

private:
    const CRuntimeClass* m_class;
};

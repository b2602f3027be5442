#pragma once
// CObject: the base of every class that has a runtime class, that archives
// store or that is created by name.
//
// A class joins with one line in its header and one in its source:
//
//   class CDataArray : public CData {
//       DECLARE_SERIAL(CDataArray)
//   ...
//   IMPLEMENT_SERIAL(CDataArray, CData, VERSIONABLE_SCHEMA | 6)
//
// DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC: runtime class for kind-of checks only
//   (abstract classes; cannot be created by name).
// DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE: also created by name through a
//   public or protected default constructor.
// DECLARE_SERIAL / IMPLEMENT_SERIAL: also stored in archives with the given
//   schema number (or VERSIONABLE_SCHEMA | number).
// The base named in an IMPLEMENT_ line must itself have a runtime class.
// Where the base cannot be named in a macro (a template instance), the
// IMPLEMENT_*_BASE forms take the base's runtime class pointer instead.
// Every IMPLEMENT_ line registers its class by name; see RuntimeClass.h for
// what that means for classes in static libraries.

#include "platform/object/RuntimeClass.h"

class CArchive;

class CObject {
public:
    virtual ~CObject() = default;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    // Writes or reads the object's own data; CObject has none.
    virtual void Serialize(CArchive& ar);

    // True when the object's class is cls or derives from it.
    bool IsKindOf(const CRuntimeClass* cls) const;
    bool IsSerializable() const;

    static const CRuntimeClass classCObject;
    static const CRuntimeClass* GetThisClass() { return &classCObject; }

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                                                                \
public:                                                                                                            \
    static const CRuntimeClass class##class_name;                                                                  \
    static const CRuntimeClass* GetThisClass() { return &class##class_name; }                                      \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name)                                                                              \
    DECLARE_DYNAMIC(class_name)                                                                                    \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

// The common part of the IMPLEMENT_ lines: the constant runtime class record,
// the virtual accessor and the registrar of the class.
#define IMPLEMENT_RUNTIMECLASS_BASE(class_name, base_class_ptr, schema, pfnNew)                                   \
    constinit const CRuntimeClass class_name::class##class_name{#class_name, int(sizeof(class_name)), (schema),    \
                                                                 (pfnNew), (base_class_ptr)};                     \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return &class_name::class##class_name; }          \
    namespace {                                                                                                    \
    const CRuntimeClassRegistrar torvexRegistrar_##class_name(&class_name::class##class_name);                    \
    }

#define IMPLEMENT_DYNAMIC_BASE(class_name, base_class_ptr)                                                         \
    IMPLEMENT_RUNTIMECLASS_BASE(class_name, base_class_ptr, NON_SERIAL_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE_BASE(class_name, base_class_ptr)                                                       \
    CObject* class_name::CreateObject() { return new class_name; }                                                 \
    IMPLEMENT_RUNTIMECLASS_BASE(class_name, base_class_ptr, NON_SERIAL_SCHEMA, &class_name::CreateObject)

#define IMPLEMENT_SERIAL_BASE(class_name, base_class_ptr, schema)                                                  \
    CObject* class_name::CreateObject() { return new class_name; }                                                 \
    IMPLEMENT_RUNTIMECLASS_BASE(class_name, base_class_ptr, (schema), &class_name::CreateObject)

#define IMPLEMENT_DYNAMIC(class_name, base_class_name)                                                             \
    IMPLEMENT_DYNAMIC_BASE(class_name, RUNTIME_CLASS(base_class_name))
#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                                                           \
    IMPLEMENT_DYNCREATE_BASE(class_name, RUNTIME_CLASS(base_class_name))
#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                                                      \
    IMPLEMENT_SERIAL_BASE(class_name, RUNTIME_CLASS(base_class_name), schema)

/*
 * Checks the class records behind run-time type information: their contents, the chain of base
 * classes, lookup by name and creation by name. The classes come from a separate test file, whose
 * macros define the records. Records are compared by address, so a class is expected to have
 * exactly one. The last test adds records for a limited scope and leaves the registry as it found
 * it.
 */
#include "platform/object/Object.h"
#include "tests/platform/object/ObjectTestClasses.h"

#include <QString>

#include <gtest/gtest.h>

TEST(RuntimeClass, RecordsAndKindOf)
{
    const CRuntimeClass* circle = RUNTIME_CLASS(CTestCircle);
    EXPECT_STREQ(circle->m_lpszClassName, "CTestCircle");
    EXPECT_EQ(circle->m_nObjectSize, int(sizeof(CTestCircle)));
    // The schema word holds the number 2 together with the versionable flag; SchemaNumber() gives
    // back the number without the flag.
    EXPECT_EQ(circle->m_wSchema, VERSIONABLE_SCHEMA | 2);
    EXPECT_EQ(circle->SchemaNumber(), 2u);
    EXPECT_TRUE(circle->IsVersionable());
    EXPECT_EQ(circle->m_pBaseClass, RUNTIME_CLASS(CTestShape));
    EXPECT_EQ(RUNTIME_CLASS(CTestShape)->m_pBaseClass, RUNTIME_CLASS(CObject));
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CTestSquare)->m_wSchema, NON_SERIAL_SCHEMA);
    EXPECT_EQ(CTestCircle::GetThisClass(), circle);

    CTestCircle c;
    // Asking through a reference to the base shows that the record belongs to the object's real
    // class, not to the declared type.
    const CObject& asObject = c;
    EXPECT_EQ(asObject.GetRuntimeClass(), circle);
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CTestCircle)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CTestShape)));
    EXPECT_TRUE(c.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(c.IsKindOf(RUNTIME_CLASS(CTestSquare)));
    // Derivation runs one way only: a circle is a shape, but the shape class does not derive from
    // the circle.
    EXPECT_FALSE(RUNTIME_CLASS(CTestShape)->IsDerivedFrom(RUNTIME_CLASS(CTestCircle)));
    EXPECT_TRUE(c.IsSerializable());
    EXPECT_FALSE(CTestSquare().IsSerializable());

    // A class whose base is a template instance names its base by pointer.
    CTestIntList list;
    EXPECT_TRUE(list.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_EQ(RUNTIME_CLASS(CTestIntList)->m_wSchema, 1u);
}

TEST(RuntimeClass, CreatesByName)
{
    struct Case {
        const char* name;
        bool found;
        bool creatable;
    };
    const Case cases[] = {
        {"CTestCircle", true, true},
        {"CTestSquare", true, true},
        {"CTestIntList", true, true},
        {"CTestByNameOnly", true, true}, // registered from a file the test never refers to
        {"CTestShape", true, false},     // abstract: kind-of checks only
        {"CObject", true, false},
        {"ctestcircle", false, false}, // names compare with case
        {"CTestCircl", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CRuntimeClass* cls = CRuntimeClass::FromName(c.name);
        EXPECT_EQ(cls != nullptr, c.found);
        // Both overloads must give the same result, which includes null for unknown names.
        EXPECT_EQ(CRuntimeClass::FromName(QString::fromLatin1(c.name)), cls);
        std::unique_ptr<CObject> object = CRuntimeClass::CreateObjectByName(QString::fromLatin1(c.name));
        // Being found is not enough: CTestShape and CObject have records but cannot be created, so
        // the result is null for them just as for an unknown name.
        EXPECT_EQ(object != nullptr, c.creatable);
        if (object) {
            EXPECT_EQ(object->GetRuntimeClass(), cls);
        }
    }
    auto square = CRuntimeClass::CreateObjectByName(QStringLiteral("CTestSquare"));
    ASSERT_TRUE(square);
    // Corners() belongs to CTestShape, hence the cast from the CObject pointer; the preceding
    // check guards against null.
    EXPECT_EQ(static_cast<CTestShape*>(square.get())->Corners(), 4);
}

TEST(RuntimeClass, RegistrarAddsAndRemovesFirstOfSameNameWins)
{
    // The two records share a name and differ in size, 1 and 2, but the checks tell them apart by
    // address. Being static, they outlive the registrars that refer to them.
    static constexpr CRuntimeClass first{"CTransient", 1, 1, nullptr, RUNTIME_CLASS(CObject)};
    static constexpr CRuntimeClass second{"CTransient", 2, 1, nullptr, RUNTIME_CLASS(CObject)};
    EXPECT_EQ(CRuntimeClass::FromName("CTransient"), nullptr);
    {
        // As a library loaded and unloaded at run time would.
        CRuntimeClassRegistrar a(&first);
        {
            // The later registrar does not displace the earlier one, and its removal at the end of
            // this block must leave the first record in place.
            CRuntimeClassRegistrar b(&second);
            EXPECT_EQ(CRuntimeClass::FromName("CTransient"), &first);
        }
        EXPECT_EQ(CRuntimeClass::FromName("CTransient"), &first);
    }
    EXPECT_EQ(CRuntimeClass::FromName("CTransient"), nullptr);
    {
        CRuntimeClassRegistrar b(&second);
        // With the first registrar gone, the same second record is found, so it was the order of
        // registration that hid it before.
        EXPECT_EQ(CRuntimeClass::FromName("CTransient"), &second);
    }
    // Adding and removing the temporary records must not disturb the classes registered at program
    // start.
    EXPECT_EQ(CRuntimeClass::FromName("CTestCircle"), RUNTIME_CLASS(CTestCircle));
}

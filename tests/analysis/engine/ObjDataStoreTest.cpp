// Storing measured objects through the XML archive: the element order of a
// stored object, a mixed object list read back by element name, and the
// classes that keep values after their base element.
#include "analysis/engine/AOIStat.h"
#include "analysis/engine/Defect.h"
#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/ObjCluster.h"
#include "analysis/engine/ObjDataII.h"
#include "analysis/engine/SkelData.h"
#include "platform/xml/ArrayXML.h"
#include "platform/xml/XMLArchive.h"

#include <QBuffer>
#include <QDomDocument>

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

// The object written inside a root element "Root" under "Item".
QByteArray StoreItem(CObject& object)
{
    // The archive writes through the buffer into these bytes, so they are declared first: locals
    // are destroyed in reverse order, and the archive goes before the buffer and the buffer before
    // the bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::store, &buffer);
    if (CXMLArchiveNode* root = ar.GetNode(QStringLiteral("Root"))) {
        root->DataNodeObject(QStringLiteral("Item"), &object);
        root->Close();
    }
    // Closing ends the writing before the return value is formed; the archive would otherwise
    // still be open at that point.
    ar.Close();
    return bytes;
}

// Reads "Item" under "Root" into an object the caller has already built. The bytes come by value
// because QBuffer takes a non-const pointer, which also lets a caller pass the result of StoreItem
// directly. Without a root node the object keeps its values, and the caller's comparisons fail.
void LoadItem(QByteArray bytes, CObject& object)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::load, &buffer);
    if (CXMLArchiveNode* root = ar.GetNode(QStringLiteral("Root"))) {
        root->DataNodeObject(QStringLiteral("Item"), &object);
        root->Close();
    }
}

// Lists the direct children only, in document order. What lies inside a nested element such as
// "CBaseObj" needs a second call on that element.
QStringList ChildNames(const QDomElement& e)
{
    QStringList names;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        names << c.tagName();
    return names;
}

} // namespace

// Looks at the stored text first and reads it back afterwards, so a change of element names or
// order fails even when storing and loading still agree with each other.
TEST(ObjDataStore, ObjDataElementHoldsItsValuesInOrderAndReadsBack)
{
    CObjData o;
    o.m_Rect = CRect(1, 2, 30, 40);
    o.m_ptCentroid = CPoint(15, 21);
    o.m_Index = 7;
    o.m_lArea = 321;
    o.m_FF = 0.5f;
    o.m_MeanColor = 0x00102030;
    o.m_bHitBoundary = TRUE;
    o.m_dClass = 3;
    o.m_strClassName = QStringLiteral("Cells");
    o.m_Type = 0x1F;
    const QByteArray bytes = StoreItem(o);

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(bytes));
    const QDomElement element = doc.documentElement().firstChildElement("Item").firstChildElement("CObjData");
    ASSERT_FALSE(element.isNull()) << bytes.toStdString();
    // Comparing whole lists catches a missing, an added and a swapped element alike. The rectangle
    // goes out as left, right, top, bottom, unlike the constructor's left, top, right, bottom, and
    // the base element follows the object's own values.
    EXPECT_EQ(ChildNames(element),
              QStringList({"m_Rect.left", "m_Rect.right", "m_Rect.top", "m_Rect.bottom", "m_ptCentroid.x",
                           "m_ptCentroid.y", "m_Index", "m_lArea", "m_FF", "m_MeanColor", "m_bHitBoundary", "m_dClass",
                           "CBaseObj"}));
    // The class number appears here a second time, after its copy in the outer element; the class
    // name is stored only in this inner element.
    EXPECT_EQ(ChildNames(element.firstChildElement("CBaseObj")),
              QStringList({"m_ID", "m_Type", "m_dClass", "m_strClassName", "m_ClassColor"}));

    CObjData back;
    LoadItem(bytes, back);
    EXPECT_EQ(back.m_Rect, o.m_Rect);
    EXPECT_EQ(back.m_ptCentroid, o.m_ptCentroid);
    EXPECT_EQ(back.m_Index, 7);
    EXPECT_EQ(back.m_lArea, 321);
    // One half has an exact binary form, so an exact comparison is enough.
    EXPECT_EQ(back.m_FF, 0.5f);
    EXPECT_EQ(back.m_MeanColor, 0x00102030u);
    EXPECT_TRUE(back.m_bHitBoundary);
    EXPECT_EQ(back.m_dClass, 3);
    EXPECT_EQ(back.m_strClassName, QStringLiteral("Cells"));
    EXPECT_EQ(back.m_Type, 0x1Fu);
    // Not stored: keeps the constructed value.
    EXPECT_EQ(back.m_dHomogeneity, 1.0);
}

// Eleven objects go in and nine come back. Those with masks 0x4 and 0x5, the CSkelData and the
// CDefect, are absent, and the cluster returns as a plain CObjData. Six others return as CBaseObj,
// with only m_ID left to tell their kind.
TEST(ObjDataStore, MixedListReadsBackByElementName)
{
    CArrayXML<CBaseObj*> list;
    // The mask is different for each object and so identifies it after reading, when its type may
    // have changed. Class number and name are the same for all of them.
    auto add = [&](CBaseObj* o, DWORD mask) {
        o->m_Type = mask;
        o->m_dClass = 2;
        o->m_strClassName = QStringLiteral("C2");
        list.Add(o);
    };
    add(new CObjData, 0x1);
    auto* cluster = new CObjCluster;
    // The cluster gets a member so that the member count of 0 after reading shows that it was
    // dropped.
    cluster->AddMember(new CObjData);
    add(cluster, 0x2);
    auto* withMembers = new CObjDataII;
    withMembers->m_lArea = 100;
    auto* member = new CObjData;
    member->m_lArea = 10;
    withMembers->AddMember(member);
    add(withMembers, 0x3);
    add(new CSkelData, 0x4);
    add(new CDefect, 0x5);
    add(new CKonturSegment, 0x6);
    add(new CEllipsenObj, 0x7);
    add(new CCurvatureObj, 0x8);
    add(new CEdgeObj, 0x9);
    add(new CAOIStat, 0xA);
    add(new CFrequencyData, 0xB);
    const QByteArray bytes = StoreItem(list);

    CArrayXML<CBaseObj*> back;
    LoadItem(bytes, back);
    // One row for each object expected back, in the order of storing. Because two objects drop
    // out, row 3 already holds mask 0x6.
    struct Expected {
        const std::type_info& type;
        WORD kind;
        DWORD mask;
    } expected[] = {
        {typeid(CObjData), 5, 0x1},  {typeid(CObjData), 5, 0x2},  {typeid(CObjDataII), 5, 0x3},
        {typeid(CBaseObj), 12, 0x6}, {typeid(CBaseObj), 13, 0x7}, {typeid(CBaseObj), 14, 0x8},
        {typeid(CBaseObj), 15, 0x9}, {typeid(CBaseObj), 2, 0xA},  {typeid(CBaseObj), 10, 0xB},
    };
    // This has to stop the test on a mismatch, since the loop below runs to the size of the list
    // read and uses the same index for the expected rows.
    ASSERT_EQ(back.GetSize(), int(std::size(expected))) << bytes.toStdString();
    for (int i = 0; i < back.GetSize(); ++i) {
        SCOPED_TRACE(i);
        CBaseObj* o = back[i];
        // typeid of the dereferenced pointer gives the exact dynamic type, so an object of a
        // derived class does not pass for its base.
        EXPECT_EQ(typeid(*o), expected[i].type);
        EXPECT_EQ(o->m_ID, expected[i].kind);
        EXPECT_EQ(o->m_Type, expected[i].mask);
        EXPECT_EQ(o->m_dClass, 2);
        EXPECT_EQ(o->m_strClassName, QStringLiteral("C2"));
    }
    // Members are never stored.
    EXPECT_EQ(static_cast<CObjDataII*>(back[2])->GetMemberTotal(), 0);
    EXPECT_EQ(static_cast<CObjData*>(back[1])->GetMemberCount(), 0);
}

// Here the object itself is the item and is read into an object of its own class, so the values
// beyond the base part survive. The same two classes come back from the mixed list as bare
// CBaseObj. The fractions used, such as 0.25 and 0.625, are exact in binary and can be compared
// with EXPECT_EQ.
TEST(ObjDataStore, SegmentAndRegionStatisticKeepTheirValuesOutsideAList)
{
    CKonturSegment segment;
    segment.m_nType = 1;
    segment.m_dStartAngle = 0.25;
    segment.m_dEndAngle = 1.5;
    segment.m_dRefAngle = 0.75;
    segment.m_dOpenAngle = 2.0;
    for (const CPoint& p : {CPoint(3, 4), CPoint(5, 6), CPoint(7, 9)})
        segment.m_Points.Add(p);
    segment.m_dClass = 4;
    CKonturSegment segmentBack;
    LoadItem(StoreItem(segment), segmentBack);
    EXPECT_EQ(segmentBack.m_nType, 1);
    EXPECT_EQ(segmentBack.m_dStartAngle, 0.25);
    EXPECT_EQ(segmentBack.m_dEndAngle, 1.5);
    EXPECT_EQ(segmentBack.m_dRefAngle, 0.75);
    EXPECT_EQ(segmentBack.m_dOpenAngle, 2.0);
    // Compares the points as a whole, so their number and order count as well as their
    // coordinates.
    EXPECT_EQ(segmentBack.m_Points.Points(), segment.m_Points.Points());
    EXPECT_EQ(segmentBack.m_dClass, 4);

    CAOIStat stat;
    stat.m_nPixelCount = 1234;
    stat.m_Color1 = 0x010203;
    stat.m_Color2 = 0x040506;
    stat.m_dHomogeneity = 0.625;
    CAOIStat statBack;
    LoadItem(StoreItem(stat), statBack);
    EXPECT_EQ(statBack.m_nPixelCount, 1234);
    EXPECT_EQ(statBack.m_Color1, 0x010203u);
    EXPECT_EQ(statBack.m_Color2, 0x040506u);
    EXPECT_EQ(statBack.m_dHomogeneity, 0.625);
    // The test never sets this value; it is the same kind number 2 that the mixed list expects for
    // a CAOIStat.
    EXPECT_EQ(statBack.m_ID, 2);
}

// Containers, objects created by element name and collections of the XML
// archive.
#include "platform/xml/ArrayObjectsXML.h"
#include "platform/xml/ArrayXML.h"
#include "platform/xml/XMLArchive.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A small object that stores itself as one element named after its class. Serialize handles the
// element and leaves the content to the virtual SerializeValues, so a derived class adds its
// fields without opening a second element.
class CXmlTestItem : public CObject {
    DECLARE_SERIAL(CXmlTestItem)
public:
    CXmlTestItem() = default;
    CXmlTestItem(int n, const QString& s) : m_n(n), m_s(s) {}
    void Serialize(CArchive& ar) override
    {
        CXMLArchive* xml = CXMLArchive::FromArchive(ar);
        // The runtime class, not this one, names the element: an object of the derived class is
        // stored as CXmlTestItemEx, which lets a collection create the right class on loading.
        // Without an XML archive or without the element, the object stays as it is.
        CXMLArchiveNode* node = xml ? xml->GetNode(GetRuntimeClass()) : nullptr;
        if (!node)
            return;
        SerializeValues(*node);
        // Each node obtained has to be closed again, or what follows would end up inside this
        // element.
        node->Close();
    }
    virtual void SerializeValues(CXMLArchiveNode& node)
    {
        node.DataNodeInt(QStringLiteral("N"), m_n);
        node.DataNodeString(QStringLiteral("S"), m_s);
    }
    int m_n = 0;
    QString m_s;
};
// Registers the class under its name. Creating an object from an element name depends on it.
IMPLEMENT_SERIAL(CXmlTestItem, CObject, 1)

class CXmlTestItemEx : public CXmlTestItem {
    DECLARE_SERIAL(CXmlTestItemEx)
public:
    void SerializeValues(CXMLArchiveNode& node) override
    {
        // The base fields come first and go into the same element, giving the order N, S, X.
        CXmlTestItem::SerializeValues(node);
        node.DataNodeDouble(QStringLiteral("X"), m_x);
    }
    double m_x = 0;
};
IMPLEMENT_SERIAL(CXmlTestItemEx, CXmlTestItem, 1)

// Registered, but of another kind than the items.
class CXmlTestOther : public CObject {
    DECLARE_SERIAL(CXmlTestOther)
};
// Registered on purpose, so that it can be created by name; collections must turn it away because
// of its kind, not because it is unknown.
IMPLEMENT_SERIAL(CXmlTestOther, CObject, 1)

// Everything a container can hold, written and read under one root.
struct Containers {
    QStringList strings;
    QMap<QString, int> map;
    std::vector<int> ints;
    int buffer[3] = {0, 0, 0};
    CXmlTestItem object;
    CArrayObjectsXML<CXmlTestItem> values;
    // Holds pointers, so entries may be of derived classes; the array of values above holds plain
    // CXmlTestItem objects.
    CArrayXML<CXmlTestItem*> owned;

    // One routine for both directions: the archive decides whether the members are written or
    // read. A missing root leaves them all unchanged.
    void Serialize(CArchive& ar)
    {
        CXMLArchive* xml = CXMLArchive::FromArchive(ar);
        CXMLArchiveNode* root = xml->GetNode(QStringLiteral("Root"));
        if (!root)
            return;
        root->DataNodeStringArray(QStringLiteral("Strings"), strings);
        root->DataNodeStringIntMap(QStringLiteral("Map"), map);
        root->DataNodeIntArray(QStringLiteral("Ints"), ints);
        // The length is passed along, as a bare array does not carry it.
        root->DataNodeIntBuffer(QStringLiteral("Buffer"), buffer, 3);
        root->DataNodeObject(QStringLiteral("Object"), &object);
        root->DataNodeObject(QStringLiteral("Values"), &values);
        root->DataNodeObject(QStringLiteral("Owned"), &owned);
        root->Close();
    }
};

QByteArray Store(Containers& c)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::store, &buffer);
    c.Serialize(ar);
    // The document reaches the buffer here, so this must come before the bytes are returned.
    ar.Close();
    return bytes;
}

void Load(QByteArray bytes, Containers& c)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::load, &buffer);
    c.Serialize(ar);
}

} // namespace

TEST(XMLContainers, EveryContainerSurvivesARoundTrip)
{
    Containers out;
    // Covers a plain text, one with a trailing blank that needs the marker, and a null string,
    // which comes back as an empty one; QString treats the two as equal.
    out.strings = {QStringLiteral("one"), QStringLiteral("two "), QString()};
    out.map = {{QStringLiteral("A"), 1}, {QStringLiteral("B"), 0}};
    out.ints = {5, -6, 7};
    out.buffer[0] = 1;
    out.buffer[1] = 2;
    out.buffer[2] = 3;
    out.object = CXmlTestItem(9, QStringLiteral("obj"));
    out.values.Add(CXmlTestItem(1, QStringLiteral("v1")));
    out.values.Add(CXmlTestItem(2, QStringLiteral("v2")));
    out.owned.Add(new CXmlTestItem(3, QStringLiteral("o1")));
    // An object of the derived class among base pointers. Its double is lost unless the element
    // name leads back to the right class.
    auto* ex = new CXmlTestItemEx;
    ex->m_n = 4;
    ex->m_x = 0.25;
    out.owned.Add(ex);
    const QByteArray bytes = Store(out);
    // Pins the layout of the simple containers. Strings and ints are elements named after their
    // type, and a map is a flat run of key and value pairs, in key order because QMap is sorted.
    EXPECT_TRUE(bytes.startsWith("<Root><Strings><CString>one</CString><CString>two _TRSP#@</CString><CString/>"
                                 "</Strings><Map><key>A</key><value>1</value><key>B</key><value>0</value></Map>"
                                 "<Ints><int>5</int><int>-6</int><int>7</int></Ints>"))
        << bytes.toStdString();

    Containers in;
    // The target is filled beforehand to show that loading replaces the contents. If it appended,
    // the stale entries would make the comparisons and sizes below fail.
    in.strings = {QStringLiteral("stale")};
    in.map = {{QStringLiteral("stale"), 9}};
    in.ints = {99};
    in.owned.Add(new CXmlTestItem(99, QStringLiteral("stale")));
    Load(bytes, in);
    EXPECT_EQ(in.strings, out.strings);
    EXPECT_EQ(in.map, out.map);
    EXPECT_EQ(in.ints, out.ints);
    EXPECT_EQ(in.buffer[0], 1);
    EXPECT_EQ(in.buffer[2], 3);
    EXPECT_EQ(in.object.m_n, 9);
    EXPECT_EQ(in.object.m_s, QStringLiteral("obj"));
    ASSERT_EQ(in.values.GetSize(), 2);
    EXPECT_EQ(in.values[1].m_n, 2);
    EXPECT_EQ(in.values[1].m_s, QStringLiteral("v2"));
    ASSERT_EQ(in.owned.GetSize(), 2);
    EXPECT_EQ(in.owned[0]->m_s, QStringLiteral("o1"));
    // dynamic_cast gives null if the entry was created as the base class, which a check of m_n
    // alone would not reveal.
    auto* readEx = dynamic_cast<CXmlTestItemEx*>(in.owned[1]);
    ASSERT_NE(readEx, nullptr); // created by its element name as the derived class
    EXPECT_EQ(readEx->m_n, 4);
    EXPECT_EQ(readEx->m_x, 0.25);
}

TEST(XMLContainers, CreatesObjectsByElementName)
{
    // The caller receives a new object and has to delete it, which the unique_ptr does here.
    std::unique_ptr<CObject> item(CXMLArchive::CreateObjectByName(QStringLiteral("CXmlTestItemEx")));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsKindOf(RUNTIME_CLASS(CXmlTestItem)));
    EXPECT_EQ(item->GetRuntimeClass(), RUNTIME_CLASS(CXmlTestItemEx));
    // "#comment" is the node name the DOM gives to comments. Names that lead to no object yield
    // null rather than an exception, so a collection can simply pass over them.
    EXPECT_EQ(CXMLArchive::CreateObjectByName(QStringLiteral("#comment")), nullptr);
    EXPECT_EQ(CXMLArchive::CreateObjectByName(QStringLiteral("CNoSuchClass")), nullptr);
    EXPECT_EQ(CXMLArchive::CreateObjectByName(QStringLiteral("CObject")), nullptr); // cannot be created
}

TEST(XMLContainers, CollectionsSkipCommentsAndObjectsOfAnotherKind)
{
    // A comment, an unknown element and an object of another class between
    // the items: each yields no entry and the items after it still read in
    // order.
    const QByteArray file =
        "<Root><Strings><CString>a</CString><!--note--><CString>b</CString></Strings>"
        "<Map><key>K</key><!--note--><value>3</value></Map>"
        "<Values><CXmlTestItem><N>1</N></CXmlTestItem><!--note--><CUnknown><N>8</N></CUnknown>"
        "<CXmlTestOther/><CXmlTestItem><N>2</N></CXmlTestItem></Values>"
        "<Owned><!--note--><CXmlTestOther/><CXmlTestItem><N>5</N></CXmlTestItem></Owned></Root>";
    Containers in;
    Load(file, in);
    EXPECT_EQ(in.strings, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(in.map, (QMap<QString, int>{{QStringLiteral("K"), 3}}));
    // Counts the two real items: skipped elements leave no default or null entries behind, so the
    // indexes stay without gaps.
    ASSERT_EQ(in.values.GetSize(), 2);
    EXPECT_EQ(in.values[0].m_n, 1);
    EXPECT_EQ(in.values[1].m_n, 2);
    ASSERT_EQ(in.owned.GetSize(), 1);
    EXPECT_EQ(in.owned[0]->m_n, 5);
}

TEST(XMLContainers, AbsentContainersAndAShortBufferKeepWhatTheyHeld)
{
    Containers in;
    in.strings = {QStringLiteral("keep")};
    in.buffer[0] = 10;
    in.buffer[1] = 20;
    in.buffer[2] = 30;
    // The file has one int for a buffer of three: the first value is overwritten and the other two
    // keep 20 and 30. The list has no element at all, so it is not emptied, unlike a list that is
    // present and gets replaced.
    Load("<Root><Buffer><int>1</int></Buffer></Root>", in);
    EXPECT_EQ(in.strings, QStringList{QStringLiteral("keep")});
    EXPECT_EQ(in.buffer[0], 1);
    EXPECT_EQ(in.buffer[1], 20);
    EXPECT_EQ(in.buffer[2], 30);
}

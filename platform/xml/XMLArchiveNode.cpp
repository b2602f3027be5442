/*
 * Moves single values, lists and nested objects between C++ variables and the child elements of
 * one open DOM element, with the archive's direction choosing between writing and reading. Single
 * values go through a text form and then CreateDataNode or GetDataNode. Container methods open a
 * further node through the archive, which makes it the innermost one, and must close it again
 * before returning. Reading combines two nodes: the search runs below the archive's innermost
 * node, while the position comes from the node the method was called on.
 */
#include "platform/xml/XMLArchiveNode.h"

#include "platform/xml/XMLArchive.h"
#include "platform/xml/XMLValueText.h"
#include "platform/object/Object.h"

CXMLArchiveNode::CXMLArchiveNode(CXMLArchive* archive, const QDomElement& element, const QDomNode& parent)
    : m_element(element), m_parent(parent), m_pArchive(archive)
{
}

CXMLArchiveNode::~CXMLArchiveNode() = default;

bool CXMLArchiveNode::IsStoring() const
{
    return m_pArchive->IsStoring();
}

// An empty text gives an element without a text node, which still counts as an entry when a
// container is read back. A text ending in a blank gets the guard, so "ab " is stored as "ab
// _TRSP#@".
void CXMLArchiveNode::CreateDataNode(const QString& key, const QString& text)
{
    if (m_element.isNull() || !IsStoring())
        return;
    QDomDocument& doc = m_pArchive->GetDocument();
    QDomElement e = doc.createElement(key);
    const QString stored = XmlGuardText(text);
    if (!stored.isEmpty())
        e.appendChild(doc.createTextNode(stored));
    m_element.appendChild(e);
}

// Uses this node's m_nIndex but the innermost node's element, so a container method can open its
// container and step through the entries by changing its own index.
bool CXMLArchiveNode::GetDataNode(const QString& key, QString& text)
{
    if (m_element.isNull() || IsStoring())
        return false;
    CXMLArchiveNode* current = m_pArchive->GetCurrentNode();
    if (!current || current->m_element.isNull())
        return false;
    const QDomNodeList found = current->m_element.elementsByTagName(key);
    if (m_nIndex < 0 || m_nIndex >= found.count())
        return false;
    text = XmlUnguardText(found.at(m_nIndex).toElement().text());
    return true;
}

void CXMLArchiveNode::DataNodeString(const QString& key, QString& value)
{
    if (IsStoring())
        CreateDataNode(key, value);
    else
        GetDataNode(key, value);
}

// The text keeps 15 significant digits, so 0.30000000000000004 is stored as 0.3.
void CXMLArchiveNode::DataNodeDouble(const QString& key, double& value)
{
    QString text;
    if (IsStoring())
        CreateDataNode(key, XmlDoubleText(value));
    else if (GetDataNode(key, text))
        value = XmlTextToDouble(text);
}

// The text has six decimals, so 0.0000001 is stored as 0.000000 and reads back as 0.
void CXMLArchiveNode::DataNodeFloat(const QString& key, float& value)
{
    QString text;
    if (IsStoring())
        CreateDataNode(key, XmlFloatText(value));
    else if (GetDataNode(key, text))
        value = XmlTextToFloat(text);
}

void CXMLArchiveNode::DataNodeWord(const QString& key, WORD& value)
{
    QString text;
    if (IsStoring())
        CreateDataNode(key, XmlIntText(value));
    else if (GetDataNode(key, text))
        value = XmlTextToWord(text);
}

void CXMLArchiveNode::DataNodeInt(const QString& key, int& value)
{
    QString text;
    if (IsStoring())
        CreateDataNode(key, XmlIntText(value));
    else if (GetDataNode(key, text))
        value = XmlTextToInt(text);
}

// Values above INT_MAX are stored as negative numbers: 4294967295 becomes -1 and converts back on
// reading. When the element is missing, v still holds the old value, which is then assigned
// unchanged.
void CXMLArchiveNode::DataNodeDword(const QString& key, DWORD& value)
{
    int v = int(value);
    DataNodeInt(key, v);
    value = DWORD(v);
}

// A text such as "3" sets x and leaves y as it was.
void CXMLArchiveNode::DataNodePoint(const QString& key, CPoint& value)
{
    QString text;
    if (IsStoring())
        CreateDataNode(key, XmlPointText(value.x, value.y));
    else if (GetDataNode(key, text))
        XmlTextToPoint(text, value.x, value.y);
}

void CXMLArchiveNode::DataNodePoint(const QString& key, CSize& value)
{
    QString text;
    if (IsStoring())
        CreateDataNode(key, XmlPointText(value.cx, value.cy));
    else if (GetDataNode(key, text))
        XmlTextToPoint(text, value.cx, value.cy);
}

int CXMLArchiveNode::GetNoChildren()
{
    if (m_element.isNull())
        return 0;
    // Setting the flag also changes how CXMLArchive::GetNode searches: while this node is
    // innermost and its index is in range, it takes the child at that index and ignores the name.
    if (!m_bChildrenCached) {
        m_children = m_element.childNodes();
        m_bChildrenCached = true;
    }
    return m_children.count();
}

QString CXMLArchiveNode::GetChildName(int index)
{
    if (index < 0 || index >= GetNoChildren())
        return {};
    return m_children.at(index).nodeName();
}

// Comments are left out because GetDataNode's index counts only elements of the wanted name;
// counting them would add empty entries at the end.
int CXMLArchiveNode::CountEntries()
{
    const int n = GetNoChildren();
    int entries = 0;
    for (int i = 0; i < n; ++i) {
        if (!m_children.at(i).isComment())
            ++entries;
    }
    return entries;
}

void CXMLArchiveNode::DataNodeStringArray(const QString& key, QStringList& values)
{
    CXMLArchiveNode* container = m_pArchive->GetNode(key);
    if (!container)
        return;
    if (IsStoring()) {
        for (const QString& s : values)
            container->CreateDataNode(QStringLiteral("CString"), s);
    } else {
        values.clear();
        const int n = container->CountEntries();
        for (int i = 0; i < n; ++i) {
            QString s;
            // The index is set on this node, not on the container, because GetDataNode is called
            // on this node.
            m_nIndex = i;
            GetDataNode(QStringLiteral("CString"), s);
            // An entry that isn't found is kept as an empty string, so the list has as many items
            // as CountEntries reported.
            values.append(s);
        }
        // Later single reads through this node use the same index and expect the first match.
        m_nIndex = 0;
    }
    container->Close();
}

void CXMLArchiveNode::DataNodeStringIntMap(const QString& key, QMap<QString, int>& map)
{
    CXMLArchiveNode* container = m_pArchive->GetNode(key);
    if (!container)
        return;
    if (IsStoring()) {
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            container->CreateDataNode(QStringLiteral("key"), it.key());
            container->CreateDataNode(QStringLiteral("value"), XmlIntText(it.value()));
        }
    } else {
        map.clear();
        // Rounds up so that a last key without a value is kept: 5 entries give 3 pairs, the third
        // with value 0. A repeated key keeps the value read last.
        const int pairs = (container->CountEntries() + 1) / 2;
        for (int i = 0; i < pairs; ++i) {
            QString name;
            QString text;
            m_nIndex = i;
            GetDataNode(QStringLiteral("key"), name);
            int value = 0;
            if (GetDataNode(QStringLiteral("value"), text))
                value = XmlTextToInt(text);
            map.insert(name, value);
        }
        m_nIndex = 0;
    }
    container->Close();
}

void CXMLArchiveNode::DataNodeIntArray(const QString& key, std::vector<int>& values)
{
    CXMLArchiveNode* container = m_pArchive->GetNode(key);
    if (!container)
        return;
    if (IsStoring()) {
        for (int v : values)
            container->CreateDataNode(QStringLiteral("int"), XmlIntText(v));
    } else {
        values.clear();
        const int n = container->CountEntries();
        for (int i = 0; i < n; ++i) {
            QString text;
            m_nIndex = i;
            values.push_back(GetDataNode(QStringLiteral("int"), text) ? XmlTextToInt(text) : 0);
        }
        m_nIndex = 0;
    }
    container->Close();
}

// Unlike the vector version, this reads into fixed storage: missing entries leave their slots
// unchanged and surplus ones are ignored.
void CXMLArchiveNode::DataNodeIntBuffer(const QString& key, int* values, int count)
{
    if (!values || count <= 0)
        return;
    CXMLArchiveNode* container = m_pArchive->GetNode(key);
    if (!container)
        return;
    if (IsStoring()) {
        for (int i = 0; i < count; ++i)
            container->CreateDataNode(QStringLiteral("int"), XmlIntText(values[i]));
    } else {
        for (int i = 0; i < count; ++i) {
            QString text;
            m_nIndex = i;
            if (GetDataNode(QStringLiteral("int"), text))
                values[i] = XmlTextToInt(text);
        }
        m_nIndex = 0;
    }
    container->Close();
}

void CXMLArchiveNode::DataNodeObject(const QString& key, CObject* object)
{
    if (!object)
        return;
    CXMLArchiveNode* container = m_pArchive->GetNode(key);
    if (!container)
        return;
    // The container is innermost during this call, so the object's own GetNode works inside it.
    object->Serialize(*m_pArchive);
    container->Close();
}

// An element joins the tree only here, so siblings opened through GetNode appear in the order they
// were closed, and a node popped without its own Close is not written.
void CXMLArchiveNode::Close()
{
    if (IsStoring() && !m_element.isNull() && !m_parent.isNull())
        m_parent.appendChild(m_element);
    // Destroys this object, so no member may be used afterwards.
    m_pArchive->PopNode(this);
}

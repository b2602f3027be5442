#pragma once
// One open element of an XML archive. Values are written as child elements
// named by their key, or read back from them; the archive's direction decides
// which. Reading a value whose element is missing leaves the value as it was,
// so the caller's defaults survive.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QDomElement>
#include <QDomNodeList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <type_traits>
#include <vector>

class CObject;
class CXMLArchive;

class CXMLArchiveNode {
public:
    // element: the element of this node (null when missing); parent: where
    // the element is appended when the node is closed while storing.
    CXMLArchiveNode(CXMLArchive* archive, const QDomElement& element, const QDomNode& parent);
    virtual ~CXMLArchiveNode();
    CXMLArchiveNode(const CXMLArchiveNode&) = delete;
    CXMLArchiveNode& operator=(const CXMLArchiveNode&) = delete;

    // Single values.
    void DataNodeString(const QString& key, QString& value);
    void DataNodeDouble(const QString& key, double& value);
    void DataNodeFloat(const QString& key, float& value);
    void DataNodeWord(const QString& key, WORD& value);
    void DataNodeInt(const QString& key, int& value);
    void DataNodeDword(const QString& key, DWORD& value);
    // Enumerations go through an int, as 32-bit unsigned values do.
    template <class E>
        requires std::is_enum_v<E>
    void DataNodeDword(const QString& key, E& value)
    {
        int v = int(value);
        DataNodeInt(key, v);
        value = E(v);
    }
    void DataNodePoint(const QString& key, CPoint& value);
    void DataNodePoint(const QString& key, CSize& value);

    // Containers: an element named key holding the entries.
    void DataNodeStringArray(const QString& key, QStringList& values);
    void DataNodeStringIntMap(const QString& key, QMap<QString, int>& map);
    void DataNodeIntArray(const QString& key, std::vector<int>& values);
    // Exactly count "int" elements.
    void DataNodeIntBuffer(const QString& key, int* values, int count);
    // An element named key; inside it the object writes or reads its own
    // element through its Serialize.
    void DataNodeObject(const QString& key, CObject* object);

    // Storing: appends a value element with the (guarded) text at once.
    void CreateDataNode(const QString& key, const QString& text);
    // Loading: the text of the value element (guard removed); false, and the
    // text untouched, when there is none. The element is looked for among the
    // descendants of the innermost open element, at this node's index.
    bool GetDataNode(const QString& key, QString& text);

    // Child nodes of the element (comments included); the list is cached by
    // the first call, which a collection reader relies on.
    int GetNoChildren();
    // Node name of a child of the cached list ("#comment" for a comment);
    // empty when there is no such child.
    QString GetChildName(int index);

    // Storing: appends the element to its parent. Then the archive pops and
    // deletes this node: the pointer is gone after the call.
    void Close();

    const QDomElement& GetElement() const { return m_element; }
    int GetIndex() const { return m_nIndex; }
    void SetIndex(int index) { m_nIndex = index; }
    void AdvanceIndex() { ++m_nIndex; }
    bool HasCachedChildren() const { return m_bChildrenCached; }
    CXMLArchive* GetArchive() const { return m_pArchive; }

private:
    bool IsStoring() const;
    // Number of child nodes that hold entries of a value container (all but
    // comments).
    int CountEntries();

    QDomElement m_element;
    QDomNode m_parent;
    CXMLArchive* m_pArchive;
    QDomNodeList m_children;
    bool m_bChildrenCached = false;
    int m_nIndex = 0;
};

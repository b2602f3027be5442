#pragma once
// Collections that an XML archive writes as one element per object, named by
// the object's class, and reads back by creating one object per child element
// from its name. The caller opens the collection's element (for example
// through CXMLArchiveNode::DataNodeObject) and hands the collection to the
// archive; a child whose class is not of the collection's kind (a comment, an
// unknown name, a class of another kind) yields no entry.
//
// CArrayObjectsXML<T>: an array of T values (T a CObject with Serialize and a
// copy assignment); reading keeps a copy of each object read.
// CArrayXML<T*>: an array of T objects it owns (CArrayXML.h).

#include "platform/xml/XMLArchive.h"
#include "platform/object/Object.h"

#include <memory>
#include <vector>

namespace xml_detail {

// Reads every child of the innermost open node: creates an object by the
// child's name and hands it to take (which keeps or drops it). The node's
// index runs over every child, so each object's own GetNode receives its
// child.
template <class Take>
void ReadChildObjects(CXMLArchive& xml, Take take)
{
    CXMLArchiveNode* container = xml.GetCurrentNode();
    if (!container)
        return;
    const int n = container->GetNoChildren();
    for (int i = 0; i < n; ++i) {
        container->SetIndex(i);
        std::unique_ptr<CObject> object(CXMLArchive::CreateObjectByName(container->GetChildName(i)));
        if (object) {
            object->Serialize(xml);
            take(std::move(object));
        }
    }
    container->SetIndex(0);
}

} // namespace xml_detail

template <class T>
class CArrayObjectsXML : public CObject {
public:
    CArrayObjectsXML() = default;
    CArrayObjectsXML(const CArrayObjectsXML&) = default;
    CArrayObjectsXML& operator=(const CArrayObjectsXML&) = default;

    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    T& operator[](int i) { return m_items.at(std::size_t(i)); }
    const T& operator[](int i) const { return m_items.at(std::size_t(i)); }
    T& GetAt(int i) { return (*this)[i]; }
    const T& GetAt(int i) const { return (*this)[i]; }
    void SetAt(int i, const T& value) { (*this)[i] = value; }
    // Appends a copy and returns its index.
    int Add(const T& value)
    {
        m_items.push_back(value);
        return GetSize() - 1;
    }
    void RemoveAt(int i)
    {
        m_items.at(std::size_t(i)); // throws std::out_of_range for a bad index
        m_items.erase(m_items.begin() + i);
    }
    void RemoveAll() { m_items.clear(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    void Serialize(CArchive& ar) override
    {
        CXMLArchive* xml = CXMLArchive::FromArchive(ar);
        if (!xml)
            return;
        if (xml->IsStoring()) {
            for (T& item : m_items)
                item.Serialize(ar);
            return;
        }
        m_items.clear();
        xml_detail::ReadChildObjects(*xml, [this](std::unique_ptr<CObject> object) {
            if (auto* item = dynamic_cast<T*>(object.get()))
                m_items.push_back(*item);
        });
    }

private:
    std::vector<T> m_items;
};

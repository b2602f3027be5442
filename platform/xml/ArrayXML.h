#pragma once
// CArrayXML<T*>: an array of T objects that it owns, written by an XML archive
// as one element per object and read back by creating each object from its
// element name (see ArrayObjectsXML.h). Objects of another kind than T in a
// file are dropped, never handed out as T.

#include "platform/xml/ArrayObjectsXML.h"

#include <memory>
#include <type_traits>
#include <vector>

template <class P>
class CArrayXML : public CObject {
    static_assert(std::is_pointer_v<P>, "CArrayXML holds pointers: CArrayXML<CBaseObj*>");

public:
    using T = std::remove_pointer_t<P>;

    CArrayXML() = default;
    CArrayXML(const CArrayXML&) = delete;
    CArrayXML& operator=(const CArrayXML&) = delete;

    int GetSize() const { return int(m_items.size()); }
    int GetCount() const { return GetSize(); }
    bool IsEmpty() const { return m_items.empty(); }
    T* operator[](int i) const { return m_items.at(std::size_t(i)).get(); }
    T* GetAt(int i) const { return (*this)[i]; }
    // Takes ownership and returns the index.
    int Add(T* object)
    {
        m_items.emplace_back(object);
        return GetSize() - 1;
    }
    int Add(std::unique_ptr<T> object)
    {
        m_items.push_back(std::move(object));
        return GetSize() - 1;
    }
    // Deletes the object at i.
    void RemoveAt(int i)
    {
        m_items.at(std::size_t(i)); // throws std::out_of_range for a bad index
        m_items.erase(m_items.begin() + i);
    }
    // Hands the object at i to the caller and removes it from the array.
    std::unique_ptr<T> Detach(int i)
    {
        std::unique_ptr<T> object = std::move(m_items.at(std::size_t(i)));
        m_items.erase(m_items.begin() + i);
        return object;
    }
    void RemoveAll() { m_items.clear(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

    void Serialize(CArchive& ar) override
    {
        CXMLArchive* xml = CXMLArchive::FromArchive(ar);
        if (!xml)
            return;
        if (xml->IsStoring()) {
            for (auto& item : m_items)
                item->Serialize(ar);
            return;
        }
        if (!xml->GetCurrentNode())
            return;
        m_items.clear();
        xml_detail::ReadChildObjects(*xml, [this](std::unique_ptr<CObject> object) {
            if (T* item = dynamic_cast<T*>(object.get())) {
                object.release();
                m_items.emplace_back(item);
            }
        });
    }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

/*
 * Keeps an ordered list of owned object pointers with a hidden mark on each object, and reads and
 * writes that list as XML. Indexed access goes through CheckIndex before the list is touched.
 * Positions among the visible entries are translated to list positions by GetIndexOfVisible.
 * Ownership leaves the document only through RemoveObject and SetObject; what remains is destroyed
 * by ClearObjects.
 */
#include "data/windows/DataDoc.h"

#include "platform/object/InvalidArgException.h"
#include "platform/xml/XMLArchive.h"

IMPLEMENT_DYNCREATE(CDataDoc, CDocument)

CDataDoc::CDataDoc() = default;

CDataDoc::~CDataDoc()
{
    ClearObjects();
}

void CDataDoc::CheckIndex(int i) const
{
    if (i < 0 || i >= int(m_arrayObjects.size()))
        AfxThrowInvalidArgException();
}

void CDataDoc::AddObject(CBaseObj* obj)
{
    m_arrayObjects.push_back(obj);
}

void CDataDoc::DeleteObject(int i)
{
    CheckIndex(i);
    // The entry leaves the list before its object is destroyed, so the list does not hold a
    // dangling pointer while the destructor runs.
    CBaseObj* obj = m_arrayObjects[std::size_t(i)];
    m_arrayObjects.erase(m_arrayObjects.begin() + i);
    delete obj;
}

int CDataDoc::ShowObject(int i)
{
    CheckIndex(i);
    m_arrayObjects[std::size_t(i)]->m_bHidden = 0;
    return i;
}

int CDataDoc::HideObject(int i)
{
    CheckIndex(i);
    m_arrayObjects[std::size_t(i)]->m_bHidden = 1;
    return i;
}

CBaseObj* CDataDoc::RemoveObject(int i)
{
    CheckIndex(i);
    CBaseObj* obj = m_arrayObjects[std::size_t(i)];
    m_arrayObjects.erase(m_arrayObjects.begin() + i);
    return obj;
}

int CDataDoc::GetObjectCount() const
{
    return int(m_arrayObjects.size());
}

CBaseObj* CDataDoc::GetObject(int i) const
{
    CheckIndex(i);
    return m_arrayObjects[std::size_t(i)];
}

CBaseObj* CDataDoc::SetObject(int i, CBaseObj* obj)
{
    CheckIndex(i);
    CBaseObj* old = m_arrayObjects[std::size_t(i)];
    m_arrayObjects[std::size_t(i)] = obj;
    return old;
}

int CDataDoc::GetVisibleCount() const
{
    int n = 0;
    for (CBaseObj* obj : m_arrayObjects)
        if (obj && obj->m_bHidden == 0)
            ++n;
    return n;
}

CBaseObj* CDataDoc::GetVisibleObject(int n) const
{
    return GetObject(GetIndexOfVisible(n));
}

std::vector<CBaseObj*> CDataDoc::GetVisibleObjects() const
{
    std::vector<CBaseObj*> visible;
    const int count = GetVisibleCount();
    visible.reserve(std::size_t(count));
    for (CBaseObj* obj : m_arrayObjects) {
        // A mark other than 0 or 1 passes the test below but is not counted by GetVisibleCount.
        // Stopping at count keeps the result equal to what GetVisibleObject gives one by one.
        if (int(visible.size()) == count)
            break;
        if (obj && obj->m_bHidden != 1)
            visible.push_back(obj);
    }
    return visible;
}

int CDataDoc::GetCurrentIndex()
{
    const int count = GetObjectCount();
    // With 3 objects a stored 5 becomes 2; with an empty list a stored 0 becomes -1.
    if (m_nCurrent >= count)
        m_nCurrent = count - 1;
    return m_nCurrent;
}

int CDataDoc::GetIndexOfVisible(int n) const
{
    int counted = 0;
    for (std::size_t i = 0; i < m_arrayObjects.size(); ++i) {
        const CBaseObj* obj = m_arrayObjects[i];
        if (obj && obj->m_bHidden != 1) {
            // With the marks 0, 1, 0 and n = 1, entry 0 raises counted to 1, entry 1 is skipped
            // and index 2 is returned.
            if (counted == n)
                return int(i);
            ++counted;
        }
    }
    return 0;
}

int CDataDoc::GetVisibleIndex(int n) const
{
    // n is an end bound and not an entry, so n equal to the count is valid and covers the whole
    // list.
    if (n > GetObjectCount())
        AfxThrowInvalidArgException();
    int visible = 0;
    for (int i = 0; i < n; ++i)
        if (m_arrayObjects[std::size_t(i)] && m_arrayObjects[std::size_t(i)]->m_bHidden == 0)
            ++visible;
    return visible;
}

void CDataDoc::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CDataDoc"));
    if (!node)
        return;
    // The owning array reads objects created by their element names (a
    // comment or an unknown name yields none) and writes one element each.
    CArrayXML<CBaseObj*> array;
    if (xml->IsStoring()) {
        for (CBaseObj* obj : m_arrayObjects)
            array.Add(obj);
        node->DataNodeObject(QStringLiteral("m_arrayObjects"), &array);
        // The array would destroy what it still holds when it goes out of scope. Detaching from
        // the back leaves the lower indexes unchanged.
        for (int i = array.GetSize() - 1; i >= 0; --i)
            array.Detach(i).release(); // the document keeps ownership
    } else {
        ClearObjects();
        node->DataNodeObject(QStringLiteral("m_arrayObjects"), &array);
        // Taking the front element each time keeps the stored order and passes ownership to the
        // document.
        while (!array.IsEmpty())
            m_arrayObjects.push_back(array.Detach(0).release());
    }
    node->Close();
}

void CDataDoc::ClearObjects()
{
    for (CBaseObj* obj : m_arrayObjects)
        delete obj;
    m_arrayObjects.clear();
}

void CDataDoc::DeleteContents()
{
    ClearObjects();
    CDocument::DeleteContents();
}

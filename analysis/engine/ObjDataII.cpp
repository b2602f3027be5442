/*
 * Holds member objects inside a measured object and derives an area ratio from them. AddMember
 * takes over the pointer, counts the member and renews the ratio, and CopyFrom feeds its clones
 * through AddMember so that these values are built up again. CObjData::Draw calls DrawMembers
 * under flag 2, with the contour pen already selected.
 */
#include "analysis/engine/ObjDataII.h"

#include "platform/object/InvalidArgException.h"
#include "platform/xml/XMLArchive.h"

#include <new>

IMPLEMENT_SERIAL(CObjDataII, CObjData, 1)

CObjDataII::~CObjDataII() = default;

void CObjDataII::AddMember(CObjData* member)
{
    if (!member)
        return;
    // Ownership is taken before anything can fail, so the member is freed if the vector cannot
    // grow.
    std::unique_ptr<CObjData> owned(member);
    ++m_wNuclei;
    ++m_wMemberCount;
    try {
        m_Members.push_back(std::move(owned));
    } catch (const std::bad_alloc&) {
        return; // the member is destroyed
    }
    // The sum is taken afresh over all members: areas 30 and 20 in an object of area 200 give
    // 0.25.
    const double own = GetArea();
    if (own != 0.0) {
        double sum = 0.0;
        for (const auto& m : m_Members)
            sum += m->GetArea();
        m_fNC = float(sum / own);
    }
}

CObjData* CObjDataII::GetMember(int i) const
{
    if (i < 0 || i >= int(m_Members.size()))
        AfxThrowInvalidArgException("member index");
    return m_Members[std::size_t(i)].get();
}

void CObjDataII::RemoveAllMembers()
{
    m_Members.clear();
    m_wNuclei = 0;
}

void CObjDataII::CopyFrom(const CObjData& src)
{
    CObjData::CopyFrom(src);
    // AddMember counts each clone again below, so the count that the base copy brought over has to
    // be cleared first.
    m_wNuclei = 0;
    m_wMemberCount = 0;
    const auto* other = dynamic_cast<const CObjDataII*>(&src);
    if (!other || other == this)
        return;
    m_Members.clear();
    for (const auto& m : other->m_Members) {
        auto copy = std::make_unique<CObjData>();
        copy->CopyFrom(*m);
        AddMember(copy.release());
    }
}

void CObjDataII::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return;
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CObjDataII"));
    if (!node)
        return;
    SerializeObjData(ar);
    node->Close();
}

void CObjDataII::DrawMembers(CDC* dc) const
{
    // The second bound keeps the index within the vector, so GetMember cannot throw while drawing.
    for (int i = 0; i < int(m_wNuclei) && i < int(m_Members.size()); ++i)
        GetMember(i)->m_Chain.Draw(dc);
}

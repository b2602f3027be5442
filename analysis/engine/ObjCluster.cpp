/*
 * Sums, draws and marks the owned member objects as a group, while inherited measures such as
 * GetArea still read the cluster's own fields.
 */
#include "analysis/engine/ObjCluster.h"

IMPLEMENT_SERIAL(CObjCluster, CObjData, 1)

CObjCluster::~CObjCluster() = default;

void CObjCluster::AddMember(CObjData* member)
{
    // Null is dropped here because the loops below dereference the entries without a check.
    if (member)
        m_Members.emplace_back(member);
}

double CObjCluster::GetMembersArea() const
{
    double sum = 0.0;
    for (const auto& m : m_Members)
        sum += m->GetArea();
    return sum;
}

void CObjCluster::Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags)
{
    // Must come before entries 0 and 2 are written. The copy taken next is put back on the normal
    // exit and on an exception alike.
    objdraw::RequireColours(colours, 3);
    const ObjColours saved = colours;
    colours[0] = 0xFF0000;
    colours[2] = 0xFF0000;
    try {
        for (const auto& m : m_Members)
            m->Draw(dc, number, colours, label, flags & ~DWORD(1));
        if (flags & 1) {
            label = QString::asprintf("%d", number);
            DrawNumberedCross(dc, m_ptCentroid.x, m_ptCentroid.y, label, 0xFF0000);
        }
    } catch (...) {
        colours = saved;
        throw;
    }
    colours = saved;
}

void CObjCluster::DrawMarker(CDC* dc, COLORREF crossColour, COLORREF contourColour)
{
    for (const auto& m : m_Members)
        m->DrawMarker(dc, crossColour, contourColour);
}

void CObjCluster::DrawChainToImage(Device* image)
{
    for (const auto& m : m_Members)
        m->DrawChainToImage(image);
}

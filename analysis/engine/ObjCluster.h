#pragma once
// CObjCluster: objects merged by clustering. It owns its members, draws them
// in blue, and is stored as a plain CObjData (its members are not stored).

#include "analysis/engine/ObjData.h"

class CObjCluster : public CObjData {
    DECLARE_SERIAL(CObjCluster)
public:
    CObjCluster() = default;
    ~CObjCluster() override;

    // Appends; ownership passes.
    void AddMember(CObjData* member) override;
    int GetMemberCount() const override { return int(m_Members.size()); }
    // Summed area of the members.
    double GetMembersArea() const;

    // Members in blue with the flags less the marker, then the cluster's
    // numbered cross in blue when flag 1 is set; the caller's colours are
    // restored.
    void Draw(CDC* dc, int number, ObjColours& colours, QString& label, DWORD flags) override;
    void DrawMarker(CDC* dc, COLORREF crossColour, COLORREF contourColour) override;
    void DrawChainToImage(Device* image) override;

    std::vector<std::unique_ptr<CObjData>> m_Members;
};

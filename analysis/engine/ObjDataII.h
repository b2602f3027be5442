#pragma once
// CObjDataII: a measured object with member objects (nuclei) that it owns;
// adding a member counts it and recomputes the nucleus-to-cell area ratio.
// Stored as the element "CObjDataII" around the "CObjData" element; members
// are not stored.

#include "analysis/engine/ObjData.h"

class CObjDataII : public CObjData {
    DECLARE_SERIAL(CObjDataII)
public:
    CObjDataII() = default;
    ~CObjDataII() override;

    // Ignores null; takes ownership, counts, and sets m_fNC from the members'
    // areas when the own area is not 0.0.
    void AddMember(CObjData* member) override;
    // Throws CInvalidArgException outside 0 .. count - 1.
    CObjData* GetMember(int i) const;
    void RemoveAllMembers();
    int GetMemberTotal() const { return int(m_Members.size()); }

    // CObjData's copy, then every member again as a plain CObjData.
    void CopyFrom(const CObjData& src) override;
    void Serialize(CArchive& ar) override;

    std::vector<std::unique_ptr<CObjData>> m_Members;

protected:
    void DrawMembers(CDC* dc) const override;
};

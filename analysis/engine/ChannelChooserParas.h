#pragma once
// CChannelChooserParas: the colour-channel choice that travels with the
// segmentation settings. m_dwColor is a channel mask (1 red, 2 green, 4
// blue), m_nWeight a weight; both are stored and copied only.

#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

class CChannelChooserParas : public CObject {
    DECLARE_SERIAL(CChannelChooserParas)
public:
    CChannelChooserParas() = default;
    CChannelChooserParas(const CChannelChooserParas& other) : CObject() { Copy(other); }
    CChannelChooserParas& operator=(const CChannelChooserParas& other) { return Copy(other); }
    virtual CChannelChooserParas& Copy(const CChannelChooserParas& other);

    // XML archive: the element "CChannelChooserParas" with "Color", "Weight".
    void Serialize(CArchive& ar) override;

    DWORD m_dwColor = 7;
    int m_nWeight = 0;
};

#pragma once
// The parameters of circular statistics: an angle shift and an angle range,
// each a whole number of degrees from 0 to 360.

#include "platform/kit/KitDialog.h"

class CCircDlg : public CKitDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 206;
    static constexpr int kRangeFromId = 2016;
    static constexpr int kRangeToId = 2017;
    static constexpr int kAngleShiftId = 2018;

    explicit CCircDlg(QWidget* parent = nullptr);

    // Filled into the edit fields when the dialog opens; OK takes them back
    // and closes only when each is a whole number from 0 to 360 (a refused
    // field gets the framework's message and the focus).
    UINT m_nAngleShift = 0;
    UINT m_nRangeTo = 0;
    UINT m_nRangeFrom = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

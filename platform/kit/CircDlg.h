#pragma once
// The parameters of circular statistics: an angle shift and an angle range,
// each a whole number of degrees from 0 to 360.

#include "platform/kit/KitDialog.h"

class QLineEdit;

class CCircDlg : public CKitDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 206;
    static constexpr int kRangeFromId = 2016;
    static constexpr int kRangeToId = 2017;
    static constexpr int kAngleShiftId = 2018;

    explicit CCircDlg(QWidget* parent = nullptr);

    // Moves the values into the edit fields (false) or reads and checks them
    // (true). A refused field gets a message and the focus; false is returned.
    bool UpdateData(bool saveAndValidate = true);

    unsigned m_nAngleShift = 0;
    unsigned m_nRangeTo = 0;
    unsigned m_nRangeFrom = 0;

public slots:
    // OK: closes only when every field holds an accepted value.
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    QLineEdit* m_pAngleShift;
    QLineEdit* m_pRangeTo;
    QLineEdit* m_pRangeFrom;
};

#pragma once
// CFParFloat: "Filter Dialog" (template 414), the small modal dialog that
// edits the lower and upper limit of one feature. The first row is check
// 2530 with edit 2532 (lower), the second check 2531 with edit 2533 (upper).
// The caller sets the check texts, which controls show, the defaults that
// "&Default" puts back, and the current values before DoModal, and reads
// the current values after IDOK.

#include "platform/kit/KitDialog.h"

class CFParFloat : public CKitDialog {
    Q_OBJECT
public:
    enum { IDD = 414 };
    enum : UINT { IDC_CHECK_LOWER = 2530, IDC_CHECK_UPPER = 2531, IDC_EDIT_LOWER = 2532, IDC_EDIT_UPPER = 2533,
                  IDC_DEFAULT = 2610 };

    explicit CFParFloat(QWidget* parent = nullptr);

    QString m_strCheckLower; // text of check 2530
    QString m_strCheckUpper; // text of check 2531
    BOOL m_bShowCheckLower = TRUE;
    BOOL m_bShowCheckUpper = TRUE;
    BOOL m_bShowEditLower = TRUE;
    BOOL m_bShowEditUpper = TRUE;
    float m_fDefaultUpper = 10000.0f;
    float m_fDefaultLower = 1.0f;
    int m_bDefaultLower = 0;
    int m_bDefaultUpper = 0;
    int m_bUpper = 0;
    int m_bLower = 0;
    float m_fUpper = 0.0f;
    float m_fLower = 0.0f;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnDefault();
};

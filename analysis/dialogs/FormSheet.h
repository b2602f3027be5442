#pragma once
// The form-parameter dialogs: CFormSheet, a modeless property sheet over its
// own copy of the form parameters (m_FormThres), with the pages "Object"
// (CFormDlg01, template 434) and "Tail Detection" (CFormDlg03, template 474),
// both CFormDlg pages that edit the sheet's parameters through
// m_pFormThres.
//
// The owner creates the sheet and its pages, points the pages at the
// sheet's m_FormThres, sets their parameter folder, area unit and cutting
// sensitivity, adds them and calls Create. When the sheet closes it posts
// 1029 (WM_USER + 5) to the owner twice, wParam m_nResult (1 OK, 2 Cancel)
// with lParam 434, then 431; after OK the owner takes m_FormThres and the
// pages' values, and deletes the sheet and its pages.
//
// Filter texts: "- Filter -" with the first character "+" when the lower
// limit of the feature is on in filter 0 and the tenth "+" when the upper
// limit is on (feature bits: area 4, form factor 8).

#include "analysis/engine/FormThres.h"
#include "platform/framework/PropertyPage.h"
#include "platform/framework/PropertySheet.h"

class CFormSheet : public CPropertySheet {
    Q_OBJECT
public:
    static constexpr UINT WM_TOOL_CLOSED = 0x0400 + 5;

    CFormSheet(const QString& caption, QWidget* parent, UINT startPage = 0);

    BOOL m_bInitialised = FALSE;
    QWidget* m_pOwner = nullptr;
    int m_nResult = 2;
    CFormThres m_FormThres;

private:
    void OnFinished(int result);
};

class CFormDlg : public CPropertyPage {
    Q_OBJECT
public:
    CFormDlg(int templateId, const QString& caption, QWidget* owner);

    // OK of the sheet: the page's fields take the controls.
    BOOL OnApply() override;

    QWidget* m_pOwner = nullptr;
    QString m_strUnit;
    CFormThres* m_pFormThres = nullptr;
    QString m_strParamDir;
};

class CFormDlg01 : public CFormDlg {
    Q_OBJECT
public:
    enum { IDD = 434 };
    enum : UINT {
        IDC_AREA = 2626, IDC_FORM_FACTOR = 2627, IDC_MOVEMENT = 2966, IDC_AREA_FILTER = 2635,
        IDC_FF_FILTER = 2636, IDC_MOVEMENT_SENSITIVITY = 2924, IDC_CUTTING = 2902,
        IDC_CUT_SENSITIVITY = 2925, IDC_DEFAULT = 2610, IDC_LOAD = 2675, IDC_SAVE = 2676,
    };
    explicit CFormDlg01(QWidget* owner = nullptr, const QString& caption = QStringLiteral("Object"));

    int m_nCutSensitivity = 4;
    int m_bArea = 0;
    int m_bFormFactor = 0;
    int m_bCutting = 0;
    int m_bMovement = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void RefreshFilterTexts();
    void OnFilter(DWORD bit);
    void OnDefault();
    void OnLoad();
    void OnSave();
};

class CFormDlg03 : public CFormDlg {
    Q_OBJECT
public:
    enum { IDD = 474 };
    enum : UINT { IDC_TAIL_DETECTION = 2994, IDC_TAIL_FILTER = 2995, IDC_SENSITIVITY = 2996, IDC_BRIGHT = 2997,
                  IDC_DARK = 2998 };
    explicit CFormDlg03(QWidget* owner = nullptr, const QString& caption = QStringLiteral("Tail Detection"));

    int m_bTailDetection = 0;
    int m_bTailFilter = 0;
    int m_nTailColour = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

#pragma once
// CFilterSettingsDlg: the modal dialog in which the user sets the image
// filters' kernel width, iterations, two Canny thresholds and a morphology
// type. The image document's filter-settings command copies the
// program-wide settings in, runs it and copies the accepted values back
// (RunFilterSettingsDialog below).

#include "platform/framework/Dialog.h"

class QComboBox;

class CFilterSettingsDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 463;
    static constexpr int IDC_KERNEL_WIDTH = 2909;
    static constexpr int IDC_ITERATIONS = 2910;
    static constexpr int IDC_CANNY1 = 2912;
    static constexpr int IDC_CANNY2 = 2914;
    static constexpr int IDC_MORPH_TYPE = 3001;

    explicit CFilterSettingsDlg(QWidget* parent = nullptr);

    QComboBox* m_ctrlType = nullptr;
    int m_nIterations = 0;
    int m_nKernelWidth = 0;
    double m_dCannyThreshold1 = 0.0;
    double m_dCannyThreshold2 = 0.0;
    // 2..6, the morphology codes of the entries "Opening" to "Blackhat".
    int m_nMorphologyType = 2;

    // The type from the selected entry, then the framework's OK: the values
    // are taken and the dialog closes only when every edit passed.
    void OnOK() override;

protected:
    // Iterations 1..20 and kernel width 3..25 with the framework's range
    // check; the thresholds any number.
    void DoDataExchange(CDataExchange* pDX) override;
    // Fills the type list and selects the type's entry (a type below 2
    // counts as 2; above 6 selects none).
    bool OnInitDialog() override;
};

// The image document's command: the dialog on the program-wide settings;
// on OK iterations, kernel width and both Canny thresholds are written back.
// The morphology type is not carried over. Returns the dialog's answer.
int RunFilterSettingsDialog(QWidget* parent = nullptr);

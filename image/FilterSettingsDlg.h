#pragma once
// CFilterSettingsDlg: the modal dialog in which the user sets the image
// filters' kernel width, iterations, two Canny thresholds and a morphology
// type. The image document's filter-settings command copies the
// program-wide settings in, runs it and copies the accepted values back
// (RunFilterSettingsDialog below).

#include "platform/kit/KitDialog.h"

class QComboBox;
class QLineEdit;

class CFilterSettingsDlg : public CKitDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 463;
    static constexpr int IDC_KERNEL_WIDTH = 2909;
    static constexpr int IDC_ITERATIONS = 2910;
    static constexpr int IDC_CANNY1 = 2912;
    static constexpr int IDC_CANNY2 = 2914;
    static constexpr int IDC_MORPH_TYPE = 3001;

    explicit CFilterSettingsDlg(QWidget* parent = nullptr);

    // Fields into the edits (false), or edits read and checked into the
    // fields (true): iterations 1..20, kernel width 3..25, the thresholds
    // any number. A refused edit gets the message and the focus, the fields
    // stay as they were, and false is returned.
    bool UpdateData(bool saveAndValidate = true);

    QComboBox* m_ctrlType = nullptr;
    int m_nIterations = 0;
    int m_nKernelWidth = 0;
    double m_dCannyThreshold1 = 0.0;
    double m_dCannyThreshold2 = 0.0;
    // 2..6, the morphology codes of the entries "Opening" to "Blackhat".
    int m_nMorphologyType = 2;

public slots:
    // The type from the selected entry, then the values; closes only when
    // every edit holds an accepted value.
    void accept() override;

protected:
    // Fills the type list and selects the type's entry (a type below 2
    // counts as 2; above 6 selects none).
    bool OnInitDialog() override;

private:
    QLineEdit* m_pIterations;
    QLineEdit* m_pKernelWidth;
    QLineEdit* m_pCanny1;
    QLineEdit* m_pCanny2;
};

// The image document's command: the dialog on the program-wide settings;
// on OK iterations, kernel width and both Canny thresholds are written back.
// The morphology type is not carried over. Returns the dialog's answer.
int RunFilterSettingsDialog(QWidget* parent = nullptr);

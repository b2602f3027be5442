#pragma once
// "Calibration": sets the image scale from a line of known length drawn in
// the image (Factor = length / pixels, in the chosen unit), and the counting
// chamber's reference volume (image field width x height x chamber depth),
// shown in ml with the concentration formula "Conc. = Number / (V x 10^6)
// Mio/ml". Load and Save keep the calibration in section "Calibration" of an
// INI parameter file.
//
// The edits recompute as they change, also while the dialog fills them:
// an empty text, a value of 0 and a line shorter than one pixel are ignored
// (the calibration keeps its values). Numbers are read like C's atof in the
// C locale whatever the desktop: leading blanks and digits count, "0,5"
// reads as 0.

#include "data/engine/Calibration.h"
#include "platform/framework/Dialog.h"

class CCalibrationDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 423 };
    enum : UINT {
        IDC_PIXELS = 2589,
        IDC_LENGTH = 2590,
        IDC_UNIT_UM = 2591,
        IDC_UNIT_MM = 2592,
        IDC_UNIT_CM = 2593,
        IDC_DEPTH = 2599,
        IDC_WIDTH = 2600,
        IDC_HEIGHT = 2601,
        IDC_VOLUME = 2602,
        IDC_WIDTH_LABEL = 2911,
        IDC_HEIGHT_LABEL = 2913,
        IDC_DEPTH_LABEL = 2915,
        IDC_FORMULA = 2916,
        IDC_LOAD = 2920,
        IDC_SAVE = 2921,
        IDC_UNIT_LABEL = 2945,
    };

    explicit CCalibrationDlg(QWidget* parent = nullptr);

    void OnLengthChange();
    void OnPixelsChange();
    void OnDepthChange();
    void OnUnit(int unit);
    void UpdateTexts();
    void OnLoadParameters();
    void OnSaveParameters();

    // The leading number of text as C's atof reads it in the C locale; 0.0
    // when there is none.
    static double ReadNumber(const QString& text);

    CCalibration m_Calibration;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nLinePixels = 0;
    double m_dLineLength = 0.0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Factor from the line, the field size from the factor; refreshes the
    // width and height edits and the texts. Nothing without a line of at
    // least one pixel.
    void RecomputeFromLine();
    QString EditText(UINT id) const;
};

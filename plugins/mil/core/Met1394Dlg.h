#pragma once
// CMet1394Dlg (302 "Video Options for Matrox MeteorII 1394"): sliders with
// value edits for Brightness, Gain, Auto Exposure, White Bal U and V and
// Saturation (parameters 100, 101, 102, 103, 104, 105), format and zoom
// combos, scale and the options. A slider or a typed value (clamped to the
// feature range) sets its parameter at once; OK stores the options.

#include "plugins/mil/core/BoardDlg.h"

class QLineEdit;
class QSlider;

class CMet1394Dlg : public CBoardDlg {
    Q_OBJECT
public:
    enum { IDD = 302 };

    // One camera feature: its slider, value edit and parameter.
    struct Feature {
        const char* caption;
        int sliderId;
        int editId;
        long parameter;
        int defaultValue;
    };
    static const Feature kFeatures[6];

    CMet1394Dlg(CFGMIL* board, const QString& captureFile, QWidget* parent);

    void LoadFromBoard() override;

    QString m_strCaptureFile;

protected:
    void OnOK() override;
    void OnSetDefault() override;

private:
    void SetFeature(const Feature& feature, int value);

    bool m_bLoading = false;
};

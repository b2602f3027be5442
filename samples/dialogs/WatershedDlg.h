#pragma once
// The watershed test: shows an object mask while the watershed separation
// floods it step by step. "Step" floods the current level, "Peak" adds the
// level's new basins and goes one level down; the picture follows each.
//
// The picture is the caller's (the object table builds it from its current
// object); without one the dialog reads "watershed_test.bmp" from the
// application's Data folder. A missing file gives an empty picture, on which
// the buttons do nothing visible.

#include "analysis/engine/Watershed.h"
#include "platform/framework/Dialog.h"
#include "platform/image/DIB.h"

class CWatershedDlg : public CDialog {
    Q_OBJECT
public:
    enum { IDD = 457 };
    enum : UINT { IDC_PICTURE = 2904, IDC_STEP = 2905, IDC_PEAK = 2906 };

    explicit CWatershedDlg(QWidget* parent = nullptr);

    // The picture to test on, before DoModal.
    void SetImage(const CDIB& image);
    void OnStep();
    void OnPeak();

    CDIB m_Image;
    CWatershed m_Watershed;

protected:
    bool OnInitDialog() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bImageSet = false;
};

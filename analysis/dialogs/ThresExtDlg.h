#pragma once
// CThresExtDlg: "Threshold Expert Settings" (template 475), opened modally
// from the threshold dialog on copies of its threshold, parameter folder and
// auto-threshold flag. The mark button (2927) inverts the mark colour, whose
// green byte the read-only edit 2720 shows; "Auto Threshold On" (2402) is the
// auto-threshold flag; "Load" (2673) and "Save" (2674) read and write the
// threshold as a parameter file, section "Threshold".

#include "analysis/engine/SegThres.h"
#include "platform/kit/KitDialog.h"

#include <QPixmap>

class CThresExtDlg : public CKitDialog {
    Q_OBJECT
public:
    enum { IDD = 475 };
    enum : UINT { IDC_AUTO_THRESHOLD = 2402, IDC_MARK_VALUE = 2720, IDC_MARK = 2927, IDC_LOAD = 2673, IDC_SAVE = 2674 };

    explicit CThresExtDlg(QWidget* parent = nullptr);

    // The mark button's pictures, up and down.
    static QPixmap MarkBitmap(bool down);

    CSegThres m_Thres;
    QString m_strParamDir;
    int m_bAutoThreshold = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void OnMark();
    void OnLoad();
    void OnSave();
};

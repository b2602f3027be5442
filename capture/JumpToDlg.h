#pragma once
// CJumpToDlg (368 "Jump to frame"): asks for a frame number (edit 1093). The
// caller acts on m_nFrame after OK.

#include "platform/framework/Dialog.h"

class CJumpToDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 368;
    static constexpr UINT IDC_FRAME = 1093;

    explicit CJumpToDlg(QWidget* parent = nullptr);

    int m_nFrame = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

#pragma once
// CBoardDlg: the base of the modeless board settings dialogs. Each acts on
// the board object at once and closes through CFGMIL::CloseDialog, which
// deletes it. The shared parts: the zoom combo (1065: "1/16x" .. "1/2x",
// then "1x" .. "15x"), the format combo (1059: the board's format list with
// the current format selected, a camera file added), the scale radios
// (1035 ..) and the Double Buffering, Show Info and Show Error checks.

#include "platform/kit/KitDialog.h"

#include <vector>

class CFGMIL;
class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QGridLayout;

class CBoardDlg : public CKitDialog {
    Q_OBJECT
public:
    enum {
        IDC_SCALE_100 = 1035, IDC_SCALE_75 = 1036, IDC_SCALE_50 = 1037, IDC_DOUBLEBUFFER = 1053,
        IDC_FORMAT = 1059, IDC_ZOOM = 1065, IDC_SHOWINFO = 1066, IDC_SHOWERROR = 1068, IDC_SETDEFAULT = 45269
    };

    CBoardDlg(int dialogId, CFGMIL* board, QWidget* parent);

    // Fills the controls from the board again (after a channel switch).
    virtual void LoadFromBoard() = 0;

    // Zoom z at its combo index and back.
    static int ZoomToIndex(int zoom);
    static int IndexToZoom(int index);

    int m_nScale = 0;
    int m_bDoubleBuffer = 0;
    int m_bShowInfo = 0;
    int m_bShowError = 0;

protected:
    // The controls are filled from the board when the dialog first shows.
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // The Cancel button and the window's close box end the dialog too.
    void OnCancel() override;
    void closeEvent(QCloseEvent* event) override;

    QComboBox* AddZoomCombo(QGridLayout* grid, int row);
    QComboBox* AddFormatCombo(QGridLayout* grid, int row);
    void FillZoom();
    void FillFormats();
    // Selects the text in the format combo, adding it when missing.
    void SelectFormat(const QString& format);
    // Radios for the scales (1.0, 0.75, 0.5 or a subset), ids from 1035 on.
    void AddScaleRadios(QBoxLayout* layout, const std::vector<std::pair<int, double>>& scales);
    void AddOptionChecks(QBoxLayout* layout);
    // "Set Default" (45269), which runs OnSetDefault.
    void AddSetDefaultButton(QBoxLayout* layout);
    virtual void OnSetDefault() {}
    // OK and Cancel.
    void AddButtons(QBoxLayout* layout);
    double ScaleOfRadio() const;
    int RadioOfScale(double scale) const;
    void LoadOptions();
    void StoreOptions();

    CFGMIL* m_pBoard;
    QComboBox* m_pZoom = nullptr;
    QComboBox* m_pFormat = nullptr;
    std::vector<std::pair<int, double>> m_Scales;
};

/*
 * Connects the MeteorII controls to the board. LoadFromBoard reads the board into members and
 * bars, fills the combos, then exchanges the members and enables what suits the image format.
 * Later changes to bars, channel, format, Videorecorder and exposure go to the board from their
 * handlers, while Delay waits for OnOK. m_bLoading separates positions set by code from those set
 * by the user: both update the label, but only the latter write to the board.
 */
#include "plugins/mil/core/MetDlg.h"

#include "plugins/mil/core/FGMIL.h"
#include "plugins/mil/core/DCFDlg.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/messages/WindowMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

CMetDlg::CMetDlg(CFGMIL* board, QWidget* parent) : CBoardDlg(IDD, board, parent)
{
    setWindowTitle(QStringLiteral("Video Options for Matrox MeteorII"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    AddZoomCombo(grid, 0);
    AddFormatCombo(grid, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    SetControlId(browse, IDC_BROWSE);
    grid->addWidget(browse, 1, 2);
    m_pChannel = new QComboBox(this);
    SetControlId(m_pChannel, IDC_CHANNEL);
    grid->addWidget(new QLabel(QStringLiteral("Channel"), this), 2, 0);
    grid->addWidget(m_pChannel, 2, 1);
    AddBar(grid, 3, "Brightness", IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL, 255);
    AddBar(grid, 4, "Contrast", IDC_CONTRAST, IDC_CONTRAST_LABEL, 255);
    AddBar(grid, 5, "LUT", IDC_LUT, IDC_LUT_LABEL, 4);
    AddBar(grid, 6, "Hue", IDC_HUE, IDC_HUE_LABEL, 255);
    auto* exposure = new QLineEdit(this);
    SetControlId(exposure, IDC_EXPOSURE);
    grid->addWidget(new QLabel(QStringLiteral("Exposure time"), this), 7, 0);
    grid->addWidget(exposure, 7, 1);
    // This edit has no handler of its own; its value reaches the board in OnOK.
    auto* delay = new QLineEdit(this);
    SetControlId(delay, IDC_DELAY);
    grid->addWidget(new QLabel(QStringLiteral("Delay (ms)"), this), 8, 0);
    grid->addWidget(delay, 8, 1);
    layout->addLayout(grid);
    auto* vcr = new QCheckBox(QStringLiteral("Videorecorder"), this);
    SetControlId(vcr, IDC_VCR);
    layout->addWidget(vcr);
    AddScaleRadios(layout, {{IDC_SCALE_100, 1.0}, {IDC_SCALE_75, 0.75}, {IDC_SCALE_50, 0.5}});
    AddOptionChecks(layout);
    AddSetDefaultButton(layout);
    AddButtons(layout);

    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_pChannel, &QComboBox::activated, this, [this](int index) { OnChannel(index); });
    connect(m_pFormat, &QComboBox::activated, this, [this](int index) {
        m_pBoard->SetCameraFormat(m_pFormat->itemText(index).toUtf8().constData());
        // A new format can change the bit depth or band count, which decide whether Hue or LUT is
        // usable.
        EnableControls();
    });
    // clicked, unlike toggled, is not emitted when the exchange sets the box, so loading does not
    // call SetVCR.
    connect(vcr, &QCheckBox::clicked, this, [this] {
        UpdateData(TRUE);
        m_pBoard->SetVCR(m_bVCR);
    });
    connect(exposure, &QLineEdit::editingFinished, this, [this] {
        UpdateData(TRUE);
        // The board takes a whole number here, so 12.7 is sent as 12.
        m_pBoard->SetParameter(108, int(m_dExposure));
    });
}

// Makes one table row of caption, bar and value label. barId is captured so that all the bars can
// share OnBar; a new bar also needs an entry in SetBar's label table and a case in OnBar.
QScrollBar* CMetDlg::AddBar(QGridLayout* grid, int row, const char* caption, int barId, int labelId, int maximum)
{
    auto* bar = new QScrollBar(Qt::Horizontal, this);
    SetControlId(bar, UINT(barId));
    bar->setRange(0, maximum);
    bar->setPageStep(1);
    auto* label = new QLabel(QStringLiteral("0"), this);
    SetControlId(label, UINT(labelId));
    grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
    grid->addWidget(bar, row, 1);
    grid->addWidget(label, row, 2);
    connect(bar, &QScrollBar::valueChanged, this, [this, barId](int position) { OnBar(barId, position); });
    return bar;
}

void CMetDlg::LoadFromBoard()
{
    m_bLoading = true;
    LoadOptions();
    m_nChannel = m_pBoard->GetInpChannel();
    m_bVCR = m_pBoard->m_nVCR;
    m_nDelay = m_pBoard->m_nDelay;
    m_dExposure = m_pBoard->GetParameter(108);
    SetBar(IDC_BRIGHTNESS, int(m_pBoard->GetParameter(100)));
    SetBar(IDC_CONTRAST, int(m_pBoard->GetParameter(101)));
    // Only the bar that applies to the image is loaded; the other keeps its position and is
    // disabled in EnableControls.
    if (IsColour())
        SetBar(IDC_HUE, int(m_pBoard->GetParameter(107)));
    else
        SetBar(IDC_LUT, int(m_pBoard->GetParameter(106)));
    FillZoom();
    FillFormats();
    m_pChannel->clear();
    // The entry index is the channel number, as OnChannel and DDX_CBIndex use it, so the order
    // matters: four named entries, then Ch4 to Ch11, make indexes 0 to 11.
    m_pChannel->addItems({"Ch0(R)", "Ch1(G)", "Ch2(B)", "Ch3(S)"});
    for (int n = 4; n <= 11; ++n)
        m_pChannel->addItem(QStringLiteral("Ch%1").arg(n));
    // Must follow the filling of the combos, since a channel index can only be selected once its
    // entry exists.
    UpdateData(FALSE);
    EnableControls();
    m_bLoading = false;
}

void CMetDlg::DoDataExchange(CDataExchange* pDX)
{
    CBoardDlg::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_CHANNEL, m_nChannel);
    DDX_Check(pDX, IDC_VCR, m_bVCR);
    DDX_Text(pDX, IDC_DELAY, m_nDelay);
    // The check belongs to the whole exchange, so it also runs when the Videorecorder or exposure
    // handler calls UpdateData(TRUE).
    DDV_MinMaxInt(pDX, m_nDelay, 0, 5000);
    DDX_Text(pDX, IDC_EXPOSURE, m_dExposure);
}

// Counts whole bytes per pixel: 8 bits in 3 bands give 3 and count as colour, 8 bits in 1 band
// give 1 and do not. One band of 16 bits gives 2 and counts as colour too.
bool CMetDlg::IsColour() const
{
    return m_pBoard->GetBits() * m_pBoard->GetBands() / 8 >= 2;
}

// Moves a bar and its label without writing to the board; callers that want the board changed must
// do that themselves.
void CMetDlg::SetBar(int barId, int position)
{
    auto* bar = FindControlAs<QScrollBar>(this, UINT(barId));
    const bool loading = m_bLoading;
    m_bLoading = true;
    bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
    // Restores the earlier state rather than clearing it. setValue emits valueChanged, which runs
    // OnBar and a nested SetBar; if the nested call cleared the flag, OnBar would go on to write
    // to the board.
    m_bLoading = loading;
    const int labels[][2] = {{IDC_BRIGHTNESS, IDC_BRIGHTNESS_LABEL}, {IDC_CONTRAST, IDC_CONTRAST_LABEL},
                             {IDC_LUT, IDC_LUT_LABEL}, {IDC_HUE, IDC_HUE_LABEL}};
    for (const auto& [id, label] : labels) {
        if (id == barId)
            FindControlAs<QLabel>(this, UINT(label))->setText(QString::asprintf("%d", bar->value()));
    }
}

void CMetDlg::OnBar(int barId, int position)
{
    // The bar already stands at this position, so setValue emits nothing more and the recursion
    // ends here.
    SetBar(barId, position); // the label follows
    if (m_bLoading)
        return;
    switch (barId) {
    case IDC_BRIGHTNESS: m_pBoard->SetParameter(100, position); break;
    case IDC_CONTRAST: m_pBoard->SetParameter(101, position); break;
    case IDC_LUT: m_pBoard->SetLut(BYTE(position)); break;
    case IDC_HUE: m_pBoard->SetHue(position); break;
    default: break;
    }
}

void CMetDlg::EnableControls()
{
    const bool initialised = m_pBoard->IsInitialised();
    // Hue needs at least 16 bits per pixel and LUT exactly 8, so the two are never enabled
    // together; with 10 bits in one band neither is.
    const bool eightBit = m_pBoard->GetBits() * m_pBoard->GetBands() == 8;
    FindControl(this, IDC_HUE)->setEnabled(initialised && IsColour());
    FindControl(this, IDC_LUT)->setEnabled(initialised && eightBit);
    FindControl(this, IDC_EXPOSURE)->setEnabled(initialised && m_pBoard->GetFamily() == 24);
    for (int id : {IDC_BRIGHTNESS, IDC_CONTRAST, IDC_CHANNEL, IDC_DELAY})
        FindControl(this, UINT(id))->setEnabled(initialised);
}

void CMetDlg::OnBrowse()
{
    const QString path = ChooseCameraFile(this, kDcfFilterMeteor);
    if (path.isEmpty())
        return;
    m_pBoard->SetCameraFormat(path.toUtf8().constData());
    SelectFormat(path);
}

void CMetDlg::OnChannel(int index)
{
    // Choosing the current channel again neither reloads the dialog nor notifies the grabber
    // window.
    if (index < 0 || index == m_pBoard->GetInpChannel())
        return;
    m_pBoard->SetInpChannel(BYTE(index)); // reloads this dialog
    SendMessage(m_pBoard->GetGrabberWindow(), RegisterWindowMessage(QStringLiteral("MSG_GRABBER")), 21, index);
}

// Writes each value to the board explicitly because SetBar suppresses OnBar's write. LUT, exposure
// and delay are left as they are.
void CMetDlg::OnSetDefault()
{
    SetBar(IDC_BRIGHTNESS, 127);
    SetBar(IDC_CONTRAST, 127);
    m_pBoard->SetParameter(100, 127);
    m_pBoard->SetParameter(101, 127);
    if (IsColour()) {
        SetBar(IDC_HUE, 127);
        m_pBoard->SetHue(127);
    }
}

void CMetDlg::OnOK()
{
    // A failed exchange, such as a delay of 6000, returns before anything is stored.
    if (!UpdateData(TRUE))
        return;
    m_pBoard->m_nDelay = m_nDelay;
    m_pBoard->SetScale(ScaleOfRadio());
    StoreOptions();
    m_pBoard->SetScale(ScaleOfRadio());
    m_pBoard->CloseDialog(); // deletes this dialog
}

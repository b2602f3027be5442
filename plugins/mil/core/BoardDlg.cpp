/*
 * Builds and serves the shared controls of the board settings dialogs. A derived dialog adds the
 * parts it wants with the Add methods; LoadFromBoard, run from OnInitDialog, is its place to call
 * the Fill methods and LoadOptions. Zoom and scale act on the board the moment the user picks
 * them, while the three check boxes travel in two steps: DoDataExchange moves them between
 * controls and members, and LoadOptions and StoreOptions between members and m_pBoard. Cancelling,
 * by button or close box, ends in CFGMIL::CloseDialog.
 */
#include "plugins/mil/core/BoardDlg.h"

#include "plugins/mil/core/FGMIL.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

CBoardDlg::CBoardDlg(int dialogId, CFGMIL* board, QWidget* parent) : CKitDialog(dialogId, parent), m_pBoard(board)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);
}

// The combo has no entries for 0 and -1, so the two halves need different offsets: -16 gives index
// 0, -2 gives 14, 1 gives 15 and 15 gives 29.
int CBoardDlg::ZoomToIndex(int zoom)
{
    return zoom > 0 ? zoom + 14 : zoom + 16;
}

int CBoardDlg::IndexToZoom(int index)
{
    return index > 14 ? index - 14 : index - 16;
}

bool CBoardDlg::OnInitDialog()
{
    LoadFromBoard();
    return true;
}

void CBoardDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_SCALE_100, m_nScale);
    DDX_Check(pDX, IDC_DOUBLEBUFFER, m_bDoubleBuffer);
    DDX_Check(pDX, IDC_SHOWINFO, m_bShowInfo);
    DDX_Check(pDX, IDC_SHOWERROR, m_bShowError);
}

void CBoardDlg::OnCancel()
{
    m_pBoard->CloseDialog(); // deletes this dialog
}

void CBoardDlg::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps Qt from closing the window itself; OnCancel ends the dialog through
    // the board, and nothing here may use the object after that.
    event->ignore();
    OnCancel();
}

QComboBox* CBoardDlg::AddZoomCombo(QGridLayout* grid, int row)
{
    m_pZoom = new QComboBox(this);
    SetControlId(m_pZoom, IDC_ZOOM);
    grid->addWidget(new QLabel(QStringLiteral("Zoom"), this), row, 0);
    grid->addWidget(m_pZoom, row, 1);
    // activated fires for a choice by the user, not for setCurrentIndex, so FillZoom does not send
    // the zoom back to the board.
    connect(m_pZoom, &QComboBox::activated, this, [this](int index) { m_pBoard->SetZoom(IndexToZoom(index)); });
    return m_pZoom;
}

QComboBox* CBoardDlg::AddFormatCombo(QGridLayout* grid, int row)
{
    m_pFormat = new QComboBox(this);
    SetControlId(m_pFormat, IDC_FORMAT);
    grid->addWidget(new QLabel(QStringLiteral("Camera format"), this), row, 0);
    grid->addWidget(m_pFormat, row, 1);
    return m_pFormat;
}

void CBoardDlg::FillZoom()
{
    if (!m_pZoom)
        return;
    m_pZoom->clear();
    for (int n = 16; n >= 2; --n)
        m_pZoom->addItem(QString::asprintf("1/%dx", n));
    for (int n = 1; n <= 15; ++n)
        m_pZoom->addItem(QString::asprintf("%dx", n));
    // A zoom without an entry (16) leaves the combo without a selection.
    const int index = ZoomToIndex(m_pBoard->GetZoom());
    m_pZoom->setCurrentIndex(index >= 0 && index < m_pZoom->count() ? index : -1);
}

void CBoardDlg::FillFormats()
{
    if (!m_pFormat)
        return;
    m_pFormat->clear();
    m_pFormat->addItems(m_pBoard->GetFormatList());
    SelectFormat(m_pBoard->GetCameraFormat());
}

void CBoardDlg::SelectFormat(const QString& format)
{
    // m_pFormat must exist here. A camera file path that the board's list lacks is appended so the
    // combo can show it: with 5 entries it gets index 5.
    int index = m_pFormat->findText(format);
    if (index < 0) {
        m_pFormat->addItem(format);
        index = m_pFormat->count() - 1;
    }
    m_pFormat->setCurrentIndex(index);
}

void CBoardDlg::AddScaleRadios(QBoxLayout* layout, const std::vector<std::pair<int, double>>& scales)
{
    m_Scales = scales;
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Scale"), this));
    for (const auto& [id, scale] : scales) {
        auto* radio = new QRadioButton(QStringLiteral("%1 %").arg(int(scale * 100)), this);
        SetControlId(radio, UINT(id));
        group->addButton(radio);
        row->addWidget(radio);
        connect(radio, &QRadioButton::clicked, this, [this] {
            // UpdateData brings the clicked radio into m_nScale, which ScaleOfRadio then uses as
            // an index into m_Scales: with 1.0, 0.75 and 0.5 the second radio gives 1 and so 0.75.
            UpdateData(TRUE);
            m_pBoard->SetScale(ScaleOfRadio());
        });
    }
    layout->addLayout(row);
}

double CBoardDlg::ScaleOfRadio() const
{
    return m_nScale >= 0 && m_nScale < int(m_Scales.size()) ? m_Scales[std::size_t(m_nScale)].second : 1.0;
}

int CBoardDlg::RadioOfScale(double scale) const
{
    for (std::size_t i = 0; i < m_Scales.size(); ++i) {
        // Scales are doubles, so a small tolerance replaces an exact comparison; a scale without a
        // radio falls back to the first one.
        if (std::abs(m_Scales[i].second - scale) < 1e-9)
            return int(i);
    }
    return 0;
}

void CBoardDlg::AddOptionChecks(QBoxLayout* layout)
{
    const std::pair<int, const char*> checks[] = {
        {IDC_DOUBLEBUFFER, "Double Buffering"}, {IDC_SHOWINFO, "Show Info"}, {IDC_SHOWERROR, "Show Error"}};
    auto* row = new QHBoxLayout;
    for (const auto& [id, text] : checks) {
        auto* check = new QCheckBox(QString::fromLatin1(text), this);
        SetControlId(check, UINT(id));
        row->addWidget(check);
    }
    layout->addLayout(row);
}

void CBoardDlg::AddSetDefaultButton(QBoxLayout* layout)
{
    auto* setDefault = new QPushButton(QStringLiteral("Set Default"), this);
    SetControlId(setDefault, IDC_SETDEFAULT);
    layout->addWidget(setDefault);
    connect(setDefault, &QPushButton::clicked, this, [this] { OnSetDefault(); });
}

void CBoardDlg::AddButtons(QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}

void CBoardDlg::LoadOptions()
{
    m_nScale = RadioOfScale(m_pBoard->m_dScale);
    m_bDoubleBuffer = m_pBoard->m_nDoubleBuffer;
    m_bShowInfo = m_pBoard->m_nShowInfo;
    m_bShowError = m_pBoard->m_nShowError;
}

// The scale is missing here because a click on its radio has already handed it to SetScale.
void CBoardDlg::StoreOptions()
{
    m_pBoard->m_nDoubleBuffer = m_bDoubleBuffer;
    m_pBoard->m_nShowInfo = m_bShowInfo;
    m_pBoard->m_nShowError = m_bShowError;
}

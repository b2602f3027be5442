/*
 * Offers three dependent lists: the chosen pixel format decides the sizes, and the chosen size
 * decides the rates. A change runs downwards, from FillSizes to FillRates. Each list position is
 * also the index into the matching vector in m_formats, so entries must be added in vector order
 * and never sorted. GetFormat turns the three positions back into a capture format.
 */
#include "capture/CaptureFormatDlg.h"

#include "platform/framework/ControlId.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

CCaptureFormatDlg::CCaptureFormatDlg(std::vector<VideoPixelFormat> formats, const VideoCaptureFormat& current,
                                     QWidget* parent)
    : CKitDialog(IDD, parent), m_formats(std::move(formats)), m_current(current)
{
    setWindowTitle(QStringLiteral("Capture format"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    m_pFormat = new QComboBox(this);
    m_pSize = new QComboBox(this);
    m_pRate = new QComboBox(this);
    SetControlId(m_pFormat, kFormatId);
    SetControlId(m_pSize, kSizeId);
    SetControlId(m_pRate, kRateId);
    form->addRow(QStringLiteral("Pixel format:"), m_pFormat);
    form->addRow(QStringLiteral("Frame size:"), m_pSize);
    form->addRow(QStringLiteral("Frame rate:"), m_pRate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { EndDialog(IDOK); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { EndDialog(IDCANCEL); });
    layout->addWidget(buttons);

    for (const VideoPixelFormat& format : m_formats)
        m_pFormat->addItem(QStringLiteral("%1 - %2").arg(FourCCText(format.fourcc), format.description));
    // The combo box already stands on its first entry after the items are added, so that one
    // remains when no fourcc matches.
    for (int i = 0; i < int(m_formats.size()); ++i) {
        if (m_formats[std::size_t(i)].fourcc == current.fourcc)
            m_pFormat->setCurrentIndex(i);
    }
    // Fills the lists once by hand before the signals are connected; the selection made above
    // therefore causes no extra refills.
    FillSizes();
    connect(m_pFormat, &QComboBox::currentIndexChanged, this, [this] { FillSizes(); });
    connect(m_pSize, &QComboBox::currentIndexChanged, this, [this] { FillRates(); });
}

void CCaptureFormatDlg::FillSizes()
{
    // Clearing and refilling would otherwise emit an index change for passing states and run
    // FillRates for each. It is called once at the end instead, when the size is settled.
    const QSignalBlocker block(m_pSize);
    m_pSize->clear();
    const int f = m_pFormat->currentIndex();
    if (f >= 0) {
        const auto& sizes = m_formats[std::size_t(f)].sizes;
        for (int i = 0; i < int(sizes.size()); ++i) {
            m_pSize->addItem(QStringLiteral("%1 x %2").arg(sizes[std::size_t(i)].width).arg(sizes[std::size_t(i)].height));
            // m_current remains the format the dialog was opened with. Opened at 640 x 480, the
            // dialog selects that size again after each change of pixel format that offers it.
            if (sizes[std::size_t(i)].width == m_current.width && sizes[std::size_t(i)].height == m_current.height)
                m_pSize->setCurrentIndex(i);
        }
    }
    FillRates();
}

void CCaptureFormatDlg::FillRates()
{
    m_pRate->clear();
    const int f = m_pFormat->currentIndex();
    const int s = m_pSize->currentIndex();
    // Without a format or size the rate list stays empty.
    if (f < 0 || s < 0)
        return;
    const auto& rates = m_formats[std::size_t(f)].sizes[std::size_t(s)].frameRates;
    for (int i = 0; i < int(rates.size()); ++i) {
        // The exact rate travels as item data, since the text is rounded to two decimals.
        m_pRate->addItem(QStringLiteral("%1 fps").arg(rates[std::size_t(i)], 0, 'f', 2), rates[std::size_t(i)]);
        // Rates are floating-point, so they are compared with a tolerance: 29.97 matches
        // 30000/1001 (about 29.97003), but 30 does not.
        if (std::abs(rates[std::size_t(i)] - m_current.frameRate) < 0.005)
            m_pRate->setCurrentIndex(i);
    }
}

// Returns a default-constructed format when no format or size is selected, and a rate of 0 when
// the chosen size lists none.
VideoCaptureFormat CCaptureFormatDlg::GetFormat() const
{
    VideoCaptureFormat format;
    const int f = m_pFormat->currentIndex();
    const int s = m_pSize->currentIndex();
    if (f < 0 || s < 0)
        return format;
    const VideoPixelFormat& pixel = m_formats[std::size_t(f)];
    format.fourcc = pixel.fourcc;
    format.width = pixel.sizes[std::size_t(s)].width;
    format.height = pixel.sizes[std::size_t(s)].height;
    format.frameRate = m_pRate->currentIndex() >= 0 ? m_pRate->currentData().toDouble() : 0.0;
    return format;
}

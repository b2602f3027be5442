/*
 * Runs a watershed separation by hand, with m_Image as both its input and the picture on screen.
 * OnInitDialog settles the picture, passes it to m_Watershed and fetches a first result. Each
 * button press then advances m_Watershed, has GetResult write into m_Image and asks for a repaint,
 * which stretches the image over the hidden frame's place.
 */
#include "samples/dialogs/WatershedDlg.h"

#include "samples/database/SampleApp.h"

#include "platform/framework/ControlId.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QFrame>
#include <QPainter>
#include <QPushButton>

CWatershedDlg::CWatershedDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(kit::DluSize(186, 121));
    auto* picture = new QFrame(this);
    SetControlId(picture, IDC_PICTURE);
    picture->setGeometry(kit::DluRect(7, 7, 115, 107));
    // The frame stays hidden because paintEvent needs nothing but its geometry.
    picture->hide();
    const struct {
        UINT id;
        const char* text;
        int y;
    } buttons[] = {{IDOK, "OK", 7}, {IDCANCEL, "Cancel", 24}, {IDC_STEP, "Step", 62}, {IDC_PEAK, "Peak", 79}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        SetControlId(button, b.id);
        button->setGeometry(kit::DluRect(129, b.y, 50, 14));
        button->setAutoDefault(false);
        // Copied by value, since b refers into an array that is gone when the button is clicked.
        const UINT id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            switch (id) {
            case IDC_STEP: OnStep(); break;
            case IDC_PEAK: OnPeak(); break;
            case IDOK: OnOK(); break;
            default: OnCancel(); break;
            }
        });
    }
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setDefault(true);
}

void CWatershedDlg::SetImage(const CDIB& image)
{
    m_Image = image;
    m_bImageSet = true;
}

bool CWatershedDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The flag is tested, not the image, so an empty picture handed to SetImage is not replaced by
    // the file.
    if (!m_bImageSet)
        m_Image.Read(GetSampleApp().GetDataFolder() + QStringLiteral("watershed_test.bmp"));
    m_Watershed.SetImage(&m_Image);
    m_Watershed.Init();
    m_Watershed.GetResult(&m_Image);
    return true;
}

void CWatershedDlg::OnStep()
{
    m_Watershed.Step();
    m_Watershed.GetResult(&m_Image);
    update();
}

void CWatershedDlg::OnPeak()
{
    m_Watershed.Peak();
    m_Watershed.GetResult(&m_Image);
    update();
}

void CWatershedDlg::paintEvent(QPaintEvent* event)
{
    CDialog::paintEvent(event);
    if (m_Image.IsEmpty())
        return;
    QPainter painter(this);
    m_Image.StretchDIB(painter, CRect::FromQRect(GetDlgItem(IDC_PICTURE)->geometry()));
}

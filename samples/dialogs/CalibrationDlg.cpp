/*
 * Lays out the calibration dialog and keeps its numbers consistent while the user types. A change
 * of pixels or length goes through ReadNumber into its member, and RecomputeFromLine derives the
 * factor and field size from both, then refreshes the width and height edits and the texts. Depth
 * and unit change only their own value in m_Calibration and the texts. The width and height edits
 * have no change handler, so refilling them starts no further round.
 */
#include "samples/dialogs/CalibrationDlg.h"

#include "data/engine/NumberFormat.h"
#include "platform/dialogs/CommonDialogs.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <charconv>
#include <cmath>

namespace {

constexpr const char* kCalibrationSection = "Calibration";

// Load and Save share the extension, filter and flags; only the direction and the title differ.
FileDialogRequest ParameterFileRequest(bool open)
{
    FileDialogRequest request;
    request.open = open;
    request.title = open ? QStringLiteral("Load Parameter") : QStringLiteral("Save Parameter");
    request.defaultExt = QStringLiteral("ini");
    request.filter = QStringLiteral("Parameter Files (*.ini) |*.ini||");
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    return request;
}

QLineEdit* AddEdit(QWidget* parent, UINT id, const QRect& rect, bool readOnly)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setGeometry(rect);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel* AddLabel(QWidget* parent, UINT id, const QString& text, const QRect& rect)
{
    auto* label = new QLabel(text, parent);
    // Id 0 marks a fixed caption that is not looked up later.
    if (id)
        SetControlId(label, id);
    label->setGeometry(rect);
    return label;
}

} // namespace

CCalibrationDlg::CCalibrationDlg(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Calibration"));
    setFixedSize(kit::DluSize(169, 218));

    auto* units = new QGroupBox(QStringLiteral("Units"), this);
    units->setGeometry(kit::DluRect(7, 7, 155, 28));
    const struct {
        UINT id;
        const char* text;
        int x;
    } radios[] = {{IDC_UNIT_UM, "\xC2\xB5m", 16}, {IDC_UNIT_MM, "mm", 64}, {IDC_UNIT_CM, "cm", 112}};
    // The index is also the value stored in Unit: 0 for the first button, 1 for mm, 2 for cm.
    // OnInitDialog lists the ids in the same order.
    for (int i = 0; i < 3; ++i) {
        // The first caption is given as UTF-8 bytes; read as Latin-1 it would show an extra
        // character.
        auto* radio = new QRadioButton(QString::fromUtf8(radios[i].text), this);
        SetControlId(radio, radios[i].id);
        radio->setGeometry(kit::DluRect(radios[i].x, 19, 40, 10));
        connect(radio, &QRadioButton::clicked, this, [this, i] { OnUnit(i); });
    }

    auto* ratio = new QGroupBox(QStringLiteral("Ratio"), this);
    ratio->setGeometry(kit::DluRect(7, 39, 155, 40));
    AddLabel(this, 0, QStringLiteral("Pixel"), kit::DluRect(16, 51, 40, 8));
    AddEdit(this, IDC_PIXELS, kit::DluRect(16, 60, 45, 12), false);
    AddLabel(this, 0, QStringLiteral("="), kit::DluRect(66, 62, 8, 8));
    AddEdit(this, IDC_LENGTH, kit::DluRect(76, 60, 45, 12), false);
    AddLabel(this, IDC_UNIT_LABEL, QString(), kit::DluRect(125, 62, 32, 8));

    auto* volume = new QGroupBox(QStringLiteral("Reference Volume"), this);
    volume->setGeometry(kit::DluRect(7, 83, 155, 106));
    AddLabel(this, IDC_WIDTH_LABEL, QString(), kit::DluRect(16, 97, 70, 8));
    AddEdit(this, IDC_WIDTH, kit::DluRect(92, 95, 60, 12), true);
    AddLabel(this, IDC_HEIGHT_LABEL, QString(), kit::DluRect(16, 113, 70, 8));
    AddEdit(this, IDC_HEIGHT, kit::DluRect(92, 111, 60, 12), true);
    AddLabel(this, IDC_DEPTH_LABEL, QString(), kit::DluRect(16, 129, 74, 8));
    AddEdit(this, IDC_DEPTH, kit::DluRect(92, 127, 60, 12), false);
    AddLabel(this, 0, QStringLiteral("Volume (ml)"), kit::DluRect(16, 145, 70, 8));
    AddLabel(this, IDC_VOLUME, QString(), kit::DluRect(92, 145, 60, 8));
    AddLabel(this, IDC_FORMULA, QString(), kit::DluRect(16, 165, 140, 16));

    const struct {
        UINT id;
        const char* text;
        int x;
        int y;
    } buttons[] = {{IDC_LOAD, "Load", 7, 196}, {IDC_SAVE, "Save", 49, 196}, {IDOK, "OK", 91, 196},
                   {IDCANCEL, "Cancel", 127, 196}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        SetControlId(button, b.id);
        button->setGeometry(kit::DluRect(b.x, b.y, b.id == IDOK || b.id == IDCANCEL ? 35 : 38, 14));
        button->setAutoDefault(false);
        // The lambda outlives the local table, so it holds the id by value.
        const UINT id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] {
            switch (id) {
            case IDC_LOAD: OnLoadParameters(); break;
            case IDC_SAVE: OnSaveParameters(); break;
            case IDOK: OnOK(); break;
            default: OnCancel(); break;
            }
        });
    }
    // Looked up by id, so it must follow the loop that creates the buttons. The others have
    // autoDefault off, which leaves Enter to OK.
    static_cast<QPushButton*>(GetDlgItem(IDOK))->setDefault(true);

    // textChanged fires for the dialog's own filling too, which the
    // recomputation relies on.
    connect(static_cast<QLineEdit*>(GetDlgItem(IDC_LENGTH)), &QLineEdit::textChanged, this,
            [this] { OnLengthChange(); });
    connect(static_cast<QLineEdit*>(GetDlgItem(IDC_DEPTH)), &QLineEdit::textChanged, this,
            [this] { OnDepthChange(); });
    connect(static_cast<QLineEdit*>(GetDlgItem(IDC_PIXELS)), &QLineEdit::textChanged, this,
            [this] { OnPixelsChange(); });
}

double CCalibrationDlg::ReadNumber(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are passed over by
    // hand. " +2.5mm" gives 2.5, since reading stops at the first character that does not fit.
    while (first < last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    bool negative = false;
    if (first < last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // A second sign is no number.
    if (first < last && (*first == '+' || *first == '-'))
        return 0.0;
    double value = 0.0;
    // A number too large for a double, such as "1e999", is an error here as well and gives 0.0,
    // which the change handlers ignore.
    if (std::from_chars(first, last, value, std::chars_format::general).ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

bool CCalibrationDlg::OnInitDialog()
{
    // The line length is not stored with the calibration but follows from it: 200 pixels at a
    // factor of 0.5 give 100. This comes before the base class call, so that the members are ready
    // when the edits are filled from them.
    m_dLineLength = m_nLinePixels * m_Calibration.Factor;
    if (m_nLinePixels >= 1) {
        m_Calibration.Factor = m_dLineLength / m_nLinePixels;
        m_Calibration.xSize = m_nImageWidth * m_Calibration.Factor;
        m_Calibration.ySize = m_nImageHeight * m_Calibration.Factor;
    }
    // Rounds to three decimals by way of the text: 12.34567 becomes 12.346.
    m_dLineLength = ReadNumber(QString::asprintf("%.3f", m_dLineLength));
    const UINT radios[] = {IDC_UNIT_UM, IDC_UNIT_MM, IDC_UNIT_CM};
    // A unit outside 0 to 2 would index past the table; it leaves the buttons as they are.
    // setChecked does not emit clicked, so OnUnit does not run here.
    if (m_Calibration.Unit >= 0 && m_Calibration.Unit <= 2)
        static_cast<QRadioButton*>(GetDlgItem(radios[m_Calibration.Unit]))->setChecked(true);
    UpdateTexts();
    CDialog::OnInitDialog();
    return true;
}

void CCalibrationDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Filling this edit can run OnPixelsChange at once, before the length edit has its text. That
    // works because the handler divides the member m_dLineLength, not the text of the other edit.
    DDX_Text(pDX, int(IDC_PIXELS), m_nLinePixels);
    DDX_Text(pDX, int(IDC_LENGTH), m_dLineLength);
    DDX_Text(pDX, int(IDC_WIDTH), m_Calibration.xSize);
    DDX_Text(pDX, int(IDC_HEIGHT), m_Calibration.ySize);
    DDX_Text(pDX, int(IDC_DEPTH), m_Calibration.zSize);
}

QString CCalibrationDlg::EditText(UINT id) const
{
    auto* edit = static_cast<QLineEdit*>(GetDlgItem(id));
    // A missing control gives an empty text, which the handlers treat as no number.
    return edit ? edit->text() : QString();
}

void CCalibrationDlg::RecomputeFromLine()
{
    if (m_nLinePixels < 1)
        return;
    // A line of 200 pixels and length 100 gives 0.5, and an image of 640 x 480 pixels then
    // measures 320 x 240.
    m_Calibration.Factor = m_dLineLength / m_nLinePixels;
    m_Calibration.xSize = m_nImageWidth * m_Calibration.Factor;
    m_Calibration.ySize = m_nImageHeight * m_Calibration.Factor;
    // Refills just the two read-only edits. A full exchange would also rewrite the edit the user
    // is typing in and set off its handler again.
    CDataExchange::Run(this, FALSE, [this](CDataExchange* pDX) {
        DDX_Text(pDX, int(IDC_WIDTH), m_Calibration.xSize);
        DDX_Text(pDX, int(IDC_HEIGHT), m_Calibration.ySize);
    });
    UpdateTexts();
}

void CCalibrationDlg::OnLengthChange()
{
    const QString text = EditText(IDC_LENGTH);
    const double value = ReadNumber(text);
    // While "0.5" is being typed, "0" and "0." read as 0 and are passed over; the scale changes
    // with the last digit.
    if (text.isEmpty() || value == 0.0)
        return;
    m_dLineLength = value;
    RecomputeFromLine();
}

void CCalibrationDlg::OnPixelsChange()
{
    const QString text = EditText(IDC_PIXELS);
    // Pixels are whole: "2.9" counts as 2, and "0.9" becomes 0 and is ignored. The upper limit
    // below is the largest 32-bit int, as converting a larger double to int is undefined.
    const double value = std::trunc(ReadNumber(text));
    // A line shorter than one pixel would divide by zero or turn the scale.
    if (text.isEmpty() || !(value >= 1.0) || value > 2147483647.0)
        return;
    m_nLinePixels = int(value);
    RecomputeFromLine();
}

void CCalibrationDlg::OnDepthChange()
{
    const double value = ReadNumber(EditText(IDC_DEPTH));
    if (value == 0.0)
        return;
    // The depth does not enter the factor or the field size, so refreshing the texts is enough.
    m_Calibration.zSize = value;
    UpdateTexts();
}

void CCalibrationDlg::OnUnit(int unit)
{
    // The numbers stay and only their unit changes: a length of 100 shown in mm reads as 100 cm
    // afterwards. The volume is worked out anew in UpdateTexts.
    m_Calibration.Unit = unit;
    UpdateTexts();
}

void CCalibrationDlg::UpdateTexts()
{
    // The formula divides by the volume times 10^6 to give millions per ml. With 0.0001 ml the
    // divisor is 100: a count of 50 gives 0.5 Mio/ml, the same as 50 / 0.0001 = 500,000 per ml.
    const double volume = m_Calibration.GetVolumeMl();
    int decimals = -1;
    const QString volumeText = FormatDecimals(volume, &decimals);
    const QString unit = m_Calibration.GetUnitText(1);
    const struct {
        UINT id;
        QString text;
    } texts[] = {
        {IDC_VOLUME, volumeText},
        {IDC_UNIT_LABEL, unit},
        {IDC_WIDTH_LABEL, QStringLiteral("Width ") + unit},
        {IDC_HEIGHT_LABEL, QStringLiteral("Height ") + unit},
        {IDC_DEPTH_LABEL, QStringLiteral("Chamber Depth ") + unit},
        {IDC_FORMULA, QStringLiteral("Conc. = Number / ") + FormatDecimals(volume * 1e6, &decimals)
                          + QStringLiteral(" Mio/ml")},
    };
    for (const auto& t : texts) {
        if (auto* label = qobject_cast<QLabel*>(GetDlgItem(t.id)))
            label->setText(t.text);
    }
}

void CCalibrationDlg::OnLoadParameters()
{
    QStringList chosen;
    if (!ShowFileDialog(ParameterFileRequest(true), chosen, this) || chosen.isEmpty())
        return;
    // The loaded factor reaches the edits as a length: 200 pixels at 0.25 show "50.000", from
    // which OnLengthChange gets 0.25 again.
    m_Calibration.ReadProfile(QString::fromLatin1(kCalibrationSection), chosen.front());
    // The length edit's change notice recomputes the factor and the field.
    static_cast<QLineEdit*>(GetDlgItem(IDC_LENGTH))
        ->setText(QString::asprintf("%.3lf", m_nLinePixels * m_Calibration.Factor));
}

void CCalibrationDlg::OnSaveParameters()
{
    QStringList chosen;
    if (!ShowFileDialog(ParameterFileRequest(false), chosen, this) || chosen.isEmpty())
        return;
    // Writes the values the change handlers accepted, so a text they ignored, such as an empty
    // length, does not reach the file.
    m_Calibration.WriteProfile(QString::fromLatin1(kCalibrationSection), chosen.front());
}

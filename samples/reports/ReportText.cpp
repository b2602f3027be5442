/*
 * Edits the 24 basic parameters of a sample and keeps their labels, pick lists and last selections
 * in an INI file. The constructor builds the controls, OnInitDialog fills them from the INI file
 * and m_strValues, and OnOK checks the time, writes the file and hands the values back through
 * m_strValues. INI files with an older row layout, told by MAX_TEXT, are rearranged on loading and
 * stored in the 24-row layout on OK. While the dialog is open, leaving a combo box adds its text
 * to the list, and emptying one offers to delete the entry.
 */
#include "samples/reports/ReportText.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/util/FolderUtils.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTime>

namespace {

// In row order. A label stands unless the INI file has a text for its row.
const char* const kBuiltInLabels[CReportText::kRows] = {
    "Sample collection time:", "Sample collection place:", "Comment:", "Period of sexual abstinence:",
    "Dilution:", "Volume (native):", "Volume (processed):", "Time of liquefaction:", "Medication:", "Color:",
    "Viscosity:", "pH:", "Agglutination:", "Leucocytes:", "Cell waste:", "Bacteria:", "Penetrac test1:",
    "Penetrac test2:", "MAR test:", "Sperm preparation:", "Disease/Fever:", "Info21:", "Info22:", "Info23:"};

const QString kSection = QStringLiteral("ReportText");
// Rows count from 1, but m_strValues and the list keys count from 0: the value of this row is
// m_strValues[4].
constexpr int kDilutionRow = 5;

QString Key(const char* format, int a)
{
    return QString::asprintf(format, a);
}

bool IsTimeOfDay(const QString& text)
{
    // The fixed pattern keeps 24-hour input valid where the locale's short format differs, for
    // instance by asking for AM or PM.
    return QLocale().toTime(text, QLocale::ShortFormat).isValid() ||
           QTime::fromString(text, QStringLiteral("H:mm")).isValid();
}

// Leading number as the C library reads it; 0 when there is none.
double LeadingValue(const QString& text)
{
    const QString t = text.trimmed();
    int end = 0;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.') ||
                              (end == 0 && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))))
        ++end;
    // Shortens the scanned part until it converts: "1.2.3" fails as a whole and ends as 1.2, while
    // "2.5 ml" was already cut to "2.5" by the scan.
    for (; end > 0; --end) {
        bool ok = false;
        const double v = t.left(end).toDouble(&ok);
        if (ok)
            return v;
    }
    return 0.0;
}

} // namespace

QString CReportText::SettingsFile()
{
    // Joined without a separator, so the folder text has to end with one.
    return GetTorvexDataFolder() + QStringLiteral("ReportText.ini");
}

CReportText::CReportText(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Basic parameters"));
    for (int i = 0; i < kRows; ++i)
        m_strLabels[std::size_t(i)] = QString::fromLatin1(kBuiltInLabels[i]);
    m_strIniFile = SettingsFile();
    setFixedSize(kit::DluSize(392, 262));
    for (int r = 1; r <= kRows; ++r) {
        // Two columns of twelve rows; the comment takes two rows' height.
        const int column = r <= 12 ? 0 : 1;
        const int line = (r - 1) % 12;
        // Rows after the comment move down by 8 in the first column only: row 4 is at 7 + 3 * 18 +
        // 8 = 69, clear of the comment, which ends at 43 + 22 = 65. Row 13 starts the second
        // column at x 199, y 7.
        const int x = 7 + column * 192, y = 7 + line * 18 + (r > 3 && r <= 12 ? 8 : 0);
        auto* label = new QLabel(m_strLabels[std::size_t(r - 1)], this);
        SetControlId(label, kLabelBase + UINT(r));
        label->setGeometry(kit::DluRect(x, y + 2, 100, 8));
        QWidget* input = nullptr;
        if (r == 3) {
            auto* edit = new QPlainTextEdit(this);
            input = edit;
            input->setGeometry(kit::DluRect(x + 102, y, 84, 22));
        } else if (r == 1 || r == 4) {
            auto* edit = new QLineEdit(this);
            edit->setMaxLength(kMaxLength);
            input = edit;
        } else {
            auto* combo = new QComboBox(this);
            combo->setEditable(true);
            // Enter must not add entries; OnComboKillFocus does that, with its own check for
            // duplicates.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->lineEdit()->setMaxLength(kMaxLength);
            // Both the combo box and its inner edit are watched, since either can be the one that
            // loses the focus.
            combo->lineEdit()->installEventFilter(this);
            combo->installEventFilter(this);
            const UINT id = kInputBase + UINT(r);
            connect(combo, &QComboBox::editTextChanged, this, [this, id] { OnComboEditChange(id); });
            input = combo;
        }
        SetControlId(input, kInputBase + UINT(r));
        if (r != 3)
            input->setGeometry(kit::DluRect(x + 102, y, 84, 12));
    }
    const struct {
        UINT id;
        const char* text;
        int x;
    } buttons[] = {{IDOK, "OK", 227}, {IDCANCEL, "Cancel", 281}, {kClear, "Clear", 335}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        SetControlId(button, b.id);
        button->setAutoDefault(false);
        button->setGeometry(kit::DluRect(b.x, 242, 50, 14));
        if (b.id == IDOK) {
            button->setDefault(true);
            connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
        } else if (b.id == IDCANCEL) {
            connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
        } else {
            connect(button, &QPushButton::clicked, this, [this] { OnClear(); });
        }
    }
}

QComboBox* CReportText::Combo(int row) const
{
    // Null for the rows with plain inputs, so loops can run over all rows and skip those.
    return IsComboRow(row) ? qobject_cast<QComboBox*>(GetDlgItem(kInputBase + UINT(row))) : nullptr;
}

QString CReportText::ShownLabel(int row) const
{
    auto* label = qobject_cast<QLabel*>(GetDlgItem(kLabelBase + UINT(row)));
    // Read from the control, so it includes the relabelling done in OnInitDialog, unlike
    // m_strLabels.
    return label ? label->text() : QString();
}

void CReportText::SetShownLabel(int row, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kLabelBase + UINT(row))))
        label->setText(text);
}

void CReportText::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Only the plain inputs are exchanged here; OnInitDialog and OnOK move the combo texts
    // themselves.
    DDX_Text(pDX, int(kInputBase + 1), m_strValues[0]);
    DDX_Text(pDX, int(kInputBase + 3), m_strValues[2]);
    DDX_Text(pDX, int(kInputBase + 4), m_strValues[3]);
}

bool CReportText::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nReset = GetPrivateProfileInt(QStringLiteral("DialogSettings"), QStringLiteral("ResetAll"), m_nReset, m_strIniFile);
    // A missing key counts as the 24-row layout here, so a new file needs no rearranging.
    m_nMaxText = GetPrivateProfileInt(kSection, QStringLiteral("MAX_TEXT"), 24, m_strIniFile);
    for (int r = 1; r <= kRows; ++r)
        SetShownLabel(r, GetPrivateProfileString(kSection, Key("Text%d", r), m_strLabels[std::size_t(r - 1)], m_strIniFile));

    const auto fillList = [this](int fileIndex, int rowIndex) {
        QComboBox* combo = Combo(rowIndex + 1);
        if (!combo)
            return;
        const int count = GetPrivateProfileInt(kSection, Key("ComboCount%d", fileIndex), 0, m_strIniFile);
        for (int j = 0; j < count; ++j) {
            const QString text = GetPrivateProfileString(
                kSection, QString::asprintf("ComboText%d_%d", fileIndex, j), {}, m_strIniFile);
            if (!text.isEmpty())
                combo->addItem(text.left(kMaxLength));
        }
    };
    // The 22-row layout numbers its lists from 1 and starts them at the native volume: list 1 goes
    // to index 5, which is row 6, and list 17 to row 22.
    if (m_nMaxText == 22) {
        const struct {
            int row;
            const char* label;
        } fixed[] = {{5, "Dilution:"}, {6, "Volume (native):"}, {7, "Volume (processed):"},
                     {8, "Time of liquefaction:"}, {20, "Disease/Fever:"}, {21, "Medication:"}};
        for (const auto& f : fixed)
            SetShownLabel(f.row, QString::fromLatin1(f.label));
        for (int k = 1; k <= 17; ++k)
            fillList(k, k + 4);
    } else {
        for (int r = 0; r < kRows; ++r)
            if (r != kDilutionRow - 1)
                fillList(r, r);
    }
    if (QComboBox* sorted = Combo(2))
        sorted->model()->sort(0);

    // A new sample starts with the selections saved last, unless ResetAll is set.
    if (m_nNewSample == 1 && m_nReset == 0)
        for (int r = 0; r < kRows; ++r)
            m_strValues[std::size_t(r)] = GetPrivateProfileString(kSection, Key("ComboTextSel%d", r), {}, m_strIniFile);

    if (m_nMaxText < 20) {
        // The labels are taken before any is changed, because the exchanges below overwrite the
        // rows they come from.
        const QString label5 = ShownLabel(5), label6 = ShownLabel(6), label8 = ShownLabel(8);
        SetShownLabel(5, ShownLabel(20));
        SetShownLabel(20, label5);
        std::swap(m_strValues[4], m_strValues[19]);
        SetShownLabel(6, label8);
        SetShownLabel(7, m_strLabels[6]);
        SetShownLabel(8, label6);
        std::swap(m_strValues[5], m_strValues[7]);
        // Runs downwards so that each value is copied on before its place is overwritten.
        for (int i = 22; i >= 7; --i)
            m_strValues[std::size_t(i)] = m_strValues[std::size_t(i - 1)];
    }
    // Indexes 5 and 6 are the native and processed volumes. Empty, zero or non-numeric text
    // becomes "1.0".
    for (int i : {5, 6})
        if (LeadingValue(m_strValues[std::size_t(i)]) == 0.0)
            m_strValues[std::size_t(i)] = QStringLiteral("1.0");

    QComboBox* dilution = Combo(kDilutionRow);
    dilution->clear();
    dilution->addItems({QStringLiteral("no"), QStringLiteral("1:2"), QStringLiteral("1:3"), QStringLiteral("1:4")});
    int chosen = 0;
    const QString value = m_strValues[kDilutionRow - 1];
    // The stored value may be just the start of an entry: "1:3" selects index 2. An empty or
    // unknown value leaves "no" selected.
    for (int i = 0; i < dilution->count() && !value.isEmpty(); ++i)
        if (dilution->itemText(i).startsWith(value, Qt::CaseInsensitive)) {
            chosen = i;
            break;
        }
    dilution->setCurrentIndex(chosen);

    for (int r = 1; r <= kRows; ++r)
        if (QComboBox* combo = Combo(r); combo && r != kDilutionRow) {
            // Without the block, changing the text here could trigger the question about deleting
            // an entry.
            const QSignalBlocker block(combo);
            combo->setCurrentIndex(combo->findText(m_strValues[std::size_t(r - 1)]));
            // findText gives -1 for a value that is not in the list, which clears the edit, so the
            // text is set afterwards in either case.
            combo->setEditText(m_strValues[std::size_t(r - 1)]);
        }
    return true;
}

void CReportText::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    m_strValues[2].truncate(kMaxLength); // the comment's field has no length limit of its own
    // An empty time is accepted; a wrong one keeps the dialog open with nothing written.
    if (!m_strValues[0].isEmpty() && !IsTimeOfDay(m_strValues[0])) {
        AfxMessageBox(QStringLiteral("Not a correct time format of ") + m_strLabels[0] +
                      QStringLiteral("Write 08:45 for example"));
        return;
    }
    QDir().mkpath(QFileInfo(m_strIniFile).path());
    // Here a missing key reads as 0, not 24, so a new file gets its labels too. Once 24 is stored
    // the labels are not written again, and texts edited in the file survive.
    if (GetPrivateProfileInt(kSection, QStringLiteral("MAX_TEXT"), 0, m_strIniFile) < 24) {
        WritePrivateProfileInt(kSection, QStringLiteral("MAX_TEXT"), 24, m_strIniFile);
        for (int r = 1; r <= kRows; ++r)
            WritePrivateProfileString(kSection, Key("Text%d", r), ShownLabel(r), m_strIniFile);
    }
    for (int r = 1; r <= kRows; ++r) {
        QComboBox* combo = Combo(r);
        if (!combo)
            continue;
        const int index = r - 1;
        WritePrivateProfileInt(kSection, Key("ComboCount%d", index), combo->count(), m_strIniFile);
        for (int j = 0; j < combo->count(); ++j)
            WritePrivateProfileString(kSection, QString::asprintf("ComboText%d_%d", index, j), combo->itemText(j),
                                      m_strIniFile);
        // The selection is stored apart from the list because the typed text need not be one of
        // its entries.
        WritePrivateProfileString(kSection, Key("ComboTextSel%d", index), combo->currentText(), m_strIniFile);
        m_strValues[std::size_t(index)] = combo->currentText();
    }
    WritePrivateProfileInt(QStringLiteral("DialogSettings"), QStringLiteral("ResetAll"), m_nReset, m_strIniFile);
    EndDialog(IDOK);
}

void CReportText::OnClear()
{
    for (int r : {3, 4}) {
        QWidget* input = GetDlgItem(kInputBase + UINT(r));
        if (auto* plain = qobject_cast<QPlainTextEdit*>(input))
            plain->clear();
        else if (auto* line = qobject_cast<QLineEdit*>(input))
            line->clear();
    }
    // Dilution and both volumes keep their values. Only the shown text is cleared, the lists stay.
    for (int r = 1; r <= kRows; ++r)
        if (QComboBox* combo = Combo(r); combo && r != 5 && r != 6 && r != 7) {
            const QSignalBlocker block(combo);
            combo->setEditText(QString());
        }
}

void CReportText::OnComboKillFocus(UINT id)
{
    const int row = int(id - kInputBase);
    QComboBox* combo = Combo(row);
    if (!combo || row == kDilutionRow)
        return;
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    // Text that begins an existing entry, in any case, is not added: "blu" is dropped when "Blue"
    // is listed, but "Blue 2" becomes a new entry.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).startsWith(text, Qt::CaseInsensitive))
            return;
    combo->addItem(text);
    if (row == 2)
        combo->model()->sort(0);
    const QSignalBlocker block(combo);
    // Looked up again, since sorting may have moved the new entry.
    combo->setCurrentIndex(combo->findText(text));
}

void CReportText::OnComboEditChange(UINT id)
{
    const int row = int(id - kInputBase);
    QComboBox* combo = Combo(row);
    // The question is asked only when the text is empty while a list entry is still current,
    // meaning that the user has wiped a picked entry. Text that was never in the list has index -1
    // and can be cleared freely.
    if (!combo || row == kDilutionRow || !combo->currentText().isEmpty() || combo->currentIndex() < 0)
        return;
    if (AfxMessageBox(QStringLiteral("Do you want to delete entry"), MB_YESNO | MB_DEFBUTTON2) == IDYES) {
        const QSignalBlocker block(combo);
        combo->removeItem(combo->currentIndex());
        // Removing the current entry can make Qt select a neighbour, so the selection is dropped
        // explicitly.
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
    }
}

bool CReportText::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // An event from the inner edit is traced to its parent, the combo box, which carries the
        // control id.
        QObject* owner = qobject_cast<QComboBox*>(watched) ? watched : watched->parent();
        if (auto* combo = qobject_cast<QComboBox*>(owner))
            OnComboKillFocus(GetControlId(combo));
    }
    // The event is passed on, so normal focus handling still takes place.
    return CDialog::eventFilter(watched, event);
}

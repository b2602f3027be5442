/*
 * Moves values between widgets and variables, in the direction m_bSaveAndValidate gives. Each DDX_
 * call looks up its control through PrepareCtrl or PrepareEditCtrl, which also remember it as the
 * field a later failure returns to; a DDV_ call therefore has to follow the DDX_ call it checks. A
 * refused value goes through Refuse, which shows the message, to Fail, which sets the focus and
 * throws; Run turns that exception into FALSE.
 */
#include "platform/framework/DataExchange.h"

#include "platform/msgbox/MessageBox.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QtGlobal>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

// Significant digits that bring a value back unchanged when it is read again.
constexpr int kDoubleDigits = DBL_DIG;
// A float widened to double would show conversion noise at fifteen digits: 0.1f appears as
// 0.100000001490116, but with six digits as 0.1.
constexpr int kFloatDigits = FLT_DIG;

// qobject_cast passes null through, so a null control falls past every test to the last line and
// gives an empty string. A widget of none of these classes gives its window title.
QString ControlText(QWidget* control)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        return spin->text();
    if (auto* text = qobject_cast<QTextEdit*>(control))
        return text->toPlainText();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->currentText();
    if (auto* label = qobject_cast<QLabel*>(control))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text();
    return control ? control->windowTitle() : QString();
}

// For spin boxes the text is turned back into a number: unreadable text becomes 0, and setValue
// clamps to the box's own range, so 200 in a box limited to 100 shows 100.
void SetControlText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        // A field filled from the program shows the beginning of its text;
        // a long number would otherwise show only its last digits.
        edit->setCursorPosition(0);
    } else if (auto* spin = qobject_cast<QSpinBox*>(control))
        spin->setValue(text.trimmed().toInt());
    else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(control))
        dspin->setValue(text.trimmed().toDouble());
    else if (auto* textEdit = qobject_cast<QTextEdit*>(control))
        textEdit->setPlainText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setPlainText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(text);
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (control)
        control->setWindowTitle(text);
}

bool IsEdit(QWidget* control)
{
    return qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractSpinBox*>(control)
           || qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control)
           || (qobject_cast<QComboBox*>(control) && static_cast<QComboBox*>(control)->isEditable());
}

// The message comes first because Fail throws and never returns; the focus is then set after the
// user has closed the box.
[[noreturn]] void Refuse(CDataExchange* pDX, const QString& message)
{
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Whole text must be the number, blanks around it allowed.
bool ParseLong(const QString& text, qlonglong& value)
{
    // The fixed base 10 refuses "0x10" and reads "010" as ten. Empty text and trailing letters
    // such as "12a" leave ok false.
    bool ok = false;
    value = text.trimmed().toLongLong(&ok, 10);
    return ok;
}

bool ParseDouble(const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok;
}

// Parses in the wider qlonglong and compares with the limits before narrowing: 3000000000 parses
// but exceeds the largest 32-bit int, so it is refused instead of wrapping. The variable is
// assigned only after all tests pass.
template <class T>
void TextInteger(CDataExchange* pDX, int id, T& value, qlonglong lowest, qlonglong highest, const QString& prompt)
{
    QWidget* control = pDX->PrepareEditCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, QString::number(value));
        return;
    }
    qlonglong parsed = 0;
    if (!ParseLong(ControlText(control), parsed) || parsed < lowest || parsed > highest)
        Refuse(pDX, prompt);
    value = T(parsed);
}

QString RealText(double value, int digits)
{
    // Format 'g' drops trailing zeros and switches to an exponent for large or tiny values: 1e20
    // becomes "1e+20", which ParseDouble reads again.
    return QString::number(value, 'g', digits);
}

void IntegerRange(CDataExchange* pDX, qlonglong value, qlonglong minVal, qlonglong maxVal)
{
    // Both bounds are allowed. When filling, an out-of-range value is shown without complaint and
    // is refused only on saving.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    Refuse(pDX, QStringLiteral("Please enter an integer between %1 and %2.").arg(minVal).arg(maxVal));
}

void RealRange(CDataExchange* pDX, double value, double minVal, double maxVal, int digits)
{
    // Phrased as what is accepted, so that a NaN, for which both comparisons are false, is
    // refused.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    Refuse(pDX, QStringLiteral("Please enter a number between %1 and %2.")
                    .arg(RealText(minVal, digits), RealText(maxVal, digits)));
}

// The radio buttons of the group that starts at first: its button group,
// else the radio buttons of the same parent from first on.
QList<QAbstractButton*> RadioGroup(QAbstractButton* first)
{
    // The group's list is used in its own order, and that order defines the index DDX_Radio
    // stores.
    if (QButtonGroup* group = first->group())
        return group->buttons();
    QList<QAbstractButton*> buttons;
    bool started = false;
    // Other widgets in between are skipped without ending the run: a first radio button, an edit
    // and a second radio button give indexes 0 and 1. The run goes on to the last child, so two
    // independent sets need different parents or button groups. The parent is not null, since the
    // lookup only finds descendants of the window.
    for (QObject* child : first->parent()->children()) {
        auto* radio = qobject_cast<QRadioButton*>(child);
        if (radio == first)
            started = true;
        if (started && radio)
            buttons << radio;
    }
    return buttons;
}

} // namespace

CDataExchange::CDataExchange(QWidget* window, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(window)
{
}

// Only CUserException is caught; other exceptions reach the caller. Variables saved before the
// refusal keep their new values, as nothing is rolled back.
BOOL CDataExchange::Run(QWidget* window, BOOL save, const std::function<void(CDataExchange*)>& exchange)
{
    CDataExchange dx(window, save);
    try {
        exchange(&dx);
    } catch (const CUserException&) {
        return FALSE;
    }
    return TRUE;
}

QWidget* CDataExchange::PrepareCtrl(int id)
{
    QWidget* control = FindControl(m_pDlgWnd, UINT(id));
    if (!control)
        qWarning("data exchange: no control %d", id);
    // Stored even when null, so that a later failure does not move the focus to an earlier,
    // unrelated field. The QPointer also becomes null if the widget is destroyed meanwhile.
    m_pLastControl = control;
    m_bEditLastControl = false;
    return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int id)
{
    QWidget* control = PrepareCtrl(id);
    // Has to come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = control != nullptr;
    return control;
}

void CDataExchange::Fail()
{
    // When filling, or with no remembered control, the focus stays where it is and only the
    // exception is thrown.
    if (m_bSaveAndValidate && m_pLastControl) {
        m_pLastControl->setFocus(Qt::OtherFocusReason);
        if (m_bEditLastControl) {
            if (auto* edit = qobject_cast<QLineEdit*>(m_pLastControl.data()))
                edit->selectAll();
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(m_pLastControl.data()))
                spin->selectAll();
            else if (auto* combo = qobject_cast<QComboBox*>(m_pLastControl.data()); combo && combo->lineEdit())
                combo->lineEdit()->selectAll();
        }
    }
    throw CUserException();
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    TextInteger(pDX, id, value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                QStringLiteral("Please enter an integer."));
}

void DDX_Text(CDataExchange* pDX, int id, UINT& value)
{
    // Zero is accepted, and -1 is refused by the lower limit instead of wrapping to a huge
    // unsigned value.
    TextInteger(pDX, id, value, 0, std::numeric_limits<UINT>::max(), QStringLiteral("Please enter a positive integer."));
}

void DDX_Text(CDataExchange* pDX, int id, long& value)
{
    TextInteger(pDX, id, value, std::numeric_limits<long>::min(), std::numeric_limits<long>::max(),
                QStringLiteral("Please enter an integer."));
}

void DDX_Text(CDataExchange* pDX, int id, double& value)
{
    QWidget* control = pDX->PrepareEditCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, RealText(value, kDoubleDigits));
        return;
    }
    double parsed = 0.0;
    if (!ParseDouble(ControlText(control), parsed))
        Refuse(pDX, QStringLiteral("Please enter a number."));
    value = parsed;
}

void DDX_Text(CDataExchange* pDX, int id, float& value)
{
    QWidget* control = pDX->PrepareEditCtrl(id);
    if (!control)
        return;
    if (!pDX->m_bSaveAndValidate) {
        SetControlText(control, RealText(value, kFloatDigits));
        return;
    }
    double parsed = 0.0;
    // The text is read as a double, so the float limit needs its own test: 1e39 is a valid double
    // but beyond the largest float, about 3.4e38.
    if (!ParseDouble(ControlText(control), parsed) || std::abs(parsed) > std::numeric_limits<float>::max())
        Refuse(pDX, QStringLiteral("Please enter a number."));
    value = float(parsed);
}

void DDX_Text(CDataExchange* pDX, int id, QString& value)
{
    QWidget* control = pDX->PrepareEditCtrl(id);
    if (!control)
        return;
    if (pDX->m_bSaveAndValidate)
        value = ControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Check(CDataExchange* pDX, int id, int& value)
{
    auto* button = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    if (!button)
        return;
    auto* box = qobject_cast<QCheckBox*>(button);
    if (pDX->m_bSaveAndValidate) {
        value = box ? int(box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0)
                    : int(button->isChecked());
        return;
    }
    // Only a check box can show the third state. On another button 2 unchecks, as does any value
    // other than 1 in the branch below.
    if (box && value == 2) {
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
    } else {
        button->setChecked(value == 1);
    }
}

void DDX_Radio(CDataExchange* pDX, int id, int& value)
{
    auto* first = qobject_cast<QAbstractButton*>(pDX->PrepareCtrl(id));
    if (!first)
        return;
    const QList<QAbstractButton*> group = RadioGroup(first);
    if (pDX->m_bSaveAndValidate) {
        // Stays -1 when no button is checked.
        value = -1;
        for (qsizetype i = 0; i < group.size(); ++i)
            if (group.at(i)->isChecked())
                value = int(i);
        return;
    }
    // Without a button group, an index that matches no button, such as -1, leaves them all
    // unchecked. Each button is set explicitly because checking one with auto-exclusion off does
    // not clear the others.
    for (qsizetype i = 0; i < group.size(); ++i) {
        // Auto-exclusive buttons refuse to be unchecked one by one.
        const bool exclusive = group.at(i)->autoExclusive();
        group.at(i)->setAutoExclusive(false);
        group.at(i)->setChecked(i == value);
        group.at(i)->setAutoExclusive(exclusive);
    }
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& value)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    // An index outside the list is shown as no selection: with three items 2 is selected, but 3
    // becomes -1 and would be saved back as -1. The items must therefore be in the box before it
    // is filled from the variable.
    if (pDX->m_bSaveAndValidate)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}

void DDX_CBString(CDataExchange* pDX, int id, QString& value)
{
    auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (!combo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = combo->currentText();
        return;
    }
    // The first item that starts with the text (case ignored) is selected;
    // an editable box shows the text itself.
    int match = -1;
    // Stops at the first hit, even if a later item matches exactly: "cm" against "mm", "CM wide",
    // "cm" selects index 1.
    for (int i = 0; i < combo->count() && match < 0; ++i)
        if (combo->itemText(i).startsWith(value, Qt::CaseInsensitive))
            match = i;
    // Without a match the current selection is left as it was.
    if (match >= 0)
        combo->setCurrentIndex(match);
    // Comes after the selection, which puts the item's full text into the edit field and would
    // overwrite the value.
    if (combo->isEditable())
        combo->setEditText(value);
}

void DDX_Control(CDataExchange* pDX, int id, QWidget*& control)
{
    // Ignores the direction: the pointer is looked up again on filling and on saving, and the
    // widget stays owned by its parent.
    control = pDX->PrepareCtrl(id);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    IntegerRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    IntegerRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    IntegerRange(pDX, value, minVal, maxVal);
}

void DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    RealRange(pDX, value, minVal, maxVal, kDoubleDigits);
}

void DDV_MinMaxFloat(CDataExchange* pDX, float value, float minVal, float maxVal)
{
    // The digits affect only the message, so that a bound of 0.1f is printed as 0.1.
    RealRange(pDX, value, minVal, maxVal, kFloatDigits);
}

void DDV_MaxChars(CDataExchange* pDX, const QString& value, int maxChars)
{
    // Setting the limit also cuts text already in the field: twelve characters with a limit of ten
    // show the first ten.
    if (!pDX->m_bSaveAndValidate) {
        // The field of the DDX_Text just before takes no more.
        if (auto* edit = qobject_cast<QLineEdit*>(pDX->LastControl()))
            edit->setMaxLength(maxChars);
        return;
    }
    // Still needed on saving, because controls other than line edits got no limit above. size()
    // counts UTF-16 units, so a character outside the basic plane counts as two.
    if (value.size() > maxChars)
        Refuse(pDX, QStringLiteral("Please enter no more than %1 characters.").arg(maxChars));
}

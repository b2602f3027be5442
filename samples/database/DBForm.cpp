/*
 * Shows the current patient of the document's recordset and lets the operator page, search, add,
 * edit, import and delete patients. The recordset's current row is the shared state: list choices
 * and record commands move it, then Display loads it into the controls through DoDataExchange.
 * Starting an edit only switches the controls; the row is written when OnAccept calls WriteFields,
 * which compares the controls with the texts kept in m_shown. The list follows the recordset's row
 * order, so a row's position minus one is its list index, and the list has to be refilled after
 * rows change.
 */
#include "samples/database/DBForm.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/DBFields.h"
#include "samples/database/ExchangeDialogSupport.h"
#include "samples/database/M1ImportDlg.h"
#include "samples/database/RecdateImportDlg.h"
#include "samples/database/SearchOptDlg.h"
#include "samples/database/StandAloneForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <vector>

IMPLEMENT_DYNCREATE(CDBForm, CFormView)

namespace {

constexpr UINT kList = 2094, kName = 2101, kPatientId = 2104, kComment = 2115;
constexpr UINT kAccept = 2252, kEdit = 2210, kCancel = 2254, kNew = 2256, kSearch = 2144;
constexpr UINT kRecDate = 2212, kBdt = 2213;
constexpr UINT ID_NEW_PATIENT = 45289, ID_DELETE_PATIENT = 45290, ID_BASIC_PARAMETERS = 45286;
constexpr UINT ID_SPERMIOGRAM_DATA = 45301, ID_MORPHOLOGY_IMAGES = 45303;
// BindCommands gives these commands an update handler that switches them off in every state of the
// form.
constexpr UINT kNeverEnabled[] = {45280, 45281, 45283, 45284, 45285, 45287, 45288};

// Chooses how DoDataExchange turns a column into text. Int16 shows a 0 as "0", Int32 shows it as
// blank, Date shows only real date values, and Text and Number are both read as text.
enum class Kind { Text, Int16, Int32, Date, Number };

// One row drives the building, loading, clearing and enabling of an edit. Writing is separate: a
// new row here also needs its own line in WriteFields.
struct Field {
    UINT id;
    const char* column;
    Kind kind;
    // Null when the edit shares the caption of the one to its left, as the city does with the
    // postal code.
    const char* label;
    int x, y; // template position of the edit, dialog units
    int cx;
};

// In the order of the data exchange; the comment (2115) comes last.
const Field kFields[] = {
    {2102, "Vorname", Kind::Text, "First name man:", 80, 44, 100},
    {2100, "Geburtsdatum", Kind::Date, "Date of birth:", 80, 60, 100},
    {2108, "Krankenkasse", Kind::Text, "Health insurance:", 80, 76, 100},
    {2106, "NameWoman", Kind::Text, "Name woman:", 80, 92, 100},
    {2107, "FirstNameWoman", Kind::Text, "First name woman:", 80, 108, 100},
    {2113, "NumberWoman", Kind::Text, "ID woman:", 80, 124, 100},
    {2109, "Strasse", Kind::Text, "Street:", 80, 140, 100},
    {2110, "Plz", Kind::Int32, "PC/City:", 80, 156, 30},
    {2112, "Ort", Kind::Text, nullptr, 114, 156, 66},
    {2105, "Operator", Kind::Text, "Operator:", 80, 172, 60},
    {2111, "Tel", Kind::Text, "Phone:", 80, 188, 100},
    {2103, "PatientenNr", Kind::Number, "ID man:", 80, 204, 100},
    {2114, "LabNumber", Kind::Int16, "Lab-Nr.:", 80, 220, 100},
};

// The integer the text begins with (leading blanks and a sign allowed), 0
// when it begins with none.
long LeadingInteger(const QString& text)
{
    // "12345 Town" gives 12345 and "abc" gives 0. The callers narrow the result to the width of
    // their column.
    return std::strtol(text.toLatin1().constData(), nullptr, 10);
}

// A small icon of its own for an import button: a sheet with an arrow.
QPixmap ImportIcon(const QColor& sheet)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(sheet);
    painter.drawRect(5, 1, 9, 13);
    painter.drawLine(1, 8, 8, 8);
    painter.drawLine(6, 6, 8, 8);
    painter.drawLine(6, 10, 8, 8);
    return pixmap;
}

// The list of surnames; reports a close without a choice.
class CPatientList : public QComboBox {
public:
    std::function<void()> m_onClosedWithoutChoice;
    // Cleared when the popup opens and set by the activated handler in BuildControls, so after a
    // close it tells a choice from a cancel.
    bool m_bActivated = false;

    void showPopup() override
    {
        m_bActivated = false;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // The flag is tested only when control is back in the event loop. Tested right here it
        // would still be false after a click on an entry, and each choice would count as a cancel.
        QComboBox::hidePopup();
        // A choice is announced after the popup closes.
        QTimer::singleShot(0, this, [this] {
            if (!m_bActivated && m_onClosedWithoutChoice)
                m_onClosedWithoutChoice();
        });
    }
};

// One patient of the list: the surname ("Empty" when it has none), the
// first name and the birth date as the form shows them.
struct PatientListEntry {
    QString surname;
    QString firstName;
    QString birthDate;
};

// The texts of the patient list, in the record set's order: "surname, first
// name", and the birth date after a name that more patients share, so that
// two patients never read alike when anything tells them apart.
QStringList PatientListTexts(const std::vector<PatientListEntry>& entries)
{
    // Two passes are needed, since a name is known to be shared only after all entries are
    // counted. Two entries "Doe, John" become "Doe, John (01.02.1980)" and "Doe, John
    // (05.07.1975)", while a single "Doe, Jane" stays bare. The result has one text per entry in
    // the same order, which FillPatientList needs for its index.
    QStringList names;
    QHash<QString, int> uses;
    for (const PatientListEntry& e : entries) {
        names << (e.firstName.isEmpty() ? e.surname : QStringLiteral("%1, %2").arg(e.surname, e.firstName));
        ++uses[names.back()];
    }
    QStringList texts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString& name = names[qsizetype(i)];
        const bool shared = uses.value(name) > 1;
        texts << (shared && !entries[i].birthDate.isEmpty() ? QStringLiteral("%1 (%2)").arg(name, entries[i].birthDate)
                                                            : name);
    }
    return texts;
}

} // namespace

CDBForm::CDBForm() : CFormView(IDD)
{
    BuildControls();
    BindCommands();
}

CDBForm::~CDBForm() = default;

// Creates the controls and gives them their ids. The ids have to be set before the click
// connections at the end, which find the buttons through GetDlgItem.
void CDBForm::BuildControls()
{
    setFixedSize(kit::DluSize(194, 325));
    auto* group = new QGroupBox(QStringLiteral("Patient Data"), this);
    group->setGeometry(kit::DluRect(4, 4, 186, 317));
    const auto label = [this](const char* text, int y) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setGeometry(kit::DluRect(10, y + 2, 68, 8));
    };
    label("Name man:", 28);
    auto* list = new CPatientList;
    list->setParent(this);
    m_pList = list;
    SetControlId(list, kList);
    // The rectangle of 100 units covers the opened list as well; taking off 86 leaves a closed box
    // of about 14 units.
    list->setGeometry(kit::DluRect(80, 28, 100, 100).adjusted(0, 0, 0, -kit::DluToPixelsY(86)));
    list->m_onClosedWithoutChoice = [this] { OnSelendcancelPatientList(); };
    // activated comes only from the user, not from setCurrentIndex, so the selection made by
    // DoDataExchange does not move the recordset again.
    connect(list, &QComboBox::activated, this, [this, list](int) {
        list->m_bActivated = true;
        OnSelchangePatientList();
    });
    // Lies exactly over the list. EnablePatientFields shows one of the two: the list while
    // browsing, this edit while a patient is edited.
    auto* name = new QLineEdit(this);
    SetControlId(name, kName);
    name->setGeometry(list->geometry());
    name->hide();

    for (const Field& f : kFields) {
        if (f.label)
            label(f.label, f.y);
        auto* edit = new QLineEdit(this);
        SetControlId(edit, f.id);
        edit->setGeometry(kit::DluRect(f.x, f.y, f.cx, 12));
    }
    // Filled by DoDataExchange and never written back. It is not in kFields, so entering edit mode
    // does not touch its state.
    auto* id = new QLineEdit(this);
    SetControlId(id, kPatientId);
    id->setReadOnly(true);
    id->setToolTip(QStringLiteral("The patient's number in the database"));
    id->setGeometry(kit::DluRect(144, 172, 36, 12));
    label("Comment:", 236);
    auto* comment = new QPlainTextEdit(this);
    SetControlId(comment, kComment);
    comment->setGeometry(kit::DluRect(80, 236, 100, 36));

    const struct {
        UINT id;
        const char* text;
        int x, y;
    } buttons[] = {{kNew, "New Patient", 10, 278}, {kEdit, "Edit", 70, 278},   {kAccept, "Accept", 130, 278},
                   {kCancel, "Cancel", 10, 298},   {kSearch, "Search Patient", 70, 298}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QLatin1String(b.text), this);
        SetControlId(button, b.id);
        button->setGeometry(kit::DluRect(b.x, b.y, 56, 14));
    }
    const struct {
        UINT id;
        const char* text;
        int x;
    } imports[] = {{kRecDate, "Recdate Import:", 10}, {kBdt, "M1 Import:", 104}};
    for (const auto& i : imports) {
        auto* l = new QLabel(QLatin1String(i.text), this);
        // The caption's width also places the button: 10 + 62 puts the first at 72, 104 + 46 puts
        // the second at 150.
        l->setGeometry(kit::DluRect(i.x, 12, i.id == kRecDate ? 62 : 46, 8));
        auto* button = new QPushButton(this);
        SetControlId(button, i.id);
        button->setGeometry(kit::DluRect(i.x + (i.id == kRecDate ? 62 : 46), 10, 16, 14));
    }

    const auto click = [this](UINT id, void (CDBForm::*handler)()) {
        // The static cast relies on the id belonging to a push button made above; another control
        // type under that id would break it.
        connect(static_cast<QPushButton*>(GetDlgItem(id)), &QPushButton::clicked, this, [this, handler] {
            (this->*handler)();
        });
    };
    click(kNew, &CDBForm::OnNewPatient);
    click(kEdit, &CDBForm::OnEditPatient);
    click(kAccept, &CDBForm::OnAccept);
    click(kCancel, &CDBForm::OnCancelEdit);
    click(kSearch, &CDBForm::OnSearchPatient);
    click(kRecDate, &CDBForm::OnRecdateImport);
    click(kBdt, &CDBForm::OnM1Import);
}

// Connects menu and toolbar commands to the same handlers the buttons use. The update handlers
// work out their state from m_bEditing and the recordset at each call, so nothing has to be told
// when either changes.
void CDBForm::BindCommands()
{
    BeginCommandMap();
    OnCommand(ID_NEW_PATIENT, [this] { OnNewPatient(); });
    OnCommand(ID_DELETE_PATIENT, [this] { OnDeletePatient(); });
    OnCommand(ID_RECORD_FIRST, [this] { OnRecordFirst(); });
    OnCommand(ID_RECORD_PREV, [this] { OnRecordPrev(); });
    OnCommand(ID_RECORD_NEXT, [this] { OnRecordNext(); });
    OnCommand(ID_RECORD_LAST, [this] { OnRecordLast(); });
    OnUpdateCommandUI(ID_NEW_PATIENT, [this](CCmdUI* ui) { ui->Enable(!m_bEditing); });
    OnUpdateCommandUI(ID_DELETE_PATIENT, [this](CCmdUI* ui) { ui->Enable(!m_bEditing && HasRows()); });
    OnUpdateCommandUI(ID_RECORD_FIRST, [this](CCmdUI* ui) { UpdateRecordCommand(ui, false); });
    OnUpdateCommandUI(ID_RECORD_PREV, [this](CCmdUI* ui) { UpdateRecordCommand(ui, false); });
    OnUpdateCommandUI(ID_RECORD_NEXT, [this](CCmdUI* ui) { UpdateRecordCommand(ui, true); });
    OnUpdateCommandUI(ID_RECORD_LAST, [this](CCmdUI* ui) { UpdateRecordCommand(ui, true); });
    OnUpdateCommandUI(ID_SPERMIOGRAM_DATA, [this](CCmdUI* ui) {
        ui->Enable(!m_bEditing);
        CDBDocADO* doc = GetDBDocument();
        // The mark follows the document's mode, 1 for the results form here and 2 for the
        // morphology form below.
        ui->SetCheck(doc && doc->m_nMode == 1);
    });
    OnUpdateCommandUI(ID_MORPHOLOGY_IMAGES, [this](CCmdUI* ui) {
        ui->Enable(!m_bEditing);
        CDBDocADO* doc = GetDBDocument();
        ui->SetCheck(doc && doc->m_nMode == 2);
    });
    for (UINT id : kNeverEnabled)
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
}

// Null when the form has no document or one of another class; callers have to check it.
CDBDocADO* CDBForm::GetDBDocument() const
{
    return dynamic_cast<CDBDocADO*>(GetDocument());
}

// True also means that the document and its recordset exist and that the recordset is open.
// UpdateRecordCommand relies on this when it uses both without a check.
bool CDBForm::HasRows() const
{
    CDBDocADO* doc = GetDBDocument();
    const RecordsetPtr rs = doc ? doc->GetPatientRecordset() : nullptr;
    return rs && rs->IsOpen() && rs->GetRecordCount() > 0;
}

void CDBForm::UpdateRecordCommand(CCmdUI* cmdUI, bool forward)
{
    bool on = false;
    if (!m_bEditing && HasRows()) {
        const RecordsetPtr rs = GetDBDocument()->GetPatientRecordset();
        const long position = rs->GetAbsolutePosition();
        // Positions count from 1. With three rows, row 1 allows only the forward moves, row 2 both
        // directions and row 3 only the backward ones. A position below 1 allows neither.
        on = forward ? position >= 1 && position < rs->GetRecordCount() : position >= 2;
    }
    cmdUI->Enable(on);
}

void CDBForm::Report(const CComError& error)
{
    CDBDocADO* doc = GetDBDocument();
    ReportComError(doc ? doc->GetConnection() : nullptr, error);
}

void CDBForm::SetText(UINT id, const QString& text)
{
    // An id that belongs to neither kind of edit is ignored, as is one without a control.
    QWidget* w = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
}

QString CDBForm::Text(UINT id) const
{
    QWidget* w = GetDlgItem(id);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    return {};
}

// Works in two unequal directions. Saving fetches only the comment, because WriteFields reads the
// other edits itself. Loading reads the current row, remembers the texts in m_shown and then fills
// the controls.
void CDBForm::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, int(kComment), m_strComment);
        return;
    }
    CDBDocADO* doc = GetDBDocument();
    const RecordsetPtr rs = doc ? doc->GetPatientRecordset() : nullptr;
    // Without an open recordset the controls and m_shown keep what they had.
    if (!rs || !rs->IsOpen())
        return;
    QString values[std::size(kFields)];
    // Beside the Operator the internal number reads "ID 3", so it is not
    // taken for the operator; without a patient it is empty, not "-1".
    QString id;
    m_strComment.clear();
    // The default for the lab number when there are no rows. It relies on that field being the
    // last entry of kFields.
    values[std::size(kFields) - 1] = QStringLiteral("0");
    try {
        if (rs->GetRecordCount() > 0) {
            // Row 1 is list entry 0. Without rows the index keeps its last value, which is why the
            // list's count is tested before it is used.
            m_nListIndex = int(rs->GetAbsolutePosition() - 1);
            for (std::size_t i = 0; i < std::size(kFields); ++i) {
                const Field& f = kFields[i];
                const QString column = QLatin1String(f.column);
                switch (f.kind) {
                case Kind::Int16: values[i] = QString::number(short(GetFieldInt(rs, column))); break;
                case Kind::Int32: {
                    // A postal code of 0 stands for none and is shown as blank; WriteFields stores
                    // 0 for a blank in turn.
                    const int value = GetFieldInt(rs, column);
                    values[i] = value != 0 ? QString::number(value) : QString();
                    break;
                }
                case Kind::Date: {
                    // The raw value is tested instead of calling GetFieldText, so a value that is
                    // no date leaves the field blank and does not appear as text.
                    const CVariant date = rs->GetValue(column);
                    values[i] = date.GetType() == VT_DATE ? DateTimeText(date.GetDate()) : QString();
                    break;
                }
                default: values[i] = GetFieldText(rs, column); break;
                }
            }
            id = QStringLiteral("ID %1").arg(GetFieldInt(rs, QStringLiteral("PatientenID")));
            m_strComment = GetFieldText(rs, QStringLiteral("Anmerkungen"));
        }
    } catch (const CComError& e) {
        Report(e);
    }
    // The baseline that WriteFields compares with. It is rebuilt on each load, so it belongs to
    // the patient on show. The surname is not in kFields and gets its baseline in OnEditPatient.
    m_shown.clear();
    for (std::size_t i = 0; i < std::size(kFields); ++i)
        m_shown.insert(kFields[i].id, values[i]);
    m_shown.insert(kComment, m_strComment);
    QWidget* list = nullptr;
    DDX_Control(pDX, int(kList), list);
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (kFields[i].id == 2114)
            DDX_Text(pDX, int(kPatientId), id);
        DDX_Text(pDX, int(kFields[i].id), values[i]);
    }
    DDX_Text(pDX, int(kComment), m_strComment);
    if (m_pList->count() > 0)
        m_pList->setCurrentIndex(m_nListIndex);
}

void CDBForm::Display()
{
    // Runs the loading branch of DoDataExchange, so text typed but not yet accepted is replaced by
    // the stored row.
    UpdateData(FALSE);
}

void CDBForm::OnInitialUpdate()
{
    CFormView::OnInitialUpdate();
    // An embedded form leaves the size of the surrounding frame alone.
    if (!m_bEmbedded)
        FitFrameToForm(*this);
    m_RecDateImage = ImportIcon(QColor(255, 255, 200));
    m_BdtImage = ImportIcon(QColor(200, 230, 255));
    static_cast<QPushButton*>(GetDlgItem(kRecDate))->setIcon(m_RecDateImage);
    static_cast<QPushButton*>(GetDlgItem(kBdt))->setIcon(m_BdtImage);
    FillPatientList();
    // The list has been filled just now, so a selection made by an earlier load could not have
    // reached it.
    if (m_pList->count() > 0)
        m_pList->setCurrentIndex(m_nListIndex);
}

void CDBForm::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    // The hint is not looked at: each notification reloads the current row and works out the
    // enabled states anew.
    Display();
    EnablePatientFields();
}

// Walks the whole recordset to build the list and then returns to the row that was current. It
// does not choose the list entry itself; the callers do that next, mostly through Display.
void CDBForm::FillPatientList()
{
    // Cleared before the checks, so the list is empty when there is no open recordset or no
    // patient.
    m_pList->clear();
    CDBDocADO* doc = GetDBDocument();
    const RecordsetPtr rs = doc ? doc->GetPatientRecordset() : nullptr;
    try {
        if (!rs || !rs->IsOpen() || rs->GetRecordCount() == 0)
            return;
        // Has to be read before the walk, which ends behind the last row.
        const long position = rs->GetAbsolutePosition();
        rs->MoveFirst();
        std::vector<PatientListEntry> entries;
        while (!rs->IsEOF()) {
            const CVariant name = rs->GetValue(QStringLiteral("Nachname"));
            const CVariant birth = rs->GetValue(QStringLiteral("Geburtsdatum"));
            entries.push_back({name.IsEmpty() || name.GetType() == VT_NULL ? QStringLiteral("Empty") : name.GetString(),
                               GetFieldText(rs, QStringLiteral("Vorname")),
                               birth.GetType() == VT_DATE ? DateTimeText(birth.GetDate()) : QString()});
            rs->MoveNext();
        }
        const QStringList texts = PatientListTexts(entries);
        // The surname alone goes along as item data, because the visible text may also hold the
        // first name and birth date. OnEditPatient takes it from there.
        for (std::size_t i = 0; i < entries.size(); ++i)
            m_pList->addItem(texts[qsizetype(i)], entries[i].surname);
        // Move counts from the current row: for position 5 it goes from row 1 four rows on. If the
        // old position no longer exists, the first patient becomes current.
        rs->MoveFirst();
        if (position > 0 && position <= rs->GetRecordCount())
            rs->Move(position - 1);
    } catch (const CComError& e) {
        Report(e);
    }
}

// Derives the state of the controls from m_bEditing and the current patient, so it has to be
// called after each change of that flag. Edit and the imports also need a current patient; New and
// Search only need the form to be idle.
void CDBForm::EnablePatientFields()
{
    CDBDocADO* doc = GetDBDocument();
    const bool editing = m_bEditing != FALSE;
    const bool current = doc && HasRows() && doc->GetCurrentPatientID() != -1;
    const auto enable = [this](UINT id, bool on) {
        if (QWidget* w = GetDlgItem(id))
            w->setEnabled(on);
    };
    enable(kEdit, !editing && current);
    enable(kAccept, editing);
    enable(kCancel, editing);
    enable(kNew, !editing);
    enable(kSearch, !editing);
    for (const Field& f : kFields)
        enable(f.id, editing);
    enable(kComment, editing);
    enable(kRecDate, !editing && current);
    enable(kBdt, !editing && current);
    QWidget* name = GetDlgItem(kName);
    m_pList->setVisible(!editing);
    name->setVisible(editing);
    // The focus is set after the edit is visible, since a hidden widget cannot take it at once.
    if (editing)
        name->setFocus();
}

BOOL CDBForm::CheckPatientNumber(const QString& number)
{
    static const int weights[] = {7, 6, 4, 9, 5, 2, 1};
    // Shorter numbers get leading zeros so that the weights line up from the right. "22" becomes
    // "0000022" with the sum 2*2 + 2*1 = 6, which passes; "23" gives 7 and fails. An empty number
    // becomes seven zeros and passes with 0.
    const QString padded = number.rightJustified(7, QLatin1Char('0'));
    bool valid = true;
    int sum = 0;
    for (int i = 0; i < 7; ++i) {
        const QChar c = padded.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            sum += (c.unicode() - '0') * weights[i];
        else
            valid = false;
    }
    return valid && (sum % 11 == 0 || sum % 11 == 6) ? TRUE : FALSE;
}

// Only clears the controls and sets the flags. The recordset gets its new row in WriteFields, so
// until then the former patient stays current and a cancel can show it again.
void CDBForm::OnNewPatient()
{
    if (m_bNewPatient || m_bEditing)
        return;
    SetText(kName, {});
    for (const Field& f : kFields)
        SetText(f.id, {});
    SetText(kComment, {});
    SetText(kPatientId, {}); // the new patient has no number until stored
    m_bNewPatient = TRUE;
    m_bEditing = TRUE;
    EnablePatientFields();
}

void CDBForm::OnEditPatient()
{
    if (m_bEditing)
        return;
    m_bEditing = TRUE;
    // The list names the patient whole; the name field takes the surname.
    SetText(kName, m_pList->currentData().toString());
    // Taken from the edit after it was set. A patient without a surname is listed as "Empty", and
    // as long as that text is not changed it is not written to the database as a name.
    m_shown.insert(kName, Text(kName));
    EnablePatientFields();
}

// Drops values already put into the row by a failed save, then reloads the row. For a new patient
// this brings back the one that was current before.
void CDBForm::OnCancelEdit()
{
    CDBDocADO* doc = GetDBDocument();
    if (doc && doc->GetPatientRecordset())
        doc->GetPatientRecordset()->CancelUpdate();
    Display();
    m_bNewPatient = FALSE;
    m_bEditing = FALSE;
    EnablePatientFields();
}

// Checks the input, then writes the changed fields to the current row, or to a new one when
// m_bNewPatient is set. OnAccept leaves edit mode only after true; on false the reason has been
// shown if a check or the database refused.
bool CDBForm::WriteFields()
{
    CDBDocADO* doc = GetDBDocument();
    const RecordsetPtr rs = doc ? doc->GetPatientRecordset() : nullptr;
    if (!rs)
        return false;
    // The date is checked before anything is written.
    const QString dateText = Text(2100).trimmed();
    // Stays invalid when the field is empty; the write below turns that into null, so a birth date
    // can be removed.
    QDate birth;
    if (!dateText.isEmpty() && !ParseDateText(dateText, birth)) {
        AfxMessageBox(QStringLiteral("Date of birth: \"%1\" is not a valid date.\nType it as %2.")
                          .arg(dateText, AcceptedDateForms()));
        return false;
    }
    // The alternative form requires both patient numbers to pass the check before anything is
    // written.
    if (m_bAlternative) {
        if (!CheckPatientNumber(Text(2103))) {
            AfxMessageBox(QStringLiteral("Zelvannummer man is fout"));
            return false;
        }
        if (!CheckPatientNumber(Text(2113))) {
            AfxMessageBox(QStringLiteral("Zelvannummer vrouw is fout"));
            return false;
        }
    }
    // Brings the comment into m_strComment, which the comparison and the write below use; the
    // other fields are read from their edits.
    UpdateData(TRUE);
    const bool added = m_bNewPatient != FALSE;
    // Editing a stored patient, a field whose text is still the one shown
    // was not changed: it is not written, so a change another workstation
    // made to it meanwhile stands.
    const auto changed = [&](UINT id) {
        // Compares what the control holds, not what will be stored. A new patient has no stored
        // values, so each field is written; a field without a baseline counts as changed.
        const QString now = id == kComment ? m_strComment : Text(id);
        return added || !m_shown.contains(id) || m_shown.value(id) != now;
    };
    // The form's own write: an emptied field becomes null.
    const auto put = [&](const char* column, UINT id, const QString& text) {
        // The control decides whether to write, the passed text what to write. So a birth date
        // goes in as an ISO text although the form shows it in the locale's way.
        if (!changed(id))
            return;
        if (text.isEmpty())
            rs->PutNull(rs->FieldIndex(QLatin1String(column)));
        else
            rs->PutValue(QLatin1String(column), CVariant(text));
    };
    try {
        // Has to come before the first put; without it the values would land in the patient that
        // is current now.
        if (added)
            rs->AddNew();
        put("Nachname", kName, Text(kName));
        put("Vorname", 2102, Text(2102));
        put("Krankenkasse", 2108, Text(2108));
        // A date without a time, so that range searches compare days.
        put("Geburtsdatum", 2100, birth.isValid() ? birth.toString(Qt::ISODate) : QString());
        put("NameWoman", 2106, Text(2106));
        put("FirstNameWoman", 2107, Text(2107));
        put("NumberWoman", 2113, Text(2113));
        const QString lab = Text(2114);
        // The column holds a number: an empty field is stored as 0 and "12a" as 12.
        if (changed(2114))
            rs->PutValue(QStringLiteral("LabNumber"), CVariant(short(lab.isEmpty() ? 0 : LeadingInteger(lab))));
        put("Strasse", 2109, Text(2109));
        // Stored as a number, so "01067" becomes 1067 and is shown that way after the next load.
        if (changed(2110))
            rs->PutValue(QStringLiteral("Plz"), CVariant(LONG(std::int32_t(LeadingInteger(Text(2110))))));
        put("Ort", 2112, Text(2112));
        put("Tel", 2111, Text(2111));
        const QString number = Text(2103);
        // An emptied number is stored as "0", so this column never takes the null branch of put.
        put("PatientenNr", 2103, number.isEmpty() ? QStringLiteral("0") : number);
        put("Operator", 2105, Text(2105));
        put("Anmerkungen", kComment, m_strComment);
        rs->Update();
        if (added) {
            // Reads the rows again so that the new one is present with its database number, then
            // makes it current. This takes the query to return the new row last.
            rs->Requery();
            rs->MoveLast();
        }
    } catch (const CComError& e) {
        // Only an added row is withdrawn here. For an edited one the pending values are dropped by
        // OnCancelEdit, or by Conflict when the row is gone.
        if (added)
            rs->CancelUpdate();
        if (e.GetKind() == CComError::Kind::Conflict || e.GetKind() == CComError::Kind::Deleted)
            Conflict(e);
        else
            Report(e);
        return false;
    }
    return true;
}

// Handles a row that another workstation changed or deleted during the edit. After a change it
// only reports, and the form stays in edit mode with the typed text; after a deletion it ends the
// edit.
void CDBForm::Conflict(const CComError& error)
{
    Report(error);
    if (error.GetKind() != CComError::Kind::Deleted)
        return;
    // Deleted meanwhile: nothing is left to save; the list and the display
    // show what is stored now.
    const RecordsetPtr rs = GetDBDocument()->GetPatientRecordset();
    try {
        rs->CancelUpdate();
        rs->Requery();
    } catch (const CComError& e) {
        Report(e);
    }
    m_bNewPatient = FALSE;
    m_bEditing = FALSE;
    FillPatientList();
    Display();
    EnablePatientFields();
}

void CDBForm::OnAccept()
{
    // A surname is required; the check comes first, so a refusal leaves the edit as it was.
    if (Text(kName).isEmpty()) {
        AfxMessageBox(QStringLiteral("Not a valid patient name!"));
        return;
    }
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return;
    if (m_bEditing) {
        // The form stays as it is when writing failed, so the operator can correct the input and
        // accept again.
        if (!WriteFields())
            return;
        m_bNewPatient = FALSE;
        m_bEditing = FALSE;
        // The index belongs to a patient's samples, so it starts again at 0 for the patient just
        // accepted.
        doc->m_nSpermiogramIndex = 0;
        EnablePatientFields();
    }
    doc->m_nSampleType = 0;
    FillPatientList();
    Display();
    // Runs last, when the list and the display already show the stored row.
    if (CView* container = doc->GetTotalView())
        container->ExecuteCommand(ID_BASIC_PARAMETERS);
}

void CDBForm::OnDeletePatient()
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc || !HasRows())
        return;
    // The second button is the default, so pressing Enter by habit cancels instead of deleting.
    if (AfxMessageBox(QStringLiteral("You are going to delete a dataset!\nThis operation cannot be reversed!"),
                      MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return;
    const RecordsetPtr rs = doc->GetPatientRecordset();
    try {
        // After success the recordset still stands on the deleted row and has to leave it.
        // Deleting row 1 of 3 moves on to the next patient; deleting row 3 runs past the end and
        // falls back to the last one left. With no rows left it stays at the end.
        if (doc->DeleteCurrentPatient()) {
            if (!rs->IsEOF())
                rs->MoveNext();
            if (rs->IsEOF() && rs->GetRecordCount() > 0)
                rs->MoveLast();
        }
    } catch (const CComError& e) {
        Report(e);
    }
    doc->UpdateAllViews(nullptr);
    // Runs whether or not the deletion succeeded, since it looks only for report texts whose
    // patient does not exist.
    doc->DeleteOrphanReportTexts();
    FillPatientList();
    Display();
}

void CDBForm::OnSelchangePatientList()
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc || !HasRows())
        return;
    const RecordsetPtr rs = doc->GetPatientRecordset();
    // The list gives -1 when nothing is selected, which is taken as the first patient.
    const int selected = std::max(0, m_pList->currentIndex());
    if (selected >= rs->GetRecordCount())
        return;
    try {
        // The index counts from the first row, so entry 4 is reached by four steps from there.
        // This holds only while the list has the recordset's order.
        rs->MoveFirst();
        rs->Move(selected);
    } catch (const CComError& e) {
        Report(e);
    }
    Display();
    update();
    doc->m_nSpermiogramIndex = 0;
}

void CDBForm::OnSelendcancelPatientList()
{
    // Browsing the open list does not move the recordset, so loading the row puts the list entry
    // back on the current patient.
    Display();
}

namespace {

// Runs a move on a recordset with rows and reports a failure.
template <class Move>
void RecordMove(CDBForm& form, Move move)
{
    // Shared frame of the four record commands. The form is reloaded and the spermiogram index set
    // to 0 even after a failed move, so the display matches the row that is current then.
    CDBDocADO* doc = form.GetDBDocument();
    const RecordsetPtr rs = doc ? doc->GetPatientRecordset() : nullptr;
    if (!rs || !rs->IsOpen() || rs->GetRecordCount() == 0)
        return;
    try {
        move(*rs);
    } catch (const CComError& e) {
        ReportComError(doc->GetConnection(), e);
    }
    form.UpdateData(FALSE);
    doc->m_nSpermiogramIndex = 0;
}

} // namespace

void CDBForm::OnRecordFirst()
{
    RecordMove(*this, [](CAdoRecordset& rs) { rs.MoveFirst(); });
}

void CDBForm::OnRecordPrev()
{
    RecordMove(*this, [](CAdoRecordset& rs) {
        // Stepping back from the first row leaves no current row, so the second test returns to
        // the first; the command then has no visible effect.
        if (!rs.IsBOF())
            rs.MovePrevious();
        if (rs.IsBOF())
            rs.MoveFirst();
    });
}

void CDBForm::OnRecordNext()
{
    // RecordMove does nothing without rows, so the buttons and fields are refreshed here instead.
    if (!HasRows()) {
        EnablePatientFields();
        Display();
        return;
    }
    RecordMove(*this, [](CAdoRecordset& rs) {
        if (!rs.IsEOF())
            rs.MoveNext();
        // Stepping past the last row is taken back in the same way as in OnRecordPrev.
        if (rs.IsEOF())
            rs.MoveLast();
    });
}

void CDBForm::OnRecordLast()
{
    RecordMove(*this, [](CAdoRecordset& rs) { rs.MoveLast(); });
}

// Stores the row that the caller has added and filled, and makes it current. AddNew must have been
// called before; the reread and the move to the last row work as in WriteFields.
void CDBForm::FinishImportedPatient()
{
    CDBDocADO* doc = GetDBDocument();
    const RecordsetPtr rs = doc ? doc->GetPatientRecordset() : nullptr;
    if (!rs)
        return;
    m_bNewPatient = FALSE;
    try {
        rs->Update();
        rs->Requery();
        rs->MoveLast();
        Display();
        doc->m_nSpermiogramIndex = 0;
    } catch (const CComError& e) {
        // Nothing is added half-way.
        rs->CancelUpdate();
        Report(e);
    }
    // Done after a failure too, so the list and the fields show what the recordset holds now.
    FillPatientList();
    Display();
}

namespace {

// Adds the patient as a new row and finishes it; after a reported failure
// nothing is added.
void AddImportedPatient(CDBForm& form, const ImportedPatient& patient)
{
    CDBDocADO* doc = form.GetDBDocument();
    const RecordsetPtr rs = doc ? doc->GetPatientRecordset() : nullptr;
    if (!rs)
        return;
    try {
        rs->AddNew();
        WriteImportedPatient(rs, patient);
    } catch (const CComError& e) {
        // The unfinished row is dropped before the report, and the return keeps
        // FinishImportedPatient from storing it.
        rs->CancelUpdate();
        ReportComError(doc->GetConnection(), e);
        return;
    }
    form.FinishImportedPatient();
}

} // namespace

void CDBForm::OnRecdateImport()
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return;
    CRecdateImportDlg dialog(this);
    dialog.m_strImportFile = ExchangeSetting("RecDateImport", QStringLiteral("Recdate/Export/StamExp.mer"));
    dialog.m_strRecdateProgram = ExchangeSetting("RecDateRun", QStringLiteral("RecDate/KalvoImp_.FP5"));
    dialog.m_strPnrPath = ExchangeSetting("RecDatePNR", QStringLiteral("RecDate/Import"));
    dialog.m_pConnection = doc->GetConnection();
    // An OK without a loaded record adds nothing.
    if (dialog.DoModal() == IDOK && !dialog.m_values.isEmpty())
        AddImportedPatient(*this, RecDatePatient(dialog.m_record));
    // The three paths are kept even when the dialog was cancelled, so a corrected path is there
    // next time.
    StoreExchangeSetting("RecDateImport", dialog.m_strImportFile);
    StoreExchangeSetting("RecDateRun", dialog.m_strRecdateProgram);
    StoreExchangeSetting("RecDatePNR", dialog.m_strPnrPath);
}

void CDBForm::OnM1Import()
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return;
    CM1ImportDlg dialog(this);
    dialog.m_strFilePath = ExchangeSetting("M1Import", QStringLiteral("M1 Import - Export/extout.bdt"));
    dialog.m_pConnection = doc->GetConnection();
    // Unlike the Recdate import, a cancel here also discards a changed path.
    if (dialog.DoModal() != IDOK)
        return;
    if (!dialog.m_record.contents.isEmpty())
        AddImportedPatient(*this, BdtPatient(dialog.m_record));
    StoreExchangeSetting("M1Import", dialog.m_strFilePath);
}

void CDBForm::OnSearchPatient()
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return;
    CSearchOptDlg dialog(this);
    dialog.m_pConnection = doc->GetConnection();
    CWinApp* app = AfxGetApp();
    const QString section = QStringLiteral("RecDateImport");
    const auto read = [&](const char* key, int def) {
        return app ? app->GetProfileInt(section, QLatin1String(key), def) : def;
    };
    // The first search starts from 1 January 2002. The end date falls back to the start date's
    // parts, so without stored values both are the same day.
    const int fy = read("TimeFromYear", 2002), fm = read("TimeFromMonth", 1), fd = read("TimeFromDay", 1);
    dialog.m_fromDate = QDate(fy, fm, fd);
    dialog.m_toDate = QDate(read("TimeToYear", fy), read("TimeToMonth", fm), read("TimeToDay", fd));
    if (dialog.DoModal() != IDOK)
        return;
    if (app) {
        const auto write = [&](const char* prefix, const QDate& date) {
            const QString p = QLatin1String(prefix);
            // An invalid date is stored as -1 in its three parts. Read back, these make an invalid
            // QDate again, so an empty bound survives.
            app->WriteProfileInt(section, p + QStringLiteral("Year"), date.isValid() ? date.year() : -1);
            app->WriteProfileInt(section, p + QStringLiteral("Month"), date.isValid() ? date.month() : -1);
            app->WriteProfileInt(section, p + QStringLiteral("Day"), date.isValid() ? date.day() : -1);
        };
        write("TimeFrom", dialog.m_fromDate);
        write("TimeTo", dialog.m_toDate);
    }
    // The date range has been stored by now; -1 means that no patient was picked, and the current
    // one stays.
    if (dialog.m_nChosenPatient == -1)
        return;
    const RecordsetPtr rs = doc->GetPatientRecordset();
    try {
        if (rs && rs->GetRecordCount() > 0) {
            const long position = rs->GetAbsolutePosition();
            // The search runs forward only, so it starts at the first row to reach patients before
            // the current one too.
            rs->MoveFirst();
            rs->Find(QStringLiteral("PatientenID"), double(dialog.m_nChosenPatient));
            if (rs->IsEOF()) {
                AfxMessageBox(QStringLiteral("Patient not found!"));
                rs->MoveFirst();
                // Find has run to the end, so the former row is restored: position 4 is three
                // steps from the first row.
                if (position > 0)
                    rs->Move(position - 1);
            }
        } else {
            AfxMessageBox(QStringLiteral("Patient not found!"));
        }
    } catch (const CComError& e) {
        Report(e);
    }
    Display();
}

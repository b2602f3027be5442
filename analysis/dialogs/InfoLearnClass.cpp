/*
 * Shows and edits the class at m_nCurrentIndex of the CClasses object that m_pClasses points to.
 * Handlers change that object first and then refresh the controls from it, most broadly through
 * ShowCurrentClass, which ends in FillFeatureList and UpdateButtons. Limits typed in the grid
 * arrive through OnBeginEdit and OnEndEdit, while learned values arrive through
 * LearnSelectedObjects and LearnColor, which take effect only after OnLearn has switched learning
 * on. The combo box is filled at start only if m_pClasses is set before OnInitDialog runs.
 */
#include "analysis/dialogs/InfoLearnClass.h"

#include "analysis/dialogs/ClassLearningHost.h"
#include "analysis/engine/Classes.h"
#include "analysis/engine/FeatureNames.h"
#include "analysis/dialogs/GridListCtrl.h"
#include "analysis/engine/ObjDataBase.h"
#include "platform/dialogs/ColorDialog.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/ColorButton.h"
#include "platform/msgbox/MessageBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

const QString kWidthSection = QStringLiteral("InfoLearnClass");
constexpr int kDefaultWidths[6] = {40, 100, 50, 50, 50, 50};

QPushButton* LearnButton(QWidget* parent, UINT id, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    // In a dialog Qt makes push buttons auto-default, so Enter could press one of these while a
    // name is being typed.
    b->setAutoDefault(false);
    SetControlId(b, id);
    return b;
}

} // namespace

CInfoLearnClass::CInfoLearnClass(IClassLearningHost* host, QWidget* parentView)
    : CKitDialog(IDD, parentView), m_pHost(host)
{
    setWindowTitle(QStringLiteral("Classes"));
    setModal(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Class name:"), this), 0, 0);
    m_pCombo = new QComboBox(this);
    m_pCombo->setEditable(true);
    // Entries come from FillCombo alone, so that entry i stays class i; Enter must not append the
    // typed text as an extra entry.
    m_pCombo->setInsertPolicy(QComboBox::NoInsert);
    m_pCombo->setCompleter(nullptr); // typing a name selects nothing
    SetControlId(m_pCombo, IDC_NAME);
    grid->addWidget(m_pCombo, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Index:"), this), 0, 3);
    auto* index = new QLabel(QStringLiteral("1"), this);
    SetControlId(index, IDC_INDEX);
    grid->addWidget(index, 0, 4);
    m_pColor = new CColorButton(QStringLiteral("Color"), this);
    SetControlId(m_pColor, IDC_COLOR);
    grid->addWidget(m_pColor, 0, 5);

    grid->addWidget(LearnButton(this, IDC_ADD, QStringLiteral("Add")), 1, 0);
    grid->addWidget(LearnButton(this, IDC_MODIFY, QStringLiteral("Modify")), 1, 1);
    grid->addWidget(LearnButton(this, IDC_DELETE, QStringLiteral("Delete")), 1, 2);
    grid->addWidget(LearnButton(this, IDC_RESET, QStringLiteral("Reset")), 1, 3);
    grid->addWidget(LearnButton(this, IDC_LEARN, QStringLiteral("Learn")), 1, 4);
    grid->addWidget(LearnButton(this, IDC_HELP, QStringLiteral("Help")), 1, 5);

    grid->addWidget(new QLabel(QStringLiteral("Features:"), this), 2, 0);
    m_pList = new CGridListCtrl(this);
    SetControlId(m_pList, IDC_FEATURES);
    grid->addWidget(m_pList, 3, 0, 1, 6);

    grid->addWidget(new QLabel(QStringLiteral("Included features:"), this), 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Available features:"), this), 4, 4, 1, 2);
    m_pIncluded = new QListWidget(this);
    SetControlId(m_pIncluded, IDC_INCLUDED);
    m_pAvailable = new QListWidget(this);
    SetControlId(m_pAvailable, IDC_AVAILABLE);
    grid->addWidget(m_pIncluded, 5, 0, 2, 2);
    grid->addWidget(LearnButton(this, IDC_REMOVE_FEATURE, QStringLiteral("---->")), 5, 2, 1, 2);
    grid->addWidget(LearnButton(this, IDC_ADD_FEATURE, QStringLiteral("<----")), 6, 2, 1, 2);
    grid->addWidget(m_pAvailable, 5, 4, 2, 2);

    grid->addWidget(new QLabel(QStringLiteral("Status:"), this), 7, 0);
    auto* status = new QLineEdit(this);
    status->setReadOnly(true);
    SetControlId(status, IDC_STATUS);
    grid->addWidget(status, 7, 1, 1, 4);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    SetControlId(ok, IDOK);
    grid->addWidget(ok, 7, 5);

    // Looks the button up by its control ID, so each control must exist and have its ID before it
    // is connected here.
    auto onClick = [this](UINT id, auto handler) {
        connect(FindControlAs<QAbstractButton>(this, id), &QAbstractButton::clicked, this, handler);
    };
    onClick(IDOK, [this] { OnOK(); });
    onClick(IDC_ADD, [this] { OnAdd(); });
    onClick(IDC_MODIFY, [this] { OnModify(); });
    onClick(IDC_DELETE, [this] { OnDelete(); });
    onClick(IDC_RESET, [this] { OnReset(); });
    onClick(IDC_COLOR, [this] { OnColor(); });
    onClick(IDC_LEARN, [this] { OnLearn(); });
    onClick(IDC_HELP, [this] {
        if (m_pHost)
            m_pHost->ShowHelp(IDD);
    });
    onClick(IDC_REMOVE_FEATURE, [this] { OnMoveFeature(false); });
    onClick(IDC_ADD_FEATURE, [this] { OnMoveFeature(true); });
    // This signal also follows changes made by code, which is why FillCombo and ShowCurrentClass
    // block the combo box's signals while they write to it.
    connect(m_pCombo, &QComboBox::editTextChanged, this, [this] {
        m_bNameEdited = TRUE;
        UpdateButtons();
    });
    // Leaving a typed name (say, for Modify) makes the combo box select
    // the entry of that name; the class being edited stays current.
    m_pCombo->installEventFilter(this);
    connect(m_pCombo, &QComboBox::activated, this, [this](int selection) {
        // The text is saved first because setCurrentIndex overwrites it. With classes A and B, A
        // current and "B" typed, leaving the box reports entry 1; the index goes back to 0 and the
        // text stays "B", so Modify still acts on A. A choice made from the list falls through and
        // drops the typed name.
        if (m_bLeavingName && m_bNameEdited) {
            const QString typed = m_pCombo->currentText();
            const QSignalBlocker block(m_pCombo);
            m_pCombo->setCurrentIndex(m_nCurrentIndex);
            m_pCombo->setEditText(typed);
            return;
        }
        m_nCurrentIndex = selection;
        ShowCurrentClass();
        m_bNameEdited = FALSE;
        UpdateButtons();
    });
    connect(m_pList, &CGridListCtrl::beginLabelEdit, this,
            [this](int item, int sub, const QString& text) { OnBeginEdit(item, sub, text); });
    connect(m_pList, &CGridListCtrl::endLabelEdit, this,
            [this](int item, int sub, const QString& text, bool cancelled) { OnEndEdit(item, sub, text, cancelled); });
}

CInfoLearnClass::~CInfoLearnClass()
{
    // The destructor body runs before Qt destroys the child widgets, so the list under the editor
    // still exists. A deleted widget leaves its parent's child list and is not deleted twice.
    delete m_pEdit;
}

bool CInfoLearnClass::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_pCombo && watched == m_pCombo && !m_bLeavingName) {
        // The combo box handles the focus loss here, under the flag.
        m_bLeavingName = true;
        // Delivering the event by a direct call limits the flag to exactly the time the combo box
        // reacts to the focus loss. Returning its result stops Qt from delivering a handled event
        // a second time.
        const bool handled = static_cast<QObject*>(m_pCombo)->event(event);
        m_bLeavingName = false;
        return handled;
    }
    return CKitDialog::eventFilter(watched, event);
}

BOOL CInfoLearnClass::Create()
{
    show();
    return TRUE;
}

// A missing class set and an empty one count alike, so a true result also allows m_pClasses to be
// dereferenced. It says nothing about m_nCurrentIndex, which callers test separately.
bool CInfoLearnClass::HasClasses() const
{
    return m_pClasses && m_pClasses->GetCount() > 0;
}

bool CInfoLearnClass::OnInitDialog()
{
    CKitDialog::OnInitDialog();
    if (HasClasses()) {
        m_nCurrentIndex = 0;
        FillCombo();
    }
    // The columns must exist before ShowCurrentClass, because WriteRow puts cells into columns 0
    // to 5.
    m_pList->setColumnCount(6);
    m_pList->setHorizontalHeaderLabels({QStringLiteral("Index"), QStringLiteral("Name"), QStringLiteral("Min"),
                                        QStringLiteral("Max"), QStringLiteral("Avg"), QStringLiteral("Dev")});
    CWinApp* app = AfxGetApp();
    for (int i = 0; i < 6; ++i) {
        const QString key = QStringLiteral("Width%1").arg(i);
        // The built-in width serves when there is no application object and as the default for a
        // key not yet stored.
        m_pList->setColumnWidth(i, app ? app->GetProfileInt(kWidthSection, key, kDefaultWidths[i]) : kDefaultWidths[i]);
    }
    ShowCurrentClass();
    m_bNameEdited = FALSE;
    UpdateButtons();
    return true;
}

void CInfoLearnClass::FillCombo()
{
    const QSignalBlocker block(m_pCombo);
    m_pCombo->clear();
    if (!m_pClasses)
        return;
    // Class numbers start at 1 and combo entries at 0: with a last index of 2, numbers 1 to 3
    // become entries 0 to 2.
    for (int number = 1; number <= m_pClasses->GetLastIndex() + 1; ++number)
        m_pCombo->addItem(m_pClasses->GetClassName(number));
    // Clearing the box lost its selection, so it is set again from m_nCurrentIndex, which must
    // already be valid for the new list.
    m_pCombo->setCurrentIndex(m_nCurrentIndex);
}

// Add needs only an edited name, whereas Modify also needs a current class to rename. Call this
// after each change to m_nCurrentIndex or m_bNameEdited, since nothing else updates these buttons.
void CInfoLearnClass::UpdateButtons()
{
    const bool current = m_nCurrentIndex >= 0;
    GetDlgItem(IDC_REMOVE_FEATURE)->setEnabled(current);
    GetDlgItem(IDC_ADD_FEATURE)->setEnabled(current);
    GetDlgItem(IDC_ADD)->setEnabled(m_bNameEdited);
    GetDlgItem(IDC_MODIFY)->setEnabled(m_bNameEdited && current);
    GetDlgItem(IDC_DELETE)->setEnabled(current);
}

// Brings all controls in line with the current class. The index is only ever lowered here, so -1
// stays -1 and leads to an empty name, the number -1 and an empty grid.
void CInfoLearnClass::ShowCurrentClass()
{
    if (m_pClasses)
        m_nCurrentIndex = std::min(m_nCurrentIndex, m_pClasses->GetLastIndex());
    const bool current = HasClasses() && m_nCurrentIndex >= 0;
    {
        const QSignalBlocker block(m_pCombo);
        if (current)
            m_pCombo->setCurrentIndex(m_nCurrentIndex);
        m_pCombo->setEditText(current ? (*m_pClasses)[m_nCurrentIndex].m_strName : QString());
    }
    if (current) {
        const COLORREF c = (*m_pClasses)[m_nCurrentIndex].m_Color;
        // Picks white or black to contrast with the class colour. For red 200, green 100, blue 60
        // the mean is 360 / 3 = 120, below 128, so white is passed; a mean of 128 or more gives
        // black.
        const int mean = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3;
        m_pColor->SetColors(mean < 128 ? 0xFFFFFF : 0x000000, c);
    }
    FindControlAs<QLabel>(this, IDC_INDEX)
        ->setText(QString::number(current ? (*m_pClasses)[m_nCurrentIndex].m_nClass : -1));
    FillFeatureList(TRUE);
    UpdateButtons();
}

// Needs a valid current class and a row below its feature count, and checks neither.
// FillFeatureList and OnEndEdit make sure of both before calling. Statistics 1 to 4 fill the
// columns COL_MIN to COL_DEV.
void CInfoLearnClass::WriteRow(int row)
{
    const CVectorNormal& cls = (*m_pClasses)[m_nCurrentIndex];
    const QString texts[6] = {QString::number(row + 1),
                              cls.GetFeatureName(row),
                              QString::asprintf("%.2lf", cls.GetFeatureStat(row, 1)),
                              QString::asprintf("%.2lf", cls.GetFeatureStat(row, 2)),
                              QString::asprintf("%.2lf", cls.GetFeatureStat(row, 3)),
                              QString::asprintf("%.2lf", cls.GetFeatureStat(row, 4))};
    for (int col = 0; col < 6; ++col) {
        QTableWidgetItem* cell = m_pList->item(row, col);
        // Existing cells are reused, so a refresh changes their text without disturbing the
        // selection.
        if (!cell) {
            cell = new QTableWidgetItem;
            m_pList->setItem(row, col, cell);
        }
        cell->setText(texts[col]);
    }
}

// With rebuild TRUE the rows are recreated and the first one is selected, as needed when the class
// or its set of features changes. FALSE rewrites the texts only and keeps the operator's row
// selection, from which LearnSelectedObjects takes the features to learn.
void CInfoLearnClass::FillFeatureList(BOOL rebuild)
{
    const bool current = HasClasses() && m_nCurrentIndex >= 0;
    const int count = current ? (*m_pClasses)[m_nCurrentIndex].GetFeatureCount() : 0;
    if (rebuild) {
        m_pList->setRowCount(0);
        m_pList->setRowCount(count);
    }
    // Without a rebuild the grid may hold fewer rows than the class has features, so the smaller
    // number limits the loop.
    for (int row = 0; row < std::min(count, m_pList->rowCount()); ++row)
        WriteRow(row);
    if (rebuild && count > 0)
        m_pList->selectRow(0);
    m_pIncluded->clear();
    m_pAvailable->clear();
    // Puts each known feature name into exactly one of the two lists; without a current class they
    // all appear as available. Refilling also clears the selection in both lists.
    for (const sFeatureName& f : kFeatureNames) {
        bool has = false;
        if (current) {
            const CVectorNormal& cls = (*m_pClasses)[m_nCurrentIndex];
            for (int i = 0; i < cls.GetFeatureCount() && !has; ++i)
                has = cls.GetFeatureName(i) == QLatin1String(f.name);
        }
        (has ? m_pIncluded : m_pAvailable)->addItem(QLatin1String(f.name));
    }
}

void CInfoLearnClass::OnAdd()
{
    const QString name = m_pCombo->currentText();
    if (name.isEmpty() || !m_pClasses)
        return;
    if (!m_pClasses->AddClass(name)) {
        AfxMessageBox(QStringLiteral("Klasse existiert bereits"));
    } else {
        // The added class is taken from the last index, made current and given the feature "Area"
        // as its first row. The combo box is filled before ShowCurrentClass, which selects the new
        // entry in it, and the host hears of the change last.
        m_nCurrentIndex = m_pClasses->GetLastIndex();
        (*m_pClasses)[m_nCurrentIndex].AddFeature(QStringLiteral("Area"), 1, 0.0, 0.0);
        FillCombo();
        ShowCurrentClass();
        if (m_pHost)
            m_pHost->OnLearnCommand(IClassLearningHost::ID_CLASSES_CHANGED);
    }
    // Also done after a refused duplicate, so Add stays disabled until the name is edited again.
    m_bNameEdited = FALSE;
    UpdateButtons();
}

void CInfoLearnClass::OnModify()
{
    const QString name = m_pCombo->currentText();
    if (name.isEmpty() || !HasClasses() || m_nCurrentIndex < 0)
        return;
    (*m_pClasses)[m_nCurrentIndex].m_strName = name; // an existing name is allowed
    // The combo box holds copies of the names, so it is refilled to show the new one.
    FillCombo();
    m_pCombo->setCurrentIndex(m_nCurrentIndex);
}

void CInfoLearnClass::OnDelete()
{
    if (!HasClasses()) {
        AfxMessageBox(QStringLiteral("Klasse nicht vorhanden"));
        return;
    }
    if (m_nCurrentIndex < 0)
        return;
    m_pClasses->RemoveAt(m_nCurrentIndex);
    // Lowered before FillCombo, which selects by this index. Deleting index 2 of three classes
    // leaves a last index of 1, so class 1 becomes current; deleting index 0 keeps 0, now the
    // class that followed.
    m_nCurrentIndex = std::min(m_nCurrentIndex, m_pClasses->GetLastIndex());
    FillCombo();
    ShowCurrentClass();
}

void CInfoLearnClass::OnReset()
{
    if (!HasClasses()) {
        AfxMessageBox(QStringLiteral("Klasse nicht vorhanden"));
        return;
    }
    if (m_nCurrentIndex < 0)
        return;
    (*m_pClasses)[m_nCurrentIndex].ResetFeatures();
    FillFeatureList(FALSE);
}

void CInfoLearnClass::OnColor()
{
    if (!HasClasses() || m_nCurrentIndex < 0)
        return;
    CColorDialog dlg((*m_pClasses)[m_nCurrentIndex].m_Color, 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    (*m_pClasses)[m_nCurrentIndex].m_Color = dlg.GetColor();
    ShowCurrentClass();
}

// Each click toggles learning. The host gets a command only when it is switched on; switching off
// clears the status text, and the learning methods then return early because they test
// m_bLearnMode.
void CInfoLearnClass::OnLearn()
{
    if (!HasClasses())
        return;
    m_bLearnMode = !m_bLearnMode;
    auto* status = FindControlAs<QLineEdit>(this, IDC_STATUS);
    if (m_bLearnMode) {
        status->setText(QStringLiteral("Click over the object to learn!"));
        if (m_pHost)
            m_pHost->OnLearnCommand(IClassLearningHost::ID_LEARN_START);
    } else {
        status->clear();
    }
}

void CInfoLearnClass::OnMoveFeature(bool include)
{
    QListWidget* from = include ? m_pAvailable : m_pIncluded;
    QListWidgetItem* selected = from->currentItem();
    if (!selected || !HasClasses() || m_nCurrentIndex < 0)
        return;
    const QString name = selected->text();
    // A negative ID means that the name is not a known feature.
    const int id = FindFeatureId(name);
    if (id < 0)
        return;
    CVectorNormal& cls = (*m_pClasses)[m_nCurrentIndex];
    if (include) {
        cls.AddFeature(name, id, 0.0, 0.0);
    } else {
        for (int i = 0; i < cls.GetFeatureCount(); ++i)
            if (cls.GetFeatureName(i) == name) {
                cls.RemoveFeature(i);
                // Removing a feature shifts the indexes of those behind it, so the search stops at
                // the first match.
                break;
            }
    }
    ShowCurrentClass();
    if (m_pHost)
        m_pHost->OnLearnCommand(IClassLearningHost::ID_CLASSES_CHANGED);
}

void CInfoLearnClass::OnBeginEdit(int item, int subItem, const QString& text)
{
    // Only the two limits can be typed; the other columns are derived or fixed.
    if (subItem != COL_MIN && subItem != COL_MAX)
        return;
    // At most one editor exists at a time, so an earlier one goes before m_pEdit is overwritten.
    delete m_pEdit;
    m_pEdit = new CInPlaceEdit(m_pList, item, subItem, text);
    if (!m_pList->PositionEditor(m_pEdit, item, subItem)) {
        // An editor that could not be placed would otherwise stay behind without a cell.
        delete m_pEdit;
        m_pEdit = nullptr;
    }
}

void CInfoLearnClass::OnEndEdit(int item, int subItem, const QString& text, bool cancelled)
{
    if (m_pEdit) {
        m_pEdit->hide();
        // The editor reports from its own focus handler, which is still running here, so deletion
        // has to wait for the event loop. Clearing the pointer keeps the destructor and the next
        // OnBeginEdit from deleting it again.
        m_pEdit->deleteLater();
        m_pEdit = nullptr;
    }
    if (cancelled || item < 0 || item >= m_pList->rowCount())
        return;
    if (QTableWidgetItem* cell = m_pList->item(item, subItem))
        cell->setText(text);
    if (!HasClasses() || m_nCurrentIndex < 0)
        return;
    CVectorNormal& cls = (*m_pClasses)[m_nCurrentIndex];
    if (item >= cls.GetFeatureCount())
        return;
    // Text that is not a number gives 0. The limit that was not edited is read back and passed on
    // unchanged: with a range of 2 to 8, typing 10 under Max sets 2 to 10.
    const double value = text.toDouble();
    if (subItem == COL_MIN)
        cls.SetFeatureRange(item, value, cls.GetFeatureStat(item, 2));
    else if (subItem == COL_MAX)
        cls.SetFeatureRange(item, cls.GetFeatureStat(item, 1), value);
    // Replaces the raw input with the stored values in the grid's format, so a stored 3 reads
    // "3.00".
    WriteRow(item);
}

void CInfoLearnClass::LearnSelectedObjects(const CObjDataBase& object)
{
    // Tested before the learn mode, so the message appears for a missing class even while learning
    // is off.
    if (!m_pClasses || m_nCurrentIndex < 0 || m_nCurrentIndex > m_pClasses->GetLastIndex()) {
        AfxMessageBox(QStringLiteral("No class selected!"), MB_ICONSTOP);
        return;
    }
    if (!m_bLearnMode || !HasClasses())
        return;
    // Qt returns only rows whose columns are all selected; a single marked cell contributes
    // nothing.
    for (const QModelIndex& index : m_pList->selectionModel()->selectedRows())
        LearnObjectFeature(m_nCurrentIndex, object, index.row());
    FillFeatureList(FALSE);
}

// The caller must pass a valid classIndex, as only the row is checked. A feature the object lacks
// brings up a message and leaves the class unchanged, and LearnSelectedObjects then goes on with
// its next row.
void CInfoLearnClass::LearnObjectFeature(int classIndex, const CObjDataBase& object, int row)
{
    CVectorNormal& cls = (*m_pClasses)[classIndex];
    if (row < 0 || row >= cls.GetFeatureCount())
        return;
    const DWORD id = DWORD(cls.m_FeatureVector[row].m_nType);
    if (!object.HasFeature(id)) {
        AfxMessageBox(QStringLiteral("Mark not available for the selected Object"));
        return;
    }
    const double value = object.GetFeatureValue(id);
    // IDs with any of bits 5 to 7 set are looked up again by ID, and are skipped if not found; the
    // rest use the grid row directly. ID 0x21 gives 0x20 and takes the lookup, ID 0x05 gives 0 and
    // does not.
    if (id & 0xE0) {
        const int feature = cls.FindFeature(int(id));
        if (feature >= 0)
            cls.AddValue(value, feature);
    } else {
        cls.AddValue(value, row);
    }
}

void CInfoLearnClass::LearnColor(COLORREF colour)
{
    if (!m_bLearnMode || !HasClasses())
        return;
    // The colour is learned as one number; a double holds every 32-bit value exactly.
    m_pClasses->LearnFeatureValue(double(colour), m_nCurrentIndex, 0xE0);
    FillFeatureList(FALSE);
}

void CInfoLearnClass::SaveColumnWidths()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    for (int i = 0; i < 6; ++i)
        app->WriteProfileInt(kWidthSection, QStringLiteral("Width%1").arg(i), m_pList->columnWidth(i));
}

// Both OnOK and OnCancel end here. The flag makes a repeated call harmless, for instance one
// caused by hiding the window or by the host's reaction, so the widths are saved and the host is
// told once.
void CInfoLearnClass::Close()
{
    if (m_bClosing)
        return;
    m_bClosing = true;
    SaveColumnWidths();
    hide();
    if (m_pHost)
        m_pHost->OnLearnCommand(IClassLearningHost::ID_LEARN_CLOSED);
    deleteLater();
}

void CInfoLearnClass::OnOK()
{
    Close();
}

void CInfoLearnClass::OnCancel()
{
    Close();
}

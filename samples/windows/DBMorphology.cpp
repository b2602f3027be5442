/*
 * Shows, records, edits and deletes the image rows of one sample, with the recordset's cursor
 * deciding what is on display. A command moves the cursor or writes a row, UpdateData(FALSE) then
 * runs DoDataExchange, which copies the current row into the members and derives the image name,
 * and ShowCurrentImage loads that file from the sample folder. OnUpdate has to run before the
 * commands are of use, because it sets the sample ids, the folder and the open recordset they work
 * on. Database errors from moving or writing rows are caught and reported here.
 */
#include "samples/windows/DBMorphology.h"

#include "analysis/dialogs/InfoDialogs.h"
#include "image/windows/BVFormView.h"
#include "image/windows/DIBDoc.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/kit/DialogUnits.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/MorphologyImages.h"
#include "samples/windows/MorphologyDataDlg.h"
#include "samples/database/RowsThenFiles.h"
#include "samples/database/SampleApp.h"
#include "samples/database/StandAloneForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

IMPLEMENT_DYNCREATE(CDBMorphology, CFormView)

namespace {

// WHO thresholds, the three sample-type modes, report options, print report.
constexpr UINT kMorphologyNeverEnabled[] = {45281, 45283, 45284, 45285, 45287, 45288};

const QString kNoImage = QStringLiteral("No image available - please load an image first!");

// The row's MorphologyID as the number of its image; 0 (no image of its
// own) for a value no row number can be (not a number, negative, huge).
long ImageNumberOf(const CVariant& id)
{
    double number = 0;
    // The test is a negated conjunction so that NaN, which fails both comparisons, also gives 0.
    // The upper limit is the largest 32-bit long, so the cast below cannot overflow: 17.0 gives
    // 17, -1 gives 0.
    if (!id.ToDouble(number) || !(number >= 0 && number <= 2147483647.0))
        return 0;
    return long(number);
}

} // namespace

// Needs no document yet: the recordset is made later, in OnInitialUpdate or at the latest in
// OnUpdate.
CDBMorphology::CDBMorphology() : CFormView(IDD)
{
    BuildControls();
    BindCommands();
}

CDBMorphology::~CDBMorphology() = default;

// Places the controls in dialog units, which kit turns into pixels. The size is fixed for
// stand-alone use; CDBTotalVw lifts that limit when it embeds the form.
void CDBMorphology::BuildControls()
{
    setFixedSize(kit::DluSize(214, 272));
    auto* group = new QGroupBox(QStringLiteral("Morphology Images"), this);
    SetControlId(group, 2151);
    group->setGeometry(kit::DluRect(4, 4, 206, 264));
    const struct {
        UINT id;
        const char* label;
        int y;
    } fields[] = {{IDC_NAME, "Name man:", 20}, {IDC_POSITION, "Image/Total Images:", 38}, {IDC_IMAGE_FILE, "Image:", 56}};
    // Each label starts 2 units below the top of its field, so the name field at 20 has its label
    // at 22.
    for (const auto& f : fields) {
        auto* label = new QLabel(QLatin1String(f.label), this);
        label->setGeometry(kit::DluRect(12, f.y + 2, 80, 8));
        auto* edit = new QLineEdit(this);
        SetControlId(edit, f.id);
        edit->setReadOnly(true);
        edit->setGeometry(kit::DluRect(96, f.y, 106, 12));
    }
    auto* edit = new QPushButton(QStringLiteral("Edit Result"), this);
    SetControlId(edit, IDC_EDIT_RESULT);
    edit->setGeometry(kit::DluRect(12, 80, 90, 14));
    // The click calls the handler directly. BindCommands binds the same id to the same handler, so
    // the action can also be started as a command.
    connect(edit, &QPushButton::clicked, this, [this] { OnEditResult(); });
    auto* recording = new QPushButton(QStringLiteral("Image Recording"), this);
    SetControlId(recording, IDC_IMAGE_RECORDING);
    recording->setGeometry(kit::DluRect(112, 80, 90, 14));
    connect(recording, &QPushButton::clicked, this, [this] { OnImageRecording(); });
    auto* info = new QLabel(QStringLiteral("---- Info ----\nTo store an image press button \"Image Recording\" or "
                                           "press button \"Space\". \nThe stored images can be loaded and processed "
                                           "with the \"Morphology Analyser\"."),
                            this);
    info->setWordWrap(true);
    info->setGeometry(kit::DluRect(12, 104, 190, 60));
}

// The record commands follow the position: at row 1 of 5 first and previous are off, next and last
// are on. Without rows Position and RowCount are both 0, which turns all four off.
void CDBMorphology::BindCommands()
{
    BeginCommandMap();
    OnCommand(ID_NEW_IMAGE, [this] { OnNewImage(); });
    OnCommand(ID_DELETE_IMAGE, [this] { OnDeleteImage(); });
    OnCommand(ID_RECORD_FIRST, [this] { OnRecordFirst(); });
    OnCommand(ID_RECORD_PREV, [this] { OnRecordPrev(); });
    OnCommand(ID_RECORD_NEXT, [this] { OnRecordNext(); });
    OnCommand(ID_RECORD_LAST, [this] { OnRecordLast(); });
    OnCommand(IDC_IMAGE_RECORDING, [this] { OnImageRecording(); });
    OnCommand(IDC_EDIT_RESULT, [this] { OnEditResult(); });
    OnUpdateCommandUI(ID_NEW_IMAGE, [this](CCmdUI* ui) { ui->Enable(GetVideoImageDocument() != nullptr); });
    OnUpdateCommandUI(ID_DELETE_IMAGE, [this](CCmdUI* ui) { ui->Enable(RowCount() > 0); });
    for (UINT id : {ID_RECORD_FIRST, ID_RECORD_PREV})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(Position() > 1); });
    for (UINT id : {ID_RECORD_NEXT, ID_RECORD_LAST})
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(Position() < RowCount()); });
    for (UINT id : kMorphologyNeverEnabled)
        OnUpdateCommandUI(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
}

// Null while the form has no document or one of another class; the callers in this class test for
// that.
CDBDocADO* CDBMorphology::GetDBDocument() const
{
    return dynamic_cast<CDBDocADO*>(GetDocument());
}

void CDBMorphology::Report(const CComError& error) const
{
    CDBDocADO* doc = GetDBDocument();
    ReportComError(doc ? doc->GetConnection() : nullptr, error);
}

// Also 0 when the recordset is missing or closed, so a handler that returns on 0 may use
// m_pRecordset afterwards without a test of its own.
long CDBMorphology::RowCount() const
{
    return m_pRecordset && m_pRecordset->IsOpen() ? m_pRecordset->GetRecordCount() : 0;
}

long CDBMorphology::Position() const
{
    return RowCount() > 0 ? m_pRecordset->GetAbsolutePosition() : 0;
}

CDIBDoc* CDBMorphology::GetVideoImageDocument() const
{
    CDBDocADO* doc = GetDBDocument();
    return doc ? dynamic_cast<CDIBDoc*>(doc->GetTotalVideoDoc()) : nullptr;
}

void CDBMorphology::OnInitialUpdate()
{
    CDBDocADO* doc = GetDBDocument();
    // Made before the base call, so that an update started from there finds a recordset.
    m_pRecordset = doc ? std::make_shared<CAdoRecordset>(doc->GetConnection()) : nullptr;
    CFormView::OnInitialUpdate();
    // An embedded form gets its size from the container, which sets m_bEmbedded before this call;
    // only a stand-alone form fits its frame.
    if (!m_bEmbedded)
        FitFrameToForm(*this);
}

// Reads the sample again on every call and ignores the arguments, so callers pass nulls to force a
// fresh read. Without a document the earlier sample stays.
void CDBMorphology::OnUpdate(CView*, LPARAM, CObject*)
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return;
    m_nPatient = doc->GetCurrentPatientID();
    m_nSpermiogram = doc->m_nSpermiogramIndex;
    m_strSampleFolder = MorphologySampleFolder(m_nPatient, m_nSpermiogram);
    // The folder is made before a row is read, so that a later save or move of an image finds it.
    QDir().mkpath(m_strSampleFolder);
    try {
        if (!m_pRecordset)
            m_pRecordset = std::make_shared<CAdoRecordset>(doc->GetConnection());
        // The same recordset object serves one sample after another, so it is closed before it is
        // opened with the new ids. While it is closed RowCount is 0 and the form shows "0/0".
        m_pRecordset->Close();
        m_pRecordset->Open(QStringLiteral("SELECT * FROM MORPHOLOGY WHERE PatientID = ? AND SpermiogramNr = ?"),
                           {QVariant(qlonglong(m_nPatient)), QVariant(qlonglong(m_nSpermiogram))});
    } catch (const CComError& e) {
        Report(e);
    }
    UpdateData(FALSE);
}

// Refreshes the members as well as the controls. Code that reads the counts or m_strImageFile
// relies on this having run since the last cursor move, which is why the record commands call
// UpdateData(FALSE) before ShowCurrentImage.
void CDBMorphology::DoDataExchange(CDataExchange* pDX)
{
    CDBDocADO* doc = GetDBDocument();
    m_strPatientName = doc ? doc->GetPatientName() : QString();
    // Cleared first, so that without a current row the counts are 0 and not those of the row shown
    // before.
    m_nNormal = m_nAberrant = m_nHead = m_nMidpiece = m_nTail = 0;
    long position = 0, count = 0;
    try {
        // Rows alone are not enough: before the first or past the last one there are no field
        // values to read.
        if (RowCount() > 0 && !m_pRecordset->IsBOF() && !m_pRecordset->IsEOF() &&
            m_pRecordset->GetAbsolutePosition() > 0) {
            position = m_pRecordset->GetAbsolutePosition();
            count = m_pRecordset->GetRecordCount();
            m_nNormal = short(GetFieldInt(m_pRecordset, QStringLiteral("Normal")));
            m_nHead = short(GetFieldInt(m_pRecordset, QStringLiteral("AnomalyHead")));
            m_nMidpiece = short(GetFieldInt(m_pRecordset, QStringLiteral("AnomalyMidpiece")));
            m_nTail = short(GetFieldInt(m_pRecordset, QStringLiteral("AnomalyTail")));
            if (const CVariant id = m_pRecordset->GetValue(QStringLiteral("MorphologyID")); !id.IsEmpty())
                m_nImageNumber = ImageNumberOf(id);
            // Summed from the three defect counts, not read from the Pathological column: 4 head,
            // 2 midpiece and 1 tail give 7.
            m_nAberrant = m_nHead + m_nMidpiece + m_nTail;
            m_strImageFile = MorphologyImageName(m_nImageNumber);
        } else {
            count = RowCount();
            // With rows but no current one the last name is kept; only an empty sample clears it.
            if (count == 0)
                m_strImageFile.clear();
        }
    } catch (const CComError& e) {
        Report(e);
    }
    m_strPosition = QStringLiteral("%1/%2").arg(position).arg(count);
    DDX_Text(pDX, IDC_NAME, m_strPatientName);
    DDX_Text(pDX, IDC_POSITION, m_strPosition);
    DDX_Text(pDX, IDC_IMAGE_FILE, m_strImageFile);
}

// The path is joined by plain concatenation, so m_strSampleFolder must end with a separator.
BOOL CDBMorphology::WriteSampleInfo()
{
    CDBDocADO* doc = GetDBDocument();
    return doc ? doc->WritePatientInfo(m_strSampleFolder + QStringLiteral("Info.txt")) : FALSE;
}

BOOL CDBMorphology::ShowCurrentImage()
{
    const QString path = m_strSampleFolder + m_strImageFile;
    if (!m_strImageFile.isEmpty() && !QFileInfo::exists(path)) {
        const QFileInfo old(GetSampleApp().GetImageFolder() + m_strImageFile);
        // The info file is written only after an image was really moved, as the folder may not
        // have one yet. If the move fails the path is still handed to the container, whose answer
        // becomes the result.
        if (old.isFile() && QFile::rename(old.filePath(), path))
            WriteSampleInfo();
    }
    CDBDocADO* doc = GetDBDocument();
    auto* container = doc ? dynamic_cast<CBVFormView*>(doc->GetTotalView()) : nullptr;
    return container && container->NewImageDocument(path) ? TRUE : FALSE;
}

// Stores one row and reads its MorphologyID back into m_nImageNumber, from which the callers build
// the image name. The row therefore has to exist before its file.
void CDBMorphology::AddMorphologyRow(short normal, short pathological, short head, short midpiece, short tail)
{
    WriteSampleInfo();
    try {
        // Thrown inside the try, so that rows which are not open are reported in the same way as a
        // failed write.
        if (!m_pRecordset || !m_pRecordset->IsOpen())
            throw CComError(E_POINTER_STATUS, QStringLiteral("The morphology rows are not open."));
        m_pRecordset->AddNew();
        m_pRecordset->PutValue(QStringLiteral("PatientID"), CVariant(LONG(m_nPatient)));
        m_pRecordset->PutValue(QStringLiteral("SpermiogramNr"), CVariant(LONG(m_nSpermiogram)));
        m_pRecordset->PutValue(QStringLiteral("Normal"), CVariant(normal));
        m_pRecordset->PutValue(QStringLiteral("Pathological"), CVariant(pathological));
        m_pRecordset->PutValue(QStringLiteral("AnomalyHead"), CVariant(head));
        m_pRecordset->PutValue(QStringLiteral("AnomalyMidpiece"), CVariant(midpiece));
        m_pRecordset->PutValue(QStringLiteral("AnomalyTail"), CVariant(tail));
        m_pRecordset->Update();
        // The new row is current with its MorphologyID.
        if (const CVariant id = m_pRecordset->GetValue(QStringLiteral("MorphologyID")); !id.IsEmpty())
            m_nImageNumber = ImageNumberOf(id);
    } catch (const CComError& e) {
        // Drops the half-filled row, so that later cursor moves do not meet a pending one.
        if (m_pRecordset)
            m_pRecordset->CancelUpdate();
        Report(e);
    }
    UpdateData(FALSE);
}

void CDBMorphology::OnNewImage()
{
    CDIBDoc* video = GetVideoImageDocument();
    if (!video) {
        AfxMessageBox(kNoImage);
        return;
    }
    // The row comes before the file because its id names the file: MorphologyID 17 gives
    // "Morphology17.jpg".
    AddMorphologyRow(0, 0, 0, 0, 0);
    m_strImageFile = MorphologyImageName(m_nImageNumber);
    video->OnSaveDocument(m_strSampleFolder + m_strImageFile);
}

void CDBMorphology::OnImageRecording()
{
    CDIBDoc* video = GetVideoImageDocument();
    if (!video) {
        AfxMessageBox(kNoImage);
        return;
    }
    // A still picture is not recorded; the command then ends without a message.
    if (!video->IsVideoDocument())
        return;
    // The snapshot is taken before the row is made and the file is saved, so both belong to that
    // one picture. Live video resumes only at the end, after the save.
    video->Snapshot(1);
    AddMorphologyRow(0, 0, 0, 0, 0);
    m_strImageFile = MorphologyImageName(m_nImageNumber);
    video->OnSaveDocument(m_strSampleFolder + m_strImageFile);
    auto* hint = new CInfoDlg(QStringLiteral("Please move stage and focus \non the sperm"), 2000, this);
    // Opened with Create and not DoModal, so the code goes on to the live video while the hint
    // shows.
    hint->Create();
    video->ContinuousGrab();
}

void CDBMorphology::OnRecordFirst()
{
    if (RowCount() == 0)
        return;
    // OnEditResult relies on this reset for its loop. With no rows the return above leaves the
    // flag and the display unchanged.
    m_bAtEnd = FALSE;
    try {
        m_pRecordset->MoveFirst();
    } catch (const CComError& e) {
        Report(e);
    }
    UpdateData(FALSE);
    ShowCurrentImage();
}

void CDBMorphology::OnRecordPrev()
{
    if (RowCount() == 0)
        return;
    m_bAtEnd = FALSE;
    try {
        if (!m_pRecordset->IsBOF())
            m_pRecordset->MovePrevious();
        // A step back from row 1 lands before the first row and is pulled back to row 1, so the
        // cursor rests on a row that can be shown.
        if (m_pRecordset->IsBOF())
            m_pRecordset->MoveFirst();
    } catch (const CComError& e) {
        Report(e);
    }
    UpdateData(FALSE);
    ShowCurrentImage();
}

void CDBMorphology::OnRecordNext()
{
    if (RowCount() == 0)
        return;
    try {
        if (!m_pRecordset->IsEOF())
            m_pRecordset->MoveNext();
        // A step past the end returns to the last row and sets the flag. With 3 rows the step from
        // 2 to 3 leaves it clear, and only the next one sets it. The loop in OnEditResult needs
        // this, or it would stop before writing row 3.
        if (m_pRecordset->IsEOF()) {
            m_pRecordset->MoveLast();
            m_bAtEnd = TRUE;
        }
    } catch (const CComError& e) {
        Report(e);
    }
    UpdateData(FALSE);
    ShowCurrentImage();
}

void CDBMorphology::OnRecordLast()
{
    if (RowCount() == 0)
        return;
    // Set on arrival here, whereas OnRecordNext sets it only when a step runs past the last row.
    m_bAtEnd = TRUE;
    try {
        m_pRecordset->MoveLast();
    } catch (const CComError& e) {
        Report(e);
    }
    UpdateData(FALSE);
    ShowCurrentImage();
}

void CDBMorphology::OnDeleteImage()
{
    const long count = RowCount();
    if (count == 0)
        return;
    // Shift with the command that issued the delete (key or menu click).
    const bool all = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const QString question =
        all ? QStringLiteral("Do you really want to delete all datasets?\nThis operation cannot be reversed!")
            : QStringLiteral("You are going to delete a dataset!\nThis operation cannot be reversed!");
    // Cancel is the default button, so a stray Enter deletes nothing.
    if (AfxMessageBox(question, MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return;
    // The first callback builds the path from the recordset's current row, so it must be called
    // while that row still exists.
    DeleteRowsThenFiles(
        m_pRecordset, all,
        [this] {
            return m_strSampleFolder + MorphologyImageName(GetFieldInt(m_pRecordset, QStringLiteral("MorphologyID")));
        },
        [this](const CComError& e) { Report(e); });
    try {
        const long rows = RowCount();
        // The cursor may stand on another row now, so the flag is worked out again: TRUE without
        // rows or when the position equals the count, as at row 4 of 4.
        m_bAtEnd = rows == 0 || m_pRecordset->GetAbsolutePosition() == rows;
    } catch (const CComError& e) {
        Report(e);
    }
    UpdateData(FALSE);
    if (RowCount() > 0)
        ShowCurrentImage();
}

BOOL CDBMorphology::DeleteAllImages()
{
    return DeleteAllImages(m_nPatient, m_nSpermiogram);
}

BOOL CDBMorphology::DeleteAllImages(long patient, long spermiogram)
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return FALSE;
    BOOL done = TRUE;
    QStringList files;
    try {
        CAdoConnection& connection = *doc->GetConnection();
        // The transaction only collects the file names. The files are removed after it, since a
        // deleted file could not be rolled back with the rows.
        connection.RunTransaction([&] { files = DeleteMorphologyRows(connection, patient, spermiogram); });
    } catch (const CComError& e) {
        Report(e);
        // After an error the list is emptied, so no image is removed whose row may still exist.
        files.clear();
        done = FALSE;
    }
    RemoveFilesOfDeletedRows(files);
    if (patient == m_nPatient && spermiogram == m_nSpermiogram)
        OnUpdate(nullptr, 0, nullptr);
    return done;
}

// Writes the entered counts to the first row and zeros to the later ones, so the rows add up to
// the sample's counts: 40 normal forms over 3 rows are stored as 40, 0, 0.
void CDBMorphology::OnEditResult()
{
    if (RowCount() == 0) {
        AfxMessageBox(QStringLiteral("No morphology images available - add minimum one image"));
        return;
    }
    CMorphologyDataDlg dialog(this);
    dialog.m_nNormal = m_nNormal;
    dialog.m_nAberrant = m_nAberrant;
    dialog.m_nHead = m_nHead;
    dialog.m_nMidpiece = m_nMidpiece;
    dialog.m_nTail = m_nTail;
    if (dialog.DoModal() != IDOK)
        return;
    short normal = short(dialog.m_nNormal), aberrant = short(dialog.m_nAberrant), head = short(dialog.m_nHead),
          midpiece = short(dialog.m_nMidpiece), tail = short(dialog.m_nTail);
    // The analyser's result of the sample no longer holds.
    QFile::remove(MorphologySampleFolder(m_nPatient, m_nSpermiogram) + QStringLiteral("MorphologyResult.txt"));
    // The members still hold the shown row here. The comparison must come before OnRecordFirst,
    // which overwrites them; equal counts leave the rows untouched.
    if (normal == m_nNormal && head == m_nHead && midpiece == m_nMidpiece && tail == m_nTail)
        return;
    // Also clears m_bAtEnd, which may be set from an earlier move and would end the loop after one
    // row.
    OnRecordFirst();
    do {
        try {
            m_pRecordset->PutValue(QStringLiteral("Normal"), CVariant(normal));
            m_pRecordset->PutValue(QStringLiteral("Pathological"), CVariant(aberrant));
            m_pRecordset->PutValue(QStringLiteral("AnomalyHead"), CVariant(head));
            m_pRecordset->PutValue(QStringLiteral("AnomalyMidpiece"), CVariant(midpiece));
            m_pRecordset->PutValue(QStringLiteral("AnomalyTail"), CVariant(tail));
            m_pRecordset->Update();
        } catch (const CComError& e) {
            // A failed write drops the pending change and ends the loop; rows already written are
            // not taken back here.
            m_pRecordset->CancelUpdate();
            Report(e);
            break;
        }
        // From the second pass on zeros are written.
        normal = aberrant = head = midpiece = tail = 0;
        UpdateData(FALSE);
        OnRecordNext();
    } while (!m_bAtEnd);
    OnRecordFirst();
}

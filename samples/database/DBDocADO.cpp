/*
 * Holds the connection and the patient recordset that the forms share, and carries the patient
 * position and the sample settings from one session to the next. OnNewDocument connects, prepares
 * the schema and restores the position; OnCloseDocument saves it, writes pending edits and closes
 * the recordset before the connection. The mode selects the active form and steers which
 * segmentation settings ApplyProfile puts in force. Forms are looked up among the document's views
 * at each call, so a lookup can give null. Database failures arrive as CComError and are mostly
 * reported here and turned into a return value.
 */
#include "samples/database/DBDocADO.h"

#include "platform/archive/WholeFile.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/View.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/types/Windows1252.h"
#include "platform/util/PathUtils.h"
#include "platform/variant/OleDateTime.h"
#include "samples/database/DBSchema.h"
#include "samples/database/MorphologyImages.h"
#include "samples/database/OdbcSource.h"
#include "samples/database/RowsThenFiles.h"
#include "samples/database/SampleApp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cmath>

IMPLEMENT_DYNCREATE(CDBDocADO, CDocument)

const QString CDBDocADO::kDataSourceName = QStringLiteral("VEDI");
const QString CDBDocADO::kDatabaseFileName = QStringLiteral("Patienten2003.db");

namespace {

const QString kResults = QStringLiteral("Results");
const QString kDataBase = QStringLiteral("DataBase");

// Without an application object a read gives the default, and the write below does nothing.
int ProfileInt(const QString& section, const QString& key, int def)
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileInt(section, key, def) : def;
}

void WriteProfileInt(const QString& section, const QString& key, int value)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(section, key, value);
}

void Broadcast(UINT message, WPARAM wParam)
{
    if (QWidget* main = AfxGetMainWnd())
        SendMessageToDescendants(main, message, wParam, 0, true);
}

} // namespace

CDBDocADO::CDBDocADO()
{
    m_nSampleType = 0;
    m_nChannel = 0;
    // Set before SetMode so that mode 1 is no change there: the constructor then applies no
    // profile and sends just the document-changed message.
    m_nLastDataMode = 1;
    SetMode(1);
    m_nSpermiogramIndex = 0;
    // The values of the older section "Results:" serve as defaults for the section "Results", so
    // they count until the newer keys exist. The index is cut to 16 bits without sign: a stored -1
    // reads as 65535, and 65537 as 1.
    const int oldType = ProfileInt(QStringLiteral("Results:"), QStringLiteral("Modus:"), 0);
    const int oldIndex = ProfileInt(QStringLiteral("Results:"), QStringLiteral("SpermiogramIndex"), 0);
    m_nSampleType = short(ProfileInt(kResults, QStringLiteral("Modus"), short(oldType)));
    m_nSpermiogramIndex = LONG(WORD(ProfileInt(kResults, QStringLiteral("SpermiogramIndex"), LONG(WORD(oldIndex)))));

    BeginCommandMap();
    // Both handlers pass the save commands on to the image view, which decides what they do;
    // without such a view the menu items are disabled and the command does nothing.
    OnUpdateCommandUIRange(ID_FILE_SAVE, ID_FILE_SAVE_AS, [](CCmdUI* cmdUI) {
        if (CCmdTarget* view = GetSampleApp().GetImageView())
            view->OnCmdMsg(cmdUI->m_nID, CN_UPDATE_COMMAND_UI, cmdUI);
        else
            cmdUI->Enable(FALSE);
    });
    OnCommandRange(ID_FILE_SAVE, ID_FILE_SAVE_AS, [](UINT id) {
        if (CCmdTarget* view = GetSampleApp().GetImageView())
            view->OnCmdMsg(id, CN_COMMAND, nullptr);
    });
}

CDBDocADO::~CDBDocADO()
{
    // The mode is set directly and not through SetMode, so no messages go out to the windows while
    // the document is being destroyed. ApplyProfile reads m_nMode, so the assignment must come
    // first.
    if (m_nChannel != 0 || m_nLastDataMode != 1) {
        m_nMode = 1;
        m_nChannel = 0;
        ApplyProfile();
    }
    WriteProfileInt(kResults, QStringLiteral("Modus"), m_nSampleType);
    WriteProfileInt(kResults, QStringLiteral("SpermiogramIndex"), m_nSpermiogramIndex);
    m_pRecordset.reset();
    m_pConnection.reset();
}

void CDBDocADO::Report(const CComError& error) const
{
    ReportComError(m_pConnection, error);
}

bool CDBDocADO::RegisterDefault(const QString& path)
{
    QString reason;
    if (!RegisterSQLiteDataSource(kDataSourceName, path, QStringLiteral("VEDI Database"), &reason)) {
        AfxMessageBox(QStringLiteral("Cannot register database\n") + reason);
        return false;
    }
    return true;
}

// Tries the registered source first. If it opens, that is all; if it fails for a reason other than
// a missing SQLite file, the user is told and nothing is registered anew. Otherwise a file is
// found or created, registered under the same name and opened through it. m_pConnection is set on
// success and left null on failure.
bool CDBDocADO::ConnectDataSource()
{
    const OdbcDataSource source = ReadDataSource(kDataSourceName);
    auto connection = std::make_shared<CAdoConnection>();
    QString reason;
    if (source.exists) {
        try {
            connection->Open(kDataSourceName);
            m_pConnection = connection;
            return true;
        } catch (const CComError& e) {
            reason = e.Description();
        }
        // A server (or any other driver) is the administrator's: it is never
        // replaced by a local file. Neither is a SQLite file that exists but
        // does not open.
        const bool fileGone = IsSQLiteDriver(source.driver) && !QFileInfo::exists(source.database);
        if (!fileGone) {
            AfxMessageBox(QStringLiteral("Cannot open database\n") + RedactSecrets(reason));
            return false;
        }
    }

    const QString folder = GetSampleApp().GetDataFolder();
    QString path = folder + kDatabaseFileName;
    // A database already in the data folder is taken without asking, even if the registered source
    // named a file elsewhere. The user is asked to search just when a source was registered and
    // neither file is there.
    if (!QFileInfo::exists(path)) {
        if (!source.exists) {
            // First start: an empty file becomes the database.
            QDir().mkpath(folder);
            // Opening for writing creates the file, and it is closed again at the end of this
            // block, before the driver opens it. The tables come later, from MakeSchema.
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly)) {
                AfxMessageBox(QStringLiteral("Cannot open database\n%1: %2").arg(path, file.errorString()));
                return false;
            }
        } else {
            CFileDialog dialog(true, QStringLiteral("db"), kDatabaseFileName, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                               QStringLiteral("VEDI Database (Patienten2003.db)|*.db||"));
            dialog.m_ofn.lpstrTitle = QStringLiteral("Search File");
            dialog.m_ofn.lpstrInitialDir = folder;
            if (dialog.DoModal() != IDOK || !QFileInfo(dialog.GetPathName()).isFile()) {
                AfxMessageBox(QStringLiteral("Cannot open database\nThe database file %1 was not found.")
                                  .arg(source.database));
                return false;
            }
            path = QFileInfo(dialog.GetPathName()).absoluteFilePath();
        }
    }
    // Open goes by the source name and not by the path, so the registration has to come first.
    if (!RegisterDefault(path))
        return false;
    try {
        connection->Open(kDataSourceName);
    } catch (const CComError& e) {
        // Report reads m_pConnection, so the failed connection is put there for the length of the
        // call and then dropped again.
        m_pConnection = connection;
        Report(e);
        m_pConnection.reset();
        return false;
    }
    m_pConnection = connection;
    return true;
}

BOOL CDBDocADO::OnNewDocument()
{
    GetSampleApp().ShowDatabaseToolbar(true);
    if (m_pConnection) {
        // Already open: only the settings are applied again.
        ApplyProfile();
        return CDocument::OnNewDocument();
    }
    if (!ConnectDataSource())
        return FALSE;
    try {
        m_pRecordset = std::make_shared<CAdoRecordset>(m_pConnection);
        // MakeSchema gets the number stored under Relation1 and a function to store a new one, so
        // it needs no knowledge of the profile.
        MakeSchema(*m_pConnection, *m_pRecordset, ProfileInt(kDataBase, QStringLiteral("Relation1"), 0),
                   [](int value) { WriteProfileInt(kDataBase, QStringLiteral("Relation1"), value); });
        const long count = m_pRecordset->GetRecordCount();
        if (count != 0) {
            // The stored position is 1-based, hence the minus one: 3 moves two rows on from the
            // first. A value that no longer fits, such as 10 with 8 rows left, or the -1 of a
            // deleted row, is ignored.
            const int actual = ProfileInt(kDataBase, QStringLiteral("ActualPatient"), 1);
            if (actual >= 1 && actual <= count) {
                m_pRecordset->MoveFirst();
                m_pRecordset->Move(actual - 1);
            }
        }
    } catch (const CComError& e) {
        Report(e);
        m_pRecordset.reset();
        return FALSE;
    }
    ApplyProfile();
    return CDocument::OnNewDocument();
}

void CDBDocADO::OnCloseDocument()
{
    try {
        if (m_pRecordset) {
            // The position is taken while the recordset is still open and before Update, so it is
            // kept even when writing the pending edits fails.
            if (m_pRecordset->IsOpen() && m_pRecordset->GetRecordCount() != 0)
                WriteProfileInt(kDataBase, QStringLiteral("ActualPatient"), int(m_pRecordset->GetAbsolutePosition()));
            if (m_pRecordset->IsOpen()) {
                m_pRecordset->Update();
                m_pRecordset->Close();
            }
        }
    } catch (const CComError& e) {
        // After a failed Update the recordset is closed all the same, which discards the edits
        // that could not be written; closing the document goes on.
        Report(e);
        if (m_pRecordset)
            m_pRecordset->Close();
    }
    if (m_pConnection) {
        try {
            m_pConnection->Close();
        } catch (const CComError& e) {
            Report(e);
        }
        m_pConnection.reset();
    }
    CDocument::OnCloseDocument();
}

BOOL CDBDocADO::CanCloseFrame(CMDIChildWnd* frame)
{
    // A running measurement is stopped first; the form completes the close.
    if (auto* results = dynamic_cast<IDBResultsForm*>(GetResultsForm()); results && results->DeferClose(frame))
        return FALSE;
    // The loop runs over a copy because destroying a frame can take its views out of the
    // document's own list. The frame being closed is skipped, since its closing is already under
    // way; the document's other frames go with it.
    for (CView* view : std::vector<CView*>(GetViews())) {
        CMDIChildWnd* parent = view->GetParentFrame();
        if (parent && parent != frame)
            parent->DestroyFrame();
    }
    return CDocument::CanCloseFrame(frame);
}

// Mode 0, the patient form, leaves m_nLastDataMode alone. Going 1, 0, 1 therefore applies no
// profile, while 1, 0, 2 does so once, on reaching 2. m_nMode is set before ApplyProfile, which
// reads it. The document-changed message goes out on each call, even when the mode stays the same.
void CDBDocADO::SetMode(WORD mode)
{
    m_nMode = mode;
    if (mode != 0 && mode != m_nLastDataMode) {
        m_nLastDataMode = mode;
        ApplyProfile();
        Broadcast(RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP")), 4);
    }
    Broadcast(RegisterWindowMessage(LoadStringResource(IDS_ORVANDOC_CHANGED)), 0);
}

void CDBDocADO::ApplyProfile()
{
    ISampleApp& app = GetSampleApp();
    const QString name = app.GetCurrentProfileName();
    IShellSegmentation& engine = app.GetSegmentation();
    ISegmentationProfiles* profiles = engine.GetProfiles();
    // Changed settings are saved before a profile is selected, as selecting could replace them.
    // The flag is cleared even when there is no profile store.
    if (app.IsSettingsChanged()) {
        if (profiles)
            profiles->SaveProfile(name);
        app.ClearSettingsChanged();
    }
    // A name that cannot be selected is saved from the settings now in force, so the profile
    // exists the next time.
    if (profiles && !profiles->SelectProfile(name))
        profiles->SaveProfile(name);

    // Outside mode 2 bits 2 and 3 are set and bits 4, 5 and 8 to 11 cleared, while the others
    // stay: 0x131 becomes 0x13D and then 0x0D. A value of exactly 12 already has this form and is
    // not set again.
    if (m_nMode != 2 && engine.GetFormType() != 12) {
        DWORD type = engine.GetFormType();
        type |= 0xCu;
        type &= ~0xF30u;
        engine.SetFormType(type);
    }

    if (!name.isEmpty()) {
        IGrabberProfiles& grabber = app.GetGrabberProfiles();
        const QString old = grabber.GetCurrentProfileName();
        // The grabber's settings are stored under the old name before it switches. If the current
        // name is still not the wanted one after SelectProfile, the settings in force are stored
        // under the wanted name.
        if (old != name) {
            grabber.StoreProfile(old);
            grabber.SelectProfile(name);
            if (grabber.GetCurrentProfileName() != name)
                grabber.StoreProfile(name);
        }
    }
}

// Finds a form that is either a view of its own or held by a container view, which is asked
// through the member pointer. The first match in view order ends the search: a container's answer
// is returned even when it is null, and later views are not looked at.
template <class T>
CView* CDBDocADO::FindForm(CView* (IDBContainer::*member)() const) const
{
    for (CView* view : GetViews()) {
        if (dynamic_cast<T*>(view))
            return view;
        if (auto* container = dynamic_cast<IDBContainer*>(view))
            return (container->*member)();
    }
    return nullptr;
}

CView* CDBDocADO::GetTotalView()
{
    for (CView* view : GetViews())
        if (dynamic_cast<IDBContainer*>(view))
            return view;
    return nullptr;
}

CView* CDBDocADO::GetVideoView()
{
    // With no container view GetTotalView gives null, the cast of null is null again, and the
    // caller gets null. The two methods below work the same way.
    auto* container = dynamic_cast<IDBContainer*>(GetTotalView());
    return container ? container->GetVideoView() : nullptr;
}

CDocument* CDBDocADO::GetTotalVideoDoc()
{
    auto* container = dynamic_cast<IDBContainer*>(GetTotalView());
    return container ? container->GetVideoDocument() : nullptr;
}

CCmdTarget* CDBDocADO::GetLiveVideoObjectData()
{
    auto* container = dynamic_cast<IDBContainer*>(GetTotalView());
    return container ? container->GetVideoObjectData() : nullptr;
}

CView* CDBDocADO::GetPatientForm()
{
    return FindForm<IDBPatientForm>(&IDBContainer::GetPatientForm);
}

CView* CDBDocADO::GetResultsForm()
{
    return FindForm<IDBResultsForm>(&IDBContainer::GetResultsForm);
}

CView* CDBDocADO::GetMorphologyForm()
{
    return FindForm<IDBMorphologyForm>(&IDBContainer::GetMorphologyForm);
}

// The mode numbers are those SetMode stores: 0 patient, 1 results, 2 morphology. A form that is
// not open gives null, as does another mode.
CView* CDBDocADO::GetActiveForm()
{
    switch (m_nMode) {
    case 0: return GetPatientForm();
    case 1: return GetResultsForm();
    case 2: return GetMorphologyForm();
    default: return nullptr;
    }
}

BOOL CDBDocADO::IsTrackingRunning()
{
    auto* form = dynamic_cast<IDBResultsForm*>(GetResultsForm());
    return form && form->IsTrackingRunning();
}

bool CDBDocADO::IsTrackingRunActive() const
{
    // The cast is needed because the form lookup is not declared const; the lookup itself changes
    // nothing in the document.
    return const_cast<CDBDocADO*>(this)->IsTrackingRunning();
}

CCmdTarget* CDBDocADO::GetResultsFormTrackingDocument()
{
    auto* form = dynamic_cast<IDBResultsForm*>(GetResultsForm());
    return form ? form->GetTrackingDocument() : nullptr;
}

// Deletes the morphology rows of a patient and whatever more deletes, in one transaction. The
// image files are removed after RunTransaction has returned without an exception, so a failed
// deletion does not leave rows whose files are gone. An empty more is allowed and skipped.
BOOL CDBDocADO::DeletePatientRows(long patient, const std::function<void()>& more)
{
    if (!m_pConnection)
        return FALSE;
    QStringList files;
    try {
        m_pConnection->RunTransaction([&] {
            files = DeleteMorphologyRows(*m_pConnection, patient);
            if (more)
                more();
        });
    } catch (const CComError& e) {
        Report(e);
        return FALSE;
    }
    RemoveFilesOfDeletedRows(files);
    // A morphology form showing one of those samples reads its rows again.
    if (CView* form = GetMorphologyForm())
        form->OnUpdate(nullptr, 0, nullptr);
    return TRUE;
}

BOOL CDBDocADO::DeleteMorphologyImages(long patient)
{
    return DeletePatientRows(patient, {});
}

BOOL CDBDocADO::DeleteCurrentPatient()
{
    if (!m_pConnection || !m_pRecordset || !m_pRecordset->IsOpen() || m_pRecordset->GetRecordCount() == 0)
        return FALSE;
    // Position and key are read before the deletion, because a deleted current row has no position
    // and its fields cannot be read.
    const long position = m_pRecordset->GetAbsolutePosition();
    long patient = 0;
    try {
        patient = GetFieldInt(m_pRecordset, QStringLiteral("PatientenID"));
    } catch (const CComError& e) {
        Report(e);
        return FALSE;
    }
    if (DeletePatientRows(patient, [&] {
            m_pConnection->Execute(QStringLiteral("DELETE FROM ReportTexte WHERE PatientID = ?"),
                                   {QVariant(qlonglong(patient))});
            // The recordset's row goes last, so a failure in the steps before it leaves the
            // recordset untouched.
            m_pRecordset->Delete();
        }))
        return TRUE;
    // The patient row may be gone from the recordset's copy while it stays
    // in the table: read the rows again and stand where it was.
    try {
        // Requery stands on the first row, so position 5 needs a move by 4. Position 1 needs none,
        // and one beyond the new count leaves the cursor on the first row.
        m_pRecordset->Requery();
        if (position > 1 && position <= m_pRecordset->GetRecordCount())
            m_pRecordset->Move(position - 1);
    } catch (const CComError& e) {
        Report(e);
    }
    return FALSE;
}

// Gives -1 for an empty recordset and 0 after a failure, which is reported here and not passed on.
// A missing recordset is thrown inside the try so that it takes the same path as a failed read.
long CDBDocADO::GetCurrentPatientID()
{
    try {
        if (!m_pRecordset)
            throw CComError(E_POINTER_STATUS, QStringLiteral("The patient recordset does not exist."));
        if (m_pRecordset->GetRecordCount() == 0)
            return -1;
        return GetFieldInt(m_pRecordset, QStringLiteral("PatientenID"));
    } catch (const CComError& e) {
        Report(e);
        return 0;
    }
}

// The results differ by case: "Unbekannt" without a recordset, an empty string with no rows or
// after a reported failure, and "Empty" when the patient's surname is null or blank.
QString CDBDocADO::GetPatientName()
{
    if (!m_pRecordset)
        return QStringLiteral("Unbekannt");
    try {
        if (m_pRecordset->GetRecordCount() == 0)
            return {};
        const CVariant name = m_pRecordset->GetValue(QStringLiteral("Nachname"));
        if (name.IsEmpty() || name.GetString().isEmpty())
            return QStringLiteral("Empty");
        return name.GetString();
    } catch (const CComError& e) {
        Report(e);
        return {};
    }
}

BOOL CDBDocADO::WritePatientInfo(const QString& path)
{
    // The lines are gathered first and the file replaced as a whole, so a
    // failed write leaves an earlier Info.txt as it was.
    QByteArray text;
    const auto line = [&](const QString& label, const QString& value) {
        text += EncodeWindows1252(label + value + QStringLiteral("\r\n"));
    };
    try {
        // GetCurrentPatientID handles its own failures, so a failed read writes the number 0 here
        // and the lines after it are still tried.
        line(QStringLiteral("PatID:"), QString::number(GetCurrentPatientID()));
        line(QStringLiteral("SpermIndex:"), QString::number(m_nSpermiogramIndex));
        const struct {
            const char* label;
            const char* column;
        } texts[] = {{"PatName:", "Nachname"},         {"PatFirstName:", "Vorname"},
                     {"Name woman:", "NameWoman"},     {"First name woman:", "FirstNameWoman"},
                     {"Number man:", "PatientenNr"},   {"Number woman:", "NumberWoman"}};
        for (const auto& t : texts)
            line(QLatin1String(t.label), GetFieldText(m_pRecordset, QLatin1String(t.column)));
        // The factor is written with six decimals, so 1.5 appears as 1.500000.
        line(QStringLiteral("Calibration:"), QString::asprintf("%f", GetSampleApp().GetCalibrationFactor()));
        line(QStringLiteral("Date of Birth:"), GetFieldText(m_pRecordset, QStringLiteral("Geburtsdatum")));

        auto* results = dynamic_cast<IDBResultsForm*>(GetResultsForm());
        RecordsetPtr rows = results ? results->GetSampleRecordset() : nullptr;
        if (rows && rows->IsOpen() && rows->GetRecordCount() > 0) {
            const CVariant date = rows->GetValue(QStringLiteral("Datum"));
            if (date.GetType() == VT_DATE) {
                // A DATE counts days in its whole part and the time of day in its fraction. The
                // day comes from Datum and the time from Zeit: 37622 and 0.75 give 37622.75, six
                // in the evening. A null Zeit leaves midnight, and a null Datum drops the line.
                DATE value = std::trunc(date.GetDate());
                const CVariant time = rows->GetValue(QStringLiteral("Zeit"));
                if (time.GetType() == VT_DATE)
                    value += std::fabs(time.GetDate() - std::trunc(time.GetDate()));
                line(QStringLiteral("DateTime:"), DateTimeText(value));
            }
        }
    } catch (const CComError& e) {
        Report(e); // the lines read so far are written
    }
    return WriteWholeFile(path, text) ? TRUE : FALSE;
}

BOOL CDBDocADO::CopyMorphologyImage(const QString& folder)
{
    auto* form = dynamic_cast<IDBMorphologyForm*>(GetMorphologyForm());
    if (!form)
        return FALSE;
    const QString file = form->GetCurrentImageFile();
    // The extension is compared without regard to case, so "A1.JPG" is copied, while a file of
    // another type is refused and not converted.
    if (GetPathParts(file, FALSE, FALSE, FALSE, TRUE).toLower() != QLatin1String(".jpg"))
        return FALSE;
    // An earlier copy is replaced only by a whole new one.
    const QString target = folder + QStringLiteral("MorphologyImage.jpg");
    return CopyWholeFile(AddTrailingBackslash(form->GetSampleFolder()) + file, target) ? TRUE : FALSE;
}

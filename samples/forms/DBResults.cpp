/*
 * Shows a patient's stored measurement results, one recordset row per field beside the totals of
 * the sample type, with their tracks and a histogram. OnUpdate opens the recordset for the
 * patient, sample type and spermiogram number held by the document, reloads the totals if one of
 * these changed, and lets DoDataExchange fill the controls. Navigation moves within the open
 * recordset and runs the same exchange without a new query. The report reads its data from this
 * object through the getters at the end. The form makes its own tracking document and window, and
 * while that document runs, moving and changing the type are refused.
 */
#include "samples/forms/DBResults.h"

#include "controls/host/DZRHist.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/kit/DialogUnits.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/RecDateExport.h"
#include "samples/reports/ReportOptionsDlg.h"
#include "samples/forms/ResultsGrabber.h"
#include "samples/database/SampleApp.h"
#include "samples/database/StandAloneForm.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/TrackWnd.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimerEvent>

#include <cmath>

IMPLEMENT_DYNCREATE(CDBResults, CFormView)

namespace {

// The kFirst values are bases to which an index is added: the fifth radio button is 2326 + 4 =
// 2330. The four colour keys take 2322 to 2325, right up to kFirstRadio, so a fifth key would need
// a new base.
constexpr UINT kGroup = 2151, kFrameHist = 2378, kFrameTracks = 2298, kName = 2134, kField = 2121;
constexpr UINT kProgConc = 2389, kProfile = 2391, kDate = 2135, kTime = 2136, kExport = 2212;
constexpr UINT kFirstRadio = 2326, kFirstFieldButton = 2407, kFirstKey = 2322;
constexpr UINT ID_START = 45280, ID_THRESHOLDS = 45281, ID_STATISTICS = 45282, ID_NATIVE = 45283;
constexpr UINT ID_PROCESSED = 45284, ID_SURVIVAL = 45285, ID_REPORT_OPTIONS = 45287, ID_PRINT_REPORT = 45288;
constexpr UINT ID_NEW_PATIENT = 45289, ID_DELETE = 45290, ID_TABLE = 45291, ID_CLEAN = 45341, ID_DATA_TABLE = 45345;

// A row of the form: label, the field's edit, the colour key, the total's edit.
struct ResultsRow {
    // Read as UTF-8, which the µ in some of the labels needs.
    const char* label;
    UINT field; // 0: none
    UINT total; // 0: none
};

// The order is the order on the form. BuildControls sets the colour keys beside rows 2 to 5, so a
// row inserted above WHO d puts them beside the wrong labels. DoDataExchange repeats the edit
// numbers as literals, so a changed number must be changed there too.
const ResultsRow kRows[] = {
    {"Sperm count:", 2124, 2120},        {"Sperm conc. (Mio/ml):", 2123, 2122},
    {"WHO a:", 2132, 2238},              {"WHO b:", 2131, 2239},
    {"WHO c:", 2133, 2241},              {"WHO d:", 2127, 2243},
    {"Motile:", 2129, 2245},             {"Locally motile:", 2128, 2247},
    {"Circle swimmer:", 2130, 2249},     {"VCL [µm/s]:", 2308, 2309},
    {"VSL [µm/s]:", 2310, 2311},         {"VAP [µm/s]:", 2312, 2313},
    {"WOB:", 2314, 2315},                {"ALH [µm]:", 2316, 2317},
    {"Prog. conc.:", 0, kProgConc},
};

// A colour key of the WHO groups: a white item with a line across its
// middle in a class colour; the right half in a second class when given.
class CWhoKey : public QWidget {
public:
    // A second class of 0 means none, and the line keeps one colour.
    CWhoKey(QWidget* parent, int whoClass, int second) : QWidget(parent), m_nClass(whoClass), m_nSecond(second) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        const auto colour = [](int c) {
            const COLORREF rgb = GetWhoClassColor(c);
            // A COLORREF holds red in its lowest byte: 0x00FF8000 gives red 0, green 128 and blue
            // 255.
            return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
        };
        const int y = height() / 2;
        p.setPen(QPen(colour(m_nClass), 1));
        p.drawLine(0, y, width(), y);
        if (m_nSecond) {
            // Drawn over the right half of the full line, so it has to come second.
            p.setPen(QPen(colour(m_nSecond), 1));
            p.drawLine(width() / 2, y, width(), y);
        }
    }

private:
    int m_nClass;
    int m_nSecond;
};

// Rounded half up to two decimals.
double HalfUp2(double x)
{
    // For example 0.125 becomes floor(12.5 + 0.5) / 100 = 0.13. Halves go up for negative values
    // too: -0.125 becomes floor(-12.0) / 100 = -0.12.
    return std::floor(100.0 * x + 0.5) / 100.0;
}

// A small icon of the export button: a sheet with an arrow out.
QPixmap ExportIcon()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(255, 255, 200));
    painter.drawRect(1, 1, 9, 13);
    painter.drawLine(7, 8, 14, 8);
    painter.drawLine(12, 6, 14, 8);
    painter.drawLine(12, 10, 14, 8);
    return pixmap;
}

UINT OpenTrackWndMessage()
{
    // Registering the same text gives the same number everywhere, so sender and receiver need to
    // agree on the string alone. The static keeps the number after the first call, and the two
    // functions below work alike.
    static const UINT id = RegisterWindowMessage(LoadStringResource(IDS_OPEN_TRACK_WND));
    return id;
}
UINT DeleteDocumentMessage()
{
    static const UINT id = RegisterWindowMessage(LoadStringResource(IDS_DELETE_DOCUMENT));
    return id;
}
UINT DataChangedMessage()
{
    static const UINT id = RegisterWindowMessage(LoadStringResource(IDS_DATACHANGED));
    return id;
}
UINT GrabberToAppMessage()
{
    // This name is a literal and not a string resource; the sender has to register exactly this
    // text.
    static const UINT id = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    return id;
}

} // namespace

// While the busy hook reports work in progress, the commands in this form's own map are blocked.
// The probe finds out whether the map knows the command without running it. Commands it does not
// know, and other notification codes, take the normal route.
BOOL CDBResults::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI)
{
    const Hooks& hooks = CommandHooks();
    if (hooks.busy && hooks.busy() && DispatchCommandMap(nID, CN_COMMAND_PROBE, nullptr)) {
        if (nCode == CN_UPDATE_COMMAND_UI && pCmdUI) {
            pCmdUI->Enable(FALSE);
            return TRUE;
        }
        // TRUE reports the command as handled, so it is swallowed here and not routed on to
        // another target.
        if (nCode == CN_COMMAND)
            return TRUE;
    }
    return CFormView::OnCmdMsg(nID, nCode, pCmdUI);
}

CDBResults::Hooks& CDBResults::CommandHooks()
{
    // One set of hooks is shared by all forms of this class. A hook may be empty, so each use
    // tests it before the call.
    static Hooks hooks;
    return hooks;
}

CDBResults::CDBResults() : CFormView(IDD)
{
    // Without an application object the setting starts at 0. The destructor writes it back under
    // the same key.
    m_nCalcSpeedMot = AfxGetApp()
        ? AfxGetApp()->GetProfileInt(QStringLiteral("Results"), QStringLiteral("CalcSpeedMot"), 0)
        : 0;
    // The controls are made first; OnInitialUpdate later takes the track window's place from one
    // of them.
    BuildControls();
    m_pTrackDoc = new COrvanDoc;
    m_pTrackDoc->OnNewDocument();
    m_pTrackWnd = new CTrackWnd(this);
    SetControlId(m_pTrackWnd, 1);
    m_pTrackWnd->setWindowTitle(QStringLiteral("Tracks"));
    m_pTrackWnd->SetDocument(m_pTrackDoc);
    // Hidden until OnInitialUpdate has moved it onto its frame, as it has no useful position yet.
    m_pTrackWnd->hide();
    BindMessage(this, OpenTrackWndMessage(), [this](WPARAM w, LPARAM l) { return OnOpenTrackWnd(w, l); });
    BindMessage(this, DeleteDocumentMessage(), [this](WPARAM w, LPARAM l) { return OnDeleteDocument(w, l); });
    BindMessage(this, DataChangedMessage(), [this](WPARAM w, LPARAM l) { return OnDataChanged(w, l); });
    BindMessage(this, GrabberToAppMessage(), [this](WPARAM w, LPARAM l) { return OnGrabberNotify(w, l); });
    BindCommands();
}

// Closes the recordset, stops the timer and saves the settings before the windows go. The saving
// is skipped when no application object exists.
CDBResults::~CDBResults()
{
    if (m_pResults && m_pResults->IsOpen())
        m_pResults->Close();
    if (m_nFormTimer)
        killTimer(m_nFormTimer);
    if (CWinApp* app = AfxGetApp()) {
        app->WriteProfileString(QStringLiteral("Results"), QStringLiteral("Modus0"), m_strReportNative);
        app->WriteProfileString(QStringLiteral("Results"), QStringLiteral("Modus1"), m_strReportProcessed);
        app->WriteProfileInt(QStringLiteral("Results"), QStringLiteral("CalcSpeedMot"), m_nCalcSpeedMot);
    }
    for (auto& vap : m_arVap)
        vap.clear();
    // The track window was given the tracking document, so it is deleted before it. Left to Qt's
    // clean-up of child widgets, it would go after this destructor's body and outlive the
    // document.
    delete m_pTrackWnd.data();
    m_wndHist.reset();
    delete m_pTrackDoc;
    m_pTrackDoc = nullptr;
}

// Positions are in dialog units, which kit::DluRect turns into pixels. Values are shown in
// read-only edits, found later by their control numbers.
void CDBResults::BuildControls()
{
    setFixedSize(kit::DluSize(400, 318));
    auto* group = new QGroupBox(LoadStringResource(IDS_SPERMIOGRAM_NATIVE), this);
    SetControlId(group, kGroup);
    group->setGeometry(kit::DluRect(4, 4, 392, 310));
    const auto label = [this](const QString& text, int x, int y, int cx) {
        auto* l = new QLabel(text, this);
        // The text is 8 units high and the edits are 12, so an offset of 2 centres the label on an
        // edit with the same y.
        l->setGeometry(kit::DluRect(x, y + 2, cx, 8));
        return l;
    };
    const auto edit = [this](UINT id, int x, int y, int cx) {
        auto* e = new QLineEdit(this);
        e->setReadOnly(true);
        SetControlId(e, id);
        e->setGeometry(kit::DluRect(x, y, cx, 12));
        return e;
    };
    label(QStringLiteral("Name:"), 10, 16, 40);
    edit(kName, 52, 16, 110);
    label(QStringLiteral("Profile:"), 170, 16, 30);
    edit(kProfile, 202, 16, 80);
    auto* exportButton = new QPushButton(this);
    SetControlId(exportButton, kExport);
    exportButton->setGeometry(kit::DluRect(290, 15, 20, 14));
    connect(exportButton, &QPushButton::clicked, this, [this] {
        if (CDBDocADO* doc = GetDBDocument())
            OnRecDateExport(*doc, this);
    });

    label(QStringLiteral("Spermiogram:"), 10, 32, 56);
    auto* radios = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::number(i + 1), this);
        SetControlId(radio, kFirstRadio + UINT(i));
        radio->setGeometry(kit::DluRect(68 + 22 * i, 32, 20, 10));
        radio->setToolTip(LoadStringResource(IDS_TIP_SPERMIOGRAM_INDEX));
        // The group's numbers run from 0 to 4 while the captions read 1 to 5; the document stores
        // the number that counts from 0.
        radios->addButton(radio, i);
        // Qt sends clicked for a user's click but not when code checks the button. DoDataExchange
        // can therefore set the radio without starting another refresh through SetSpermiogram.
        connect(radio, &QRadioButton::clicked, this, [this, i] { SetSpermiogram(i); });
    }

    label(QStringLiteral("Field/Total Fields:"), 10, 48, 70);
    edit(kField, 82, 48, 50);
    label(QStringLiteral("Field"), 100, 62, 40);
    label(QStringLiteral("Total"), 168, 62, 40);
    // The 15 rows start at 74 and are 14 apart, so y ends at 74 + 15 * 14 = 284 and the date line
    // below lands at 288. A further row moves that line down by 14, towards the group's lower edge
    // at 314.
    int y = 74;
    for (const ResultsRow& row : kRows) {
        label(QString::fromUtf8(row.label), 10, y, 88);
        // A row without a field value, such as the progressive concentration, gets no edit in this
        // column.
        if (row.field)
            edit(row.field, 100, y, 48);
        if (row.total)
            edit(row.total, 168, y, 48);
        y += 14;
    }
    // The colour keys beside WHO a to d.
    const int keyClasses[4][2] = {{5, 0}, {4, 0}, {3, 2}, {1, 0}};
    for (int k = 0; k < 4; ++k) {
        auto* key = new CWhoKey(this, keyClasses[k][0], keyClasses[k][1]);
        SetControlId(key, kFirstKey + UINT(k));
        // The key sits in the gap between the field edits, which end at 148, and the total edits,
        // which begin at 168. For k = 0 the y is 74 + 28 = 102, the row of WHO a.
        key->setGeometry(kit::DluRect(151, 74 + 14 * (2 + k), 14, 12));
    }
    GetDlgItem(kProgConc)->setToolTip(LoadStringResource(IDS_TIP_PROGRESSIVE_CONCENTRATION));
    label(QStringLiteral("Date:"), 10, y + 4, 30);
    edit(kDate, 42, y + 4, 70);
    label(QStringLiteral("Time:"), 120, y + 4, 24);
    edit(kTime, 146, y + 4, 70);

    auto* tracks = new QLabel(this);
    // This label only draws the border and marks the place; OnInitialUpdate lays the track window
    // over it. The histogram's label below is used the same way.
    tracks->setFrameStyle(QFrame::Box | QFrame::Sunken);
    SetControlId(tracks, kFrameTracks);
    tracks->setGeometry(kit::DluRect(226, 36, 164, 130));
    auto* hist = new QLabel(this);
    hist->setFrameStyle(QFrame::Box | QFrame::Sunken);
    SetControlId(hist, kFrameHist);
    hist->setGeometry(kit::DluRect(226, 172, 164, 112));
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QStringLiteral("Field%1").arg(i + 1), this);
        SetControlId(button, kFirstFieldButton + UINT(i));
        button->setGeometry(kit::DluRect(226 + 42 * i, 290, 38, 14));
        connect(button, &QPushButton::clicked, this, [this, i] { OnField(i); });
    }
}

void CDBResults::BindCommands()
{
    BeginCommandMap();
    OnCommand(ID_START, [this] { OnStartMeasurement(); });
    // Starting needs an initialised grabber and a current patient; the id -1 stands for no
    // patient.
    OnUpdateCommandUI(ID_START, [this](CCmdUI* ui) {
        CDBDocADO* doc = GetDBDocument();
        ui->Enable(GetResultsGrabber().IsInit() && doc && doc->GetCurrentPatientID() != -1);
    });
    OnCommand(ID_THRESHOLDS, [this] { OnWhoThresholds(); });
    OnCommand(ID_STATISTICS, [this] { OnWhoStatistics(); });
    const UINT types[3] = {ID_NATIVE, ID_PROCESSED, ID_SURVIVAL};
    for (short t = 0; t < 3; ++t) {
        // t is captured by value, because the handlers run long after the loop has ended.
        OnCommand(types[t], [this, t] { SetSampleType(t); });
        OnUpdateCommandUI(types[t], [this, t](CCmdUI* ui) {
            const short current = GetSampleType();
            // The type in force is checked and disabled, so choosing it again cannot cause a
            // needless reload.
            ui->Enable(current != t);
            ui->SetCheck(current == t);
        });
    }
    OnCommand(ID_REPORT_OPTIONS, [this] { OnReportOptions(); });
    OnCommand(ID_PRINT_REPORT, [this] { PrintReport(*this); });
    OnUpdateCommandUI(ID_PRINT_REPORT, [](CCmdUI* ui) { ui->Enable(TRUE); });
    OnUpdateCommandUI(ID_NEW_PATIENT, [](CCmdUI* ui) { ui->Enable(FALSE); });
    OnCommand(ID_DELETE, [this] { OnDeleteResult(); });
    OnCommand(ID_TABLE, [this] {
        if (CommandHooks().showTable)
            CommandHooks().showTable(*this);
    });
    OnCommand(ID_CLEAN, [this] {
        if (CommandHooks().cleanDatabase)
            CommandHooks().cleanDatabase(*this);
    });
    OnCommand(ID_DATA_TABLE, [] {});
    OnCommand(ID_RECORD_FIRST, [this] { OnRecordFirst(); });
    OnCommand(ID_RECORD_PREV, [this] { OnRecordPrev(); });
    OnCommand(ID_RECORD_NEXT, [this] { OnRecordNext(); });
    OnCommand(ID_RECORD_LAST, [this] { OnRecordLast(); });
    OnUpdateCommandUI(ID_RECORD_FIRST, [this](CCmdUI* ui) { UpdateRecordCommand(ui, false); });
    OnUpdateCommandUI(ID_RECORD_PREV, [this](CCmdUI* ui) { UpdateRecordCommand(ui, false); });
    OnUpdateCommandUI(ID_RECORD_NEXT, [this](CCmdUI* ui) { UpdateRecordCommand(ui, true); });
    OnUpdateCommandUI(ID_RECORD_LAST, [this](CCmdUI* ui) { UpdateRecordCommand(ui, true); });
    for (UINT id : {UINT(COrvanDoc::ID_TRACK_OPTIONS), UINT(COrvanDoc::ID_TRACK_STOP)}) {
        // The tracking document belongs to this form and is not the one GetDocument returns, so
        // its commands are handed to it here.
        OnCommand(id, [this, id] {
            if (m_pTrackDoc)
                m_pTrackDoc->ExecuteCommand(id);
        });
        OnUpdateCommandUI(id, [this](CCmdUI* ui) { ui->Enable(m_pTrackDoc != nullptr); });
    }
}

// Positions count from 1. On row 1 of 3 forward is on (1 < 3) and back is off; on row 3 it is the
// other way round. The negative values ADO gives for no current row switch both off.
void CDBResults::UpdateRecordCommand(CCmdUI* ui, bool forward)
{
    bool on = false;
    try {
        if (HasRows()) {
            // Reading the position can throw. The catch leaves on at false, so the command is
            // greyed and no message appears during a mere menu update.
            const long position = m_pResults->GetAbsolutePosition();
            on = forward ? position >= 1 && position < m_pResults->GetRecordCount() : position >= 2;
        }
    } catch (const CComError&) {
    }
    ui->Enable(on);
}

CDBDocADO* CDBResults::GetDBDocument() const
{
    // Gives null without a document or with one of another class, so callers test the result.
    return dynamic_cast<CDBDocADO*>(GetDocument());
}

bool CDBResults::HasRows() const
{
    // The order counts: the row count is asked of an existing, open recordset only.
    return m_pResults && m_pResults->IsOpen() && m_pResults->GetRecordCount() > 0;
}

bool CDBResults::IsRunning() const
{
    return m_pTrackDoc && m_pTrackDoc->m_bRun;
}

CCmdTarget* CDBResults::GetTrackingDocument() const
{
    return m_pTrackDoc;
}

bool CDBResults::IsTrackingRunning() const
{
    return IsRunning();
}

// Asks whether closing the frame must wait. With nothing in progress it returns false and the
// frame may close at once. Otherwise it clears the document's run flag, notes the request and the
// frame, and returns true.
bool CDBResults::DeferClose(CMDIChildWnd* frame)
{
    if (!m_bMeasuring && !IsRunning())
        return false;
    if (m_pTrackDoc)
        m_pTrackDoc->m_bRun = FALSE;
    m_bCloseRequested = true;
    m_pCloseFrame = frame;
    return true;
}

void CDBResults::Report(const CComError& error) const
{
    CDBDocADO* doc = GetDBDocument();
    ReportComError(doc ? doc->GetConnection() : nullptr, error);
}

void CDBResults::DropChangesAndReport(const CComError& error)
{
    // The pending changes are dropped before the message, so the recordset is not left in the
    // middle of an edit while the user reads it.
    if (m_pResults)
        m_pResults->CancelUpdate();
    Report(error);
}

// The name comes from a database field, so anything but a plain file name is refused with an empty
// path, which callers must test. The name is appended directly, so the track folder has to end in
// a separator.
QString CDBResults::TrackPath(const QString& name) const
{
    if (!IsPlainTrackFileName(name))
        return {};
    return GetSampleApp().GetTrackFolder() + name;
}

// ---- data exchange ----

void CDBResults::ReadCurrentField()
{
    // Everything is zeroed first, so a selection without rows shows zeros and not the numbers of
    // the row before.
    m_nFieldCells = 0;
    m_dFieldConcentration = m_dFieldA = m_dFieldB = m_dFieldC = m_dFieldD = 0;
    m_dFieldMotile = m_dFieldLokal = m_dFieldCircle = 0;
    m_fFieldVcl = m_fFieldVsl = m_fFieldVap = m_fFieldWob = m_fFieldAlh = 0;
    if (!HasRows()) {
        m_strDate.clear();
        m_strTime.clear();
        m_strField = QStringLiteral("0/0");
        return;
    }
    const RecordsetPtr& rs = m_pResults;
    // Gives for example "2/4" on the second of four stored fields.
    m_strField = QString::asprintf("%ld/%ld", rs->GetAbsolutePosition(), rs->GetRecordCount());
    const CVariant date = rs->GetValue(QStringLiteral("Datum"));
    // A VT_DATE is a number of days with the time as its fraction. The whole part is kept for the
    // date here, and the fraction for the time below: 0.75 is 18:00.
    if (date.GetType() == VT_DATE)
        m_strDate = DateTimeText(std::trunc(date.GetDate()));
    const CVariant time = rs->GetValue(QStringLiteral("Zeit"));
    if (time.GetType() == VT_DATE) {
        const double t = time.GetDate();
        m_strTime = DateTimeText(t - std::trunc(t));
    }
    m_nFieldCells = short(GetFieldInt(rs, QStringLiteral("AnzahlSpuren")));
    m_dFieldConcentration = GetFieldDouble(rs, QStringLiteral("Konzentration"));
    m_dFieldA = HalfUp2(GetFieldDouble(rs, QStringLiteral("SchnellLinearProg")));
    m_dFieldB = HalfUp2(GetFieldDouble(rs, QStringLiteral("Traege")));
    m_dFieldLokal = HalfUp2(GetFieldDouble(rs, QStringLiteral("LokalMotil")));
    m_dFieldCircle = HalfUp2(GetFieldDouble(rs, QStringLiteral("Kreislaeufer")));
    // Sums the two rounded parts so that the figures on the form add up. With 0.125 for both, they
    // show 0.13 and 0.13 and the sum is 0.26, where rounding the raw sum would give 0.25.
    m_dFieldC = m_dFieldLokal + m_dFieldCircle;
    m_dFieldD = HalfUp2(GetFieldDouble(rs, QStringLiteral("Immotil")));
    m_dFieldMotile = HalfUp2(GetFieldDouble(rs, QStringLiteral("Motil")));
    m_fFieldVcl = float(GetFieldDouble(rs, QStringLiteral("VCL")));
    m_fFieldVsl = float(GetFieldDouble(rs, QStringLiteral("VSL")));
    m_fFieldVap = float(GetFieldDouble(rs, QStringLiteral("VAP")));
    m_fFieldWob = float(GetFieldDouble(rs, QStringLiteral("WOB")));
    m_fFieldAlh = float(GetFieldDouble(rs, QStringLiteral("ALH")));
}

void CDBResults::DoDataExchange(CDataExchange* pDX)
{
    CFormView::DoDataExchange(pDX);
    // Data flows one way, from the database to the form, so there is nothing to do for the saving
    // direction.
    if (pDX->m_bSaveAndValidate)
        return;
    CDBDocADO* doc = GetDBDocument();
    if (doc) {
        m_strName = doc->GetPatientName();
        m_nSpermiogram = int(doc->m_nSpermiogramIndex);
    }
    m_strProfile = GetSampleApp().GetCurrentProfileName();
    // Changes the displayed text alone; the profile keeps its name in the application.
    if (m_strProfile == QLatin1String("ORVAN"))
        m_strProfile = QStringLiteral("Standard");
    DDX_Text(pDX, int(kName), m_strName);
    DDX_Radio(pDX, int(kFirstRadio), m_nSpermiogram);
    DDX_Text(pDX, int(kProfile), m_strProfile);
    // Name, radio button and profile are already filled in at this point; all that follows needs
    // an open recordset.
    if (!m_pResults || !m_pResults->IsOpen())
        return;
    ReadCurrentField();
    const short type = GetSampleType();
    // A reference into m_Totals, so the progressive concentration computed at the end is kept
    // there and GetTotals can hand it out. A type outside 0 to 2 uses the first entry.
    SampleTypeTotals& t = m_Totals[std::size_t(type >= 0 && type < 3 ? type : 0)];
    DDX_Text(pDX, int(kField), m_strField);
    int cells = m_nFieldCells;
    DDX_Text(pDX, 2124, cells);
    DDX_Text(pDX, 2120, t.cells);
    // Concentrations and motion means with the two decimals the report and
    // the overview table print, so each reads the same in every place.
    const auto shown = [&](int id, double value) {
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(UINT(id)))) {
            // In the user's locale, as the form's other numbers.
            edit->setText(QLocale().toString(value, 'f', 2));
            // Puts the start of the number in view when it is wider than the edit.
            edit->setCursorPosition(0);
        }
    };
    shown(2123, m_dFieldConcentration);
    shown(2122, double(float(t.concentration)));
    DDX_Text(pDX, 2132, m_dFieldA);
    DDX_Text(pDX, 2131, m_dFieldB);
    DDX_Text(pDX, 2133, m_dFieldC);
    DDX_Text(pDX, 2127, m_dFieldD);
    DDX_Text(pDX, 2129, m_dFieldMotile);
    DDX_Text(pDX, 2128, m_dFieldLokal);
    DDX_Text(pDX, 2130, m_dFieldCircle);
    DDX_Text(pDX, 2238, t.whoA);
    DDX_Text(pDX, 2239, t.whoB);
    DDX_Text(pDX, 2241, t.whoC);
    DDX_Text(pDX, 2243, t.whoD);
    DDX_Text(pDX, 2245, t.motile);
    DDX_Text(pDX, 2247, t.lokal);
    DDX_Text(pDX, 2249, t.circle);
    shown(2308, m_fFieldVcl);
    shown(2310, m_fFieldVsl);
    shown(2312, m_fFieldVap);
    shown(2314, m_fFieldWob);
    shown(2316, m_fFieldAlh);
    shown(2309, t.vcl);
    shown(2311, t.vsl);
    shown(2313, t.vap);
    shown(2315, t.wob);
    shown(2317, t.alh);
    DDX_Text(pDX, int(kDate), m_strDate);
    DDX_Text(pDX, int(kTime), m_strTime);
    if (auto* prog = qobject_cast<QLineEdit*>(GetDlgItem(kProgConc))) {
        const float amount = doc ? doc->GetSampleAmount(type) : 0.0f;
        // Sample amount times concentration times the motile percentage: 2 ml at 30 with 50 %
        // motile gives 2 * 30 * 50 / 100 = 30. Without a document the amount, and so the result,
        // is 0.
        t.progressiveConcentration = double(amount) * t.concentration * t.motile / 100.0;
        // Four decimals, as the report prints it, in the form's own
        // (the desktop's) way of writing numbers.
        prog->setText(QLocale().toString(t.progressiveConcentration, 'f', 4));
        prog->setCursorPosition(0);
    }
}

// ---- initial update and refresh ----

void CDBResults::OnInitialUpdate()
{
    // The database window, which makes this form by class name, marks it
    // embedded by the property: the form then leaves the window's frame
    // alone instead of fitting it to its own size.
    if (property("embedded").toBool())
        m_bEmbedded = TRUE;
    CDBDocADO* doc = GetDBDocument();
    // The recordset is created but not opened here; OnUpdate opens it with its query.
    if (doc && doc->GetConnection())
        m_pResults = std::make_shared<CAdoRecordset>(doc->GetConnection());
    auto* patientForm = doc ? dynamic_cast<IDBPatientForm*>(doc->GetPatientForm()) : nullptr;
    // The weight field is added for the patient form's alternative layout. The test of
    // m_pWeightLabel keeps a second call from adding it twice.
    if (patientForm && patientForm->IsAlternativeLayout() && !m_pWeightLabel) {
        QFont font(QStringLiteral("MS Sans Serif"), 8);
        auto* label = new QLabel(QStringLiteral("Weight:"), this);
        label->setFont(font);
        label->setGeometry(20, 560, 40, 20);
        auto* weight = new QLineEdit(this);
        weight->setReadOnly(true);
        weight->setFont(font);
        SetControlId(weight, 100);
        weight->setGeometry(70, 560, 70, 20);
        m_pWeightLabel = label;
        m_pWeightEdit = weight;
    }
    if (!m_bEmbedded)
        FitFrameToForm(*this);
    // As in MFC, the base call triggers the first OnUpdate. The recordset and the weight field are
    // made above it so that this refresh can already use them.
    CFormView::OnInitialUpdate();

    CWinApp* app = AfxGetApp();
    const auto profile = [app](const char* section, const char* key, const QString& def) {
        return app ? app->GetProfileString(QLatin1String(section), QLatin1String(key), def) : def;
    };
    m_strReportNative = GetSampleApp().GetDataFolder() + QStringLiteral("englisch.html");
    // Each lookup takes the result so far as its default. The section and key without colons are
    // read last and win when both exist; the colon forms count when the others are missing, and
    // the built-in path when neither is there. The destructor writes the names without colons.
    m_strReportNative = profile("Results:", "Modus0:", m_strReportNative);
    m_strReportNative = profile("Results", "Modus0", m_strReportNative);
    // The processed report has no built-in template and stays empty unless a setting names one.
    m_strReportProcessed.clear();
    m_strReportProcessed = profile("Results:", "Modus1:", m_strReportProcessed);
    m_strReportProcessed = profile("Results", "Modus1", m_strReportProcessed);

    // Two pixels are left free on each side so that the label's sunken border stays visible.
    m_pTrackWnd->setGeometry(GetDlgItem(kFrameTracks)->geometry().adjusted(2, 2, -2, -2));
    m_pTrackWnd->show();
    m_pTrackWnd->raise();

    m_wndHist = std::make_unique<_DZRHist>();
    const QRect r = GetDlgItem(kFrameHist)->geometry();
    // QRect::right() is the last pixel inside, while a CRect ends one past it. With left 10 and
    // width 100, right() is 109 and the rectangle needs 110.
    if (!m_wndHist->Create({}, QStringLiteral("Histogram"), WS_CHILD | WS_VISIBLE,
                           CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), this, 100)) {
        AfxMessageBox(QStringLiteral("Create Histogram Control failed!"));
    } else {
        m_wndHist->MoveWindow(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        // The refresh in the base call ran before the histogram existed, so it is filled here for
        // the first time.
        ShowVapHistogram();
    }
    if (auto* button = qobject_cast<QPushButton*>(GetDlgItem(kExport))) {
        m_bmpExport = ExportIcon();
        button->setIcon(m_bmpExport);
    }
    // The buttons stay hidden until OnGrabberNotify finds the camera they are meant for.
    ShowFieldButtons(FALSE);
}

// Takes everything from the document and ignores its arguments, so other methods call it directly
// with nulls. The document's patient, type and index must therefore be set before the call.
void CDBResults::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject)
{
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return;
    const long patient = doc->GetCurrentPatientID();
    const short type = doc->m_nSampleType;
    m_nSpermiogram = int(doc->m_nSpermiogramIndex);
    // The recordset orders a one-table SELECT by its key (ResultID) itself.
    const QString sql =
        QString::asprintf("SELECT * FROM Results WHERE RESULTS.PatientenID = %ld AND RESULTS.Typ = %d AND "
                          "RESULTS.SpermiogrammNr = %ld",
                          patient, int(type), long(m_nSpermiogram));
    const UINT captions[3] = {IDS_SPERMIOGRAM_NATIVE, IDS_SPERMIOGRAM_PROCESSED, IDS_SPERMIOGRAM_SURVIVAL};
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItem(kGroup)))
        group->setTitle(LoadStringResource(captions[type >= 0 && type < 3 ? type : 0]));
    try {
        if (!m_pResults && doc->GetConnection())
            m_pResults = std::make_shared<CAdoRecordset>(doc->GetConnection());
        if (m_pResults) {
            // An open ADO recordset cannot be opened again, so the former query is closed first.
            if (m_pResults->IsOpen())
                m_pResults->Close();
            m_pResults->Open(sql);
        }
    } catch (const CComError& e) {
        Report(e);
    }
    // The totals depend on these three values alone as far as this test goes; a refresh with the
    // same three keeps the cached ones and saves the reload.
    if (patient != m_nCachedPatient || m_nSpermiogram != m_nCachedSpermiogram || type != m_nCachedType) {
        m_nCachedPatient = patient;
        m_nCachedSpermiogram = m_nSpermiogram;
        m_nCachedType = type;
        LoadSampleTypeResults(type, true);
    }
    // Comes after the totals are loaded and the recordset is opened, because the exchange reads
    // both.
    UpdateData(FALSE);
    ShowVapHistogram();
    LoadCurrentTrackFile();
    // The cast gives null when the layout has no weight field, and the step is skipped.
    if (auto* weight = qobject_cast<QLineEdit*>(m_pWeightEdit))
        weight->setText(QString::asprintf("%.4lf", double(doc->GetSampleAmount(type))));
}

// ---- sample type, index, navigation ----

short CDBResults::GetSampleType() const
{
    CDBDocADO* doc = GetDBDocument();
    return doc ? doc->m_nSampleType : 0;
}

// Ignored while tracking runs. Otherwise the type is stored in the document first, since OnUpdate
// reads it from there, and this form alone is refreshed.
void CDBResults::SetSampleType(short type)
{
    if (IsRunning())
        return;
    if (CDBDocADO* doc = GetDBDocument()) {
        doc->m_nSampleType = type;
        OnUpdate(nullptr, 0, nullptr);
    }
}

// Counts from 1, with 0 for no rows. ShowFieldAt takes the same number and does nothing for 0, so
// a position can be read before a refresh and restored after it.
long CDBResults::GetFieldPosition() const
{
    return HasRows() ? m_pResults->GetAbsolutePosition() : 0;
}

void CDBResults::ShowFieldAt(long position)
{
    if (position < 1)
        return;
    Navigate(
        [position](CAdoRecordset& rs) {
            // Going to the first row makes the relative move independent of the present one:
            // position 3 is the first row plus 2. A position past the end, such as 5 of 3, reaches
            // EOF, and the fixup of 1 settles on the last row.
            rs.MoveFirst();
            rs.Move(position - 1);
        },
        1);
}

void CDBResults::SetSpermiogram(int index)
{
    m_nSpermiogram = index;
    CDBDocADO* doc = GetDBDocument();
    if (!doc)
        return;
    doc->m_nSpermiogramIndex = index;
    // An embedded form refreshes itself alone. Otherwise all views of the document are told, this
    // one included, as a null sender excludes none.
    if (m_bEmbedded)
        OnUpdate(nullptr, 0, nullptr);
    else
        doc->UpdateAllViews(nullptr);
}

// fixup: 1 after a move forward (EOF goes to the last row), -1 after a move
// back (BOF goes to the first), 0 none.
void CDBResults::Navigate(const std::function<void(CAdoRecordset&)>& move, int fixup)
{
    // Rows cannot be changed while tracking runs, and with no rows there is nothing to move to.
    if (IsRunning() || !HasRows())
        return;
    try {
        move(*m_pResults);
        // At EOF or BOF there is no current row to read, so the position is brought back onto a
        // real one before the exchange. Next on the last row thus stays on the last row.
        if (fixup > 0 && m_pResults->IsEOF())
            m_pResults->MoveLast();
        if (fixup < 0 && m_pResults->IsBOF())
            m_pResults->MoveFirst();
    } catch (const CComError& e) {
        Report(e);
    }
    // Runs after an error as well, so the form shows the row the recordset really stands on. The
    // query and the totals are left alone.
    UpdateData(FALSE);
    LoadCurrentTrackFile();
}

void CDBResults::OnRecordFirst()
{
    // MoveFirst cannot leave a recordset that has rows, so no fixup is needed; the same goes for
    // MoveLast.
    Navigate(&CAdoRecordset::MoveFirst, 0);
}

void CDBResults::OnRecordPrev()
{
    Navigate(&CAdoRecordset::MovePrevious, -1);
}

void CDBResults::OnRecordNext()
{
    Navigate(&CAdoRecordset::MoveNext, 1);
}

void CDBResults::OnRecordLast()
{
    Navigate(&CAdoRecordset::MoveLast, 0);
}

// ---- windows and notices ----

LRESULT CDBResults::OnOpenTrackWnd(WPARAM, LPARAM)
{
    if (!HasRows())
        return 0;
    // An empty path means the stored name was missing or refused, and no window is opened.
    const QString path = TrackPath(GetFieldText(m_pResults, QStringLiteral("SpurDateiname")));
    if (path.isEmpty())
        return 0;
    ISampleApp& app = GetSampleApp();
    // A track view opened earlier is reused: the file is loaded and the existing window brought to
    // the front, so a second one is not opened.
    if (m_pTrackViewDoc) {
        LoadTrackFile(path);
        const auto& views = m_pTrackViewDoc->GetViews();
        if (!views.empty() && dynamic_cast<COrvanView*>(views.front()))
            if (CMDIChildWnd* frame = views.front()->GetParentFrame())
                frame->activateWindow();
        return 0;
    }
    // Null when opening fails or yields another kind of document; the next request then tries
    // again. OnDeleteDocument clears the pointer when the document goes, without which the branch
    // above would use a deleted object.
    m_pTrackViewDoc = dynamic_cast<COrvanDoc*>(app.OpenDocumentFile(path));
    if (m_pTrackViewDoc)
        m_pTrackViewDoc->ClassifyTracks(app.GetWhoThresholds());
    return 0;
}

LRESULT CDBResults::OnDeleteDocument(WPARAM, LPARAM lParam)
{
    // The value serves as an address to compare and is not dereferenced, so the document may
    // already be on its way out. The sender must pass it as a CDocument pointer.
    if (m_pTrackViewDoc && reinterpret_cast<CDocument*>(lParam) == m_pTrackViewDoc)
        m_pTrackViewDoc = nullptr;
    return 0;
}

LRESULT CDBResults::OnGrabberNotify(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 4) {
        // The buttons appear for this one device description; any other text, even one differing
        // in case, hides them.
        ShowFieldButtons(GetResultsGrabber().GetInfo() == QLatin1String("Lumeq Eye USB2 Camera"));
    } else if (wParam == 21) {
        CDBDocADO* doc = GetDBDocument();
        // The profile is applied again only when the channel differs, so a repeated notice has no
        // effect.
        if (doc && doc->m_nChannel != short(lParam)) {
            doc->m_nChannel = short(lParam);
            doc->ApplyProfile();
        }
    }
    return 0;
}

void CDBResults::ShowFieldButtons(BOOL show)
{
    // A button that is not found is passed over.
    for (UINT i = 0; i < 4; ++i)
        if (QWidget* button = GetDlgItem(kFirstFieldButton + i))
            button->setVisible(show != FALSE);
}

// The buttons give four different pairs. The index's parity sets parameter 224 and its half sets
// 225: Field3 has index 2, so 224 becomes -100 and 225 becomes 100. In playback nothing is sent.
void CDBResults::OnField(int field)
{
    IResultsGrabber& grabber = GetResultsGrabber();
    if (grabber.IsPlayback()) {
        AfxMessageBox(QStringLiteral("Error - Set System to Live Video first!"));
        return;
    }
    grabber.SetParameter(224, field % 2 == 0 ? -100 : 100);
    grabber.SetParameter(225, field < 2 ? -100 : 100);
}

void CDBResults::OnTimer(UINT id)
{
    // m_nFormTimer is 0 when no timer is set; ticks of other timers on this widget are ignored.
    if (m_nFormTimer && int(id) == m_nFormTimer)
        OnStartMeasurement();
}

void CDBResults::timerEvent(QTimerEvent* event)
{
    OnTimer(UINT(event->timerId()));
    // Passed on so that timers the base class may have started are still served.
    CFormView::timerEvent(event);
}

// ---- the report ----

void CDBResults::OnReportOptions()
{
    CReportOptionsDlg dialog(this);
    // The dialog works on copies, so anything but OK leaves both templates as they were.
    dialog.m_strNativeReport = m_strReportNative;
    dialog.m_strProcessedReport = m_strReportProcessed;
    if (dialog.DoModal() != IDOK)
        return;
    m_strReportNative = dialog.m_strNativeReport;
    m_strReportProcessed = dialog.m_strProcessedReport;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(QStringLiteral("Results"), QStringLiteral("Modus1"), m_strReportProcessed);
}

ConnectionPtr CDBResults::GetConnection() const
{
    CDBDocADO* doc = GetDBDocument();
    return doc ? doc->GetConnection() : nullptr;
}

RecordsetPtr CDBResults::GetPatientRecordset() const
{
    CDBDocADO* doc = GetDBDocument();
    return doc ? doc->GetPatientRecordset() : nullptr;
}

long CDBResults::GetPatientId() const
{
    CDBDocADO* doc = GetDBDocument();
    // -1 is the same mark for no patient that the start command tests.
    return doc ? doc->GetCurrentPatientID() : -1;
}

QString CDBResults::GetReportTemplate(int which) const
{
    // Anything but 1 gets the native template, so 0 and 2 share it.
    return which == 1 ? m_strReportProcessed : m_strReportNative;
}

QString CDBResults::GetImageFolder() const
{
    return GetSampleApp().GetImageFolder();
}

ReportTypeTotals CDBResults::GetTotals(int type) const
{
    // Returned by value, so the report's numbers stay fixed if the form reloads its totals
    // meanwhile. The index is limited as in DoDataExchange.
    return m_Totals[std::size_t(type >= 0 && type < 3 ? type : 0)];
}

float CDBResults::GetSampleAmount(int type)
{
    CDBDocADO* doc = GetDBDocument();
    return doc ? doc->GetSampleAmount(type) : 0.0f;
}

bool CDBResults::CopyMorphologyImage(const QString& folder)
{
    CDBDocADO* doc = GetDBDocument();
    // Without a document this returns false and no copy is attempted.
    return doc && doc->CopyMorphologyImage(folder);
}

_DZRHist* CDBResults::GetHistogram()
{
    // Null also when the window object exists but its control could not be created, as after the
    // failure message in OnInitialUpdate.
    return m_wndHist && m_wndHist->GetControl() ? m_wndHist.get() : nullptr;
}

IReportTrackPainter* CDBResults::GetTrackPainter()
{
    // The form is its own painter: DrawTracks passes the work to the track window, so none is
    // offered without that window.
    return m_pTrackWnd ? this : nullptr;
}

void CDBResults::DrawTracks(CDC* dc, const CRect& rect)
{
    if (m_pTrackWnd)
        m_pTrackWnd->DrawTracks(dc, rect);
}

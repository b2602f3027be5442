/*
 * Runs a tool window that triggers measurement bursts at a fixed interval and manages the
 * resulting documents. Start arms a QTimer; a tick that finds the mark due goes through OnMarker
 * to TriggerMeasurement, which creates, names and shows a document and then runs the burst in it.
 * A nonzero m_nTimerId means a sequence is on: the ticks and the burst's break check both read it,
 * so clearing it in StopSequence ends both. Init must supply the line-data template before a burst
 * can be made, and the menu commands work on that template's current documents.
 */
#include "analysis/linedata/windows/SeqControl.h"

#include "analysis/linedata/windows/LineDataDoc.h"
#include "data/windows/GridDoc2.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/InputWatch.h"
#include "platform/framework/View.h"
#include "platform/kit/DialogUnits.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/PathUtils.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

// Height of the strip kept free for the menu bar at the top; each control is moved down by it and
// the window is made taller by it.
constexpr int kMenuHeight = 22;

// The control id is what GetDlgItem and the data exchange use to find the field again.
QLineEdit* SeqField(QWidget* parent, UINT id, const QRect& rect)
{
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setGeometry(rect.translated(0, kMenuHeight));
    return edit;
}

void SeqLabel(QWidget* parent, const QString& text, const QRect& rect)
{
    (new QLabel(text, parent))->setGeometry(rect.translated(0, kMenuHeight));
}

QPushButton* SeqButton(QWidget* parent, UINT id, const QString& text, const QRect& rect)
{
    auto* button = new QPushButton(text, parent);
    SetControlId(button, id);
    button->setGeometry(rect.translated(0, kMenuHeight));
    return button;
}

} // namespace

CSeqControl::CSeqControl(QWidget* parent) : CDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Trigger a sequence measurement"));
    setModal(false);
    const QSize size = kit::DluSize(180, 96);
    setFixedSize(size.width(), size.height() + kMenuHeight);

    SeqLabel(this, QStringLiteral("for"), kit::DluRect(7, 9, 30, 8));
    SeqField(this, IDC_FOR, kit::DluRect(40, 7, 30, 12));
    SeqLabel(this, QStringLiteral("frames"), kit::DluRect(75, 9, 30, 8));
    SeqLabel(this, QStringLiteral("every"), kit::DluRect(7, 25, 30, 8));
    SeqField(this, IDC_EVERY, kit::DluRect(40, 23, 30, 12));
    SeqLabel(this, QStringLiteral("frames"), kit::DluRect(75, 25, 30, 8));
    SeqLabel(this, QStringLiteral("until"), kit::DluRect(7, 41, 30, 8));
    SeqField(this, IDC_UNTIL, kit::DluRect(40, 39, 30, 12));
    SeqLabel(this, QStringLiteral("minutes"), kit::DluRect(75, 41, 30, 8));
    auto* field = new QCheckBox(QStringLiteral("Field"), this);
    SetControlId(field, IDC_FIELD);
    field->setGeometry(kit::DluRect(112, 7, 50, 10).translated(0, kMenuHeight));
    auto* status = new QLabel(QStringLiteral("Status: Stopped"), this);
    SetControlId(status, IDC_STATUS);
    status->setGeometry(kit::DluRect(7, 59, 166, 10).translated(0, kMenuHeight));

    connect(SeqButton(this, IDC_START_STOP, QStringLiteral("Start/Stop"), kit::DluRect(7, 75, 50, 14)),
            &QPushButton::clicked, this, &CSeqControl::OnStartStop);
    connect(SeqButton(this, IDC_BREAK, QStringLiteral("Break/Continue"), kit::DluRect(63, 75, 56, 14)),
            &QPushButton::clicked, this, &CSeqControl::OnBreak);
    connect(SeqButton(this, IDOK, QStringLiteral("Quit"), kit::DluRect(125, 75, 48, 14)), &QPushButton::clicked, this,
            &CSeqControl::OnOK);
    // Every change of a field moves all of them into the members; a value
    // that is not a number is refused and the member keeps its value.
    for (UINT id : {IDC_FOR, IDC_EVERY, IDC_UNTIL})
        connect(qobject_cast<QLineEdit*>(GetDlgItem(id)), &QLineEdit::textEdited, this, [this] { UpdateData(TRUE); });
    connect(field, &QCheckBox::clicked, this, [this] { UpdateData(TRUE); });

    m_Timer.setTimerType(Qt::PreciseTimer);
    connect(&m_Timer, &QTimer::timeout, this, &CSeqControl::OnTimer);
    BuildMenu();
}

CSeqControl::~CSeqControl()
{
    m_Timer.stop();
}

void CSeqControl::BuildMenu()
{
    m_pMenuBar = new QMenuBar(this);
    m_pMenuBar->setGeometry(0, 0, width(), kMenuHeight);
    // The command id is stored in the action's data, where GetMenuAction looks for it.
    auto add = [this](QMenu* menu, UINT id, const QString& text, std::function<void()> handler) {
        QAction* action = menu->addAction(text);
        action->setData(uint(id));
        connect(action, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
    };
    QMenu* file = m_pMenuBar->addMenu(QStringLiteral("&File"));
    add(file, ID_FILE_SAVE_ALL, QStringLiteral("Save All"), [this] { OnSaveAll(); });
    add(file, ID_FILE_CLOSE_ALL, QStringLiteral("Close All"), [this] { OnCloseAll(); });
    add(file, ID_FILE_COLLECT_ALL, QStringLiteral("Collect All"), [this] { OnCollectAll(); });
    file->addSeparator();
    add(file, ID_FILE_EXIT, QStringLiteral("Exit"), [this] { OnOK(); });
    QMenu* calc = m_pMenuBar->addMenu(QStringLiteral("&Calculation"));
    add(calc, ID_CALC_FREQUENCY, QStringLiteral("Frequency"), [this] { OnFrequency(); });
}

// Searches the entries of the top-level menus only, not deeper submenus. Separators carry no data
// and would read as id 0, so they are ruled out explicitly.
QAction* CSeqControl::GetMenuAction(UINT id) const
{
    if (!m_pMenuBar)
        return nullptr;
    for (QAction* top : m_pMenuBar->actions())
        if (QMenu* menu = top->menu())
            for (QAction* action : menu->actions())
                if (action->data().toUInt() == id && !action->isSeparator())
                    return action;
    return nullptr;
}

BOOL CSeqControl::Create(QWidget* parent)
{
    // Changing the parent hides a Qt widget, so show has to come after it. A null or unchanged
    // parent leaves the window as it is.
    if (parent && parentWidget() != parent)
        setParent(parent, windowFlags() | Qt::Tool);
    show();
    return TRUE;
}

// The pointers are borrowed: this class does not delete them, so they must outlive its use.
// Without the line-data template no burst is made, and without the grid template there is no
// frequency table.
void CSeqControl::Init(CDocTemplate* lineDataTemplate, CDocTemplate* gridTemplate, CDocTemplate* imageTemplate,
                       CBV* engine)
{
    m_pLineDataTemplate = lineDataTemplate;
    m_pGridTemplate = gridTemplate;
    m_pImageTemplate = imageTemplate;
    m_pEngine = engine;
}

bool CSeqControl::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Init has to name the entry before the position can be restored; DestroyWindow saves it
    // again.
    m_Position.Init(this, QStringLiteral("SeqControl"));
    m_Position.RestorePosition();
    return true;
}

void CSeqControl::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, IDC_FOR, m_nFrames);
    DDX_Text(pDX, IDC_EVERY, m_nEvery);
    DDX_Text(pDX, IDC_UNTIL, m_nUntil);
    DDX_Check(pDX, IDC_FIELD, m_bFieldMode);
}

void CSeqControl::SetStatus(const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS)))
        label->setText(text);
}

QString CSeqControl::GetStatusText() const
{
    auto* label = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS));
    return label ? label->text() : QString();
}

// One button for both directions: it stops a running sequence and otherwise starts one. The time
// marks are rebuilt from the fields in either case, so changed values take effect at the next
// start.
void CSeqControl::OnStartStop()
{
    // Negative entries become 0 before the conversion to unsigned, where -1 would turn into a huge
    // value. The defaults give 40 * 100 = 4000 ms between bursts and 1 * 60000 = 60000 ms in
    // total.
    const DWORD interval = kFrameTime * DWORD(std::max(m_nEvery, 0));
    const DWORD total = DWORD(std::max(m_nUntil, 0)) * 60000u;
    m_Timing.Clear();
    m_Timing.AddMark(QStringLiteral("Marker1"), 0, interval);
    m_Timing.SetTotalTime(total);
    if (m_nTimerId != 0) {
        StopSequence();
        return;
    }
    m_Timer.start(kTimerPeriod);
    if (!m_Timer.isActive()) {
        AfxMessageBox(QStringLiteral("Error! No Timer available!"), MB_ICONSTOP);
        return;
    }
    // From here the sequence counts as running; ticks that find 0 here do nothing.
    m_nTimerId = kTimerId;
    // Escape from here on stops the sequence.
    const CInputWatch watch;
    m_Timing.Start();
}

void CSeqControl::OnBreak()
{
    if (m_nTimerId == 0)
        return;
    // The timer itself keeps running; OnTimer returns early while a pause tick is set. After
    // continuing, the next tick replaces the waiting text with the running one.
    m_Timing.TogglePause();
    SetStatus(QStringLiteral("Status: Waiting"));
}

void CSeqControl::OnTimer()
{
    // Tested before the pause, so Escape also stops a sequence that is waiting.
    if (m_nTimerId != 0 && EscapePressed()) {
        StopSequence();
        return;
    }
    if (m_nTimerId == 0 || m_Timing.m_dwPauseTick != 0)
        return;
    // A burst runs inside Process and handles events, so this window may be deleted or the
    // sequence stopped before it returns. Both are checked before members are used again.
    const QPointer<CSeqControl> alive(this);
    // Unsigned 32-bit subtraction stays right when the tick count wraps: a start at 4294967000 and
    // a present count of 704 give 1000 ms.
    const DWORD elapsed = m_Timing.Clock().GetTickCount() - m_Timing.m_dwStartTick;
    const DWORD next = m_Timing.m_dwNextEvent;
    if (elapsed >= next)
        m_Timing.Process([this](CTimeMark&, void*) { OnMarker(); }, elapsed, this);
    if (!alive || m_nTimerId == 0)
        return;
    // A tick exactly at the limit still reports; with a total of 60000 ms the first tick after
    // that stops the sequence. The status shows whole seconds, so 12499 ms reads as 12.
    if (elapsed > m_Timing.m_dwTotalTime)
        StopSequence();
    else
        SetStatus(QString::asprintf("Status: Running - Time:%ld - Next Event: %ld", long(elapsed / 1000),
                                    long(next / 1000)));
}

void CSeqControl::OnMarker()
{
    TriggerMeasurement();
}

QString CSeqControl::SequencePath(const QString& name) const
{
    if (m_strDataFolder.isEmpty())
        return name;
    // Creates missing parent folders as well; a folder that already exists is no error.
    QDir().mkpath(m_strDataFolder);
    return QDir(m_strDataFolder).filePath(name);
}

QString CSeqControl::NewSequencePath() const
{
    // Two bursts within one second would share the name of the second: the
    // later one gets "_2", "_3", ... so that no burst overwrites another.
    const QString name = MakeSequenceFileName(QString(), QStringLiteral(".cht"), 0, 1);
    // Drops the four characters of ".cht" so that a number can go before the extension:
    // "05_14_30_07.cht" becomes "05_14_30_07_2.cht" when the first name is taken.
    const QString stem = name.left(name.size() - 4);
    // A name is also taken when an open document holds it, since that document's file may not have
    // been written yet.
    auto taken = [this](const QString& path) {
        if (QFileInfo::exists(path))
            return true;
        for (CLineDataDoc* doc : LineDataDocuments())
            if (QFileInfo(doc->GetPathName()) == QFileInfo(path))
                return true;
        return false;
    };
    QString path = SequencePath(name);
    for (int n = 2; taken(path); ++n)
        path = SequencePath(QStringLiteral("%1_%2.cht").arg(stem).arg(n));
    return path;
}

void CSeqControl::ShowNewDocument(CDocTemplate* docTemplate, CDocument* doc)
{
    // If no frame can be created, the document stays in the template without a window.
    if (CMDIChildWnd* frame = docTemplate->CreateNewFrame(doc))
        docTemplate->InitialUpdateFrame(frame, doc, TRUE);
}

// Makes one document, runs one burst in it and returns it, or null when that fails or the document
// is closed first. The break check ends the burst whenever m_nTimerId is 0, so this is meant to be
// called while a sequence is running.
CLineDataDoc* CSeqControl::TriggerMeasurement()
{
    if (!m_pLineDataTemplate)
        return nullptr;
    CDocument* created = m_pLineDataTemplate->CreateNewDocument();
    auto* doc = dynamic_cast<CLineDataDoc*>(created);
    if (!doc) {
        if (created) {
            // The template must forget the document before it is deleted, or its list would keep a
            // dangling pointer.
            m_pLineDataTemplate->RemoveDocument(created);
            delete created;
        }
        return nullptr;
    }
    // Named before the burst starts, so that NewSequencePath sees the name as taken through the
    // open document.
    doc->SetPathName(NewSequencePath(), FALSE);
    ShowNewDocument(m_pLineDataTemplate, doc);
    doc->SetSource(1, m_pEngine, m_pGridTemplate, m_pImageTemplate);
    doc->SetupSequenceChart(m_nFrames, m_bFieldMode);
    const QPointer<CSeqControl> alive(this);
    // Lets the new window appear before the burst takes over. The same pass can deliver a close,
    // so the document is looked up by address in the template's list before it is used again.
    QCoreApplication::processEvents();
    // The document may have been closed meanwhile.
    const auto& docs = m_pLineDataTemplate->GetDocuments();
    if (!alive || std::find(docs.begin(), docs.end(), doc) == docs.end())
        return nullptr;
    // The burst ends before its next step when the sequence stops
    // (Start/Stop, Exit) or Escape is pressed anywhere in the program; its
    // end, once, writes the chart.
    doc->SetBreakCheck([this, alive] {
        // Must come first, because the remaining tests use members of this window.
        if (!alive)
            return true;
        // Reading the key uses up the press, so the sequence is stopped right here; the next timer
        // tick would no longer see it.
        if (EscapePressed())
            StopSequence();
        return m_nTimerId == 0;
    });
    doc->RunCount(m_nFrames, m_bFieldMode);
    doc->UpdateAllViews(nullptr, 0);
    return doc;
}

bool CSeqControl::EscapePressed()
{
    // The low bit reports a press since the previous query, so a short tap between two ticks is
    // not lost. Each call clears it, and whoever gets true has to act on it.
    return (GetAsyncKeyState(VK_ESCAPE) & 0x0001) != 0;
}

// May be called when nothing is running. It does not interrupt a burst directly: the burst notices
// the cleared id at its next break check.
void CSeqControl::StopSequence()
{
    m_Timer.stop();
    m_nTimerId = 0;
    SetStatus(QStringLiteral("Status: Stopped"));
}

// The list is a copy but the pointers are not owned, so an entry is valid only until its document
// is closed. Without a template the list is empty.
std::vector<CLineDataDoc*> CSeqControl::LineDataDocuments() const
{
    std::vector<CLineDataDoc*> docs;
    if (m_pLineDataTemplate)
        for (CDocument* doc : m_pLineDataTemplate->GetDocuments())
            if (auto* lineData = dynamic_cast<CLineDataDoc*>(doc))
                docs.push_back(lineData);
    return docs;
}

void CSeqControl::OnSaveAll()
{
    // The result of each save is not looked at, so one that fails does not keep the others from
    // being saved.
    for (CLineDataDoc* doc : LineDataDocuments())
        doc->DoSave(doc->GetPathName(), TRUE);
}

void CSeqControl::OnCloseAll()
{
    if (m_pLineDataTemplate)
        m_pLineDataTemplate->CloseAllDocuments();
}

CLineDataDoc* CSeqControl::OnCollectAll()
{
    // Taken before the new document is created, so the collection is not merged into itself. An
    // empty list also covers a missing template, which is used without a test further down.
    const std::vector<CLineDataDoc*> others = LineDataDocuments();
    if (others.empty()) {
        AfxMessageBox(QStringLiteral("No dat files active"));
        return nullptr;
    }
    auto* collect = dynamic_cast<CLineDataDoc*>(m_pLineDataTemplate->CreateNewDocument());
    if (!collect)
        return nullptr;
    collect->SetPathName(SequencePath(QStringLiteral("Collect")), FALSE);
    for (CLineDataDoc* doc : others) {
        // Merging comes first because closing may delete the document. One that stays open after
        // Cancel has therefore still been merged.
        collect->MergeDocument(doc);
        // The save question: Cancel keeps this document open.
        if (doc->SaveModified())
            doc->OnCloseDocument();
    }
    ShowNewDocument(m_pLineDataTemplate, collect);
    return collect;
}

CGridDoc2* CSeqControl::OnFrequency()
{
    const std::vector<CLineDataDoc*> docs = LineDataDocuments();
    if (docs.empty()) {
        AfxMessageBox(QStringLiteral("No dat files active"));
        return nullptr;
    }
    if (!m_pGridTemplate)
        return nullptr;
    CDocument* created = m_pGridTemplate->CreateNewDocument();
    auto* grid = dynamic_cast<CGridDoc2*>(created);
    if (!grid) {
        if (created) {
            m_pGridTemplate->RemoveDocument(created);
            delete created;
        }
        return nullptr;
    }
    // The rows are added before the window is made, so its first display already has the full
    // table.
    for (CLineDataDoc* doc : docs)
        doc->AddFrequencyRows(*grid);
    ShowNewDocument(m_pGridTemplate, grid);
    return grid;
}

void CSeqControl::OnOK()
{
    // Stopped before the question, so no new burst starts while it is open. Answering No keeps the
    // window, but the sequence stays stopped.
    StopSequence();
    if (!LineDataDocuments().empty()) {
        if (AfxMessageBox(QStringLiteral("Close all documents?"), MB_YESNO) == IDNO)
            return;
        // A modified document is still offered for saving; Cancel keeps the
        // window open.
        if (!m_pLineDataTemplate->CloseAllDocuments())
            return;
    }
    DestroyWindow();
    // DestroyWindow only schedules the deletion for the event loop, so the pointer is still valid
    // during this call. It is sent as a QWidget pointer and must be cast back to that type,
    // because other bases of this class can lie at a different address.
    SendMessageToMainWindow(WM_USER + 5, 0, reinterpret_cast<LPARAM>(static_cast<QWidget*>(this)));
}

void CSeqControl::DestroyWindow()
{
    // Quit, the menu and the close button can all lead here; the flag makes the teardown run once.
    if (m_bDestroyed)
        return;
    m_bDestroyed = true;
    m_Timer.stop();
    if (m_pMenuBar) {
        delete m_pMenuBar;
        m_pMenuBar = nullptr;
    }
    m_Position.SavePosition();
    hide();
    deleteLater();
}

void CSeqControl::closeEvent(QCloseEvent* event)
{
    // The close is refused at first, because OnOK may still be cancelled by the user; when it is
    // not, DestroyWindow hides and deletes the window.
    event->ignore();
    OnOK();
}

void CSeqControl::moveEvent(QMoveEvent* event)
{
    CDialog::moveEvent(event);
    update();
}

void CSeqControl::OnFilterChanged(LPARAM document)
{
    // The value is only compared with the template's list and not dereferenced, so the address of
    // a document that is closed or belongs to another template is ignored.
    auto* changed = reinterpret_cast<CDocument*>(document);
    if (!m_pLineDataTemplate || !changed)
        return;
    const auto& docs = m_pLineDataTemplate->GetDocuments();
    if (std::find(docs.begin(), docs.end(), changed) == docs.end())
        return;
    // All line-data documents are redrawn, not just the one whose filter changed.
    for (CDocument* doc : docs)
        doc->UpdateAllViews(nullptr, 0);
}

// The results form's measurement of a field, the deletion of fields with
// their track files, and the cell count taken from an edited object table.

#include "samples/forms/DBResults.h"

#include "analysis/windows/ObjDataDoc.h"
#include "data/engine/Calibration.h"
#include "data/windows/GridDoc2.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "platform/util/FolderUtils.h"
#include "samples/database/ComError.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/DBFields.h"
#include "samples/forms/FieldCounter.h"
#include "samples/forms/ResultsGrabber.h"
#include "samples/database/RowsThenFiles.h"
#include "samples/database/SampleApp.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/tracks/Track.h"
#include "tracking/windows/TrackWnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimer>

namespace {

// Marks the form as measuring for the scope; a close asked for meanwhile is
// done once the measurement has returned.
class CMeasuringScope {
public:
    CMeasuringScope(bool& flag, bool& closeRequested, QPointer<CMDIChildWnd>& frame)
        : m_flag(flag), m_closeRequested(closeRequested), m_frame(frame)
    {
        m_flag = true;
    }
    ~CMeasuringScope()
    {
        m_flag = false;
        if (!m_closeRequested)
            return;
        m_closeRequested = false;
        const QPointer<CMDIChildWnd> frame = m_frame;
        m_frame = nullptr;
        // Closed from the event loop: the form is still on the stack here.
        if (frame)
            QTimer::singleShot(0, frame, [frame] { frame->close(); });
    }

private:
    bool& m_flag;
    bool& m_closeRequested;
    QPointer<CMDIChildWnd>& m_frame;
};

// The path of a plain track-file name inside the track folder; empty for
// any other name, whose file is never deleted.
QString TrackFileToDelete(const QString& folder, const QString& name)
{
    if (name.isEmpty() || !IsPlainTrackFileName(name))
        return {};
    const QString path = QDir(folder).absoluteFilePath(name);
    if (QFileInfo(path).absolutePath() != QDir(folder).absolutePath())
        return {};
    return path;
}

} // namespace

void CDBResults::NewResultRow()
{
    CDBDocADO* db = GetDBDocument();
    if (!db || !m_pResults || !m_pResults->IsOpen())
        return;
    long count = 0;
    try {
        const RecordsetPtr& rs = m_pResults;
        rs->AddNew();
        rs->PutValue(QStringLiteral("PatientenID"), CVariant(LONG(db->GetCurrentPatientID())));
        rs->PutValue(QStringLiteral("Typ"), CVariant(short(db->m_nSampleType)));
        rs->PutValue(QStringLiteral("SpermiogrammNr"), CVariant(LONG(m_nSpermiogram)));
        rs->UpdateBatch();
        count = rs->GetRecordCount();
        const long position = rs->GetAbsolutePosition();
        rs->Requery();
        rs->MoveFirst();
        rs->Move(position - 1);
        for (const char* column : {"Immotil", "VCL", "VSL", "VAP", "WOB", "ALH"})
            rs->PutValue(QLatin1String(column), CVariant(0.0f));
        const long id = GetFieldInt(rs, QStringLiteral("ResultID"));
        rs->PutValue(QStringLiteral("SpurDateiname"), CVariant(QString::asprintf("%ld.fow", id)));
        rs->UpdateBatch();
    } catch (const CComError& e) {
        DropChangesAndReport(e);
    }
    OnRecordLast();
    if (count == 1)
        db->EnsureReportTexts();
}

QString CDBResults::DropNewResultRow(const QString& trackPath)
{
    try {
        if (!HasRows() || TrackPath(GetFieldText(m_pResults, QStringLiteral("SpurDateiname"))) != trackPath)
            return QStringLiteral("the field's record is no longer the current one");
        // One statement outside any transaction: it has committed when it
        // returns, so the caller may remove the file after it.
        m_pResults->Delete();
        return {};
    } catch (const CComError& e) {
        CDBDocADO* doc = GetDBDocument();
        DumpProviderErrors(doc ? doc->GetConnection() : nullptr);
        const QString words = RedactSecrets(e.Description()).trimmed();
        return words.isEmpty() ? e.ErrorMessage() : words;
    }
}

namespace {

// What the user reads when a field that stores nothing keeps its row: why
// nothing was to be stored, why the row could not go, and that it stays.
QString RowNotDroppedText(const QString& why, const QString& failure, const QString& trackPath)
{
    return QStringLiteral("%1\nThe field begun for it could not be removed from the database - %2\n"
                          "It stays in the sample and counts in its totals, with its track file %3; "
                          "delete the field to remove both.")
        .arg(why, failure, QDir::toNativeSeparators(trackPath));
}

} // namespace

void CDBResults::OnStartMeasurement()
{
    if (IsRunning() || m_bMeasuring)
        return;
    IResultsGrabber& grabber = GetResultsGrabber();
    if (!grabber.IsInit()) {
        AfxMessageBox(LoadStringResource(IDS_VIDEO_NOT_INITIALIZED), MB_OK);
        return;
    }
    CDBDocADO* db = GetDBDocument();
    if (!db)
        return;
    CMeasuringScope scope(m_bMeasuring, m_bCloseRequested, m_pCloseFrame);
    ISampleApp& app = GetSampleApp();
    // A video played to its end has nothing left to follow: no field is
    // stored for it. A recording that ended is switched off and recorded
    // anew below (playback mode 1 with a camera), so it is not at its end.
    if (grabber.IsPlayback()) {
        const bool recordsAnew =
            app.GetPlaybackMode() == 1 && grabber.GetVideoSource() != 0 && grabber.GetParameter(202) >= 99;
        if (!recordsAnew) {
            const long frames = grabber.GetParameter(200);
            const long position = grabber.GetParameter(201);
            if (!COrvanDoc::HasFramesToFollow(frames, position)) {
                AfxMessageBox(COrvanDoc::NoFramesLeftText(), MB_OK);
                return;
            }
        }
    }
    // A field whose tracks cannot be kept is not started: no row, totals as
    // they were.
    QString reason;
    if (!MakeWritableFolder(app.GetTrackFolder(), &reason)) {
        AfxMessageBox(QStringLiteral("The track file of the field could not be written in %1 - %2")
                          .arg(QDir::toNativeSeparators(app.GetTrackFolder()), reason),
                      MB_OK);
        return;
    }
    NewResultRow();

    QString path;
    try {
        if (HasRows())
            path = TrackPath(GetFieldText(m_pResults, QStringLiteral("SpurDateiname")));
    } catch (const CComError& e) {
        Report(e);
    }
    if (path.isEmpty())
        return;
    LoadTrackFile(path);
    if (m_pTrackDoc->GetObjectCount() > 0) {
        // Only a deliberate OK empties the file.
        if (AfxMessageBox(LoadStringResource(IDS_OVERWRITE_MEASUREMENT), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
            return;
        m_pTrackDoc->DeleteContents();
        if (m_pTrackWnd) {
            m_pTrackWnd->UpdateChart();
            m_pTrackWnd->update();
        }
    }

    if (app.GetPlaybackMode() == 1) {
        if (grabber.IsPlayback() && grabber.GetVideoSource() != 0) {
            if (grabber.GetParameter(202) >= 99)
                grabber.SetParameter(221, 0);
        }
        if (!grabber.IsPlayback() && grabber.GetVideoSource() != 3) {
            app.RouteCommand(40003);
            grabber.SetParameter(206, app.GetFolParamRunTime());
            grabber.SetParameter(210, 1);
            const long playback = grabber.GetParameter(211);
            grabber.SetParameter(211, 1);
            const int recorded = grabber.CaptureSequence();
            grabber.SetParameter(210, 0);
            grabber.SetParameter(211, playback);
            if (recorded == 0)
                return;
        }
    }

    m_pTrackDoc->m_strRunFileError.clear();
    m_pTrackDoc->m_strFrameError.clear();
    // The field stores nothing: its row goes again (its track file only once
    // the row has gone), and the user reads why; a row that stays is told as
    // what it is.
    bool dropped = false;
    QString told;
    const auto drop = [&](const QString& why, const QString& storedNothing, bool removeFile) {
        dropped = true;
        if (const QString failure = DropNewResultRow(path); !failure.isEmpty()) {
            told = RowNotDroppedText(why, failure, path);
            return;
        }
        if (removeFile)
            QFile::remove(path);
        told = storedNothing;
    };
    if (CountFieldObjects(*m_pTrackDoc, m_FieldCount, db->GetTotalVideoDoc()) == 1) {
        if (m_FieldCount.dwCount == 0 || m_pTrackDoc->GetObjectCount() == 0) {
            // A frame without cells, or a run that followed none of them,
            // measured nothing of the sample: stored, it would enter the
            // totals as a field of immotile (or of no) cells. The user
            // learns which threshold the count worked with.
            drop(QStringLiteral("The field measured nothing of the sample."),
                 m_pTrackDoc->NothingMeasuredText(int(m_FieldCount.dwCount)), true);
        } else {
            m_pTrackDoc->ClassifyTracks(app.GetWhoThresholds());
            StoreFieldResults(m_pTrackDoc);
        }
    } else if (!m_pTrackDoc->m_strFrameError.isEmpty()) {
        // The grabber kept its frame: nothing was counted or followed, and
        // the threshold is not to blame.
        drop(m_pTrackDoc->m_strFrameError,
             QStringLiteral("%1\nNo field is stored; start the measurement again.").arg(m_pTrackDoc->m_strFrameError),
             true);
    } else if (!m_pTrackDoc->m_strRunFileError.isEmpty()) {
        // The run said why its file could not be written; the field's row
        // goes again, so the totals and the VAP list stay as they were.
        drop(QStringLiteral("The field's track file could not be written."), QString(), false);
    }
    // The window may be closing: the form stays until the close is done.
    const short type = db->m_nSampleType;
    LoadSampleTypeResults(type, false);
    OnRecordLast();
    // Without rows the move above shows nothing: the form is emptied here,
    // so it does not go on showing the row that was begun and dropped.
    if (dropped && !HasRows()) {
        UpdateData(FALSE);
        LoadCurrentTrackFile();
    }
    if (!told.isEmpty())
        AfxMessageBox(told, MB_OK);
    if (type >= 0 && type < 3 && !dropped)
        for (int i = 0; i < m_pTrackDoc->GetObjectCount(); ++i)
            if (const CTrack* t = m_pTrackDoc->GetTrack(i))
                m_arVap[std::size_t(type)].push_back(float(t->m_dVAP));
    ShowVapHistogram();
}

void CDBResults::OnDeleteResult()
{
    if (IsRunning() || m_bMeasuring || !m_pResults || !m_pResults->IsOpen())
        return;
    if (m_pResults->GetRecordCount() == 0)
        return;
    // With Shift held every field of the sample goes.
    const bool all = (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    if (AfxMessageBox(LoadStringResource(all ? IDS_DELETE_ALL_DATASETS : IDS_DELETE_DATASET),
                      MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return;
    // The rows go in one transaction, their track files only after it.
    const QString folder = GetSampleApp().GetTrackFolder();
    DeleteRowsThenFiles(
        m_pResults, all,
        [&] { return TrackFileToDelete(folder, GetFieldText(m_pResults, QStringLiteral("SpurDateiname"))); },
        [this](const CComError& e) { Report(e); });
    LoadCurrentTrackFile();
    LoadSampleTypeResults(GetSampleType(), true);
    UpdateData(FALSE);
    ShowVapHistogram();
}

LRESULT CDBResults::OnDataChanged(WPARAM, LPARAM lParam)
{
    auto* table = dynamic_cast<CObjDataDoc*>(reinterpret_cast<CGridDoc2*>(lParam));
    if (!table)
        return 0;
    const int n = table->GetVisibleCount();
    m_FieldCount.dwCount = std::uint32_t(n);
    const double volume = GetSampleApp().GetCalibration().GetVolumeMl();
    m_FieldCount.fConcentration = volume != 0.0 ? float(double(n) / (volume * 1000000.0)) : 0.0f;
    StoreFieldCount();
    CDBDocADO* db = GetDBDocument();
    LoadSampleTypeResults(db ? db->m_nSampleType : 0, false);
    UpdateData(FALSE);
    return 0;
}

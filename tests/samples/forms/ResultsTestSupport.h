#pragma once
// Fixtures of the results-form tests: an application that keeps the track
// folder, the WHO block, the playback mode and the calibration in the test,
// a grabber that records every call in order, a field counter that hands
// the form the field the test prepared, and the form in a frame of its own
// on a real SQLite file.

#include "tests/samples/SamplesTestSupport.h"

#include "data/engine/Calibration.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/forms/DBResults.h"
#include "samples/forms/FieldCounter.h"
#include "samples/forms/ResultsGrabber.h"
#include "tracking/tracks/WhoThresholds.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMDIChildWnd;
class COrvanDoc;

class CResultsTestApp : public CTestSampleApp {
public:
    QString GetTrackFolder() const override { return m_strTracks; }
    sWhoThresholds& GetWhoThresholds() override { return m_who; }
    int GetWhoThresholdScheme() const override { return m_nScheme; }
    int GetPlaybackMode() const override { return m_nPlayback; }
    long GetFolParamRunTime() const override { return m_nRunTime; }
    const CCalibration& GetCalibration() const override { return m_calibration; }
    CDocument* OpenDocumentFile(const QString& path) override
    {
        m_opened << path;
        return nullptr;
    }
    void RouteCommand(unsigned int id) override
    {
        if (m_pLog)
            m_pLog->push_back("command " + std::to_string(id));
    }

    QString m_strTracks;
    sWhoThresholds m_who;
    int m_nScheme = 0;
    int m_nPlayback = 0;
    long m_nRunTime = 2000;
    CCalibration m_calibration;
    QStringList m_opened;
    std::vector<std::string>* m_pLog = nullptr;
};

// Records every call, in order, as "set 206=2000", "get 211", "capture".
class CRecordingGrabber : public IResultsGrabber {
public:
    bool IsInit() const override { return m_bInit; }
    bool IsPlayback() const override { return m_bPlayback; }
    QString GetInfo() const override { return m_strInfo; }
    int GetVideoSource() const override { return m_nSource; }
    long GetParameter(long id) const override
    {
        m_log.push_back("get " + std::to_string(id));
        const auto it = m_params.find(id);
        return it != m_params.end() ? it->second : 0;
    }
    void SetParameter(long id, long value) override
    {
        m_log.push_back("set " + std::to_string(id) + "=" + std::to_string(value));
        m_params[id] = value;
    }
    int CaptureSequence() override
    {
        m_log.push_back("capture");
        return m_nCaptureResult;
    }

    bool m_bInit = true;
    bool m_bPlayback = false;
    QString m_strInfo = QStringLiteral("Video");
    int m_nSource = 1;
    int m_nCaptureResult = 1;
    std::map<long, long> m_params;
    mutable std::vector<std::string> m_log;
};

// One track of a prepared field: class, points (one per frame), and its
// path as (x0 + dx·i, y0 + dy·i).
struct PreparedTrack {
    int whoClass;
    int points;
    int x0, y0, dx, dy;
};

class ResultsFormTest : public SamplesTest {
protected:
    void SetUp() override;
    void TearDown() override;

    CDBDocADO& Doc();
    CAdoConnection& Db() { return *Doc().GetConnection(); }
    // A patient made current.
    long AddCurrentPatient(const QString& name = QStringLiteral("Meier"));
    // A RESULTS row of the current patient; its ResultID.
    long AddRow(int type, int index, int cells, double schnell, const QString& file = {}, double immotil = 0);
    QVariant Stored(long resultId, const QString& column);
    int RowCount(const QString& where = QStringLiteral("1 = 1"));
    // The form, created by class name, in a frame of its own.
    CDBResults* OpenForm();
    // Tracks put into a document, with the frame count of a run.
    static void FillTracks(COrvanDoc& doc, const std::vector<PreparedTrack>& tracks, int frames);
    // A track file of those tracks in the track folder.
    void WriteTrackFile(const QString& name, const std::vector<PreparedTrack>& tracks, int frames);
    QString Shown(UINT id) const;
    bool CommandEnabled(UINT id);
    MessageBoxRecorder& Boxes();

    CResultsTestApp m_resultsApp;
    CRecordingGrabber m_grabber;
    std::unique_ptr<CDBDocADO> m_doc;
    std::unique_ptr<CMDIChildWnd> m_frame;
    CDBResults* m_form = nullptr;
    long m_nPatient = -1;
    // What the field counter hands over: the count and the tracks (written
    // to the document's file), and its answer.
    sFieldCount m_nextCount;
    std::vector<PreparedTrack> m_nextTracks;
    int m_nNextFrames = 10;
    int m_nCounterAnswer = 1;
    int m_nCounts = 0;
    std::function<void(COrvanDoc&)> m_duringRun;
};

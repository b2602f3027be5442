#pragma once
// CLineDataStep: one measurement step of a line-data recording and the runs
// made of steps. A step takes one frame from the grabber, optionally writes
// and filters it, measures it once per selected channel item of the group
// with the segmentation engine, tests the value against the thresholds and
// appends one value per curve.
//
// Everything outside the engine is reached through interfaces, so the step
// runs headless with frames a test scripts:
//   ILineDataGrabber  the grabber (snapshot, input channel, live image);
//   ILineDataCurves   the charts of the document's views;
//   ILineDataLive     the live image document, when there is one;
//   ILineDataEvents   the device events ("On1", "HighOn", ...).
//
// Each channel item carries its input channel (m_nChannel) and its region
// index (m_nAOI). Each item's value starts at 0.0: a branch that sets no
// value records 0.0. "Width" measures between the two edges found on the
// line through the first two points clicked into the live image; with
// fewer points or an edge missing it records 0.0.
//
// A step that is entered while another runs (messages dispatched inside the
// step) is refused; a stop that arrives then is remembered and applied when
// the step ends. A stop during a counted run ends the run before its next
// step, and the run's end stops the measurement: one stop per run.

#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "platform/image/DIB.h"
#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CBV;
class Device;

class ILineDataGrabber {
public:
    virtual ~ILineDataGrabber() = default;
    virtual BOOL IsInit() const = 0;
    virtual BOOL IsSnap() const = 0;
    virtual int GetInpChannel() const = 0;
    virtual void SetInpChannel(int channel) = 0;
    virtual void SelectVideo(int input) = 0;
    // Waits for a frame (mode 1) or takes the one at hand (0).
    virtual double Snapshot(short mode) = 0;
    // The grabber's own target image.
    virtual CDIB* GetImage() = 0;
    virtual void ContFrGr() = 0;
    virtual void UpDateScreen() = 0;
};

class ILineDataCurves {
public:
    virtual ~ILineDataCurves() = default;
    // Appends to curve i of every view's chart that the step writes to.
    virtual void AddValue(int curve, float value) = 0;
    // Every view plots its newest segment.
    virtual void PlotNewSegment() = 0;
};

class ILineDataLive {
public:
    virtual ~ILineDataLive() = default;
    virtual CDIB* GetCurrentImage() = 0;
    virtual void InvalidateViews() = 0;
    virtual void Soften() = 0;
    virtual void Median() = 0;
    // The first two points clicked into the document; false with fewer.
    virtual bool GetWidthPoints(CPoint& p0, CPoint& p1) = 0;
    // The document's measurement results become the one width result
    // between the two edge points.
    virtual void SetWidthResult(const CPoint& edge0, const CPoint& edge1) = 0;
};

// The A/D converter's read function: the samples of one channel item for
// the group index. No converter library is bound on this system.
using LineDataADRead = std::function<std::vector<float>(int groupIndex, const CDataItemAttrib& item)>;

class ILineDataEvents {
public:
    virtual ~ILineDataEvents() = default;
    virtual long ProcessEvent(const QString& name) = 0;
};

class CLineDataStep {
public:
    CLineDataStep();
    virtual ~CLineDataStep();

    void SetEngine(CBV* engine) { m_pEngine = engine; }
    void SetGrabber(ILineDataGrabber* grabber) { m_pGrabber = grabber; }
    void SetCurves(ILineDataCurves* curves) { m_pCurves = curves; }
    void SetLive(ILineDataLive* live) { m_pLive = live; }
    void SetEvents(ILineDataEvents* events) { m_pEvents = events; }
    // Runs between steps and at a step's end (the window messages).
    void SetProcessEvents(std::function<void()> f) { m_ProcessEvents = std::move(f); }
    // Asked before every step of a counted run: true ends the run (Escape).
    void SetBreakCheck(std::function<bool()> f) { m_BreakCheck = std::move(f); }
    // Where the frame files go: the chart file's path.
    void SetPath(const QString& path) { m_strPath = path; }

    // Start and stop of the measurement; the document adds its own work.
    virtual void StartMeasurement();
    // Nothing without a run. Remembered while a step runs (applied at its
    // end) and during a counted run (which it ends before the next step:
    // the run's own end is then the stop).
    virtual void StopMeasurement();

    virtual void MeasureStep();
    void ProcessImage();
    void CheckLimits(float value);
    // count + 1 steps, or in field mode count double field steps and one
    // single one; both end early on the break check or a stop, and stop the
    // measurement once at their end. Live video is live again afterwards.
    void RunCount(int count, BOOL fieldMode);
    void MeasureFields(int mode);
    // The step of the A/D source (kind 2): the bound read function's samples
    // per channel item; without a binding it only redraws.
    void MeasureADStep();
    void SetADRead(LineDataADRead read) { m_ADRead = std::move(read); }

    // Sends an event when a device is bound; 0 otherwise.
    long ProcessExternalEvent(const QString& name);

    // The phase of the field step's test signal, kept for the program run.
    static double& TestSignalPhase();

    CDataGroupAttrib m_Group;
    BOOL m_bRunning = FALSE;
    BOOL m_bBusy = FALSE;
    BOOL m_bStopPending = FALSE;
    BOOL m_bModified = FALSE;
    BOOL m_bWriteAVI = FALSE;
    BOOL m_bWriteFile = FALSE;
    BOOL m_bImageFilter = FALSE;
    int m_nImageFilterType = 0;
    int m_nImageCounter = 0;
    QStringList m_arrImageFiles;
    CDIB m_RefImage;
    double m_dHighLimit = 0.0;
    double m_dLowLimit = 0.0;
    BOOL m_bHighState = FALSE;
    BOOL m_bLowState = FALSE;
    // Group index handed to the A/D read function.
    int m_nADGroupIndex = 0;
    // Steps and counted runs on the stack: they dispatch window messages,
    // so the document may be asked to close meanwhile.
    int m_nActiveDepth = 0;

protected:
    // True for the A/D source, whose step replaces the image step.
    virtual bool IsADSource() const { return false; }
    // Stop work of the document after the step's own part.
    virtual void OnStopped() {}
    void ProcessEvents();
    CDIB* GrabberImage() const;

    CBV* m_pEngine = nullptr;
    ILineDataGrabber* m_pGrabber = nullptr;
    ILineDataCurves* m_pCurves = nullptr;
    ILineDataLive* m_pLive = nullptr;
    ILineDataEvents* m_pEvents = nullptr;
    QString m_strPath;

private:
    // Counts itself on m_nActiveDepth for its lifetime.
    struct ActiveScope {
        int& depth;
        explicit ActiveScope(int& d) : depth(d) { ++depth; }
        ~ActiveScope() { --depth; }
    };
    float MeasureItem(int index, const CDataItemAttrib& item, BOOL& channelSwitched);
    float MeasureWidth();

    // A counted run is on: stops wait for its end.
    bool m_bCounting = false;
    std::function<void()> m_ProcessEvents;
    std::function<bool()> m_BreakCheck;
    LineDataADRead m_ADRead;
};

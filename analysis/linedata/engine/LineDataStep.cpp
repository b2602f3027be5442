/*
 * Runs the measurement: a step takes a frame, optionally writes and filters it, measures one value
 * per group item and passes that value to the limit check and the curves. RunCount puts a start, a
 * number of steps and one stop around this. m_bRunning, m_bBusy, m_bCounting and m_bStopPending
 * are shared by all of these paths; they refuse a step inside a step and postpone a stop until the
 * code on the stack can take it. Engine, grabber, curves and live image are borrowed pointers that
 * may be null.
 */
#include "analysis/linedata/engine/LineDataStep.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/EllipsenObj.h"
#include "data/engine/DataItemAttrib.h"
#include "image/engine/AOI.h"
#include "image/engine/ImageFilters.h"
#include "image/engine/ScanRayMeasure.h"
#include "platform/object/InvalidArgException.h"

#include <QFileInfo>

#include <cmath>
#include <memory>

namespace {

// The item's region as the measured image has it. The run only reads the
// region document: the region the user made active stays active.
CImageAOI ItemRegion(const CBV& engine, const CDataItemAttrib& item, const Device* image)
{
    const CAOIDoc& doc = engine.m_AOIDoc;
    // Without regions the items name the whole screen: the measured image.
    if (doc.GetAOICount() == 0)
        return doc.GetActiveAOIFor(image);
    // The group is a copy that can outlive the regions it was built from. With two regions left,
    // an item that still carries index 2 ends here with an exception instead of reading past the
    // list.
    if (item.m_nAOI >= doc.GetAOICount())
        AfxThrowInvalidArgException();
    // Without an image there is no width and height to fit the region to, so the stored region is
    // used as it stands.
    if (!image)
        return CImageAOI(doc.GetAOI(item.m_nAOI));
    return doc.GetAOIFor(item.m_nAOI, int(image->GetWidth()), int(image->GetHeight()));
}

} // namespace

CLineDataStep::CLineDataStep() = default;
CLineDataStep::~CLineDataStep() = default;

double& CLineDataStep::TestSignalPhase()
{
    static double phase = 0.0;
    return phase;
}

void CLineDataStep::ProcessEvents()
{
    if (m_ProcessEvents)
        m_ProcessEvents();
}

CDIB* CLineDataStep::GrabberImage() const
{
    return m_pGrabber ? m_pGrabber->GetImage() : nullptr;
}

long CLineDataStep::ProcessExternalEvent(const QString& name)
{
    return m_pEvents ? m_pEvents->ProcessEvent(name) : 0;
}

// The reference image is dropped so that the difference filter begins afresh: the first frame of
// this run becomes the reference and is not compared with the last frame of an earlier run. File
// numbering restarts at 00000.
void CLineDataStep::StartMeasurement()
{
    m_nImageCounter = 0;
    m_RefImage.Destroy();
    m_bStopPending = FALSE;
    m_bRunning = TRUE;
}

void CLineDataStep::StopMeasurement()
{
    // A run is stopped once: a later stop (the sequence's end after the
    // user's Stop, a close) finds nothing to stop, so the chart is not
    // written again nor the AVI asked for again.
    if (!m_bRunning)
        return;
    if (m_bBusy || m_bCounting) {
        // Applied when the step ends, or as the end of the counted run.
        m_bStopPending = TRUE;
        return;
    }
    // Both flags are cleared before OnStopped. That hook may open dialogs and dispatch messages,
    // and a stop arriving from there must find the run already ended.
    m_bStopPending = FALSE;
    m_bRunning = FALSE;
    OnStopped();
}

// Sends an event when a limit is crossed, not for each value beyond it. With a high limit of 100,
// the values 90, 120, 130, 100 give HighOn at 120, nothing at 130 and HighOff at 100, since a
// value equal to the limit counts as inside. Equal limits, the initial state, switch the check
// off. The two states are shared by all items of the group.
void CLineDataStep::CheckLimits(float value)
{
    if (m_dLowLimit == m_dHighLimit)
        return;
    const double v = value;
    if (v > m_dHighLimit && !m_bHighState) {
        m_bHighState = TRUE;
        ProcessExternalEvent(QStringLiteral("HighOn"));
    } else if (v <= m_dHighLimit && m_bHighState) {
        m_bHighState = FALSE;
        ProcessExternalEvent(QStringLiteral("HighOff"));
    }
    if (v < m_dLowLimit && !m_bLowState) {
        m_bLowState = TRUE;
        ProcessExternalEvent(QStringLiteral("LowOn"));
    } else if (v >= m_dLowLimit && m_bLowState) {
        m_bLowState = FALSE;
        ProcessExternalEvent(QStringLiteral("LowOff"));
    }
}

void CLineDataStep::ProcessImage()
{
    if (!m_pLive)
        return;
    CDIB* grabbed = GrabberImage();
    if ((m_bWriteAVI || m_bWriteFile) && grabbed) {
        // The last four characters of the path, a dot and a three-letter extension, are replaced:
        // /data/run.dat with counter 7 gives /data/run~00007.bmp. The file is written before the
        // filter below, so it holds the frame as it was grabbed.
        const QString name = QString::asprintf("%s~%05d.bmp", qUtf8Printable(m_strPath.left(m_strPath.size() - 4)),
                                               m_nImageCounter);
        // The list is what the AVI is later made from and what the clean-up deletes. Frames
        // written for m_bWriteFile alone do not enter it.
        if (m_bWriteAVI)
            m_arrImageFiles << name;
        ++m_nImageCounter;
        grabbed->Write(name);
    }
    if (!m_bImageFilter)
        return;
    switch (m_nImageFilterType) {
    case 0:
        m_pLive->Soften();
        break;
    case 1:
        m_pLive->Median();
        break;
    case 2:
        if (!grabbed)
            break;
        if (!m_RefImage.IsEmpty()) {
            // The copy is taken before the difference is formed, so the next reference is the
            // grabbed frame itself. A frame is thus compared with its predecessor and not with a
            // fixed background. The first frame has no predecessor and is blanked after it has
            // been stored.
            CDIB copy(*grabbed);
            const int threshold = m_pEngine ? int(GetGValue(m_pEngine->Settings().m_SegThres.m_crMark)) : 0;
            DifferenceImage(grabbed, &m_RefImage, nullptr, threshold);
            m_RefImage = copy;
        } else {
            m_RefImage = *grabbed;
            grabbed->Clear(0);
        }
        break;
    default:
        break;
    }
}

// The group's Y title selects the measurement. The caller must have checked engine and grabber,
// since both are used here without a test. channelSwitched is set but not reset here, so over the
// items of a step it tells whether one of them changed the input.
float CLineDataStep::MeasureItem(int index, const CDataItemAttrib& item, BOOL& channelSwitched)
{
    float value = 0.0f;
    CBV& engine = *m_pEngine;
    CDIB* image = GrabberImage();
    const QString& title = m_Group.m_strYTitle;
    auto invalidate = [&] {
        if (m_pLive)
            m_pLive->InvalidateViews();
    };
    if (title == "AreaAOI" || title == "AreaChannel") {
        const CImageAOI region = ItemRegion(engine, item, image);
        CAOI* aoi = region.Get();
        if (title == "AreaChannel") {
            if (m_pGrabber->GetInpChannel() != item.m_nChannel) {
                m_pGrabber->SetInpChannel(item.m_nChannel);
                channelSwitched = TRUE;
                if (!m_pGrabber->IsSnap())
                    m_pGrabber->Snapshot(1);
            }
            engine.EscapeMarkColor(image, aoi, engine.Settings().m_SegThres);
        } else if (m_pLive && m_pLive->GetCurrentImage()) {
            engine.EscapeMarkColor(m_pLive->GetCurrentImage(), aoi, engine.Settings().m_SegThres);
        }
        double area = 0.0;
        engine.MeasureLargestArea(image, area, aoi);
        value = float(area);
        if (title == "AreaChannel") {
            // The outline is drawn into the measured image itself, so it has to follow this item's
            // measurement; drawn earlier, its pixels would be measured too.
            aoi->BurnOutline(image, 255);
            invalidate();
        }
    } else if (title == "MeanColor") {
        const CImageAOI region = ItemRegion(engine, item, image);
        engine.MeasureMeanColor(image, value, region.Get());
        invalidate();
    } else if (title == "Distribution") {
        // Items alternate between the two inputs: 0, 2 and 4 select input 0, items 1 and 3 select
        // input 1. Waiting for a new frame is done for the first item alone.
        m_pGrabber->SelectVideo(index % 2);
        if (index == 0)
            m_pGrabber->Snapshot(1);
        engine.MeasureDistribution(image, value);
        invalidate();
    } else if (title == "Growth") {
        // What a growth measure computes is not settled: 0.0.
        if (const CImageAOI active = engine.m_AOIDoc.GetActiveAOIFor(image))
            active.Get()->BurnOutline(image, 255);
        invalidate();
    } else if (title == "Curvature" || title == "Length") {
        const CImageAOI region = ItemRegion(engine, item, image);
        CAOI* aoi = region.Get();
        // The caller owns the returned object, hence the unique_ptr. Null means nothing was found;
        // the value then stays 0.0 and no marks are drawn.
        std::unique_ptr<CCurvatureObj> object(engine.MeasureMaxCurvature(image, aoi));
        if (object) {
            value = object->m_fCurvature;
            object->MarkInImage(image);
            aoi->BurnOutline(image, 255);
        }
        invalidate();
    } else if (title == "Width") {
        value = MeasureWidth();
        invalidate();
    } else {
        // Titles without a branch record 0.0.
        invalidate();
    }
    return value;
}

float CLineDataStep::MeasureWidth()
{
    CPoint p0;
    CPoint p1;
    CDIB* image = m_pLive ? m_pLive->GetCurrentImage() : nullptr;
    if (!image || !m_pLive->GetWidthPoints(p0, p1))
        return 0.0f;
    CScanRayMeasure ray;
    ray.m_nMinHeight = 5;
    ray.m_nEdgeMode = 0;
    // The line is searched once from either end, the second time with the points exchanged. Edges
    // at (10, 20) and (13, 24) are 3 and 4 pixels apart along the axes and give a width of 5.
    const CPoint edge0 = ray.ScanLineEdges(image, p0.x, p0.y, p1.x, p1.y);
    const CPoint edge1 = ray.ScanLineEdges(image, p1.x, p1.y, p0.x, p0.y);
    // (0, 0) is the search's answer for no edge: no width then.
    if (edge0 == CPoint(0, 0) || edge1 == CPoint(0, 0))
        return 0.0f;
    m_pLive->SetWidthResult(edge0, edge1);
    return float(std::hypot(double(edge1.x - edge0.x), double(edge1.y - edge0.y)));
}

void CLineDataStep::MeasureADStep()
{
    if (!m_bRunning || m_bBusy)
        return;
    m_bBusy = TRUE;
    const int items = int(m_Group.m_Items.size());
    // The reader is tested in the loop condition because calling an empty std::function throws. An
    // item may deliver several samples; all go to its curve before the single plot below.
    for (int i = 0; i < items && m_ADRead; ++i)
        for (float sample : m_ADRead(m_nADGroupIndex, *m_Group.m_Items[std::size_t(i)]))
            if (m_pCurves)
                m_pCurves->AddValue(i, sample);
    if (m_pCurves)
        m_pCurves->PlotNewSegment();
    m_bBusy = FALSE;
    if (m_bStopPending)
        StopMeasurement();
}

// One pass over the group's items. Without an initialised grabber and an engine the pass still
// runs and records 0.0 for each item, so the curves keep growing at the same rate.
void CLineDataStep::MeasureStep()
{
    if (IsADSource()) {
        MeasureADStep();
        return;
    }
    if (!m_bRunning || m_bBusy)
        return;
    const ActiveScope active(m_nActiveDepth);
    m_bBusy = TRUE;
    m_bModified = TRUE;
    const bool video = m_pGrabber && m_pGrabber->IsInit() && m_pEngine;
    BOOL snapState = FALSE;
    int inputChannel = 0;
    if (video) {
        // Read before the snapshot, which can change the grabber's state; both values are needed
        // at the end to bring back live video and the input channel.
        snapState = m_pGrabber->IsSnap();
        inputChannel = m_pGrabber->GetInpChannel();
        m_pGrabber->Snapshot(0);
        if (m_pLive)
            ProcessImage();
    }
    // Leaves the busy state also when an item names no region.
    struct BusyGuard {
        BOOL& busy;
        ~BusyGuard() { busy = FALSE; }
    } guard{m_bBusy};
    BOOL channelSwitched = FALSE;
    const int items = int(m_Group.m_Items.size());
    for (int i = 0; i < items; ++i) {
        const float value = video ? MeasureItem(i, *m_Group.m_Items[std::size_t(i)], channelSwitched) : 0.0f;
        CheckLimits(value);
        if (m_pCurves) {
            m_pCurves->AddValue(i, value);
            m_pCurves->PlotNewSegment();
        }
    }
    if (video) {
        if (m_Group.m_strYTitle == "AreaAOI" && m_pLive)
            m_pLive->InvalidateViews();
        if (channelSwitched && m_pGrabber->GetInpChannel() != inputChannel)
            m_pGrabber->SetInpChannel(inputChannel);
    }
    if (!snapState && m_pGrabber)
        m_pGrabber->ContFrGr();
    // Cleared by hand although the guard would do it on return: StopMeasurement below would
    // otherwise see a busy step and merely remember the stop again, and a step dispatched by
    // ProcessEvents would be refused.
    m_bBusy = FALSE;
    ProcessEvents();
    if (m_bStopPending)
        StopMeasurement();
}

// Mode 2 appends two values per curve, other modes just the first. Groups with a title other than
// MeanColor record nothing here.
void CLineDataStep::MeasureFields(int mode)
{
    const bool video = m_pGrabber && m_pGrabber->IsInit() && m_pEngine;
    float first = 0.0f;
    float second = 0.0f;
    if (!video) {
        double& phase = TestSignalPhase();
        // The test signal replaces the picture when there is no video. 0.314 is about a twentieth
        // of a full turn, so the sine repeats after some 20 calls; first swings between 0 and 20,
        // second runs 10 above it.
        phase += 0.314;
        first = float(10.0 + 10.0 * std::sin(phase));
        second = float(10.0 * std::sin(phase) + 20.0);
    }
    if (m_Group.m_strYTitle != "MeanColor")
        return;
    if (video)
        m_pGrabber->Snapshot(1);
    for (int i = 0; i < int(m_Group.m_Items.size()); ++i) {
        if (video) {
            const CImageAOI region = ItemRegion(*m_pEngine, *m_Group.m_Items[std::size_t(i)], GrabberImage());
            m_pEngine->MeasureFieldGreen(GrabberImage(), first, second, region.Get());
        }
        if (m_pCurves) {
            m_pCurves->AddValue(i, first);
            if (mode == 2)
                m_pCurves->AddValue(i, second);
        }
    }
    if (video)
        m_pGrabber->UpDateScreen();
    if (m_pCurves)
        m_pCurves->PlotNewSegment();
}

// With count 100 the frame mode appends 101 values per curve and the field mode 2 * 100 + 1 = 201,
// unless the run is ended early. Start and stop are virtual, so the document's own work is
// included.
void CLineDataStep::RunCount(int count, BOOL fieldMode)
{
    const ActiveScope active(m_nActiveDepth);
    StartMeasurement();
    {
        // A stop that comes during the run (Stop, a close, the sequence's
        // end) ends it before its next step; the stop below is then the
        // run's only one, after all of its values.
        struct CountingScope {
            bool& counting;
            explicit CountingScope(bool& c) : counting(c) { counting = true; }
            ~CountingScope() { counting = false; }
        } scope(m_bCounting);
        // While m_bCounting is set a stop leaves m_bRunning alone and shows up as m_bStopPending,
        // which is why both are asked.
        auto ended = [this] { return (m_BreakCheck && m_BreakCheck()) || !m_bRunning || m_bStopPending; };
        // The field step takes snapshots only: live video goes on afterwards.
        const bool wasLive = fieldMode && m_pGrabber && m_pGrabber->IsInit() && !m_pGrabber->IsSnap();
        if (fieldMode) {
            bool stopped = false;
            for (int i = 0; i < count && !stopped; ++i) {
                stopped = ended();
                if (!stopped) {
                    MeasureFields(2);
                    ProcessEvents();
                }
            }
            if (!stopped)
                MeasureFields(1);
            if (wasLive && m_pGrabber->IsSnap())
                m_pGrabber->ContFrGr();
        } else {
            for (int i = 0; i <= count && !ended(); ++i)
                MeasureStep();
        }
    }
    // Marked before the stop, whose end may write the document.
    m_bModified = TRUE;
    // The inner block has ended and m_bCounting is off again, so this call really stops the run,
    // including one that was asked for meanwhile.
    StopMeasurement();
}

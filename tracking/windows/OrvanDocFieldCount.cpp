// The field count of the tracking document: the objects of one frame are
// measured (count, mean area, form and green, concentration), then the
// tracking run of the application's mode follows.

#include "tracking/windows/OrvanDoc.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/ObjData.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/SegThres.h"
#include "capture/FGBoard.h"
#include "capture/FGImageLock.h"
#include "data/engine/Calibration.h"
#include "data/engine/NormStat.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/DIBDoc.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "tracking/windows/FieldCount.h"
#include "tracking/windows/RunServices.h"
#include "analysis/engine/WorkingThreshold.h"

#include <optional>

namespace {

constexpr UINT kFreezeVideo = 40002;
constexpr UINT kLiveVideo = 40003;
constexpr int kBoardSource = 2;
constexpr UINT kNoObjectsMs = 1500;

bool IsOn(const int* value)
{
    return value && *value == 1;
}

// The threshold as the threshold window shows it: the mode's button and the
// limits of its bars ("Middle 80..240"), one band per channel where the
// colour channels differ.
QString ThresholdText(const CSegThres& threshold, bool automatic)
{
    static const char* const modes[4] = {"Dark", "Bright", "Middle", "Dark/Bright"};
    const QString mode = QLatin1String(modes[threshold.m_wMode < 4 ? threshold.m_wMode : 2]);
    const COLORREF lower = threshold.m_crLower;
    const COLORREF upper = threshold.m_crUpper;
    QString band;
    const bool grey = threshold.m_nChannelMode != 1 ||
                      (GetRValue(lower) == GetGValue(lower) && GetBValue(lower) == GetGValue(lower) &&
                       GetRValue(upper) == GetGValue(upper) && GetBValue(upper) == GetGValue(upper));
    if (grey)
        band = QStringLiteral("%1..%2").arg(GetGValue(lower)).arg(GetGValue(upper));
    else
        band = QStringLiteral("red %1..%2, green %3..%4, blue %5..%6")
                   .arg(GetRValue(lower))
                   .arg(GetRValue(upper))
                   .arg(GetGValue(lower))
                   .arg(GetGValue(upper))
                   .arg(GetBValue(lower))
                   .arg(GetBValue(upper));
    // Middle and Dark/Bright have no automatic limit: their band is the one set.
    return QStringLiteral("%1 %2%3").arg(mode, band,
                                         automatic && threshold.HasAutomaticLimit()
                                             ? QStringLiteral(" (set by the automatic threshold)")
                                             : QString());
}

} // namespace

BOOL COrvanDoc::CountFieldObjects(sFieldCount* result, CDIBDoc* imageDoc)
{
    CRunServices& services = RunServices();
    FGBoard* grabber = services.GetGrabber();
    m_strFieldThreshold.clear();
    m_strFrameError.clear();
    if (!grabber || !grabber->IsInit())
        return FALSE;
    if (GetObjectCount() > 0) {
        // Only a deliberate OK empties the document.
        if (AfxMessageBox(LoadStringResource(IDS_OVERWRITE_MEASUREMENT), MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
            return FALSE;
        DeleteContents();
        UpdateAllViews(nullptr);
        services.ProcessEvents();
    }
    if (!grabber->IsPlayback()) {
        if (grabber->GetVideoSource() == kBoardSource)
            services.SendAppCommand(kLiveVideo);
        services.SendAppCommand(kFreezeVideo);
    }

    CBV* bv = services.m_App.pBV;
    CDIB* image = grabber->GetDIB();
    // The field is counted in the active region as the grabber's image has
    // it; the region document stays as the user left it.
    CImageAOI region;
    if (services.m_pAOIDoc)
        region = services.m_pAOIDoc->GetActiveAOIFor(grabber);
    CAOI* aoi = region.Get();
    const BOOL fieldMode = services.IsFieldMode();
    int count = 0;
    // The segmentation's own count of the frame, before measuring and filtering.
    DWORD segmented = 0;
    CNormStat area;
    CNormStat form;
    CNormStat green;
    // The frame's two counts, the cells and the tracks all take the band
    // the automatic threshold finds in this frame; the operator's band is
    // back when the field is done.
    std::optional<CWorkingThreshold> band;
    if (bv && image && services.m_pThreshold) {
        const CSegThres& threshold = *services.m_pThreshold;
        // Both counts read the frame while the grabber does not write it,
        // and let go of it for the snapshot between them; a frame the
        // grabber does not give up in time is not counted.
        bool framed = false;
        if (const CFGImageLock lock(grabber, kFrameLockMs); lock.IsLocked()) {
            framed = true;
            bv->EscapeMarkColor(image, aoi, threshold);
            if (fieldMode)
                bv->DeinterlaceAOI(image, aoi);
            band.emplace(services.m_pThreshold, services.IsAutoThreshold(), image, aoi);
            m_strFieldThreshold = ThresholdText(*services.m_pThreshold, services.IsAutoThreshold());
            bv->SegmentObjects(image, aoi);
            segmented = DWORD(bv->m_arrSegObj.size());
        }
        services.SendAppCommand(kFreezeVideo);

        CObjDataDoc objects;
        bool measured = false;
        if (const CFGImageLock lock(framed ? grabber : nullptr, kFrameLockMs); lock.IsLocked()) {
            measured = true;
            bv->EscapeMarkColor(image, aoi, threshold);
            if (fieldMode)
                bv->DeinterlaceAOI(image, aoi);
            if (IsOn(services.m_App.pSmooth) && imageDoc)
                imageDoc->Soften();
            count = bv->MeasureObjects(image, aoi, &objects, 1);
        }
        // A frame the grabber kept is no frame without cells: nothing was
        // counted, so nothing is followed and the threshold is not to blame.
        if (!framed || !measured) {
            m_strFrameError = FrameNotReadText();
            return FALSE;
        }
        for (int i = 0; i < count && i < objects.GetObjectCount(); ++i) {
            const CObjData* object = objects.GetObjectAt(i);
            if (!object)
                continue;
            area.Add(object->GetArea());
            form.Add(object->GetFormFactor());
            green.Add(double((object->GetMeanColor() >> 8) & 0xFF));
        }
    }
    if (count == 0)
        services.ShowInfo(QStringLiteral("No Objects found!"), kNoObjectsMs);
    area.Finish();
    form.Finish();
    green.Finish();
    result->fMeanArea = count > 0 ? float(area.GetMean()) : 0.0f;
    result->fMeanForm = count > 0 ? float(form.GetMean()) : 0.0f;
    result->byMeanGreen = count > 0 ? BYTE(green.GetMean()) : 0;

    m_strRunFileError.clear();
    if (IsOn(services.m_App.pPlaybackMode)) {
        DeleteContents();
        RunScan();
    } else {
        RunContour();
    }
    // A field whose tracks could not be written is no field.
    if (!m_strRunFileError.isEmpty())
        return FALSE;

    result->dwCount = DWORD(count);
    result->dwFieldValue = segmented;
    // A field without a calibrated volume has no concentration.
    const double volume = services.m_pCalibration ? services.m_pCalibration->GetVolumeMl() : 0.0;
    result->fConcentration = volume > 0.0 ? float(count / (volume * 1000000.0)) : 0.0f;
    services.BroadcastChanged(*this);
    return TRUE;
}

QString COrvanDoc::FrameNotReadText()
{
    return QStringLiteral("The frame could not be read: the video source kept it locked for more than %1 seconds.")
        .arg(kFrameLockMs / 1000.0);
}

QString COrvanDoc::NothingMeasuredText(int counted) const
{
    const QString what = counted <= 0   ? QStringLiteral("The count found no cell in the frame")
                         : counted == 1 ? QStringLiteral("The run did not follow the one cell counted in the frame")
                                        : QStringLiteral("The run followed none of the %1 cells counted in the frame")
                                              .arg(counted);
    const QString threshold = m_strFieldThreshold.isEmpty() ? QString()
                                                            : QStringLiteral("Threshold: %1.\n").arg(m_strFieldThreshold);
    return QStringLiteral("%1: no field is stored.\n%2"
                          "Change the threshold in Options > Thresholds and start again.")
        .arg(what, threshold);
}

// The field count of the tracking document: the objects of one frame are
// measured (count, mean area, form and green, concentration), then the
// tracking run of the application's mode follows.

#include "tracking/windows/OrvanDoc.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/ObjData.h"
#include "analysis/windows/ObjDataDoc.h"
#include "analysis/engine/SegThres.h"
#include "capture/FGBoard.h"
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

} // namespace

BOOL COrvanDoc::CountFieldObjects(sFieldCount* result, CDIBDoc* imageDoc)
{
    CRunServices& services = RunServices();
    FGBoard* grabber = services.GetGrabber();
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
    CAOI* aoi = nullptr;
    if (services.m_pAOIDoc) {
        services.m_pAOIDoc->SetImageSize(int(grabber->GetWidth()), int(grabber->GetHeight()), TRUE);
        aoi = services.m_pAOIDoc->GetActiveAOI(TRUE);
    }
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
        bv->EscapeMarkColor(image, aoi, threshold);
        if (fieldMode)
            bv->DeinterlaceAOI(image, aoi);
        band.emplace(services.m_pThreshold, services.IsAutoThreshold(), image, aoi);
        bv->SegmentObjects(image, aoi);
        segmented = DWORD(bv->m_arrSegObj.size());
        services.SendAppCommand(kFreezeVideo);

        CObjDataDoc objects;
        bv->EscapeMarkColor(image, aoi, threshold);
        if (fieldMode)
            bv->DeinterlaceAOI(image, aoi);
        if (IsOn(services.m_App.pSmooth) && imageDoc)
            imageDoc->Soften();
        count = bv->MeasureObjects(image, aoi, &objects, 1);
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

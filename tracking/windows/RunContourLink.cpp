// The device-link run: the contour run, plus every frame the region's
// outline burnt into the picture, the positions of the object slots sent to
// the device link and the running count shown in the open tracking form.

#include "tracking/windows/OrvanDoc.h"

#include "capture/FGBoard.h"
#include "image/engine/AOI.h"
#include "platform/devices/contract/DeviceLink.h"
#include "platform/framework/ShellSeams.h"
#include "tracking/engine/FolDocI.h"
#include "tracking/engine/FolObj.h"
#include "tracking/windows/RunServices.h"

#include <vector>

namespace {

constexpr DWORD kOutlineValue = 255;

// One record per object slot of the run (the settings' object count, at
// most the engine's slots), in slot order: the last point of a running
// object, zeros for any other slot. Answers the number of running objects.
int FillLinkRecords(const CFolDocI& engine, std::vector<sLinkRecord>& records)
{
    const int slotCount = engine.GetObjectCount();
    records.assign(size_t(slotCount), sLinkRecord{});
    int running = 0;
    for (int i = 0; i < slotCount; ++i) {
        const CFolObj* object = engine.GetObject(i);
        if (!object || !object->m_bActive || object->GetPointCount() == 0)
            continue;
        const int last = object->GetPointCount() - 1;
        records[size_t(i)] = {object->GetPosX(last), object->GetPosY(last), double(DWORD(object->GetArea(last)))};
        ++running;
    }
    return running;
}

} // namespace

void COrvanDoc::RunContourLink()
{
    std::vector<sLinkRecord> records;
    sContourFrameHook hook;
    hook.afterPicks = [](CFolDocI&, CAOI& aoi, FGBoard& grabber) { aoi.BurnOutline(&grabber, kOutlineValue); };
    hook.afterDrawing = [this, &records](CFolDocI& engine) {
        const int count = FillLinkRecords(engine, records);
        if (m_pDeviceLink)
            m_pDeviceLink->Send(records.data(), int(records.size()));
        // Shown only where a tracking form is open.
        if (ITrackingForm* form = RunServices().GetTrackingForm())
            form->SetCountText(QString::asprintf("Count:%d", count));
    };
    RunContour(&hook);
}

/*
 * Supplies a table of dialog classes with a factory for each one that can be opened by itself, and
 * the shared objects that some factories need. A caller makes a context with MakeDialogContext,
 * walks AllDialogs and hands the context to each opener that is not empty; the opener returns a
 * new dialog that the caller owns. Openers made by Plain ignore the context, while others ask it
 * for a grabber, board, control or folder dialog, which is created on the first request and then
 * reused. The context must therefore outlive every dialog built from it.
 */
#include "tests/app/dialogs/DialogList.h"

#include "analysis/dialogs/FParFloat.h"
#include "analysis/dialogs/FormSheet.h"
#include "analysis/dialogs/InfoDialogs.h"
#include "analysis/dialogs/InfoLearnClass.h"
#include "analysis/linedata/windows/SeqControl.h"
#include "analysis/dialogs/ThresDlg.h"
#include "analysis/dialogs/ThresExtDlg.h"
#include "analysis/dialogs/ClassLearningHost.h"
#include "app/shell/AboutDlg.h"
#include "capture/CapOptDlg.h"
#include "capture/CameraSettingsDlg.h"
#include "capture/CaptureDialogs.h"
#include "capture/CaptureFormatDlg.h"
#include "capture/CompressorDlg.h"
#include "capture/FGDShow.h"
#include "capture/FGDlg.h"
#include "capture/JumpToDlg.h"
#include "capture/SaveSequenceDlg.h"
#include "capture/SimulatedDeviceLayer.h"
#include "capture/VideoFileDlg.h"
#include "controls/chart/ZRChartCtrl.h"
#include "controls/chart/ZRChartPropPages.h"
#include "controls/framework/ControlRegistry.h"
#include "controls/framework/StockPropPages.h"
#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"
#include "controls/hist/ZRHistPropPage.h"
#include "data/windows/DataDlg1.h"
#include "data/windows/DataDlg2.h"
#include "data/windows/DataDlg3.h"
#include "data/windows/GridDlg.h"
#include "data/windows/HistDlg.h"
#include "data/windows/StatDlg.h"
#include "image/windows/AVIOptionsDlg.h"
#include "image/windows/FilterSettingsDlg.h"
#include "image/windows/FocusDlg.h"
#include "image/windows/IntegrationDlg.h"
#include "platform/kit/CircDlg.h"
#include "platform/kit/ColorDlg.h"
#include "platform/kit/PathDialog.h"
#include "platform/kit/PathDialogSub.h"
#include "plugins/mil/core/DCFDlg.h"
#include "plugins/mil/core/FGMIL.h"
#include "plugins/mil/core/HeliosDlg.h"
#include "plugins/mil/core/Met1394Dlg.h"
#include "plugins/mil/core/MetDlg.h"
#include "samples/dialogs/CalibrationDlg.h"
#include "samples/database/DBForm.h"
#include "samples/windows/DBMorphology.h"
#include "samples/forms/DBResults.h"
#include "samples/windows/DBTotalVw.h"
#include "samples/database/M1ImportDlg.h"
#include "samples/windows/MorphologyDataDlg.h"
#include "samples/database/RecdateExportDlg.h"
#include "samples/database/RecdateImportDlg.h"
#include "samples/reports/ReportDlg.h"
#include "samples/reports/ReportOptionsDlg.h"
#include "samples/reports/ReportText.h"
#include "samples/dialogs/SaveProfileDlg.h"
#include "samples/database/SearchOptDlg.h"
#include "samples/dialogs/Select.h"
#include "samples/dialogs/SensitivityDlg.h"
#include "samples/dialogs/SettingWizard.h"
#include "samples/forms/SpermResult.h"
#include "samples/dialogs/SystemDlg.h"
#include "samples/dialogs/WatershedDlg.h"
#include "script/EditDlg.h"
#include "tracking/windows/FileInfo.h"
#include "tracking/windows/TrackOpt.h"
#include "tracking/windows/TrackOptEx.h"
#include "tracking/windows/TrackProp.h"
#include "tracking/windows/TrackThresholds1.h"
#include "tracking/windows/TrackThresholds2.h"
#include "tracking/windows/TrackThresholds3.h"
#include "tracking/windows/TrackThresholds4.h"
#include "tracking/windows/TrackThresholds5.h"
#include "tracking/forms/TrackingForm.h"
#include "tracking/forms/TrackingForm3.h"

#include <QWidget>

namespace dialogfit {

// A learning host that ignores the dialog's commands.
class QuietLearningHost : public IClassLearningHost {
public:
    // The learning dialogs need a host to be constructed. With empty bodies here, whatever they
    // send while being shown has no effect.
    void OnLearnCommand(UINT) override {}
    void OnPickingFinished() override {}
    void ShowHelp(UINT) override {}
};

// Keeps the objects that dialogs are built on. The getters create them on first use, so a run that
// opens no board dialog never makes a board. What they return still belongs to the context, and
// callers must neither delete it nor keep it longer than the context.
class DialogContext {
public:
    // The body runs before the members are destroyed, so the controls go first, the chart before
    // the histogram. Left to the members alone, destruction would run in reverse order of
    // declaration and begin with the folder dialog.
    ~DialogContext()
    {
        // The controls own pages that may still point at them.
        chart.reset();
        hist.reset();
    }

    // One grabber serves the capture option, grabber, sequence and video file dialogs. Whatever
    // one of them changes in it is what the next one finds, so the order of the list can matter.
    CFGDShow& Grabber()
    {
        if (!grabber)
            grabber = std::make_unique<CFGDShow>();
        return *grabber;
    }
    // The Helios, Met1394 and Met dialogs all receive this same board, which lives until the
    // context ends.
    CFGMIL& Board()
    {
        if (!board)
            board = std::make_unique<CFGMIL>();
        return *board;
    }
    CZRChartCtrl* Chart()
    {
        // The control is created through its class id, as a container would do it, and the cast
        // checks that it has the expected type. If nothing is created, the member stays empty, the
        // caller gets null and the next call tries again.
        if (!chart)
            chart.reset(qobject_cast<CZRChartCtrl*>(CreateControl(CLSID_ZRChart)));
        return chart.get();
    }
    // Works like Chart. Besides the histogram's own page and sheet, the stock colour and font
    // pages are opened on this control, so they share its properties.
    CZRHistCtrl* Hist()
    {
        if (!hist)
            hist.reset(qobject_cast<CZRHistCtrl*>(CreateControl(CLSID_ZRHist)));
        return hist.get();
    }
    // The folder dialog itself is never shown by the list; it exists because CPathDialogSub is
    // constructed with a pointer to it.
    CPathDialog& Folders()
    {
        if (!folders)
            folders = std::make_unique<CPathDialog>(QStringLiteral("Folder"), QStringLiteral("Choose a folder"),
                                                    QString());
        return *folders;
    }

    // These two are built together with the context and not on demand. Openers pass them on
    // directly, so they must stay in place for as long as a dialog uses them.
    QuietLearningHost learningHost;
    CSimulatedDeviceLayer devices;

private:
    std::unique_ptr<CFGDShow> grabber;
    std::unique_ptr<CFGMIL> board;
    std::unique_ptr<CZRChartCtrl> chart;
    std::unique_ptr<CZRHistCtrl> hist;
    std::unique_ptr<CPathDialog> folders;
};

std::shared_ptr<DialogContext> MakeDialogContext()
{
    // The type is only declared in the header. A shared_ptr remembers here how to delete the
    // object, so callers can release the context without seeing the class; a unique_ptr would need
    // the full definition in their code.
    return std::make_shared<DialogContext>();
}

namespace {
// Makes the opener for a class that is built without arguments. T must have a default constructor
// and derive from QWidget, whose virtual destructor lets the caller delete the dialog through the
// base pointer. Every call of the opener builds a new dialog.
template <typename T>
std::function<std::unique_ptr<QWidget>(DialogContext&)> Plain()
{
    return [](DialogContext&) -> std::unique_ptr<QWidget> { return std::make_unique<T>(); };
}

using Open = std::function<std::unique_ptr<QWidget>(DialogContext&)>;

// Gives the format dialog one pixel format with one frame size and two frame rates, enough to fill
// its choices without a camera.
std::vector<VideoPixelFormat> SomeFormats()
{
    VideoPixelFormat yuyv;
    // The code holds four characters, the lowest byte first: 0x59 is Y, 0x55 is U, 0x59 is Y and
    // 0x56 is V, which matches the description below.
    yuyv.fourcc = 0x56595559;
    yuyv.description = QStringLiteral("YUYV 4:2:2");
    yuyv.sizes.push_back({640, 480, {30.0, 15.0}});
    return {yuyv};
}
} // namespace

// The list is built on the first call and kept until the program ends. Building it only stores the
// openers; no dialog is made until one of them is called. The fit test compares the names with the
// sources as text, so each must be spelled exactly like its class. An entry with {} has an empty
// opener, which tests as false, and must then give a reason.
const std::vector<DialogEntry>& AllDialogs()
{
    static const std::vector<DialogEntry> list{
        // platform kit
        {"CKitDialog", {}, "the base of the kit's dialogs"},
        {"CResizingDialog", {}, "the base of dialogs whose controls follow the frame"},
        {"CScaleDlg", {}, "the base of dialogs whose controls scale with the frame"},
        {"CCircDlg", Plain<CCircDlg>()},
        {"CColorDlg", Plain<CColorDlg>()},
        {"CPathDialogSub",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CPathDialogSub>(&c.Folders(), nullptr); }},
        // application shell
        {"CAboutDlg", Plain<CAboutDlg>()},
        // data and charts
        {"CDataDlg1", Plain<CDataDlg1>()},
        {"CDataDlg11", Plain<CDataDlg11>()},
        {"CDataDlg2", Plain<CDataDlg2>()},
        {"CDataDlg3", Plain<CDataDlg3>()},
        {"CGridDlg", Plain<CGridDlg>()},
        {"CHistDlg", Plain<CHistDlg>()},
        {"CStatDlg", Plain<CStatDlg>()},
        // images
        {"CAVIOptionsDlg", Plain<CAVIOptionsDlg>()},
        {"CFilterSettingsDlg", Plain<CFilterSettingsDlg>()},
        {"CFocusDlg", Plain<CFocusDlg>()},
        {"CIntegrationDlg", Plain<CIntegrationDlg>()},
        {"CBVFormView", {}, "the base of the forms that embed an image view"},
        // object analysis
        {"CFParFloat", Plain<CFParFloat>()},
        {"CFormDlg", {}, "the base of the form-parameter pages"},
        {"CFormDlg01", Plain<CFormDlg01>()},
        {"CFormDlg03", Plain<CFormDlg03>()},
        {"CFormSheet",
         [](DialogContext&) -> std::unique_ptr<QWidget> {
             // Plain suits only classes without constructor arguments. This sheet needs a title,
             // so it has an opener of its own, as do the entries below that take a host, a grabber
             // or a control.
             return std::make_unique<CFormSheet>(QStringLiteral("Form Parameter"), nullptr);
         }},
        {"CInfoDlg",
         [](DialogContext&) -> std::unique_ptr<QWidget> { return std::make_unique<CInfoDlg>(QStringLiteral("Saved"), 0); }},
        {"CInfoLearnClass",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CInfoLearnClass>(&c.learningHost); }},
        {"CInfoLearnThres",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CInfoLearnThres>(&c.learningHost); }},
        {"CSeqControl", Plain<CSeqControl>()},
        {"CThresDlg", Plain<CThresDlg>()},
        {"CThresExtDlg", Plain<CThresExtDlg>()},
        // video capture
        {"CCameraSettingsDlg",
         [](DialogContext& c) -> std::unique_ptr<QWidget> {
             // The dialog gets the device layer of the context, so the context has to be alive for
             // as long as the dialog is shown.
             return std::make_unique<CCameraSettingsDlg>(c.devices, 0, QStringLiteral("Camera"));
         }},
        {"CCapFileSpaceDlg",
         [](DialogContext&) -> std::unique_ptr<QWidget> {
             // The path is sample text for the constructor; nothing here creates the file.
             return std::make_unique<CCapFileSpaceDlg>(QStringLiteral("/tmp/capture.avi"));
         }},
        {"CCapOptDlg",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CCapOptDlg>(&c.Grabber(), nullptr); }},
        {"CCaptureFormatDlg",
         [](DialogContext&) -> std::unique_ptr<QWidget> {
             // The current format repeats the size, the code and the first rate of the one entry
             // in SomeFormats, so the dialog starts with a choice that its list contains.
             return std::make_unique<CCaptureFormatDlg>(SomeFormats(), VideoCaptureFormat{640, 480, 30.0, 0x56595559});
         }},
        {"CCompressorDlg", Plain<CCompressorDlg>()},
        {"CCompressorPickDlg", Plain<CCompressorPickDlg>()},
        {"CFGDlg", [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CFGDlg>(&c.Grabber(), nullptr); }},
        {"CFrameRateDlg", Plain<CFrameRateDlg>()},
        {"CJumpToDlg", Plain<CJumpToDlg>()},
        {"CSaveSequenceDlg",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CSaveSequenceDlg>(&c.Grabber()); }},
        {"CVideoFileDlg",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CVideoFileDlg>(&c.Grabber()); }},
        // grabber plug-in
        {"CBoardDlg", {}, "the base of the board set-up dialogs"},
        {"CDCFDlg", [](DialogContext&) -> std::unique_ptr<QWidget> { return std::make_unique<CDCFDlg>(QStringLiteral("RS170")); }},
        {"CHeliosDlg",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CHeliosDlg>(&c.Board(), 0, nullptr); }},
        {"CMet1394Dlg",
         [](DialogContext& c) -> std::unique_ptr<QWidget> {
             // Takes a file path besides the shared board. It is the same sample path as for the
             // capture file dialog above.
             return std::make_unique<CMet1394Dlg>(&c.Board(), QStringLiteral("/tmp/capture.avi"), nullptr);
         }},
        {"CMetDlg", [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CMetDlg>(&c.Board(), nullptr); }},
        // chart and histogram controls
        {"CColPropPage",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CColPropPage>(c.Chart()); }},
        {"CScalePropPage",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CScalePropPage>(c.Chart()); }},
        {"CStylePropPage",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CStylePropPage>(c.Chart()); }},
        {"CZRChartPropPage",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CZRChartPropPage>(c.Chart()); }},
        {"CZRChartPropSheet",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CZRChartPropSheet>(c.Chart()); }},
        {"CZRHistPropPage",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CZRHistPropPage>(c.Hist()); }},
        {"CZRHistPropSheet",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CZRHistPropSheet>(c.Hist()); }},
        {"CStockColorPage",
         [](DialogContext& c) -> std::unique_ptr<QWidget> {
             // The stock page is told by name which properties to offer. One name is enough to
             // show its controls, and it refers to the histogram control passed beside it.
             return std::make_unique<CStockColorPage>(c.Hist(), QStringList{QStringLiteral("BackColor")});
         }},
        {"CStockFontPage",
         [](DialogContext& c) -> std::unique_ptr<QWidget> { return std::make_unique<CStockFontPage>(c.Hist()); }},
        // sample database and reports
        {"CCalibrationDlg", Plain<CCalibrationDlg>()},
        {"CDBForm", Plain<CDBForm>()},
        {"CDBMorphology", Plain<CDBMorphology>()},
        {"CDBResults", Plain<CDBResults>()},
        {"CDBTotalVw", Plain<CDBTotalVw>()},
        {"CM1ImportDlg", Plain<CM1ImportDlg>()},
        {"CMorphologyDataDlg", Plain<CMorphologyDataDlg>()},
        {"CRecdateExportDlg", Plain<CRecdateExportDlg>()},
        {"CRecdateImportDlg", Plain<CRecdateImportDlg>()},
        {"CReportDlg", Plain<CReportDlg>()},
        {"CReportOptionsDlg", Plain<CReportOptionsDlg>()},
        {"CReportText", Plain<CReportText>()},
        {"CSaveProfileDlg", Plain<CSaveProfileDlg>()},
        {"CSearchOptDlg", Plain<CSearchOptDlg>()},
        {"CSelect", Plain<CSelect>()},
        {"CSensitivityDlg", Plain<CSensitivityDlg>()},
        {"CSettingWizard", {}, "the wizard around its two pages, which are opened by themselves"},
        {"CSettingWizard1", Plain<CSettingWizard1>()},
        {"CSettingWizard2", Plain<CSettingWizard2>()},
        {"CSpermResult", Plain<CSpermResult>()},
        {"CSystemDlg", Plain<CSystemDlg>()},
        {"CWatershedDlg", Plain<CWatershedDlg>()},
        // script host
        {"CEditDlg", Plain<CEditDlg>()},
        // tracking
        {"CFileInfo", Plain<CFileInfo>()},
        {"CTrackOpt", Plain<CTrackOpt>()},
        {"CTrackOptEx", Plain<CTrackOptEx>()},
        {"CTrackProp", Plain<CTrackProp>()},
        {"CTrackThresholds1", Plain<CTrackThresholds1>()},
        {"CTrackThresholds2", Plain<CTrackThresholds2>()},
        {"CTrackThresholds3", Plain<CTrackThresholds3>()},
        {"CTrackThresholds4", Plain<CTrackThresholds4>()},
        {"CTrackThresholds5", Plain<CTrackThresholds5>()},
        {"CTrackingFormBase", {}, "the base of the two tracking forms"},
        {"CTrackingForm", Plain<CTrackingForm>()},
        {"CTrackingForm3", Plain<CTrackingForm3>()},
    };
    // Callers receive a reference to the one static list, so entries and their names stay valid
    // and need not be copied.
    return list;
}

} // namespace dialogfit

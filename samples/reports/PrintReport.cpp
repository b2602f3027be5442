/*
 * Collects what the results form knows about one sample into a ReportInputs, turns that into a
 * value map and has the dialog's filler write the page from it. The order matters: the other
 * sample types are loaded before totals are read, the morphology picture is copied before the map
 * is built, and the page is generated before the dialog opens it. The histograms are drawn by
 * switching the form itself from type to type, so a guard object puts the form back afterwards.
 */
#include "samples/reports/PrintReport.h"

#include "platform/msgbox/MessageBox.h"
#include "platform/util/PathUtils.h"
#include "samples/reports/MorphologyResult.h"
#include "samples/reports/ReportDlg.h"
#include "samples/reports/ReportPictures.h"

#include <QFile>

namespace {

// Indexed by sample type, 0 to 2.
const char* const kHistogramFiles[3] = {"hist_native.jpg", "hist_processed.jpg", "hist_fourhoures.jpg"};

// The two sample types other than type, in ascending order.
std::array<int, 2> OtherTypes(int type)
{
    switch (type) {
    case 1: return {0, 2};
    case 2: return {0, 1};
    default: return {1, 2};
    }
}

// Sets the sample type back when the histograms are done, however they end,
// and the form back on the field it showed.
class SampleTypeGuard {
public:
    explicit SampleTypeGuard(IReportForm& form)
        : m_form(form), m_type(form.GetSampleType()), m_field(form.GetFieldPosition())
    {
    }
    ~SampleTypeGuard()
    {
        // Setting the type shows that type's first field, so the saved field can only be restored
        // after it; the histogram is redrawn last, for the restored type.
        m_form.SetSampleType(m_type);
        m_form.ShowFieldAt(m_field);
        m_form.ShowVapHistogram();
    }

private:
    IReportForm& m_form;
    short m_type;
    long m_field;
};

void SaveHistograms(IReportForm& form, _DZRHist& histogram, const QString& folder)
{
    const short current = form.GetSampleType();
    // A type outside 0 to 2 counts as 0: with type 5 the histogram on show goes into the first
    // file and the loop then draws types 1 and 2.
    const int currentIndex = current >= 0 && current <= 2 ? current : 0;
    SaveHistogramImage(folder + QLatin1String(kHistogramFiles[currentIndex]), histogram, 320, 199);
    // Created before the first switch, because it remembers the type and field the form has at
    // this moment.
    SampleTypeGuard restore(form);
    for (int type : OtherTypes(currentIndex)) {
        form.SetSampleType(short(type));
        form.ShowVapHistogram();
        SaveHistogramImage(folder + QLatin1String(kHistogramFiles[type]), histogram, 320, 199);
    }
}

} // namespace

int PrintReport(IReportForm& form, const std::function<void(CReportDlg&)>& show)
{
    const short type = form.GetSampleType();
    const QString templ = ChooseReportTemplate(type, form.GetReportTemplate(0), form.GetReportTemplate(1));
    // Checked before anything is loaded or written, so a missing template leaves the form's data
    // as it was.
    if (templ.isEmpty() || !QFile::exists(templ)) {
        AfxMessageBox(QStringLiteral("Report File not found - Check Database / Report Options"));
        return -1;
    }

    ReportInputs in;
    if (RecordsetPtr patients = form.GetPatientRecordset())
        ReadReportPatient(patients, in);
    in.patientId = form.GetPatientId();
    in.spermiogramIndex = form.GetSpermiogramIndex();
    ReadReportTexts(form.GetConnection(), in.patientId, in.spermiogramIndex, in.texts);

    // The type on show is not reloaded; only the other two are.
    for (int other : OtherTypes(type >= 0 && type <= 2 ? type : 0))
        form.LoadSampleTypeResults(other, true);

    // A reference into the form: whichever source delivers the figures, they stay there after the
    // report. The database is asked only when the result file gives none.
    MorphologyPercentages& morphology = form.Morphology();
    if (!ReadMorphologyResult(MorphologyResultPath(form.GetImageFolder(), in.patientId, in.spermiogramIndex),
                              morphology))
        LoadMorphologyPercentages(form.GetConnection(), in.patientId, in.spermiogramIndex, morphology);

    const QString folder = GetPathParts(templ, TRUE, TRUE, FALSE, FALSE);
    const QString page = folder + QStringLiteral("report_temp.html");
    in.morphologyImageCopied = form.CopyMorphologyImage(folder);

    in.profile = form.GetProfileName();
    in.date = form.GetDateText();
    in.time = form.GetTimeText();
    for (int t = 0; t < 3; ++t) {
        in.totals[std::size_t(t)] = form.GetTotals(t);
        in.volumes[std::size_t(t)] = form.GetSampleAmount(t);
    }
    in.morphology = morphology;
    const ReportValueMap values = BuildReportValueMap(in);

    CReportDlg dlg(form.GetWindow());
    dlg.m_report.m_strTemplateFile = templ;
    dlg.SetReportFile(page);

    if (_DZRHist* histogram = form.GetHistogram())
        SaveHistograms(form, *histogram, folder);
    if (IReportTrackPainter* tracks = form.GetTrackPainter())
        SaveTrackImage(folder + QStringLiteral("tracks.jpg"), *tracks, 492, 378);

    // Must precede the dialog, which opens the page while it initialises.
    const int result = dlg.m_report.Generate(values);
    if (result < 0) {
        AfxMessageBox(QStringLiteral("Error in report\n") + dlg.m_report.GetLastError());
        return result;
    }
    if (show)
        show(dlg);
    else
        dlg.DoModal();
    // Only now, since saving as HTML copies this very file while the dialog is open.
    QFile::remove(page);
    return 0;
}

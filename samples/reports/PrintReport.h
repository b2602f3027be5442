#pragma once
// "Print report" of the results form: fills the template of the sample type
// with the patient, the sample's basic parameters, the totals of the three
// sample types and the morphology figures, writes the histogram and track
// pictures beside the template, shows the page ("report_temp.html" beside
// the template) in the "Report" window and deletes the page when the window
// closes; the pictures stay. The sample type switched for the histograms is
// set back on every path, and the form shows the field it showed before:
// the page's "Measured" time and track picture are that field's.
//
// IReportForm is what the report asks of the results form; the form
// implements it when it lands.

#include "samples/reports/ReportValues.h"

#include <functional>

class _DZRHist;
class CReportDlg;
class IReportTrackPainter;
class QWidget;

class IReportForm {
public:
    virtual ~IReportForm() = default;
    virtual ConnectionPtr GetConnection() const = 0;
    // The patient recordset positioned on the current patient.
    virtual RecordsetPtr GetPatientRecordset() const = 0;
    virtual long GetPatientId() const = 0;
    virtual int GetSpermiogramIndex() const = 0; // 0 to 4
    virtual short GetSampleType() const = 0;
    // Shows the first field of the type.
    virtual void SetSampleType(short type) = 0;
    // The field the form shows: its place among the fields of the type,
    // from 1 (0 without fields); and the way back to it once the type was
    // switched for the histograms.
    virtual long GetFieldPosition() const = 0;
    virtual void ShowFieldAt(long position) = 0;
    // The templates for native (0) and processed (1) samples.
    virtual QString GetReportTemplate(int which) const = 0;
    virtual QString GetImageFolder() const = 0;
    virtual QString GetProfileName() const = 0;
    virtual QString GetDateText() const = 0;
    virtual QString GetTimeText() const = 0;
    // Reloads the totals of a type (with its VAP values when collect).
    virtual void LoadSampleTypeResults(int type, bool collect) = 0;
    virtual ReportTypeTotals GetTotals(int type) const = 0;
    virtual float GetSampleAmount(int type) = 0;
    // The form's morphology figures (kept by the form between reports).
    virtual MorphologyPercentages& Morphology() = 0;
    // Copies the morphology form's image as "MorphologyImage.jpg" into the
    // folder; false when there is none or it is no JPEG file.
    virtual bool CopyMorphologyImage(const QString& folder) = 0;
    // The histogram control, null without a window; the VAP histogram of the
    // current sample type redrawn.
    virtual _DZRHist* GetHistogram() = 0;
    virtual void ShowVapHistogram() = 0;
    // The track window, null when there is none.
    virtual IReportTrackPainter* GetTrackPainter() = 0;
    virtual QWidget* GetWindow() = 0;
};

// Runs the report; show runs the dialog (DoModal when empty). 0 when the
// page was shown, -1 when the template is missing, else the filler's result.
int PrintReport(IReportForm& form, const std::function<void(CReportDlg&)>& show = {});

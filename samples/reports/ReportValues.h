#pragma once
// The values of a sample's HTML report: the patient row, the sample's 24
// basic parameters, the totals of the three sample types and the morphology
// figures, turned into the report's key-to-value map by one function, so
// whatever collects them (the results form) and the tests share it.
// Numbers are written with a decimal point whatever the locale.

#include "samples/database/DBFields.h"
#include "samples/reports/TemplateReport.h"

#include <QList>
#include <QPair>
#include <QString>

#include <array>

// The totals of one sample type as the results form keeps them.
struct ReportTypeTotals {
    double concentration = 0.0; // mean concentration
    int cells = 0;              // counted cells over all fields
    int whoA = 0, whoB = 0, whoC = 0, whoD = 0; // percentages summing to 100
    int circle = 0;                              // circle-swimmer percentage
    float vcl = 0, vsl = 0, vap = 0, wob = 0, alh = 0;
    int countA = 0, countB = 0, countC = 0, countD = 0, countCircle = 0;
    int fields = 0;
};

// The morphology figures of a sample in per cent.
struct MorphologyPercentages {
    int normal = 0, anomaly = 0, head = 0, midpiece = 0, tail = 0;
    int leukocytes = 0, roundCells = 0;
};

struct ReportInputs {
    // Column name -> text of the current patient row (see ReportPatientColumns).
    QHash<QString, QString> patient;
    long patientId = -1;
    int spermiogramIndex = 0; // 0 to 4
    QString profile, date, time;
    std::array<QString, 24> texts;          // Text1 .. Text24
    std::array<ReportTypeTotals, 3> totals; // native, processed, survival test
    std::array<float, 3> volumes{1.0f, 1.0f, 1.0f};
    MorphologyPercentages morphology;
    bool morphologyImageCopied = false;
};

// The report keys of the patient fields and their PATIENTEN columns.
const QList<QPair<QString, QString>>& ReportPatientColumns();

// Fills inputs.patient from the current row of the patient recordset.
void ReadReportPatient(const RecordsetPtr& patients, ReportInputs& inputs);

// The sample's basic parameters from its ReportTexte row (texts stay empty
// without a row); a database error is reported and the texts read so far
// are kept.
void ReadReportTexts(const ConnectionPtr& connection, long patientId, int spermiogramIndex,
                     std::array<QString, 24>& texts);

// Normal, anomaly, head, midpiece and tail from the sample's MORPHOLOGY rows,
// rounded together to 100; leukocytes and round cells are left as they are.
// A database error is reported and what was computed so far is kept.
void LoadMorphologyPercentages(const ConnectionPtr& connection, long patientId, int spermiogramIndex,
                               MorphologyPercentages& morphology);

// Normal, head, midpiece and tail (in that order) rounded together to 100
// into the figures; anomaly is the three defects' sum.
void SetMorphologyPercentages(double normal, double head, double midpiece, double tail,
                              MorphologyPercentages& morphology);

// Every key of the report.
ReportValueMap BuildReportValueMap(const ReportInputs& inputs);

// The template for the sample type: the processed one for a processed
// sample when it is set, else the native one.
QString ChooseReportTemplate(int sampleType, const QString& nativeTemplate, const QString& processedTemplate);

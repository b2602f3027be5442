/*
 * Collects a sample's patient fields, basic parameters and morphology figures from database
 * recordsets and turns them into the key-to-text map that fills the placeholders of the HTML
 * report. The readers each fill one part of a ReportInputs, and BuildReportValueMap then works
 * from that struct alone, so they must have run before it. The patient part is tied together by
 * one column table, which both its reader and the map builder walk. Queries that fail are reported
 * and leave usable figures behind, so a report can still be built.
 */
#include "samples/reports/ReportValues.h"

#include "samples/database/AdoRecordset.h"
#include "samples/database/ComError.h"
#include "platform/util/NumberUtils.h"

#include <cmath>

const QList<QPair<QString, QString>>& ReportPatientColumns()
{
    // Each pair is the report key, then the database column. ReadReportPatient stores texts under
    // the column and BuildReportValueMap looks them up by it, so a new patient field needs only a
    // line here. Being static, the list is built once and the returned reference stays valid.
    static const QList<QPair<QString, QString>> columns = {
        {QStringLiteral("NAME"), QStringLiteral("Nachname")},
        {QStringLiteral("FIRSTNAME"), QStringLiteral("Vorname")},
        {QStringLiteral("DATEOFBIRTH"), QStringLiteral("Geburtsdatum")},
        {QStringLiteral("HEALTHINSURANCE"), QStringLiteral("Krankenkasse")},
        {QStringLiteral("NAMEWOMAN"), QStringLiteral("NameWoman")},
        {QStringLiteral("FIRSTNAMEWOMAN"), QStringLiteral("FirstNameWoman")},
        {QStringLiteral("STREET"), QStringLiteral("Strasse")},
        {QStringLiteral("POSTCODE"), QStringLiteral("Plz")},
        {QStringLiteral("CITY"), QStringLiteral("Ort")},
        {QStringLiteral("PHONE"), QStringLiteral("Tel")},
        {QStringLiteral("PAT_NR"), QStringLiteral("PatientenNr")},
        {QStringLiteral("WOMAN_NR"), QStringLiteral("NumberWoman")},
        {QStringLiteral("LABOR_NR"), QStringLiteral("LabNumber")},
        {QStringLiteral("OPERATOR"), QStringLiteral("Operator")},
        {QStringLiteral("COMMENT"), QStringLiteral("Anmerkungen")},
    };
    return columns;
}

void ReadReportPatient(const RecordsetPtr& patients, ReportInputs& inputs)
{
    // Insert replaces an earlier text of the same column, so inputs reused for another patient
    // take over the new row's values.
    for (const auto& [key, column] : ReportPatientColumns())
        inputs.patient.insert(column, GetFieldText(patients, column));
}

void ReadReportTexts(const ConnectionPtr& connection, long patientId, int spermiogramIndex,
                     std::array<QString, 24>& texts)
{
    // Created outside the try block so that it can still be closed after a database error.
    auto recordset = std::make_shared<CAdoRecordset>(connection);
    try {
        // ReportTexte alone: joined with PATIENTEN the row came once per patient.
        recordset->Open(QStringLiteral("SELECT * FROM ReportTexte WHERE PatientID = %1 AND SpermiogrammNr = %2")
                            .arg(patientId)
                            .arg(spermiogramIndex));
        // BOF and EOF are both set only for an empty recordset, where MoveFirst would raise an
        // error.
        if (!(recordset->IsBOF() && recordset->IsEOF())) {
            recordset->MoveFirst();
            for (int i = 0; i < 24; ++i) {
                const QString column = QStringLiteral("Text%1").arg(i + 1);
                // A table without this column leaves its text alone and the loop goes on with the
                // next one.
                if (recordset->FieldIndex(column) < 0)
                    continue;
                const QString text = GetFieldText(recordset, column);
                // An empty field does not overwrite, so a text the caller had already put there
                // survives.
                if (!text.isEmpty())
                    texts[std::size_t(i)] = text;
            }
        }
    } catch (const CComError& e) {
        ReportComError(connection, e);
    }
    if (recordset->IsOpen())
        recordset->Close();
}

void SetMorphologyPercentages(double normal, double head, double midpiece, double tail,
                              MorphologyPercentages& morphology)
{
    // The four shares are rounded as one set, since rounding each alone can miss 100: 33.4, 33.3,
    // 33.3 and 0 would give 99. The casts below cut off fractions, so they have to follow this
    // call.
    RoundPercentagesTo100(&normal, &head, &midpiece, &tail);
    morphology.normal = int(normal);
    morphology.head = int(head);
    morphology.midpiece = int(midpiece);
    morphology.tail = int(tail);
    morphology.anomaly = morphology.head + morphology.midpiece + morphology.tail;
}

void LoadMorphologyPercentages(const ConnectionPtr& connection, long patientId, int spermiogramIndex,
                               MorphologyPercentages& morphology)
{
    // Cleared before the query, so a failure leaves zeros and not the figures of another sample.
    morphology.normal = morphology.anomaly = morphology.head = morphology.midpiece = morphology.tail = 0;
    auto recordset = std::make_shared<CAdoRecordset>(connection);
    try {
        recordset->Open(QStringLiteral("SELECT * FROM MORPHOLOGY WHERE MORPHOLOGY.PatientID = %1 AND "
                                       "MORPHOLOGY.SpermiogramNr = %2")
                            .arg(patientId)
                            .arg(spermiogramIndex));
        double sums[4] = {0, 0, 0, 0};
        const QString columns[4] = {QStringLiteral("Normal"), QStringLiteral("AnomalyHead"),
                                    QStringLiteral("AnomalyMidpiece"), QStringLiteral("AnomalyTail")};
        // A sample may have several rows; their counts are added up before any percentage is
        // taken.
        if (recordset->GetRecordCount() > 0) {
            for (recordset->MoveFirst(); !recordset->IsEOF(); recordset->MoveNext())
                for (int i = 0; i < 4; ++i)
                    sums[i] += GetFieldInt(recordset, columns[i]);
        }
        const long total = long(sums[0]) + long(sums[1]) + long(sums[2]) + long(sums[3]);
        double p[4] = {0, 0, 0, 0};
        // Without rows or counts the shares stay 0 and the division is skipped. Sums of 120, 50,
        // 20 and 10 make a total of 200 and shares of 60, 25, 10 and 5, hence an anomaly of 40.
        if (total != 0)
            for (int i = 0; i < 4; ++i)
                p[i] = sums[i] * 100.0 / double(total);
        SetMorphologyPercentages(p[0], p[1], p[2], p[3], morphology);
    } catch (const CComError& e) {
        ReportComError(connection, e);
    }
    if (recordset->IsOpen())
        recordset->Close();
}

namespace {

QString Int(int value)
{
    return QString::number(value);
}

QString Fixed(double value, int decimals)
{
    // asprintf ignores the locale, which keeps the decimal point.
    return QString::asprintf("%.*f", decimals, value);
}

} // namespace

// Every key is inserted even when its text is empty, because CTemplateReport::ReplaceValues leaves
// a placeholder with an unknown key standing in the page.
ReportValueMap BuildReportValueMap(const ReportInputs& in)
{
    ReportValueMap map;
    for (const auto& [key, column] : ReportPatientColumns())
        map.insert(key, in.patient.value(column));
    map.insert(QStringLiteral("PAT_ID"), QString::number(in.patientId));
    // The index counts from 0 and the report from 1, so index 0 prints as 1.
    map.insert(QStringLiteral("SPERMIOGRAMINDEX"), Int(in.spermiogramIndex + 1));
    map.insert(QStringLiteral("PROFILE"), in.profile);
    // These keys count from 0 while the columns count from 1: the text of column Text1 goes to
    // TEXT0, that of Text24 to TEXT23.
    for (int i = 0; i < 24; ++i)
        map.insert(QStringLiteral("TEXT%1").arg(i), in.texts[std::size_t(i)]);
    map.insert(QStringLiteral("DATE"), in.date);
    map.insert(QStringLiteral("TIME"), in.time);

    // The order must match that of totals and volumes, which the loop reads with the same index.
    static const char* const suffix[3] = {"N", "P", "S"};
    for (int t = 0; t < 3; ++t) {
        const ReportTypeTotals& s = in.totals[std::size_t(t)];
        const double volume = double(in.volumes[std::size_t(t)]);
        // Puts the type's letter into the key, so "CONC_%s" becomes CONC_N for the first type.
        // Each format passed needs exactly one %s.
        const auto key = [&](const char* format) { return QString::asprintf(format, suffix[t]); };
        map.insert(key("CONC_%s"), Fixed(s.concentration, 2));
        map.insert(key("WHO_A_%s"), Int(s.whoA));
        map.insert(key("WHO_B_%s"), Int(s.whoB));
        map.insert(key("WHO_C_%s"), Int(s.whoC));
        map.insert(key("WHO_D_%s"), Int(s.whoD));
        map.insert(key("CIRC_%s"), Int(s.circle));
        map.insert(key("WHO_MOTIL_%s"), Int(s.whoA + s.whoB));
        map.insert(key("VCL_%s"), Fixed(s.vcl, 2));
        map.insert(key("VSL_%s"), Fixed(s.vsl, 2));
        map.insert(key("VAP_%s"), Fixed(s.vap, 2));
        map.insert(key("WOB_%s"), Fixed(s.wob, 2));
        map.insert(key("ALH_%s"), Fixed(s.alh, 2));
        map.insert(key("FIELDS_%s"), Int(s.fields));
        map.insert(key("WHO_A_%s_A"), Int(s.countA));
        map.insert(key("WHO_B_%s_A"), Int(s.countB));
        map.insert(key("WHO_C_%s_A"), Int(s.countC));
        map.insert(key("WHO_D_%s_A"), Int(s.countD));
        map.insert(key("CIRC_%s_A"), Int(s.countCircle));
        map.insert(key("WHO_MOTIL_%s_A"), Int(s.countA + s.countB));
        // Volume times concentration gives the total. With volume 2, concentration 30.5, whoA 20
        // and whoB 30, ANZ is 61.00, WHO_A_.._G_A is 12.20 and VCM is 30.5000.
        map.insert(key("ANZ_%s"), Fixed(volume * s.concentration, 2));
        map.insert(key("WHO_A_%s_G_A"), Fixed(volume * s.concentration * s.whoA / 100.0, 2));
        map.insert(key("ANZ_%s_A"), Int(s.cells));
        // Progressive (a + b) cells per volume, worked out here for every
        // type: the form keeps it only for the types it has shown.
        map.insert(key("VCM_%s"), Fixed(volume * s.concentration * (s.whoA + s.whoB) / 100.0, 4));
    }

    const MorphologyPercentages& m = in.morphology;
    map.insert(QStringLiteral("NORMAL"), Int(m.normal));
    map.insert(QStringLiteral("ANOMALY"), Int(m.anomaly));
    map.insert(QStringLiteral("HEAD"), Int(m.head));
    map.insert(QStringLiteral("MIDPIECE"), Int(m.midpiece));
    map.insert(QStringLiteral("TAIL"), Int(m.tail));
    map.insert(QStringLiteral("LEUKOCYTES"), Int(m.leukocytes));
    map.insert(QStringLiteral("ROUNDCELLS"), Int(m.roundCells));
    map.insert(QStringLiteral("HIST_NATIVE"), QStringLiteral("hist_native.jpg"));
    map.insert(QStringLiteral("HIST_PROCESSED"), QStringLiteral("hist_processed.jpg"));
    map.insert(QStringLiteral("HIST_4HOURS"), QStringLiteral("hist_fourhoures.jpg"));
    map.insert(QStringLiteral("TRACKS"), QStringLiteral("tracks.jpg"));
    // An empty name makes RemoveEmptyImages drop the image element whose source it fills, so no
    // broken picture shows.
    map.insert(QStringLiteral("MORPHOLOGY_IMAGE"),
               in.morphologyImageCopied ? QStringLiteral("MorphologyImage.jpg") : QString());
    return map;
}

QString ChooseReportTemplate(int sampleType, const QString& nativeTemplate, const QString& processedTemplate)
{
    // Type 1 is the processed sample, as in the totals array. The survival test, type 2, takes the
    // native template. If that is empty too, Generate stops with NoTemplatePath.
    if (sampleType == 1 && !processedTemplate.isEmpty())
        return processedTemplate;
    return nativeTemplate;
}

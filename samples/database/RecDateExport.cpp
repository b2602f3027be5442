/*
 * Writes the current sample to a two-line text file and then starts the program named in the
 * settings. OnRecDateExport passes the stored paths through the dialog, LoadRecDateExportSample
 * fills a RecDateExportSample from the database, and ExportRecDate writes the header and, if the
 * load worked, the data line. The two line builders agree on the columns by position alone, so a
 * change to one needs the same change to the other. Database errors are reported where they are
 * caught, while a failed write travels up as CFileException.
 */
#include "samples/database/RecDateExport.h"

#include "platform/archive/FileException.h"
#include "platform/archive/WholeFile.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/types/Windows1252.h"
#include "platform/util/NumberUtils.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/ExchangeDialogSupport.h"
#include "samples/database/RecDateCall.h"
#include "samples/database/RecdateExportDlg.h"

#include <QFileDevice>

#include <memory>

namespace {

constexpr int kInfoCount = 24;

// Two columns for the sample, then three blocks of six: date, concentration and classes A to D.
// That makes 2 + 3 * 6 = 20 names, which RecDateExportDataLine has to fill in this order.
const char* const kExportFields[] = {
    "Partner_ID",         "Sample_ID",        "Date",
    "Concentration_Native", "WHO_A_Native",   "WHO_B_Native",
    "WHO_C_Native",       "WHO_D_Native",     "Date_Processed",
    "Concentration_Processed", "WHO_A_Processed", "WHO_B_Processed",
    "WHO_C_Processed",    "WHO_D_Processed",  "Date_Survival_Test",
    "Concentration_Survival_Test", "WHO_A_Survival_Test", "WHO_B_Survival_Test",
    "WHO_C_Survival_Test", "WHO_D_Survival_Test",
};

// A value the peer can read back whole (it knows no escaping).
QString ExportValue(QString text)
{
    // The replacements come before the outer quotes are added, or those would be changed too: a;b
    // becomes "a,b".
    text.replace(QLatin1Char(';'), QLatin1Char(','));
    text.replace(QLatin1Char('"'), QLatin1Char('\''));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Figures for one sample type. While rows are read, the concentration is a plain sum and the
// motility fields are sums of percentage times tracks; the second loop of RecDateExportDataLine
// turns them into averages in place.
struct TypeTotals {
    int rows = 0;
    QDate date;
    double concentration = 0;
    double tracks = 0;
    double immotile = 0, localMotile = 0, circling = 0, slow = 0, fastLinear = 0;
};

// 5 March 2024 gives 05.03.2024; an invalid date gives an empty text, so its column stays in the
// line.
QString DateValue(const QDate& date)
{
    return date.isValid() ? QString::asprintf("%02d.%02d.%d", date.day(), date.month(), date.year()) : QString();
}

} // namespace

QByteArray RecDateExportHeader()
{
    QByteArray line;
    for (const char* name : kExportFields)
        line += QByteArray(name) + ';';
    for (int i = 1; i <= kInfoCount; ++i)
        line += "Info" + QByteArray::number(i) + (i < kInfoCount ? ";" : "");
    return line + "\r\n";
}

// Adds the rows up per sample type, then writes the three blocks in header order. A type without
// rows still gets its six values, with an empty date and the concentration 0,00, so later columns
// do not shift.
QByteArray RecDateExportDataLine(const RecDateExportSample& sample)
{
    TypeTotals totals[3];
    int spermiogram = 0;
    for (const RecDateResultRow& row : sample.rows) {
        // The last digit picks the block: type 12 goes to index 2, type 13 is skipped. A negative
        // type can leave a negative remainder, which must not index the array.
        const int s = row.type % 10;
        if (s < 0 || s > 2)
            continue;
        TypeTotals& t = totals[s];
        ++t.rows;
        spermiogram = row.spermiogram;
        // A later row without a date does not wipe out one already found.
        if (row.date.isValid())
            t.date = row.date;
        const double n = row.tracks;
        t.tracks += n;
        t.concentration += row.concentration;
        // Weighted by tracks: 40 percent of 100 tracks and 60 percent of 300 add up to 22000,
        // which divided by 400 gives 55, where a plain mean would give 50.
        t.immotile += n * row.immotile;
        t.localMotile += n * row.localMotile;
        t.circling += n * row.circling;
        t.slow += n * row.slow;
        t.fastLinear += n * row.fastLinear;
    }
    QStringList values;
    for (int s = 0; s < 3; ++s) {
        TypeTotals& t = totals[s];
        // The concentration is averaged over rows, not tracks. This test and the next avoid a
        // division by zero.
        if (t.rows > 0)
            t.concentration /= t.rows;
        if (t.tracks > 0) {
            for (double* v : {&t.immotile, &t.localMotile, &t.circling, &t.slow, &t.fastLinear})
                *v /= t.tracks;
        }
        if (s == 0) {
            values << ExportValue(sample.patientNumber);
            values << ExportValue(QString::number(spermiogram + 1));
        }
        values << ExportValue(DateValue(t.date));
        // The four classes are rounded together because rounding them singly can miss 100: 33.4,
        // 33.4, 33.2 and 0 would add up to 99. This has to come before the int cast below, which
        // cuts fractions off.
        double a = t.fastLinear, b = t.slow, c = t.circling + t.localMotile, d = t.immotile;
        RoundPercentagesTo100(&a, &b, &c, &d);
        values << ExportValue(QString::asprintf("%.2lf", t.concentration).replace(QLatin1Char('.'), QLatin1Char(',')));
        for (double v : {a, b, c, d})
            values << ExportValue(QString::number(int(v)));
    }
    // Missing texts are filled up with empty values, so the line keeps its 44 fields.
    for (int i = 0; i < kInfoCount; ++i)
        values << ExportValue(i < sample.texts.size() ? sample.texts[i] : QString());
    return EncodeWindows1252(values.join(QLatin1Char(';'))) + "\r\n";
}

// Runs its three queries in one try block, so the first failure is reported and ends the load. The
// sample may then be partly filled; use it only after true.
bool LoadRecDateExportSample(CDBDocADO& doc, RecDateExportSample& sample)
{
    sample = {};
    const ConnectionPtr connection = doc.GetConnection();
    try {
        if (!connection)
            throw CComError(E_POINTER_STATUS, QStringLiteral("No connection"));
        const long patient = doc.GetCurrentPatientID();
        const QVariant patientId = QVariant::fromValue(qlonglong(patient));
        const QVariant index = QVariant::fromValue(qlonglong(doc.m_nSpermiogramIndex));

        auto texts = std::make_shared<CAdoRecordset>(connection);
        texts->Open(QStringLiteral("SELECT * FROM ReportTexte WHERE PatientID = ? AND SpermiogrammNr = ?"),
                    {patientId, QVariant(int(short(doc.m_nSpermiogramIndex)))});
        if (texts->GetRecordCount() > 0) {
            // Text1..Text24 stand after the key, the patient and the index.
            for (int position = 3; position < 3 + kInfoCount && position < texts->GetFieldCount(); ++position)
                sample.texts << (texts->IsNull(position) ? QString() : texts->GetValue(position).GetString());
        }

        auto patients = std::make_shared<CAdoRecordset>(connection);
        patients->Open(QStringLiteral("SELECT PatientenID, PatientenNr, Nachname, Vorname FROM PATIENTEN "
                                      "WHERE PatientenID = ?"),
                       {patientId});
        sample.patientNumber = GetFieldText(patients, QStringLiteral("PatientenNr"));

        auto results = std::make_shared<CAdoRecordset>(connection);
        results->Open(QStringLiteral("SELECT Typ, SpermiogrammNr, Datum, AnzahlSpuren, Konzentration, Immotil, "
                                     "LokalMotil, Motil, Kreislaeufer, Traege, SchnellLinearProg FROM RESULTS "
                                     "WHERE PatientenID = ? AND SpermiogrammNr = ?"),
                      {patientId, index});
        while (results->GetRecordCount() > 0 && !results->IsEOF()) {
            RecDateResultRow row;
            const CVariant type = results->GetValue(QStringLiteral("Typ"));
            // Without a type the row belongs to no block, so the whole load fails rather than
            // leaving it out unnoticed.
            if (type.IsEmpty())
                throw CComError(E_FAIL_STATUS, QStringLiteral("A result row has no sample type."));
            row.type = type.GetType() == VT_I4 ? int(type.GetLong()) : int(type.GetShort());
            row.spermiogram = GetFieldInt(results, QStringLiteral("SpermiogrammNr"));
            const CVariant date = results->GetValue(QStringLiteral("Datum"));
            // A VT_DATE counts days from 30 December 1899, and the cast drops the time of day:
            // 2.75 becomes 1 January 1900. Text is parsed instead; other kinds leave the date
            // invalid.
            if (date.GetType() == VT_DATE)
                row.date = QDate(1899, 12, 30).addDays(qint64(date.GetDate()));
            else if (date.GetType() == VT_BSTR)
                ParseDateText(date.GetString(), row.date);
            row.tracks = GetFieldInt(results, QStringLiteral("AnzahlSpuren"));
            row.concentration = GetFieldDouble(results, QStringLiteral("Konzentration"));
            row.immotile = GetFieldDouble(results, QStringLiteral("Immotil"));
            row.localMotile = GetFieldDouble(results, QStringLiteral("LokalMotil"));
            row.circling = GetFieldDouble(results, QStringLiteral("Kreislaeufer"));
            row.slow = GetFieldDouble(results, QStringLiteral("Traege"));
            row.fastLinear = GetFieldDouble(results, QStringLiteral("SchnellLinearProg"));
            sample.rows.push_back(row);
            results->MoveNext();
        }
    } catch (const CComError& e) {
        ReportComError(connection, e);
        return false;
    }
    return true;
}

void ExportRecDate(const QString& path, const RecDateExportSample* sample)
{
    QString error;
    const std::unique_ptr<QFileDevice> file = OpenWholeFile(path, &error);
    if (!file) {
        AfxMessageBox(QStringLiteral("File could not be opened - Error:%1\n%2")
                          .arg(int(CFileException::CauseOfOpenError(path, true)))
                          .arg(error));
        return;
    }
    // Both lines are joined in memory first, so the file is written with a single call.
    QByteArray bytes = RecDateExportHeader();
    if (sample)
        bytes += RecDateExportDataLine(*sample);
    if (!WriteWholeFile(*file, bytes, &error))
        throw CFileException(CFileException::genericException, path, error);
}

void OnRecDateExport(CDBDocADO& doc, QWidget* parent)
{
    CRecdateExportDlg dialog(parent);
    dialog.m_strExportFile =
        ExchangeSetting("RecDateExport", QStringLiteral("Recdate/Import/Torvex.mer"));
    dialog.m_strRecdateCall = ExchangeSetting("RecDateExportRun", QString());
    dialog.m_strWorkingDir = ExchangeSetting("RecDateExportRunDir", QString());
    const RecordsetPtr patients = doc.GetPatientRecordset();
    try {
        if (!patients || patients->GetRecordCount() == 0) {
            AfxMessageBox(QStringLiteral("No patient data"), MB_OK);
            return;
        }
        dialog.m_strSurname = GetFieldText(patients, QStringLiteral("Nachname"));
        dialog.m_strFirstName = GetFieldText(patients, QStringLiteral("Vorname"));
        dialog.m_strPatientNumber = GetFieldText(patients, QStringLiteral("PatientenNr"));
    } catch (const CComError& e) {
        ReportComError(doc.GetConnection(), e);
        return;
    }
    dialog.m_nSpermiogramIndex = int(doc.m_nSpermiogramIndex);
    if (dialog.DoModal() != IDOK)
        return;
    RecDateExportSample sample;
    // A failed load has already been reported; the null pointer passes it on to ExportRecDate.
    const bool loaded = LoadRecDateExportSample(doc, sample);
    try {
        ExportRecDate(dialog.m_strExportFile, loaded ? &sample : nullptr);
    } catch (const CFileException& e) {
        // The file error's own report; the call and the settings are skipped.
        AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
        return;
    }
    // An empty call, which is the default, starts no program.
    if (!dialog.m_strRecdateCall.isEmpty())
        OpenRecDate(dialog.m_strRecdateCall, dialog.m_strWorkingDir);
    // Not reached after Cancel or a failed write, so the settings stored earlier survive both.
    StoreExchangeSetting("RecDateExport", dialog.m_strExportFile);
    StoreExchangeSetting("RecDateExportRun", dialog.m_strRecdateCall);
    StoreExchangeSetting("RecDateExportRunDir", dialog.m_strWorkingDir);
}

// The report texts of a sample: one ReportTexte row per patient and
// spermiogram index. Each operation reads the table alone (never joined with
// the patients), with the patient and the index as bound numbers.
#include "samples/database/DBDocADO.h"

#include "samples/database/SampleApp.h"

#include <cctype>
#include <charconv>

namespace {

// The decimal number at the start of a text ("C" rules: a point, an optional
// sign and exponent, leading blanks skipped); 0 when there is none.
float LeadingNumber(const QString& text)
{
    // toLatin1 yields plain bytes that from_chars can scan. "1.5 ml" gives 1.5, while "2,5" gives
    // 2 because parsing stops at the comma.
    const QByteArray bytes = text.toLatin1();
    const char* first = bytes.constData();
    const char* last = first + bytes.size();
    while (first != last && std::isspace(static_cast<unsigned char>(*first)))
        ++first;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over first; otherwise "+3"
    // would read as 0.
    if (first != last && *first == '+')
        ++first;
    float value = 0.0f;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // A number outside the range of float also sets ec and gives 0, just as "abc" does.
    return result.ec == std::errc() ? value : 0.0f;
}

} // namespace

// Failures are not caught here; they reach the catch of the calling operation. The index is
// narrowed to short just as EnsureReportTexts stores it, so a lookup finds the row added for the
// same sample. The column list goes into the SQL as it stands and must be a text fixed in the
// code.
RecordsetPtr CDBDocADO::OpenSampleTexts(const QString& columns, long patient)
{
    auto recordset = std::make_shared<CAdoRecordset>(m_pConnection);
    recordset->Open(QStringLiteral("SELECT %1 FROM ReportTexte WHERE PatientID = ? AND SpermiogrammNr = ?").arg(columns),
                    {QVariant(qlonglong(patient)), QVariant(int(short(m_nSpermiogramIndex)))});
    return recordset;
}

// The factor stays 1 without a row, after a reported error and for a text other than the three
// known ones. The text is compared whole: "1:3" gives 3, "1:10" gives 1.
int CDBDocADO::GetDilutionFactor()
{
    int factor = 1;
    try {
        const long patient = GetCurrentPatientID();
        RecordsetPtr texts = OpenSampleTexts(QStringLiteral("PatientID, SpermiogrammNR, Text5, Text20"), patient);
        if (!(texts->IsBOF() && texts->IsEOF())) {
            const QString dilution = GetFieldText(texts, QStringLiteral("Text5"));
            if (dilution == QLatin1String("1:2"))
                factor = 2;
            else if (dilution == QLatin1String("1:3"))
                factor = 3;
            else if (dilution == QLatin1String("1:4"))
                factor = 4;
        }
    } catch (const CComError& e) {
        Report(e);
    }
    return factor;
}

float CDBDocADO::GetSampleAmount(int sampleType)
{
    // 1.0 is the answer when there is no row, when the text starts with no number or with 0, and
    // after a reported error.
    float amount = 1.0f;
    try {
        const long patient = GetCurrentPatientID();
        RecordsetPtr texts =
            OpenSampleTexts(QStringLiteral("PatientID, SpermiogrammNR, Text6, Text7, Text8"), patient);
        if (!(texts->IsBOF() && texts->IsEOF())) {
            QString text = GetFieldText(texts, QStringLiteral("Text6"));
            if (sampleType == 1)
                text = GetFieldText(texts, QStringLiteral("Text7"));
            // Text8 counts only for sample type 2 while the patient form uses its alternative
            // layout. Without such a form the cast gives null and Text6 stays in use.
            auto* form = dynamic_cast<IDBPatientForm*>(GetPatientForm());
            if (sampleType == 2 && form && form->IsAlternativeLayout())
                text = GetFieldText(texts, QStringLiteral("Text8"));
            const float value = LeadingNumber(text);
            if (value != 0.0f)
                amount = value;
        }
    } catch (const CComError& e) {
        Report(e);
    }
    return amount;
}

void CDBDocADO::EnsureReportTexts()
{
    try {
        const long patient = GetCurrentPatientID();
        RecordsetPtr texts = OpenSampleTexts(QStringLiteral("*"), patient);
        // A row is added only when the sample has none, so repeated calls keep one row per patient
        // and index. -1 means that there is no patient to own a row.
        if (texts->IsBOF() && texts->IsEOF() && patient != -1) {
            texts->AddNew();
            texts->PutValue(QStringLiteral("PatientID"), CVariant(LONG(patient)));
            texts->PutValue(QStringLiteral("SpermiogrammNR"), CVariant(short(m_nSpermiogramIndex)));
            texts->Update();
        }
        // The texts hold only what the operator typed: the comment (Text3)
        // is not overwritten with the capture channel.
    } catch (const CComError& e) {
        Report(e);
    }
}

// Texts are appended to the caller's list, which is not cleared first. No row still gives TRUE
// with the list unchanged; after FALSE the list may hold the texts read before the failure.
BOOL CDBDocADO::GetReportTexts(QStringList& texts)
{
    try {
        const long patient = GetCurrentPatientID();
        RecordsetPtr row = OpenSampleTexts(QStringLiteral("*"), patient);
        if (!(row->IsBOF() && row->IsEOF()) && patient != -1) {
            // The fields are read by position, so this depends on the column order of ReportTexte.
            // Empty values add no entry: the list can be shorter than 24, and an index in it does
            // not tell the column.
            for (int position = 3; position <= 26; ++position) {
                const CVariant value = row->GetValue(position);
                if (!value.IsEmpty())
                    texts << value.GetString();
            }
        }
    } catch (const CComError& e) {
        Report(e);
        return FALSE;
    }
    return TRUE;
}

void CDBDocADO::DeleteOrphanReportTexts()
{
    try {
        auto texts = std::make_shared<CAdoRecordset>(m_pConnection);
        texts->Open(QStringLiteral("SELECT * FROM ReportTexte"));
        auto patients = std::make_shared<CAdoRecordset>(m_pConnection);
        patients->Open(QStringLiteral("SELECT PATIENTEN.PatientenID FROM PATIENTEN"));
        // Without patients there is nothing to search, and each row that names a patient counts as
        // orphaned.
        const long patientCount = patients->GetRecordCount();
        if (texts->GetRecordCount() != 0) {
            texts->MoveFirst();
            while (!texts->IsEOF()) {
                const CVariant patient = texts->GetValue(QStringLiteral("PatientID"));
                if (!patient.IsEmpty()) {
                    if (patientCount != 0) {
                        // Find searches forward from the current row, so each search has to start
                        // at the first patient again.
                        patients->MoveFirst();
                        patients->Find(QStringLiteral("PatientenID"), double(patient.GetLong()));
                    }
                    if (patientCount == 0 || patients->IsEOF())
                        texts->Delete();
                }
                // A deleted row stays current until the next move, so this one step serves both
                // kept and deleted rows.
                texts->MoveNext();
            }
        }
    } catch (const CComError& e) {
        Report(e);
    }
}

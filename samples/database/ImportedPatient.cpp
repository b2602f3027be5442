/*
 * Puts an imported patient into a database row, looks up whether its number is taken, and words
 * the error for a file that could not be read. An absent optional means that the column is not
 * touched.
 */
#include "samples/database/ImportedPatient.h"

#include <cstdint>

#include <cstdlib>

QString ImportFileError::Message() const
{
    if (line <= 0)
        return QStringLiteral("Error reading import file");
    // Field and text go in through one arg() call, so a "%3" inside the field is not taken for a
    // place marker.
    if (!field.isEmpty())
        return QStringLiteral("Error reading import file at line %1 (%2): %3").arg(line).arg(field, text);
    return QStringLiteral("Error reading import file at line %1: %2").arg(line).arg(text);
}

qint32 LeadingInt32(const QString& text)
{
    // Parsing stops at the first character that is no digit: "12345 Ort" gives 12345. The 64-bit
    // result leaves room for the range checks below.
    const QByteArray bytes = text.toLatin1();
    const long long value = std::strtoll(bytes.constData(), nullptr, 10);
    // Out of range saturates rather than wrapping into another postcode.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return qint32(value);
}

void WriteImportedPatient(const RecordsetPtr& rs, const ImportedPatient& p)
{
    if (p.birthDate && p.birthDate->isValid())
        rs->PutValue(QStringLiteral("Geburtsdatum"), CVariant(p.birthDate->toString(Qt::ISODate)));
    const auto text = [&](const char* column, const std::optional<QString>& value) {
        if (value)
            PutFieldText(rs, QLatin1String(column), *value);
    };
    text("Nachname", p.surname);
    text("Ort", p.city);
    text("PatientenNr", p.number);
    if (p.postcode)
        rs->PutValue(QStringLiteral("Plz"), CVariant(LONG(*p.postcode)));
    text("Strasse", p.street);
    text("Tel", p.phone);
    text("Vorname", p.firstName);
}

bool PatientNumberExists(const ConnectionPtr& connection, const QString& number)
{
    // Thrown as CComError so that a caller's one handler covers this and failed queries.
    if (!connection)
        throw CComError(E_POINTER_STATUS, QStringLiteral("No connection"));
    CAdoRecordset rs(connection);
    rs.Open(QStringLiteral("SELECT PatientenNr FROM PATIENTEN WHERE PatientenNr = ?"), {QVariant(number)});
    const bool found = rs.GetRecordCount() > 0;
    rs.Close();
    return found;
}

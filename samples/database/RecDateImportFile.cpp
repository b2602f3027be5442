#include "samples/database/RecDateImportFile.h"

#include "platform/types/Windows1252.h"

#include <QRegularExpression>

namespace {

// The raw text of record n (without CR, LF and quotes kept), for messages.
QString RecordLine(const QByteArray& bytes, int n)
{
    int r = 0;
    QByteArray line;
    for (char c : bytes) {
        if (c == '\r') {
            if (r == n)
                break;
            ++r;
            continue;
        }
        if (r == n && c != '\n')
            line.append(c);
    }
    return DecodeWindows1252(line);
}

// A date of the exchange format: day.month.year, the year with four digits
// or with two (03.04.1975, 3.4.75). A two-digit year makes the latest date
// ending in those digits that is not after today: a birth date is never in
// the future, so "31.12.26" read on 18.12.2026 is 1926. Nothing else is a
// date, whatever the desktop's language.
bool ParseExchangeDate(const QString& text, QDate& date)
{
    static const QRegularExpression dayMonthYear(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
    const QRegularExpressionMatch m = dayMonthYear.match(text.trimmed());
    if (!m.hasMatch()) {
        date = QDate();
        return false;
    }
    int year = m.captured(3).toInt();
    const bool twoDigits = m.captured(3).size() == 2;
    const QDate today = QDate::currentDate();
    if (twoDigits)
        year += today.year() - today.year() % 100;
    date = QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
    if (twoDigits && date.isValid() && date > today)
        date = date.addYears(-100);
    return date.isValid();
}

// The later column counts when a name occurs twice; -1 when absent.
int Column(const QStringList& columns, const char* name)
{
    return columns.lastIndexOf(QString::fromUtf8(name));
}

} // namespace

QStringList ReadRecDateRecord(const QByteArray& bytes, int n)
{
    QStringList fields;
    QByteArray field;
    int r = 0;
    bool pending = false; // bytes since the last end of a record
    for (char c : bytes) {
        if (c == ';' || c == '\r') {
            if (r == n)
                fields << DecodeWindows1252(field);
            field.clear();
            pending = c == ';';
            if (c == '\r' && ++r > n)
                break;
        } else if (c != '"' && c != '\n') {
            field.append(c);
            pending = true;
        }
    }
    // The end of the file ends its last field.
    if (r == n && pending)
        fields << DecodeWindows1252(field);
    return fields;
}

bool ReadRecDateImportFile(const QByteArray& bytes, RecDateRecord& record, ImportFileError& error)
{
    record = {};
    error = {};
    const QStringList columns = ReadRecDateRecord(bytes, 0);
    const int surname = Column(columns, "Nachname");
    const int firstName = Column(columns, "Vorname");
    if (surname < 0 || firstName < 0)
        return false;
    const QStringList values = ReadRecDateRecord(bytes, 1);
    if (!values.isEmpty()) {
        const auto refuse = [&](const QString& field) {
            error.line = 2;
            error.text = RecordLine(bytes, 1);
            error.field = field;
            return false;
        };
        if (values.size() < columns.size())
            return refuse(QStringLiteral("%1 is missing").arg(columns[values.size()]));
        if (values.size() > columns.size())
            return refuse(QStringLiteral("%1 fields where the header names %2").arg(values.size()).arg(columns.size()));
        if (values[surname].isEmpty())
            return refuse(QStringLiteral("Nachname is empty"));
        // A birth date that is no date of the exchange format is left out,
        // and the reader is told which line and field.
        const int birth = Column(columns, "Geburtsdatum");
        QDate date;
        if (birth >= 0 && !values[birth].isEmpty() && !ParseExchangeDate(values[birth], date))
            record.leftOut << QStringLiteral("Line 2 (Geburtsdatum): \"%1\" is no date of the form day.month.year "
                                             "(03.04.1975 or 3.4.75); the patient is read without a birth date.")
                                  .arg(values[birth]);
    }
    record.columns = columns;
    record.values = values;
    return true;
}

ImportedPatient RecDatePatient(const RecDateRecord& record)
{
    ImportedPatient p;
    const auto value = [&](const char* name) -> std::optional<QString> {
        const int i = Column(record.columns, name);
        if (i < 0 || i >= record.values.size())
            return std::nullopt;
        return record.values[i];
    };
    if (const auto birth = value("Geburtsdatum"); birth && !birth->isEmpty()) {
        QDate date;
        if (ParseExchangeDate(*birth, date))
            p.birthDate = date;
    }
    p.surname = value("Nachname");
    p.city = value("Ort");
    p.number = value("Patient_ID");
    if (const auto plz = value("Plz"))
        p.postcode = LeadingInt32(*plz);
    p.street = value("Stra\xC3\x9F" "e");
    p.phone = value("Telefon_privat");
    p.firstName = value("Vorname");
    return p;
}

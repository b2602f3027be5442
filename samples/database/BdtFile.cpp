/*
 * Turns the raw bytes of a practice export into one patient. ReadBdtFile decodes the text, checks
 * a line when its CR arrives and appends its id and content to two parallel lists; Field looks an
 * id up in them, and BdtPatient builds the patient from such lookups. BdtPatient does not repeat
 * the checks, so it must follow a successful read.
 */
#include "samples/database/BdtFile.h"

#include "platform/types/CodePage437.h"

namespace {

// toInt would also accept a sign, as in "+15", so the characters are tested before a conversion.
// Empty text is refused.
bool AllDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// DDMMYYYY, the same in every locale.
QDate BdtDate(const QString& text)
{
    if (text.size() != 8 || !AllDigits(text))
        return {};
    return QDate(text.mid(4, 4).toInt(), text.mid(2, 2).toInt(), text.left(2).toInt());
}

} // namespace

std::optional<QString> BdtRecord::Field(const char* id) const
{
    const int i = fieldIds.lastIndexOf(QLatin1String(id));
    if (i < 0)
        return std::nullopt;
    return contents[i];
}

bool ReadBdtFile(const QByteArray& bytes, BdtRecord& record, ImportFileError& error)
{
    record = {};
    error = {};
    const QString text = DecodeCodePage437(bytes);
    QString line;
    int number = 0;
    bool surname = false;
    const auto refuse = [&] {
        record = {};
        error.line = number;
        error.text = line;
        return false;
    };
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            continue;
        if (c != QLatin1Char('\r')) {
            line.append(c);
            continue;
        }
        ++number;
        if (line.size() < 7 || !AllDigits(QStringView(line).left(3)) || !AllDigits(QStringView(line).mid(3, 4)))
            return refuse();
        // The stated length counts the CR and LF, which line does not hold: "0153101Muster" has 13
        // characters, and 15 - 2 is 13.
        if (line.left(3).toInt() - 2 != line.size())
            return refuse();
        const QString id = line.mid(3, 4);
        const QString content = line.mid(7);
        if (id == QLatin1String("3101")) {
            if (surname)
                return refuse();
            surname = true;
        } else if (id == QLatin1String("3103") && !content.isEmpty() && !BdtDate(content).isValid()) {
            return refuse();
        }
        record.fieldIds << id;
        record.contents << content;
        line.clear();
    }
    // Presence is what counts: a 3101 or 3102 line with empty content passes. The error stays as
    // it was reset above, which tells this refusal from that of a line.
    if (!record.Field("3101") || !record.Field("3102")) {
        record = {};
        return false;
    }
    return true;
}

ImportedPatient BdtPatient(const BdtRecord& record)
{
    ImportedPatient p;
    if (const auto birth = record.Field("3103"); birth && !birth->isEmpty())
        p.birthDate = BdtDate(*birth);
    p.surname = record.Field("3101");
    p.city = record.Field("3113");
    p.number = record.Field("3000");
    if (const auto plz = record.Field("3112"))
        p.postcode = LeadingInt32(*plz);
    p.street = record.Field("3107");
    p.phone = record.Field("3626");
    p.firstName = record.Field("3102");
    return p;
}

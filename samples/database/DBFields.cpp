/*
 * Turns the fields of a recordset's current row into plain values and texts, converts dates
 * between the database and the user's locale, and reports failed database calls. The readers check
 * the recordset and its row count before they ask for a value, and choose the conversion by the
 * type the value arrives with. DateTimeText and ParseDateText share the same two locale formats,
 * so a date that is shown can be read back. Error texts pass through RedactSecrets before they
 * reach the log or the message box.
 */
#include "samples/database/DBFields.h"

#include "platform/msgbox/MessageBox.h"
#include "platform/variant/OleDateTime.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cmath>

Q_LOGGING_CATEGORY(lcSamplesDb, "torvex.samples.db")

namespace {

// A null pointer becomes a CComError, so a caller's catch handles it like a failed database call.
// The readers call this first, which is why they can use the pointer afterwards without a check.
CAdoRecordset& Require(const RecordsetPtr& recordset)
{
    if (!recordset)
        throw CComError(E_POINTER_STATUS, QStringLiteral("The recordset does not exist."));
    return *recordset;
}

// The locale's short date format with a four-digit year.
QString DateFormat()
{
    QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    // The lookarounds match exactly two y: "dd.MM.yy" becomes "dd.MM.yyyy", while "yyyy" is left
    // alone instead of being doubled.
    static const QRegularExpression twoDigitYear(QStringLiteral("(?<!y)yy(?!y)"));
    format.replace(twoDigitYear, QStringLiteral("yyyy"));
    return format;
}

// The locale's short time format with seconds.
QString TimeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::ShortFormat);
    // The seconds go right behind the minutes, so a trailing day-half marker stays last: "h:mm AP"
    // becomes "h:mm:ss AP".
    if (!format.contains(QLatin1String("ss")))
        format.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return format;
}

} // namespace

int GetFieldInt(const RecordsetPtr& recordset, const QString& name)
{
    if (Require(recordset).GetRecordCount() <= 0)
        return 0;
    const CVariant v = recordset->GetValue(name);
    // A null value ends in the default branch too, so the result does not tell null from a stored
    // 0.
    switch (v.GetType()) {
    case VT_I4: return v.GetLong();
    case VT_I2: return v.GetShort();
    case VT_UI1: return v.GetByte();
    default: return 0;
    }
}

double GetFieldDouble(const RecordsetPtr& recordset, const QString& name)
{
    if (Require(recordset).GetRecordCount() <= 0)
        return 0.0;
    const CVariant v = recordset->GetValue(name);
    switch (v.GetType()) {
    case VT_R4: return v.GetFloat();
    case VT_R8: return v.GetDouble();
    case VT_I2: return v.GetShort();
    case VT_I4: return v.GetLong();
    default: return 0.0;
    }
}

QString GetFieldText(const RecordsetPtr& recordset, const QString& name)
{
    if (Require(recordset).GetRecordCount() <= 0)
        return {};
    const CVariant v = recordset->GetValue(name);
    QString text;
    if (v.GetType() == VT_DATE)
        text = DateTimeText(v.GetDate());
    else if (v.GetType() == VT_BSTR)
        text = v.GetString();
    // Only a single blank is dropped; two blanks come back as they are. Numbers have given "" by
    // now, so a numeric column needs one of the other readers.
    return text == QLatin1String(" ") ? QString() : text;
}

void PutFieldText(const RecordsetPtr& recordset, const QString& name, const QString& text)
{
    // This comes before Require, so an empty text is ignored even without a recordset. To clear a
    // field, a caller needs PutNull, as CDBForm::WriteFields does.
    if (text.isEmpty())
        return;
    Require(recordset).PutValue(name, CVariant(text));
}

QString DateTimeText(DATE value)
{
    const QDateTime dt = COleDateTime(value).ToDateTime();
    if (!dt.isValid() || !std::isfinite(value))
        return QStringLiteral("Invalid DateTime");
    const QLocale locale = QLocale::system();
    // The whole part of a DATE counts days from 30 December 1899 and the fraction is the time of
    // day. 29252.5 gives 1 February 1980 with 12:00:00, 0.75 gives only 18:00:00, and 0.0 gives
    // midnight as a time.
    const bool hasDate = std::trunc(value) != 0.0;
    const bool hasTime = dt.time() != QTime(0, 0);
    if (!hasDate)
        return locale.toString(dt.time(), TimeFormat());
    QString text = locale.toString(dt.date(), DateFormat());
    if (hasTime)
        text += QLatin1Char(' ') + locale.toString(dt.time(), TimeFormat());
    return text;
}

bool ParseDateText(const QString& text, QDate& date)
{
    const QLocale locale = QLocale::system();
    const QString trimmed = text.trimmed();
    // The desktop's own order is tried first, so it decides between day and month where both
    // readings fit. The date is overwritten even on failure and is then invalid.
    date = locale.toDate(trimmed, DateFormat());
    if (!date.isValid())
        date = locale.toDateTime(trimmed, DateFormat() + QLatin1Char(' ') + TimeFormat()).date();
    // The numeric forms people type whatever the desktop's locale; neither
    // can be read as the other, the separator tells them apart.
    for (const char* form : {"d.M.yyyy", "yyyy-M-d"}) {
        if (!date.isValid())
            date = QDate::fromString(trimmed, QLatin1String(form));
    }
    return date.isValid();
}

QString AcceptedDateForms()
{
    // Day 1 and month 2 differ, so the sample shows which of them comes first.
    const QDate sample(1980, 2, 1);
    return QStringLiteral("day.month.year (%1), year-month-day (%2) or the desktop's short date (%3)")
        .arg(sample.toString(QStringLiteral("dd.MM.yyyy")), sample.toString(QStringLiteral("yyyy-MM-dd")),
             QLocale::system().toString(sample, DateFormat()));
}

QString FormatProviderErrors(const ConnectionPtr& connection)
{
    QString lines;
    if (!connection)
        return lines;
    for (const ProviderError& e : connection->Errors()) {
        // The cast to unsigned keeps a negative code at eight hex digits: -1 prints as ffffffff.
        lines += QStringLiteral("Error number: %1\t%2\n")
                     .arg(QString::number(quint32(e.native), 16), RedactSecrets(e.message));
    }
    return lines;
}

void DumpProviderErrors(ConnectionPtr connection)
{
    const QString lines = FormatProviderErrors(connection);
    if (!lines.isEmpty())
        qCDebug(lcSamplesDb).noquote() << lines;
}

void ShowComError(const CComError& error)
{
    // The four texts go in through one arg call, so a percent sign inside a description is not
    // taken for a placeholder. The code is padded to eight digits: 5 reads 00000005.
    AfxMessageBox(QStringLiteral("Error\nCode = %1\nCode meaning = %2\nSource = %3\nDescription = %4\n")
                      .arg(QStringLiteral("%1").arg(quint32(error.Error()), 8, 16, QLatin1Char('0')),
                           error.ErrorMessage(), error.Source(), RedactSecrets(error.Description())),
                  MB_OK | MB_ICONERROR);
}

void ReportComError(const ConnectionPtr& connection, const CComError& error)
{
    // Without a connection the log part is skipped and only the box appears.
    DumpProviderErrors(connection);
    ShowComError(error);
}

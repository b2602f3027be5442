#pragma once
// Reading and writing fields of a recordset's current row by name, and the
// report of a failed database call.
//
// The readers give their empty result (0, 0.0, "") on a recordset without
// rows, without looking at the field; otherwise a missing field, a missing
// current row or a closed recordset throws CComError to the caller. Which
// values count follows the column's declared kind:
//   GetFieldInt    16- and 32-bit integers and bytes; everything else 0;
//   GetFieldDouble integers and floats; everything else 0.0;
//   GetFieldText   texts and dates (DateTimeText); everything else "".
// A text of exactly one blank reads as "".
//
// The report convention of every guarded database operation: catch the
// CComError, DumpProviderErrors(connection), ShowComError(error), and go on
// with the operation's own error result.

#include "platform/variant/Variant.h"
#include "samples/database/AdoRecordset.h"

#include <QDate>

#include <memory>

using ConnectionPtr = std::shared_ptr<CAdoConnection>;
using RecordsetPtr = std::shared_ptr<CAdoRecordset>;

int GetFieldInt(const RecordsetPtr& recordset, const QString& name);
double GetFieldDouble(const RecordsetPtr& recordset, const QString& name);
QString GetFieldText(const RecordsetPtr& recordset, const QString& name);
// An empty text changes nothing; otherwise the field gets the text (written
// by the recordset's next Update or move).
void PutFieldText(const RecordsetPtr& recordset, const QString& name, const QString& text);

// A date as the user's locale writes it, the year always with four digits
// (a two-digit year would read back in another century), then the time of
// day unless it is midnight; only the time when the date part is 0;
// "Invalid DateTime" when the value is no date.
QString DateTimeText(DATE value);
// Reads a date as DateTimeText writes it (a time after the date is allowed
// and dropped), or typed as day.month.year or year-month-day with a
// four-digit year; false when the text is no date.
bool ParseDateText(const QString& text, QDate& date);
// The forms ParseDateText reads, each with its sample, for a refusal to
// name: "day.month.year (01.02.1980), year-month-day (1980-02-01) or the
// desktop's short date (...)".
QString AcceptedDateForms();

// One line "Error number: %x\t%s\n" per error record of the connection's
// last failure; no connection strings or passwords.
QString FormatProviderErrors(const ConnectionPtr& connection);
// The lines go to the debug log "torvex.samples.db".
void DumpProviderErrors(ConnectionPtr connection);
// One OK box: "Error\nCode = %08lx\nCode meaning = %s\nSource = %s\n
// Description = %s\n".
void ShowComError(const CComError& error);
// DumpProviderErrors and ShowComError in one.
void ReportComError(const ConnectionPtr& connection, const CComError& error);

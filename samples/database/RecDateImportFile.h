#pragma once
// The RecDate patient file ("StamExp.mer"), read whole: Windows-1252 text,
// records ended by CR (the end of the file ends the last one), line feeds
// ignored, fields separated by ";", every double quote dropped. Record 1
// names the columns, record 2 holds the patient; later records are not read.
//
// A header without "Nachname" or "Vorname" is refused without a line; a
// patient record whose number of fields differs from the header's or whose
// surname is empty is refused naming line 2 and the field. A header alone is
// no error: the record then has no values.
//
// Birth dates are day.month.year with a four- or two-digit year
// (01.02.1970, 1.2.70), the same in every locale; a two-digit year is the
// latest year ending in those digits that is not after this one (in 2026:
// 26 is 2026, 27 is 1927). Any other text is left out of the patient, and
// the record says so naming the line and the field.

#include "samples/database/ImportedPatient.h"

#include <QByteArray>
#include <QStringList>

struct RecDateRecord {
    QStringList columns;
    QStringList values; // empty when the file holds no patient record
    QStringList leftOut; // one text per value left out, naming line and field
};

// Reads the header and the patient record; false with the error when the
// file is refused (the record is then empty).
bool ReadRecDateImportFile(const QByteArray& bytes, RecDateRecord& record, ImportFileError& error);

// The fields of record n (0-based); empty when the file has no such record.
QStringList ReadRecDateRecord(const QByteArray& bytes, int n);

// The patient of a record ReadRecDateImportFile accepted.
ImportedPatient RecDatePatient(const RecDateRecord& record);

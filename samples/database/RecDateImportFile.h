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
// Birth dates are day.month.year (01.02.1970) in every locale; a text of
// another form is read as the user's default locale (QLocale()) writes a
// date, and one that is no date at all is left out of the patient.

#include "samples/database/ImportedPatient.h"

#include <QByteArray>
#include <QStringList>

struct RecDateRecord {
    QStringList columns;
    QStringList values; // empty when the file holds no patient record
};

// Reads the header and the patient record; false with the error when the
// file is refused (the record is then empty).
bool ReadRecDateImportFile(const QByteArray& bytes, RecDateRecord& record, ImportFileError& error);

// The fields of record n (0-based); empty when the file has no such record.
QStringList ReadRecDateRecord(const QByteArray& bytes, int n);

// The patient of a record ReadRecDateImportFile accepted.
ImportedPatient RecDatePatient(const RecDateRecord& record);

#pragma once
// A patient read from an exchange file (a RecDate patient file or a BDT
// file), as the patient form adds it: each column the file gave, the rest
// left null. Texts are written with PutFieldText, so an empty text leaves its
// column null as well; the postcode is the integer its text begins with (0
// for none), written whenever the file has the column.
//
// The reading error of either file names its line: "Error reading import
// file at line %d: %s", with the field at fault where it is known ("Error
// reading import file at line %d (%s): %s"), or without a line (0) "Error
// reading import file".

#include "samples/database/DBFields.h"

#include <QDate>
#include <QString>

#include <optional>

struct ImportedPatient {
    std::optional<QDate> birthDate;
    std::optional<QString> surname;   // Nachname
    std::optional<QString> city;      // Ort
    std::optional<QString> number;    // PatientenNr, also the duplicate key
    std::optional<qint32> postcode;   // Plz
    std::optional<QString> street;    // Strasse
    std::optional<QString> phone;     // Tel
    std::optional<QString> firstName; // Vorname
};

struct ImportFileError {
    int line = 0;   // from 1; 0 for a file that lacks a required field
    QString text;   // the line without CR and LF
    QString field;  // what is wrong, naming the field ("Nachname is empty"); may be empty
    QString Message() const;
};

// The integer the text begins with (leading blanks and a sign allowed) as a
// 32-bit value; 0 when it begins with none.
qint32 LeadingInt32(const QString& text);

// Writes the columns onto the recordset's current (new) row in the order
// Geburtsdatum, Nachname, Ort, PatientenNr, Plz, Strasse, Tel, Vorname.
void WriteImportedPatient(const RecordsetPtr& recordset, const ImportedPatient& patient);

// True when PATIENTEN holds a row with this PatientenNr; the number reaches
// the database as a bound text parameter. Throws CComError.
bool PatientNumberExists(const ConnectionPtr& connection, const QString& number);

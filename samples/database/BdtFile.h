#pragma once
// The BDT patient file of a practice program, read whole: code page 437
// text, lines ended by CR (line feeds dropped; a last line without CR is not
// read). A line is three digits of length (the line's characters with these
// digits and the CR LF that end it), four digits of field id, and the
// content.
//
// Refused at the line (ImportFileError with its number and text): a line
// shorter than seven characters, a length or field id that is not a number,
// a length that does not match, a second surname line 3101 (a second
// patient), a birth date 3103 that is not a real date DDMMYYYY. Refused
// without a line: no 3101 or no 3102.

#include "samples/database/ImportedPatient.h"

#include <QByteArray>
#include <QStringList>

struct BdtRecord {
    QStringList fieldIds; // characters 4-7 of every line, in file order
    QStringList contents; // characters 8 to the end, same order

    // The content of the last line with the id; nullopt when none has it.
    std::optional<QString> Field(const char* id) const;
};

bool ReadBdtFile(const QByteArray& bytes, BdtRecord& record, ImportFileError& error);

// The patient of a record ReadBdtFile accepted.
ImportedPatient BdtPatient(const BdtRecord& record);

#pragma once
// The RecDate export: the results of the current sample as the two-line file
// the laboratory documentation program reads ("Torvex.mer"). Windows-1252
// bytes, lines ended by CR LF, ";" between fields, every data value in
// double quotes.
//
// Line 1 names 20 fixed fields and "Info1" to "Info24"; line 2 gives the
// patient number, the sample number (spermiogram number + 1, or 1 without
// rows), then per sample type (native, processed, survival test: Typ modulo
// 10; rows of other types are skipped) the date of its last row, its mean
// concentration ("%.2lf" with a comma) and its WHO classes A to D: the
// motility percentages weighted by each row's number of tracks, rounded to
// whole numbers adding up to 100. Then always 24 info values, the report
// texts 1 to 24, a null text as an empty value, so each stays under its own
// label.
//
// The peer knows no escaping, so inside a value ";" becomes ",", a double
// quote "'", and CR and LF a blank.
//
// The results form's button 2212 runs OnRecDateExport; the values it hands
// over are a RecDateExportSample, which LoadRecDateExportSample reads from
// the database document.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

class CDBDocADO;
class QWidget;

// One RESULTS row of the sample.
struct RecDateResultRow {
    int type = 0;          // Typ
    int spermiogram = 0;   // SpermiogrammNr
    QDate date;            // Datum; invalid when no date
    int tracks = 0;        // AnzahlSpuren
    double concentration = 0;
    double immotile = 0;   // Immotil
    double localMotile = 0; // LokalMotil
    double circling = 0;   // Kreislaeufer
    double slow = 0;       // Traege
    double fastLinear = 0; // SchnellLinearProg
};

struct RecDateExportSample {
    QString patientNumber; // PatientenNr; empty when the patient is not found
    std::vector<RecDateResultRow> rows;
    QStringList texts;     // report texts 1..24 in order; a null QString for null
};

QByteArray RecDateExportHeader();
QByteArray RecDateExportDataLine(const RecDateExportSample& sample);

// Reads the current patient's number, the result rows of the current sample
// and its report texts; false after a reported database error.
bool LoadRecDateExportSample(CDBDocADO& document, RecDateExportSample& sample);

// Writes the file as a whole (WholeFile.h): when it cannot be created shows
// "File could not be opened - Error:%d" with the file-error cause, the file
// and the system's reason, and returns; a null sample (a database error) leaves the header line alone;
// a failed write throws CFileException and leaves any old file as it was.
void ExportRecDate(const QString& path, const RecDateExportSample* sample);

// The export command: the settings dialog for the current patient, the file,
// the RecDate call with its working directory, then the three settings.
// "No patient data" and nothing else without patients. A failed write shows
// the file error and skips the call and the settings.
void OnRecDateExport(CDBDocADO& document, QWidget* parent = nullptr);

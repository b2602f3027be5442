#pragma once
// The result file a morphology analyser leaves in a sample folder
// ("MorphologyResult.txt"): a header line holding
// "Torvex VEDI Morphology Analyser Export File", then lines of at least three
// tab-separated fields: class number, a name, a count. Classes: 1 normal,
// 2 head, 3 midpiece, 4 tail defect, 5 leukocytes, 6 round cells; a later
// line of a class replaces an earlier one. A line of 60 or more characters
// (its line end not counted) ends the reading, as does the end of the file.

#include "samples/reports/ReportValues.h"

#include <QString>

// "<image folder><patient id>_<index>/MorphologyResult.txt".
QString MorphologyResultPath(const QString& imageFolder, long patientId, int spermiogramIndex);

// Reads the file into the percentages: normal, head, midpiece and tail of
// their sum rounded together to 100, anomaly their defects' sum,
// leukocytes and round cells of all six counts (whole part). False, and
// nothing changed, when the file cannot be opened, lacks the header or holds
// a count below 0 or above 2147483647 (a damaged file).
bool ReadMorphologyResult(const QString& path, MorphologyPercentages& morphology);

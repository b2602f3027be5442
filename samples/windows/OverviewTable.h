#pragma once
// The overview table of the database window ("Show Table"): one row per
// patient, spermiogram and sample type that has result rows, summing up the
// measured fields of that sample. It opens in a new window of the plain
// table document, which then prints, copies and exports it like any table.
//
// Rows: patients in PatientenID order; within a patient spermiograms 0 to 4
// and sample types 0 (Nat), 1 (Pro), 2 (Sur). Columns (24): Index ("1" in
// every row), Name, Firstname, Health-ins., Phone, Pat.-ID, Int.-ID, Date
// and Time of the group's last row (by ResultID; "%02d.%02d.%d",
// "%02d:%02d:%02d"), Spermiogr. (number + 1), Type, Fields (rows), Number
// (sum of AnzahlSpuren), Num. Mot. (WHO a + b share of Number, truncated),
// Conc. (mean), WHO a to d (the motility percentages weighted by each row's
// track count, rounded to whole numbers adding up to 100; all 0 without
// tracks), and the means of VCL, VSL, VAP, WOB and ALH. Means divide by the
// number of rows; a null value counts as 0 and the row still counts.
// Numbers always have a decimal point, whatever the user's locale.

#include "samples/database/DBFields.h"

#include <QStringList>

#include <functional>
#include <vector>

class CDBDocADO;
class CDocTemplate;
class CGridDoc2;

// The 24 column titles.
const QStringList& OverviewColumnTitles();

// Reads the cells of every row, 24 texts each. progress gets the percentage
// before each patient (1 + patients done × 100 / patients). A database error
// is reported (DumpProviderErrors, ShowComError) and ends the reading with
// the rows of the patients before; false then. patientCount, when given,
// gets the number of patients (0 when they could not be read).
bool ReadOverviewRows(const ConnectionPtr& connection, std::vector<QStringList>& rows,
                      const std::function<void(int)>& progress = {}, long* patientCount = nullptr);

// The command: the wait cursor, a progress bar over the first pane of the
// main frame's status bar, then a new document of gridTemplate (the plain
// table template) holding the rows, shown in its own new window. Without
// patients nothing opens; after a reported database error the table opens
// with the rows read before it. The new document; null when none opened.
CGridDoc2* ShowOverviewTable(CDBDocADO& document, CDocTemplate* gridTemplate);

#pragma once
// The report template the program ships, "englisch.html": an HTML 4 page of
// the subset the report window shows (tables, images, no scripts) that uses
// every key of the report, its content as wide as a printed A4 page (the
// three histograms side by side at a smaller size than their pictures). It
// is written into the Data folder when it is missing there, never over an
// operator's copy.

#include <QByteArray>
#include <QString>

QByteArray ShippedReportTemplate();

// Writes "englisch.html" into the folder unless a file of that name is
// there; false when it cannot be written.
bool EnsureReportTemplate(const QString& dataFolder);

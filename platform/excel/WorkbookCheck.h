#pragma once
// Reads back a workbook file (.xlsx, a zip archive of XML parts) before it
// may replace a user's file. The spreadsheet library writes each part
// through temporary files whose writes it does not check, so a full disk
// can leave a well-formed archive around a part that stops in mid-sheet.
// A workbook is whole when its archive's directory is sound, every part
// inflates to its recorded size and checksum, and every XML part is
// well-formed to its end.

#include <QString>

class QByteArray;

// Empty when the workbook is whole; otherwise what is wrong with it
// ("the part xl/worksheets/sheet1.xml ends early").
QString CheckWorkbook(const QByteArray& bytes);

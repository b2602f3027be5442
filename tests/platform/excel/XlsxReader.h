/*
 * Python prints one member of the archive to standard output, and regular expressions pick the
 * values out of that XML. ReadXlsxSheet fetches the string table before the sheet, because a text
 * cell stores only an index into it.
 */
#pragma once
// Reads back a written .xlsx for tests: the first sheet's cells as the file
// stores them, by reference ("A1"), with shared strings resolved. Unzips
// with Python's zipfile, which the set-up installs.

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

struct XlsxCell {
    bool isText = false;
    QString value;
};

inline QString UnzipMember(const QString& file, const QString& member)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))"),
                  file, member});
    python.waitForFinished(30000);
    // A missing file or member prints nothing here and gives an empty string.
    return QString::fromUtf8(python.readAllStandardOutput());
}

inline QMap<QString, XlsxCell> ReadXlsxSheet(const QString& file)
{
    QStringList shared;
    const QString strings = UnzipMember(file, QStringLiteral("xl/sharedStrings.xml"));
    static const QRegularExpression si(QStringLiteral("<si><t[^>]*>(.*?)</t></si>"));
    for (auto it = si.globalMatch(strings); it.hasNext();)
        shared << it.next().captured(1);
    QMap<QString, XlsxCell> cells;
    const QString sheet = UnzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml"));
    // A cell without a v element is not matched and stays out of the map.
    static const QRegularExpression cell(QStringLiteral("<c r=\"([A-Z]+\\d+)\"([^>]*)><v>([^<]*)</v></c>"));
    for (auto it = cell.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        XlsxCell c;
        c.isText = m.captured(2).contains(QStringLiteral("t=\"s\""));
        // With t="s" a stored 3 means entry 3 of shared, counted from 0; an index past the list
        // gives an empty string.
        c.value = c.isText ? shared.value(m.captured(3).toInt()) : m.captured(3);
        cells.insert(m.captured(1), c);
    }
    return cells;
}

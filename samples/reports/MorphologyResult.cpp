#include "samples/reports/MorphologyResult.h"

#include <QFile>

namespace {

constexpr qint64 kLineBuffer = 60;

// The next line without its end (LF or CR LF); false at the end of the file
// or when the line does not fit the 60-character buffer.
bool ReadBoundedLine(QFile& file, QByteArray& line)
{
    line = file.readLine(kLineBuffer + 2);
    if (line.isEmpty())
        return false;
    const bool ended = line.endsWith('\n');
    if (ended)
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (!ended && !file.atEnd())
        return false; // longer than the buffer
    return line.size() < kLineBuffer;
}

// The largest count of one class a file may hold.
constexpr long kMaxCount = 2147483647;

// Leading blanks skipped, digits read, anything behind them ignored; digits
// beyond what a long holds read as -1.
long LeadingInt(const QByteArray& field)
{
    const QByteArray t = field.trimmed();
    qsizetype end = 0;
    if (end < t.size() && (t[end] == '-' || t[end] == '+'))
        ++end;
    const qsizetype digits = end;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9')
        ++end;
    if (end == digits)
        return 0;
    bool ok = false;
    const long value = t.left(end).toLong(&ok);
    return ok ? value : -1;
}

} // namespace

QString MorphologyResultPath(const QString& imageFolder, long patientId, int spermiogramIndex)
{
    return QStringLiteral("%1%2_%3/MorphologyResult.txt").arg(imageFolder).arg(patientId).arg(spermiogramIndex);
}

bool ReadMorphologyResult(const QString& path, MorphologyPercentages& morphology)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray line;
    if (!ReadBoundedLine(file, line) || !line.contains("Torvex VEDI Morphology Analyser Export File"))
        return false;
    long counts[7] = {0, 0, 0, 0, 0, 0, 0};
    while (ReadBoundedLine(file, line)) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 3)
            continue;
        const long cls = LeadingInt(fields[0]);
        if (cls < 1 || cls > 6)
            continue;
        // A count is a number of cells: a negative one, or one beyond what
        // an analyser counts, makes the file damaged (and the percentages
        // of the others meaningless).
        const long count = LeadingInt(fields[2]);
        if (count < 0 || count > kMaxCount)
            return false;
        counts[cls] = count;
    }
    const double s4 = double(counts[1]) + counts[2] + counts[3] + counts[4];
    const double s6 = s4 + counts[5] + counts[6];
    double p[7] = {0, 0, 0, 0, 0, 0, 0};
    if (s4 > 0)
        for (int c = 1; c <= 4; ++c)
            p[c] = counts[c] / s4 * 100.0;
    if (s6 > 0)
        for (int c = 5; c <= 6; ++c)
            p[c] = counts[c] / s6 * 100.0;
    SetMorphologyPercentages(p[1], p[2], p[3], p[4], morphology);
    morphology.leukocytes = int(p[5]);
    morphology.roundCells = int(p[6]);
    return true;
}

// The line-data document's other forms of its curves: the point table, the
// peak table and the tab-separated text export. Values are read through the
// chart's curve objects with int indexes, so rows past 32767 read right,
// and a curve shorter than the first gives empty fields, as does a time that
// a damaged file's x start or step does not give.

#include "analysis/engine/Defect.h"
#include "analysis/linedata/windows/LineDataDoc.h"
#include "controls/chart/LineChart.h"
#include "controls/host/DZRChart.h"
#include "data/engine/BaseObjII.h"
#include "data/engine/DataFilter.h"
#include "data/engine/FreqAnal.h"
#include "data/windows/GridDoc2.h"
#include "platform/archive/WholeFile.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/framework/DocTemplate.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/variant/OleDateTime.h"

#include <QDateTime>
#include <QFileDevice>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <cmath>
#include <memory>

namespace {

class TablesWaitCursor {
public:
    TablesWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TablesWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

const CChartCurveArray* CurvesOf(_DZRChart* chart)
{
    return chart && chart->GetControl() ? chart->GetDataArray() : nullptr;
}

// Value r of a curve as the chart shows it (its data method), or no value
// past the curve's end.
bool ShownValue(const CChartCurveArray& curves, std::size_t c, int r, WORD method, float& value)
{
    if (c >= curves.size() || !curves[c] || r >= curves[c]->GetRowCount())
        return false;
    value = TransformValue(*curves[c], r, sScaleInfo{method, 0.0, 1.0});
    return true;
}

QString SecondViewTitle(short method, int c)
{
    switch (method) {
    case 1:
        return QString::asprintf("%s %d        ", "RGR", c);
    case 2:
        return QString::asprintf("%s %d   ", "Gradient", c);
    case 3:
        return QString::asprintf("%s %d", "Linear rate", c);
    default:
        return QString::asprintf("%s %d  ", "Undefined", c);
    }
}

// The day of month, hour, minute and second of a time in seconds since
// the epoch, local time; empty where a damaged or foreign file's start or
// step gives no time (not a number, or beyond any date).
QString TimeText(double seconds)
{
    // A date holds its milliseconds in 64 bits.
    constexpr double kLimit = 9.2e15;
    if (!std::isfinite(seconds) || std::fabs(seconds) >= kLimit)
        return QString();
    const QDateTime t = QDateTime::fromSecsSinceEpoch(qint64(seconds));
    if (!t.isValid())
        return QString();
    return QString::asprintf("%d:%d:%d:%d", t.date().day(), t.time().hour(), t.time().minute(), t.time().second());
}

// Six significant digits, as a stream writes a double by default.
QByteArray Number(double v)
{
    return QString::asprintf("%g", v).toLatin1();
}

} // namespace

CGridDoc2* CLineDataDoc::NewGridDocument()
{
    if (!m_pGridTemplate)
        return nullptr;
    CDocument* doc = m_pGridTemplate->CreateNewDocument();
    auto* grid = dynamic_cast<CGridDoc2*>(doc);
    if (!grid && doc) {
        m_pGridTemplate->RemoveDocument(doc);
        delete doc;
    }
    return grid;
}

void CLineDataDoc::ShowGridDocument(CGridDoc2* grid)
{
    if (CMDIChildWnd* frame = m_pGridTemplate->CreateNewFrame(grid))
        m_pGridTemplate->InitialUpdateFrame(frame, grid, TRUE);
}

CGridDoc2* CLineDataDoc::OnShowTable()
{
    _DZRChart* chart = GetChart(0);
    const CChartCurveArray* curves = CurvesOf(chart);
    if (!m_pGridTemplate || !curves)
        return nullptr;
    CGridDoc2* grid = NewGridDocument();
    if (!grid)
        return nullptr;
    _DZRChart* second = GetChart(1);
    const CChartCurveArray* secondCurves = CurvesOf(second);
    const WORD method = WORD(chart->GetDataMethod());
    const short secondMethod = secondCurves ? second->GetDataMethod() : 0;
    const bool timeAxis = chart->GetXType() == 2;
    const int rows = curves->empty() || !curves->front() ? 0 : curves->front()->GetRowCount();
    const double step = curves->empty() || !curves->front() ? 1.0 : curves->front()->GetStep();
    const double xMin = curves->empty() || !curves->front() ? 0.0 : curves->front()->GetMinX();
    const double start = std::trunc(xMin);

    QStringList titles{QStringLiteral("Index")};
    if (timeAxis)
        titles << QStringLiteral("Time[d:h:m:s]");
    for (std::size_t c = 0; c < curves->size(); ++c) {
        titles << chart->GetTitle(short(c));
        if (secondCurves)
            titles << SecondViewTitle(secondMethod, int(c));
    }
    grid->m_Titles = titles;
    for (int r = 0; r < rows; ++r) {
        auto* row = new CBaseObjII;
        row->m_strValues << QString::asprintf("%d", r);
        if (timeAxis)
            row->m_strValues << TimeText(start + std::trunc(r * step));
        for (std::size_t c = 0; c < curves->size(); ++c) {
            float value = 0.0f;
            row->m_strValues << (ShownValue(*curves, c, r, method, value) ? QString::asprintf("%f", double(value))
                                                                           : QString());
            if (secondCurves)
                row->m_strValues << (ShownValue(*secondCurves, c, r, WORD(secondMethod), value)
                                         ? QString::asprintf("%f", double(value))
                                         : QString());
        }
        grid->AddObject(row);
    }
    // The rows' shared titles, which the table reads when it refills.
    CBaseObjII::m_ColumnTitles = titles;
    ShowGridDocument(grid);
    return grid;
}

CGridDoc2* CLineDataDoc::OnSearchPeaks()
{
    if (!m_pGridTemplate)
        return nullptr;
    CGridDoc2* grid = NewGridDocument();
    if (!grid)
        return nullptr;
    AddFrequencyRows(*grid);
    ShowGridDocument(grid);
    return grid;
}

void CLineDataDoc::AddFrequencyRows(CGridDoc2& grid)
{
    const CChartCurveArray* curves = CurvesOf(GetChart(0));
    if (!curves)
        return;
    for (const auto& curve : *curves) {
        if (!curve)
            continue;
        CFreqAnal analysis;
        analysis.CountChanges(curve.get());
        grid.AddObject(new CFrequencyData(GetTitle(), analysis.m_fFrequency));
    }
}

QString CLineDataDoc::ProposeExportName(const QString& path)
{
    // Only the file name's extension is cut: folders may hold dots too.
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    const int dot = int(path.indexOf(QLatin1Char('.'), slash + 2));
    if (dot < 0)
        return path;
    return path.left(dot) + QStringLiteral(".txt");
}

BOOL CLineDataDoc::WriteASCII(const QString& path)
{
    _DZRChart* chart = GetChart(0);
    const CChartCurveArray* curves = CurvesOf(chart);
    if (!curves || curves->empty() || !curves->front())
        return FALSE;
    // Written beside an earlier file and put in its place only when whole.
    QString error;
    const std::unique_ptr<QFileDevice> file = OpenWholeFile(path, &error);
    if (!file) {
        AfxMessageBox(QStringLiteral("Fehler: Exportfunktion kann Datei nicht öffnen\n") + error);
        return FALSE;
    }
    const QByteArray eol("\r\n");
    QByteArray out = chart->GetYTitle().toLocal8Bit() + eol;
    const QDateTime stamp = COleDateTime(chart->GetTimeStamp()).ToDateTime();
    out += QLocale::system().toString(stamp, QLocale::ShortFormat).toLocal8Bit() + eol;
    if (chart->GetXType() == 2)
        out += "Time[m:s:ms]\t";
    for (std::size_t c = 0; c < curves->size(); ++c)
        out += chart->GetTitle(short(c)).toLocal8Bit() + '\t';
    out += eol;
    const CDataFilter& first = *curves->front();
    const int rows = first.GetRowCount();
    double x = first.GetMinX();
    for (int i = 0; i < rows; ++i) {
        out += Number(x * 1000.0);
        for (const auto& curve : *curves) {
            out += '\t';
            if (curve && i < curve->GetRowCount())
                out += Number(curve->GetY(i));
        }
        out += eol;
        x += first.GetStep();
    }
    if (!WriteWholeFile(*file, out, &error)) {
        AfxMessageBox(QStringLiteral("Fehler: Exportfunktion kann Datei nicht öffnen\n") + error);
        return FALSE;
    }
    return TRUE;
}

void CLineDataDoc::OnExportASCII()
{
    CFileDialog dialog(false, QStringLiteral("txt"), ProposeExportName(GetPathName()),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, QStringLiteral("ASCII File (*.txt) |*.txt||"));
    dialog.m_ofn.lpstrTitle = QStringLiteral("Create File");
    if (dialog.DoModal() != IDOK)
        return;
    TablesWaitCursor wait;
    WriteASCII(dialog.GetPathName());
}

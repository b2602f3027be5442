/*
 * Builds a table with one row for each patient, spermiogram and sample type that has results.
 * ReadOverviewRows reads the patients, then sums the result rows into a map of groups, and finally
 * walks the patients in order and turns their groups into text cells. AddResultRow only adds up;
 * the divisions that make means and percentages happen in OverviewCells. ShowOverviewTable runs
 * this under a progress bar and puts the rows into a new grid document with its own window.
 */
#include "samples/windows/OverviewTable.h"

#include "data/engine/BaseObjII.h"
#include "data/windows/GridDoc2.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/StatusBar.h"
#include "platform/messages/WindowMessages.h"
#include "platform/util/CaptureCursor.h"
#include "platform/util/NumberUtils.h"
#include "samples/database/DBDocADO.h"

#include <QDate>
#include <QPointer>
#include <QProgressBar>
#include <QTime>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

namespace {

// The database counts spermiograms from 0 to 4; the table shows them as 1 to 5.
constexpr int kSpermiograms = 5;
constexpr int kSampleTypes = 3;
// Indexed by the sample type of the group, so the order must follow the stored type numbers 0 to
// 2.
const char* const kTypeNames[kSampleTypes] = {"Nat", "Pro", "Sur"};

// The columns of the result query, in select order.
enum ResultColumn {
    rcPatient, rcSpermiogram, rcType, rcDate, rcTime, rcTracks, rcConcentration,
    rcImmotile, rcLocalMotile, rcCircling, rcSlow, rcFastLinear,
    // These five must stay consecutive and in this order: AddResultRow reads them as rcVCL + k,
    // and the last five column titles follow the same order.
    rcVCL, rcVSL, rcVAP, rcWOB, rcALH,
};

// The sums of one group: one patient, spermiogram and sample type.
struct OverviewGroup {
    int rows = 0;
    QString date;
    QString time;
    long tracks = 0;
    // A plain sum over the rows, divided by the number of rows for display.
    float concentration = 0;
    // Sums of percentage times track count, not percentages, until OverviewCells divides them by
    // the tracks.
    double immotile = 0, localMotile = 0, circling = 0, slow = 0, fastLinear = 0;
    double kinematics[5] = {};
};

using GroupKey = std::tuple<long, int, int>;

// A number of a result column; null and non-numbers count as 0.
double OverviewNumber(const CVariant& value)
{
    double number = 0;
    if (value.GetType() == VT_BSTR) {
        bool ok = false;
        number = value.GetString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    return value.ToDouble(number) ? number : 0.0;
}

// The day of a date value; invalid when it is none (a text that does not
// read as a date, a null, or the zero a failed conversion gives).
QDate OverviewDate(const CVariant& value)
{
    QDate date;
    // Date values count days from 30 December 1899, with the time of day as the fraction. 2.75
    // gives 1 January 1900. Cutting towards zero is also right before that day: -1.25 is 29
    // December 1899, where rounding down would give the 28th.
    if (value.GetType() == VT_DATE && value.GetDate() != 0.0)
        date = QDate(1899, 12, 30).addDays(qint64(std::trunc(value.GetDate())));
    else if (value.GetType() == VT_BSTR)
        ParseDateText(value.GetString(), date);
    return date;
}

// The time of day of a time value to the second; invalid when it is none.
QTime OverviewTime(const CVariant& value)
{
    if (value.GetType() == VT_DATE) {
        // The fraction is the time of day even in a negative date value, hence the absolute value:
        // -1.25 gives 0.25, which is 06:00:00. Unlike in OverviewDate, 0 is valid here and means
        // midnight.
        const double days = std::fabs(value.GetDate());
        const long long seconds = std::llround((days - std::floor(days)) * 86400.0);
        // A fraction just below 1 can round to 86400 seconds, which addSecs would wrap round to
        // 00:00:00; the limit keeps it at 23:59:59.
        return QTime(0, 0).addSecs(int(std::min<long long>(seconds, 86399)));
    }
    if (value.GetType() == VT_BSTR) {
        const QString text = value.GetString().trimmed();
        // Plain times are tried first; otherwise the time part of a full ISO date and time is
        // taken.
        QTime time = QTime::fromString(text, QStringLiteral("H:m:s"));
        if (!time.isValid())
            time = QDateTime::fromString(text, Qt::ISODate).time();
        return time;
    }
    return {};
}

void AddResultRow(OverviewGroup& g, const CAdoRecordset& results)
{
    ++g.rows;
    // A row without a valid date leaves the earlier one in place, so the group shows the last
    // valid date in reading order. The time below is kept in the same way but on its own, so the
    // two may come from different rows.
    if (const QDate date = OverviewDate(results.GetValue(rcDate)); date.isValid())
        g.date = QString::asprintf("%02d.%02d.%d", date.day(), date.month(), date.year());
    if (const QTime time = OverviewTime(results.GetValue(rcTime)); time.isValid())
        g.time = QString::asprintf("%02d:%02d:%02d", time.hour(), time.minute(), time.second());
    const long n = long(OverviewNumber(results.GetValue(rcTracks)));
    g.tracks += n;
    g.concentration += float(OverviewNumber(results.GetValue(rcConcentration)));
    // Each field's percentage is weighted by its tracks. 10 tracks with 50 % and 30 tracks with 10
    // % give 800 / 40 = 20 %, where the plain mean would say 30 %. A field without tracks adds
    // nothing here but still counts as a row.
    g.immotile += n * OverviewNumber(results.GetValue(rcImmotile));
    g.localMotile += n * OverviewNumber(results.GetValue(rcLocalMotile));
    g.circling += n * OverviewNumber(results.GetValue(rcCircling));
    g.slow += n * OverviewNumber(results.GetValue(rcSlow));
    g.fastLinear += n * OverviewNumber(results.GetValue(rcFastLinear));
    for (int k = 0; k < 5; ++k)
        g.kinematics[k] += OverviewNumber(results.GetValue(rcVCL + k));
}

struct OverviewPatient {
    long id = 0;
    QString number, lastName, firstName, insurance, phone;
};

// The group is taken by value because the sums are divided in place; the map keeps its sums
// unchanged.
QStringList OverviewCells(const OverviewPatient& p, int spermiogram, int type, OverviewGroup g)
{
    // Guards the division for groups whose fields hold no tracks.
    if (g.tracks > 0) {
        for (double* v : {&g.immotile, &g.localMotile, &g.circling, &g.slow, &g.fastLinear})
            *v /= double(g.tracks);
    }
    // WHO c joins the circling and the locally motile tracks, so the five stored classes become
    // four.
    double a = g.fastLinear, b = g.slow, c = g.circling + g.localMotile, d = g.immotile;
    RoundPercentagesTo100(&a, &b, &c, &d);
    // Taken after the rounding, so the motile count agrees with the WHO a and b cells of the same
    // row. With a = 20, b = 15 and 50 tracks it is 35 * 50 / 100 = 17, the fraction dropped.
    const long whoA = long(a), whoB = long(b);
    // Whole numbers throughout: (a + b) / 100 × T in floating point gives
    // 28.999… for 29 % of 100 tracks.
    const long motile = (whoA + whoB) * g.tracks / 100;
    // The number of rows is at least 1, since a group comes into being only when a row is added to
    // it. Missing values went in as 0 and do count in the divisor.
    const auto mean = [&](double sum) { return QString::asprintf("%.2f", sum / g.rows); };

    QStringList cells;
    // The order must match OverviewColumnTitles: 15 cells here, then four WHO classes and five
    // kinematic means make its 24 columns.
    cells << QStringLiteral("1") << p.lastName << p.firstName << p.insurance << p.phone << p.number
          << QString::asprintf("%ld", p.id) << g.date << g.time << QString::asprintf("%d", spermiogram + 1)
          << QLatin1String(kTypeNames[type]) << QString::asprintf("%d", g.rows)
          << QString::asprintf("%ld", g.tracks) << QString::asprintf("%ld", motile)
          << mean(double(g.concentration));
    for (double v : {a, b, c, d})
        cells << QString::asprintf("%d", int(v));
    for (double sum : g.kinematics)
        cells << mean(sum);
    return cells;
}

// A progress bar over the first pane of the main frame's status bar, while
// it lives; nothing without a status bar.
class OverviewProgress {
public:
    OverviewProgress()
    {
        QWidget* main = AfxGetMainWnd();
        auto* bar = main ? main->findChild<CStatusBar*>() : nullptr;
        QWidget* pane = bar && bar->GetCount() > 0 ? bar->GetPane(0) : nullptr;
        // Leaves the pointer null, which makes Set and the destructor do nothing.
        if (!pane)
            return;
        m_bar = new QProgressBar(bar);
        SetControlId(m_bar, 1);
        m_bar->setRange(0, 100);
        m_bar->setGeometry(pane->geometry());
        // A child widget created after its parent is already visible stays hidden until it is
        // shown.
        m_bar->show();
    }
    ~OverviewProgress() { delete m_bar.data(); }
    OverviewProgress(const OverviewProgress&) = delete;
    OverviewProgress& operator=(const OverviewProgress&) = delete;
    void Set(int percent)
    {
        if (m_bar)
            m_bar->setValue(percent);
    }

private:
    // The status bar owns the progress bar as its parent. Should it be destroyed first, this
    // pointer becomes null and the destructor deletes nothing.
    QPointer<QProgressBar> m_bar;
};

} // namespace

const QStringList& OverviewColumnTitles()
{
    static const QStringList titles = {
        QStringLiteral("Index"),      QStringLiteral("Name"),   QStringLiteral("Firstname"),
        QStringLiteral("Health-ins."), QStringLiteral("Phone"), QStringLiteral("Pat.-ID"),
        QStringLiteral("Int.-ID"),    QStringLiteral("Date"),   QStringLiteral("Time"),
        QStringLiteral("Spermiogr."), QStringLiteral("Type"),   QStringLiteral("Fields"),
        QStringLiteral("Number"),     QStringLiteral("Num. Mot."), QStringLiteral("Conc."),
        QStringLiteral("WHO a"),      QStringLiteral("WHO b"),  QStringLiteral("WHO c"),
        QStringLiteral("WHO d"),      QStringLiteral("VCL"),    QStringLiteral("VSL"),
        QStringLiteral("VAP"),        QStringLiteral("WOB"),    QStringLiteral("ALH"),
    };
    return titles;
}

// Appends to rows and does not clear them. False means an error that has been reported; rows then
// keeps what was added before it. The patient count lets the caller tell an empty database from
// patients without results.
bool ReadOverviewRows(const ConnectionPtr& connection, std::vector<QStringList>& rows,
                      const std::function<void(int)>& progress, long* patientCount)
{
    if (patientCount)
        *patientCount = 0;
    try {
        if (!connection)
            throw CComError(E_POINTER_STATUS, QStringLiteral("No connection"));
        // The recordset orders a one-table SELECT by the table's key: patients
        // by PatientenID, result rows by ResultID.
        auto patients = std::make_shared<CAdoRecordset>(connection);
        patients->Open(QStringLiteral("SELECT PatientenID, PatientenNr, Nachname, Vorname, Krankenkasse, Tel "
                                      "FROM PATIENTEN"));
        const long count = patients->GetRecordCount();
        if (patientCount)
            *patientCount = count;
        if (count == 0)
            return true;

        // All result rows of the covered groups at once, grouped here: the
        // same cells as one query per group, without a scan of RESULTS per
        // patient.
        CAdoRecordset results(connection);
        // The range conditions also drop rows whose number or type is null; OverviewNumber would
        // read those as 0 and add them to the first group.
        results.Open(QStringLiteral("SELECT PatientenID, SpermiogrammNr, Typ, Datum, Zeit, AnzahlSpuren, "
                                    "Konzentration, Immotil, LokalMotil, Kreislaeufer, Traege, SchnellLinearProg, "
                                    "VCL, VSL, VAP, WOB, ALH FROM RESULTS WHERE SpermiogrammNr BETWEEN 0 AND ? "
                                    "AND Typ BETWEEN 0 AND ?"),
                     {kSpermiograms - 1, kSampleTypes - 1});
        std::map<GroupKey, OverviewGroup> groups;
        for (; results.GetRecordCount() > 0 && !results.IsEOF(); results.MoveNext()) {
            const GroupKey key{long(OverviewNumber(results.GetValue(rcPatient))),
                               int(OverviewNumber(results.GetValue(rcSpermiogram))),
                               int(OverviewNumber(results.GetValue(rcType)))};
            // The first row of a key creates its group with all sums at zero.
            AddResultRow(groups[key], results);
        }

        for (long done = 0; done < count; ++done, patients->MoveNext()) {
            // Runs from 1 to at most 100, as done stays below count: with 50 patients the last
            // call gives 1 + 4900 / 50 = 99. A count of 0 has returned above, so the division is
            // valid.
            if (progress)
                progress(int(1 + done * 100 / count));
            OverviewPatient p;
            p.id = long(OverviewNumber(patients->GetValue(0)));
            p.number = GetFieldText(patients, QStringLiteral("PatientenNr"));
            p.lastName = GetFieldText(patients, QStringLiteral("Nachname"));
            p.firstName = GetFieldText(patients, QStringLiteral("Vorname"));
            p.insurance = GetFieldText(patients, QStringLiteral("Krankenkasse"));
            p.phone = GetFieldText(patients, QStringLiteral("Tel"));
            // Gives the table its order: by patient, then spermiogram, then type. Groups without
            // results are skipped, so a patient may add no row at all.
            for (int s = 0; s < kSpermiograms; ++s)
                for (int t = 0; t < kSampleTypes; ++t)
                    if (auto it = groups.find({p.id, s, t}); it != groups.end())
                        rows.push_back(OverviewCells(p, s, t, it->second));
        }
    } catch (const CComError& e) {
        ReportComError(connection, e);
        return false;
    }
    return true;
}

CGridDoc2* ShowOverviewTable(CDBDocADO& document, CDocTemplate* gridTemplate)
{
    if (!gridTemplate)
        return nullptr;
    CCaptureCursor wait;
    std::vector<QStringList> rows;
    long patients = 0;
    bool read = false;
    {
        // The block removes the progress bar from the status bar before the table's window is
        // built.
        OverviewProgress progress;
        read = ReadOverviewRows(document.GetConnection(), rows, [&](int percent) { progress.Set(percent); },
                                &patients);
    }
    // Without patients no table; after an error the rows read so far.
    auto* table = read && patients == 0 ? nullptr : dynamic_cast<CGridDoc2*>(gridTemplate->CreateNewDocument());
    // Also reached when the template makes no document or one of another class.
    if (!table)
        return nullptr;
    // Its window says what it is: the overview of every patient, not a count.
    table->m_nTableMode = CGridDoc2::kOverviewTableMode;
    for (QStringList& cells : rows) {
        // The titles are a static member shared by all objects of the class, so they are set just
        // before the first row goes in, and left alone when there are no rows.
        if (table->GetObjectCount() == 0)
            CBaseObjII::m_ColumnTitles = OverviewColumnTitles();
        // The row is handed to the document through AddObject and not deleted here.
        auto* row = new CBaseObjII;
        row->m_strValues = std::move(cells);
        table->AddObject(row);
    }
    // The window comes after the rows, so its first update finds the table complete. Without a
    // frame the document is still returned.
    if (CMDIChildWnd* frame = gridTemplate->CreateNewFrame(table))
        gridTemplate->InitialUpdateFrame(frame, table, TRUE);
    return table;
}

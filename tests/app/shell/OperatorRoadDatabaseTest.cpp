// The operator's road through the program's database window, on a fresh data
// folder and a fresh sample database (a SQLite file through the private ODBC
// configuration, or a throw-away PostgreSQL cluster where one can be
// started): File > Open Database, a new patient typed into the patient form,
// the processed sample chosen on the results form, the disc video played in
// the window's video pane and one frame of it counted (Measure > Count),
// Start measurement counting and tracking the field into its
// "<ResultID>.fow", the stored row held against the video's truth,
// the program closed and started again showing the same field from the
// database, and the sample's report saved as a PDF file that holds the
// patient's name and the counts. Each step leaves a screenshot in the
// test-output folder, and a failure names its step.
#include "tests/app/shell/RoadFixture.h"
#include "tests/app/shell/ThresholdRoad.h"
#include "tests/app/shell/TrackInvariants.h"
#include "tests/common/PgCluster.h"
#include "tests/common/TextRecorder.h"

#include "analysis/dialogs/ThresDlg.h"
#include "analysis/dialogs/ThresExtDlg.h"
#include "analysis/engine/SegThres.h"
#include "analysis/imagetools/ImageToolFactory.h"
#include "app/shell/CommandIds.h"
#include "capture/FGParamId.h"
#include "controls/host/DZRHist.h"
#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"
#include "data/engine/DC.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/DBDocADO.h"
#include "samples/database/DBForm.h"
#include "samples/forms/DBResults.h"
#include "samples/windows/DBTotalVw.h"
#include "samples/odbcconfig/PrivateOdbcConfig.h"
#include "samples/reports/ReportDlg.h"
#include "samples/reports/ReportPictures.h"
#include "samples/dialogs/SystemDlg.h"
#include "tracking/tracks/WhoThresholds.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kSurname = "Roadman";
const char* const kFirstName = "Jonas";

void ShootDatabaseStep(QWidget* widget, const QString& name)
{
    ASSERT_NE(widget, nullptr) << name.toStdString();
    widget->repaint();
    const QString out = qEnvironmentVariable("TORVEX_TEST_OUTPUT", QStringLiteral("."));
    QDir().mkpath(out);
    EXPECT_TRUE(widget->grab().toImage().save(out + QStringLiteral("/operator-road-db-%1.png").arg(name)))
        << name.toStdString();
}

// Types into the form's edit as the operator does: everything selected and
// deleted, then the keys.
void TypeInto(QWidget* form, UINT id, const QString& text)
{
    auto* edit = FindControlAs<QLineEdit>(form, id);
    ASSERT_NE(edit, nullptr) << "edit " << id;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void ClickButton(QWidget* form, UINT id)
{
    auto* button = FindControlAs<QAbstractButton>(form, id);
    ASSERT_NE(button, nullptr) << "button " << id;
    ASSERT_TRUE(button->isEnabled()) << "button " << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

QString ShownText(QWidget* form, UINT id)
{
    auto* edit = FindControlAs<QLineEdit>(form, id);
    return edit ? edit->text() : QStringLiteral("<no edit %1>").arg(id);
}

double ShownNumber(QWidget* form, UINT id)
{
    // The form shows numbers in the user's locale.
    return QLocale().toDouble(ShownText(form, id));
}

// Runs the script on the modal dialog the next command opens; a dialog left
// open is closed, so that a failing step cannot hang the test.
void OnNextModal(std::function<void(QWidget*)> script)
{
    QTimer::singleShot(0, [script = std::move(script)] {
        script(QApplication::activeModalWidget());
        if (QWidget* still = QApplication::activeModalWidget())
            still->close();
    });
}

// What the stored field of the measurement holds.
struct StoredField {
    long id = 0;
    int type = -1;
    int cells = -1;
    double concentration = -1;
    double immotile = -1, fastLinear = -1;
    double vcl = -1, vsl = -1, vap = -1, alh = -1;
    QString trackFile;
};

// The moving discs of the standard video are class a, the still ones
// immotile; each track counts by the share of the run it was followed in.
struct FieldTruth {
    int cells = 0;
    double immotile = 0, fastLinear = 0;
    double vcl = 0, vsl = 0, vap = 0, alh = 0;
};

FieldTruth TruthOfField(const sDiscVideo& video)
{
    FieldTruth t;
    t.cells = int(video.discs.size());
    for (const sDiscPath& disc : video.discs) {
        const sDiscTruth truth = video.Truth(disc);
        (disc.IsStill() ? t.immotile : t.fastLinear) += 100.0 / t.cells;
        t.vcl += truth.vcl / t.cells;
        t.vsl += truth.vsl / t.cells;
        t.vap += truth.vap / t.cells;
        t.alh += truth.alh / t.cells;
    }
    return t;
}

// The text pdftotext reads from the file, laid out as printed, with the
// font's "fi" and "fl" ligatures spelt out as two letters.
QString PdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput())
        .replace(QChar(0xFB01), QStringLiteral("fi"))
        .replace(QChar(0xFB02), QStringLiteral("fl"));
}

// The numbers of the report line that begins with the label.
// The speeds along the form's VAP histogram axis, as the form shows them.
QStringList HistogramAxis(CDBResults& results)
{
    QStringList numbers;
    _DZRHist* wrapper = results.GetHistogram();
    auto* hist = wrapper ? qobject_cast<CZRHistCtrl*>(wrapper->GetControl()) : nullptr;
    if (!hist)
        return numbers;
    testsupport::TextRecordingDevice device(hist->width(), hist->height());
    QPainter painter(&device);
    CDC dc(&painter);
    const CRect at(0, 0, hist->width(), hist->height());
    hist->Draw(&dc, &at, 0);
    painter.end();
    for (const auto& label : testsupport::LowestRowOfNumbers(device.Texts()))
        numbers << label.text;
    return numbers;
}

QStringList ReportLineNumbers(const QString& text, const QString& label)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.startsWith(label))
            continue;
        QStringList numbers;
        const QString rest = trimmed.mid(label.size());
        for (const QRegularExpressionMatch& m : QRegularExpression(QStringLiteral("[-0-9.,]+")).globalMatch(rest))
            numbers << m.captured();
        return numbers;
    }
    return {};
}

enum class Database { SQLite, PostgreSQL };

const char* Name(Database db)
{
    return db == Database::PostgreSQL ? "PostgreSQL" : "SQLite";
}

class OperatorRoadDatabase : public ProgramRoadFixture, public testing::WithParamInterface<Database> {
protected:
    void SetUp() override
    {
        ProgramRoadFixture::SetUp();
        if (HasFatalFailure())
            return;
        // unixODBC keeps the driver it found for "VEDI" for about 20 s in a
        // cache that a program cannot clear: the second database of one
        // process would connect to the first one's. The second variant runs
        // in a process of its own (its own CTest entry).
        static std::optional<Database> s_first;
        if (s_first && *s_first != GetParam())
            GTEST_SKIP() << "this database variant runs in a process of its own (CTest test_shell_road_"
                         << Name(GetParam()) << "): unixODBC keeps the other variant's data source cached";
        // A private ODBC configuration: the program registers its SQLite
        // file there, or finds the server's source there.
        m_odbc = std::make_unique<CPrivateOdbcConfig>(m_dir.path());
        if (GetParam() == Database::PostgreSQL) {
            QString whyNot;
            m_cluster = StartPgCluster(whyNot);
            if (!m_cluster)
                GTEST_SKIP() << whyNot.toStdString();
            ASSERT_TRUE(m_odbc->Write(m_cluster->OdbcIni()));
        }
        s_first = GetParam();
    }
    void TearDown() override
    {
        ProgramRoadFixture::TearDown();
        m_cluster.reset();
        m_odbc.reset();
        qunsetenv("ODBCINI");
    }

    // Closes the program as the user does and starts it again on the same
    // data folder and database.
    void RestartProgram()
    {
        StopProgram();
        StartProgram();
    }

    // Chooses the command from the menu or toolbar, as the user does.
    void Choose(UINT id)
    {
        Main()->UpdateCommandUI();
        QAction* action = Main()->CommandAction(id);
        ASSERT_TRUE(action->isEnabled()) << "command " << id;
        action->trigger();
    }

    // File > Open Database: the database window with its forms, in a main
    // window of a workstation's screen (the window fills the main window's
    // client area, its video pane beside the forms).
    CDBTotalVw* OpenDatabaseWindow()
    {
        Main()->resize(1400, 900);
        Choose(ID_OPEN_DATABASE);
        auto* db = dynamic_cast<CDBDocADO*>(m_program->GetDatabaseDocument());
        EXPECT_NE(db, nullptr) << MessageBoxRecorder::Instance().LastText().toStdString();
        if (!db)
            return nullptr;
        EXPECT_EQ(db->GetConnection()->Dialect(),
                  GetParam() == Database::PostgreSQL ? SqlDialect::PostgreSQL : SqlDialect::SQLite);
        auto* total = dynamic_cast<CDBTotalVw*>(db->GetTotalView());
        EXPECT_NE(total, nullptr);
        return total;
    }

    CDBDocADO* Db() const { return dynamic_cast<CDBDocADO*>(m_program->GetDatabaseDocument()); }

    // File > Open Database, then a new patient typed into the patient form
    // and accepted (the sample's basic parameters left as they are).
    CDBTotalVw* OpenDatabaseWindowWithNewPatient(const QString& shot)
    {
        CDBTotalVw* total = OpenDatabaseWindow();
        if (!total)
            return nullptr;
        Choose(ID_PATIENT_DATA);
        CDBForm* form = total->m_pPatientForm;
        EXPECT_TRUE(form->isVisible());
        Choose(ID_ADD_RECORD);
        EXPECT_TRUE(form->m_bNewPatient);
        TypeInto(form, 2101, QLatin1String(kSurname));
        TypeInto(form, 2102, QLatin1String(kFirstName));
        ShootDatabaseStep(total, shot);
        // Accept stores the patient and asks for the sample's basic
        // parameters; the operator leaves them as they are.
        bool asked = false;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QDialog*>(modal);
            asked = dialog != nullptr;
            if (dialog)
                dialog->accept();
        });
        ClickButton(form, 2252);
        EXPECT_TRUE(asked) << "no basic parameters dialog";
        EXPECT_FALSE(form->m_bEditing || form->m_bNewPatient) << MessageBoxRecorder::Instance().LastText().toStdString();
        EXPECT_EQ(FindControlAs<QComboBox>(form, 2094)->currentText(),
                  QStringLiteral("%1, %2").arg(QLatin1String(kSurname), QLatin1String(kFirstName)));
        EXPECT_EQ(Db()->GetPatientName(), QLatin1String(kSurname));
        return total;
    }

    // The results form with the processed sample chosen.
    CDBResults* ChooseProcessedSample(CDBTotalVw* total)
    {
        Choose(ID_SPERMIOGRAM_DATA);
        auto* results = dynamic_cast<CDBResults*>(total->GetResultsForm());
        EXPECT_NE(results, nullptr);
        if (!results)
            return nullptr;
        EXPECT_TRUE(results->isVisible());
        Choose(ID_PROCESSED_SAMPLE);
        EXPECT_EQ(results->GetSampleType(), 1);
        EXPECT_TRUE(ShownText(results, 2134).contains(QLatin1String(kSurname)));
        EXPECT_EQ(ShownText(results, 2121), QStringLiteral("0/0"));
        return results;
    }

    // The video file as the source, System > Options with the window mode,
    // Video > Init Video: the video plays in the database window's pane.
    void PlayInVideoPane(CDBTotalVw* total, CDBResults* results, const sDiscVideo& video, const QString& videoFile)
    {
        FGBoard* grabber = GetFG();
        ASSERT_NE(grabber, nullptr);
        grabber->SetVideoSource(FG_SOURCE_VIDEO_FILE);
        grabber->SetParameterString(FGPARAM_INPUT_VIDEO_FILE, videoFile);
        // System > Options, Window Mode: Init Video serves the database
        // window, not only a tracking form.
        bool options = false;
        OnNextModal([&](QWidget* modal) {
            auto* dialog = dynamic_cast<CSystemDlg*>(modal);
            options = dialog != nullptr;
            if (!dialog)
                return;
            if (auto* mode = FindControlAs<QCheckBox>(dialog, CSystemDlg::IDC_WINDOW_MODE); mode && !mode->isChecked())
                QTest::mouseClick(mode, Qt::LeftButton, {}, QPoint(4, mode->height() / 2));
            if (auto* ok = FindControlAs<QAbstractButton>(dialog, IDOK))
                ok->click();
        });
        Choose(ID_SYSTEM_OPTIONS);
        ASSERT_TRUE(options) << "no system options dialog";
        EXPECT_EQ(m_program->m_nWindowMode, 1);
        Choose(ID_INIT_VIDEO);
        ASSERT_TRUE(grabber->IsInit());
        ASSERT_TRUE(grabber->IsPlayback());
        ASSERT_NE(total->GetVideoView(), nullptr);
        EXPECT_EQ(grabber->GetParameter(FGPARAM_FRAME_COUNT), video.frames);
        // The pane stands beside the forms, inside the window.
        QWidget* pane = total->GetVideoView();
        EXPECT_TRUE(pane->isVisible());
        EXPECT_GE(pane->geometry().left(), results->width());
        // The window fills the main window's area (the offscreen screen is
        // 800 pixels wide): the pane takes the room the forms leave.
        EXPECT_GE(pane->width(), std::min(video.width / 2, total->width() - results->width() - 20))
            << "the video pane is cut off: window " << total->width() << ", forms " << results->width();
        EXPECT_LE(pane->geometry().right(), total->width());
    }

    // Print report, then Save as PDF in the "Report" window; seen, when
    // given, looks at the window first. False when no report window opened.
    bool SaveReportAsPdf(const QString& pdf, const std::function<void(QWidget*)>& seen = {})
    {
        QFile::remove(pdf);
        bool shown = false;
        OnNextModal([&](QWidget* modal) {
            auto* dlg = dynamic_cast<CReportDlg*>(modal);
            if (!dlg)
                return;
            shown = true;
            if (seen)
                seen(dlg);
            CommonDialogRecorder::Instance().QueueFile(pdf);
            if (auto* save = FindControlAs<QAbstractButton>(dlg, CReportDlg::kSave))
                save->click();
        });
        Choose(ID_PRINT_REPORT);
        return shown;
    }

    // The video written as name.avi, a new patient, the processed sample
    // and the video playing in the window's pane: the results form, or null.
    CDBResults* PlayForANewPatient(const sDiscVideo& video, const QString& name, CDBTotalVw** window = nullptr)
    {
        const QString videoFile = m_dir.filePath(name + QStringLiteral(".avi"));
        EXPECT_TRUE(video.Write(videoFile));
        CDBTotalVw* total = OpenDatabaseWindowWithNewPatient(name + QStringLiteral("-1-new-patient"));
        CDBResults* results = total ? ChooseProcessedSample(total) : nullptr;
        if (!results)
            return nullptr;
        PlayInVideoPane(total, results, video, videoFile);
        if (window)
            *window = total;
        return HasFailure() ? nullptr : results;
    }

    StoredField ReadStoredField()
    {
        StoredField f;
        QSqlQuery q = Db()->GetConnection()->Query(
            QStringLiteral("SELECT ResultID, Typ, AnzahlSpuren, Immotil, SchnellLinearProg, VCL, VSL, VAP, ALH, "
                           "SpurDateiname, Konzentration FROM RESULTS"));
        if (!q.next())
            return f;
        f.id = long(q.value(0).toLongLong());
        f.type = q.value(1).toInt();
        f.cells = q.value(2).toInt();
        f.immotile = q.value(3).toDouble();
        f.fastLinear = q.value(4).toDouble();
        f.vcl = q.value(5).toDouble();
        f.vsl = q.value(6).toDouble();
        f.vap = q.value(7).toDouble();
        f.alh = q.value(8).toDouble();
        f.trackFile = q.value(9).toString();
        f.concentration = q.value(10).toDouble();
        EXPECT_FALSE(q.next()) << "more than one field stored";
        return f;
    }

    // The stored fields in their order: the WHO shares d, a and the rest.
    struct StoredShares {
        long id = 0;
        int cells = 0;
        double immotile = 0, fastLinear = 0, sum = 0;
    };
    std::vector<StoredShares> ReadStoredShares()
    {
        std::vector<StoredShares> rows;
        QSqlQuery q = Db()->GetConnection()->Query(
            QStringLiteral("SELECT ResultID, AnzahlSpuren, Immotil, SchnellLinearProg, LokalMotil, Kreislaeufer, "
                           "Traege FROM RESULTS ORDER BY ResultID"));
        while (q.next()) {
            StoredShares r;
            r.id = long(q.value(0).toLongLong());
            r.cells = q.value(1).toInt();
            r.immotile = q.value(2).toDouble();
            r.fastLinear = q.value(3).toDouble();
            for (int c = 2; c <= 6; ++c)
                r.sum += q.value(c).toDouble();
            rows.push_back(r);
        }
        return rows;
    }

    std::unique_ptr<CPrivateOdbcConfig> m_odbc;
    std::unique_ptr<PgCluster> m_cluster;
};

TEST_P(OperatorRoadDatabase, TheFieldIsMeasuredStoredShownAgainAfterARestartAndReported)
{
    const sDiscVideo video = sDiscVideo::Standard();
    const FieldTruth truth = TruthOfField(video);
    const QString videoFile = m_dir.filePath(QStringLiteral("operator-road-db.avi"));
    const QString variant = GetParam() == Database::PostgreSQL ? QStringLiteral("pg") : QStringLiteral("sqlite");
    ASSERT_TRUE(video.Write(videoFile));

    CDBTotalVw* total = nullptr;
    {
        SCOPED_TRACE("step 1: open the database and add a patient in the patient form");
        total = OpenDatabaseWindowWithNewPatient(variant + QStringLiteral("-1-new-patient"));
        ASSERT_NE(total, nullptr);
    }
    CDBResults* results = nullptr;
    {
        SCOPED_TRACE("step 1: choose the processed sample on the results form");
        results = ChooseProcessedSample(total);
        ASSERT_NE(results, nullptr);
    }
    {
        SCOPED_TRACE("step 2: play the disc video in the database window's video pane");
        PlayInVideoPane(total, results, video, videoFile);
        ASSERT_FALSE(HasFatalFailure());
        ShootDatabaseStep(total, variant + QStringLiteral("-2-video"));
    }
    {
        SCOPED_TRACE("step 2: Measure > Count on the video pane's frame (one table row per disc)");
        CMDIChildWnd* active = CountTheShownFrame(video);
        ASSERT_NE(active, nullptr);
        ASSERT_FALSE(HasFatalFailure());
        ShootDatabaseStep(active, variant + QStringLiteral("-2-count-table"));
    }
    StoredField stored;
    {
        SCOPED_TRACE("steps 3-4: Start measurement counts, tracks and stores the field, held against the truth");
        MessageBoxRecorder::Instance().Clear();
        Choose(ID_SAMPLE_START);
        stored = ReadStoredField();
        ASSERT_GT(stored.id, 0) << "no field stored; last message: "
                                << MessageBoxRecorder::Instance().LastText().toStdString();
        EXPECT_EQ(stored.type, 1);
        EXPECT_EQ(stored.trackFile, QStringLiteral("%1.fow").arg(stored.id));
        EXPECT_TRUE(QFile::exists(m_program->GetTrackFolder() + stored.trackFile))
            << (m_program->GetTrackFolder() + stored.trackFile).toStdString();
        COrvanDoc* tracks = dynamic_cast<COrvanDoc*>(results->GetTrackingDocument());
        ASSERT_NE(tracks, nullptr);
        EXPECT_EQ(tracks->GetObjectCount(), truth.cells) << "one track per disc";
        ExpectTracksKeepThePathInvariants(*tracks, video, true);
        const std::vector<StoredShares> shares = ReadStoredShares();
        ASSERT_EQ(shares.size(), 1u);
        EXPECT_NEAR(shares.front().sum, 100.0, 0.05) << "the WHO shares of the field";

        // One cell per disc, split by class as the discs were drawn: every
        // track is followed through nearly the whole run, so its share of
        // the counted cells is within a few percent of one disc's.
        EXPECT_EQ(stored.cells, truth.cells);
        EXPECT_NEAR(stored.immotile, truth.immotile, 4.0) << "immotile share";
        EXPECT_NEAR(stored.fastLinear, truth.fastLinear, 4.0) << "class a share";
        // The means over all tracks: each track's speeds lie up to 1/(n-2)
        // above the drawn speed (the run's time base; see the road test of
        // the tracking run) and a still disc may jitter by a pixel, so the
        // means keep 6 % and 1 unit; the means are stored cut to 2 decimals.
        const double timeBase = 1.0 / (video.frames - 2) + 0.01;
        EXPECT_NEAR(stored.vcl, truth.vcl, truth.vcl * timeBase + 1.0) << "VCL";
        EXPECT_NEAR(stored.vsl, truth.vsl, truth.vsl * timeBase + 1.0) << "VSL";
        // The zig-zag's smoothed average path keeps a rest of its swing.
        EXPECT_NEAR(stored.vap, truth.vap, truth.vap * 0.10 + 1.0) << "VAP";
        EXPECT_NEAR(stored.alh, truth.alh, 0.5) << "ALH";

        // What the form shows is the stored field.
        EXPECT_EQ(ShownText(results, 2121), QStringLiteral("1/1"));
        EXPECT_EQ(ShownText(results, 2124), QString::number(truth.cells));
        EXPECT_GT(stored.concentration, 0.0);
        // Two decimals, as the report and the overview print it.
        EXPECT_EQ(ShownText(results, 2123), QLocale().toString(stored.concentration, 'f', 2)) << "concentration";
        // The long number shows its beginning, not its last digits.
        EXPECT_EQ(FindControlAs<QLineEdit>(results, 2123)->cursorPosition(), 0);
        ShootDatabaseStep(total, variant + QStringLiteral("-3-measured"));

        // The VAP histogram of the field: its speed labels stand apart, as
        // the window shows it and on a printed page.
        _DZRHist* vap = results->GetHistogram();
        ASSERT_NE(vap, nullptr);
        auto* hist = qobject_cast<CZRHistCtrl*>(vap->GetControl());
        ASSERT_NE(hist, nullptr);
        for (int dpi : {96, 600}) {
            const int scale = dpi / 96;
            testsupport::TextRecordingDevice device(hist->width() * scale, hist->height() * scale, dpi);
            QPainter painter(&device);
            CDC dc(&painter);
            const CRect at(0, 0, hist->width() * scale, hist->height() * scale);
            hist->Draw(&dc, &at, 0);
            painter.end();
            const auto labels = testsupport::LowestRowOfNumbers(device.Texts());
            EXPECT_GE(labels.size(), 2u) << "at " << dpi << " dpi";
            for (std::size_t i = 1; i < labels.size(); ++i)
                EXPECT_LT(labels[i - 1].rect.right(), labels[i].rect.left())
                    << '"' << labels[i - 1].text.toStdString() << "\" runs into \"" << labels[i].text.toStdString()
                    << "\" at " << dpi << " dpi";
        }
        ShootDatabaseStep(hist, variant + QStringLiteral("-vap-histogram"));
        // The main window with both toolbars: the database bar shows with
        // the database window.
        ShootDatabaseStep(Main(), variant + QStringLiteral("-main-window"));
    }
    {
        SCOPED_TRACE("step 5: close the program, start it again, the field is shown from the database");
        RestartProgram();
        ASSERT_FALSE(HasFatalFailure());
        total = OpenDatabaseWindow();
        ASSERT_NE(total, nullptr);
        Choose(ID_SPERMIOGRAM_DATA);
        results = dynamic_cast<CDBResults*>(total->GetResultsForm());
        ASSERT_NE(results, nullptr);
        // The processed sample is still the chosen one.
        Main()->UpdateCommandUI();
        EXPECT_TRUE(Main()->CommandAction(ID_PROCESSED_SAMPLE)->isChecked());
        EXPECT_EQ(results->GetSampleType(), 1);
        EXPECT_TRUE(ShownText(results, 2134).contains(QLatin1String(kSurname)));
        EXPECT_EQ(ShownText(results, 2121), QStringLiteral("1/1"));
        EXPECT_EQ(ShownText(results, 2124), QString::number(truth.cells));
        EXPECT_NEAR(ShownNumber(results, 2127), stored.immotile, 0.01) << "WHO d";
        EXPECT_NEAR(ShownNumber(results, 2132), stored.fastLinear, 0.01) << "WHO a";
        EXPECT_NEAR(ShownNumber(results, 2308), stored.vcl, 0.01) << "VCL";
        EXPECT_NEAR(ShownNumber(results, 2312), stored.vap, 0.01) << "VAP";
        // The field's tracks are read again from its track file.
        COrvanDoc* tracks = dynamic_cast<COrvanDoc*>(results->GetTrackingDocument());
        ASSERT_NE(tracks, nullptr);
        EXPECT_EQ(tracks->GetObjectCount(), truth.cells);
        ShootDatabaseStep(total, variant + QStringLiteral("-4-after-restart"));
    }
    {
        SCOPED_TRACE("step 6: print the sample's report into a PDF file");
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            FAIL() << "pdftotext is missing: install the package poppler-utils";
        const QString pdf = qEnvironmentVariable("TORVEX_TEST_OUTPUT", m_dir.path()) +
                            QStringLiteral("/operator-road-db-%1-report.pdf").arg(variant);
        const QStringList axisBefore = HistogramAxis(*results);
        ASSERT_GE(axisBefore.size(), 2) << "no speeds along the histogram";
        const bool shown =
            SaveReportAsPdf(pdf, [&](QWidget* dlg) { ShootDatabaseStep(dlg, variant + QStringLiteral("-5-report")); });
        ASSERT_TRUE(shown) << "no report window; last message: "
                           << MessageBoxRecorder::Instance().LastText().toStdString();
        EXPECT_EQ(HistogramAxis(*results), axisBefore) << "the report changed the form's histogram";
        ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        const QString text = PdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("%1, %2").arg(QLatin1String(kSurname), QLatin1String(kFirstName))))
            << text.toStdString();
        // Native, processed, survival test: the field is the processed one.
        EXPECT_EQ(ReportLineNumbers(text, QStringLiteral("Fields")).value(1), QStringLiteral("1")) << text.toStdString();
        EXPECT_EQ(ReportLineNumbers(text, QStringLiteral("Counted cells")).value(1), QString::number(truth.cells))
            << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, OperatorRoadDatabase, testing::Values(Database::SQLite, Database::PostgreSQL),
                         [](const testing::TestParamInfo<Database>& info) { return std::string(Name(info.param)); });

} // namespace

namespace {

// The threshold an operator leaves set before Go, through Options >
// Thresholds (none: a fresh data folder's default).
struct ThresholdBeforeGo {
    const char* name;
    UINT mode; // the mode's button, 0: leave the dialog alone
    int lower;
    int upper;          // -1: left as it is
    int automatic = -1; // the automatic threshold (Expert) on 1, off 0, -1: left as it is
};

// Expert in the shown threshold window: the automatic threshold switched
// on or off, OK.
void SetAutomaticThreshold(bool on)
{
    auto* thresholds = ShownTopLevel<CThresDlg>();
    ASSERT_NE(thresholds, nullptr) << "no threshold window";
    bool answered = false;
    OnNextModal([&](QWidget* modal) {
        auto* expert = dynamic_cast<CThresExtDlg*>(modal);
        if (!expert)
            return;
        auto* box = FindControlAs<QCheckBox>(expert, CThresExtDlg::IDC_AUTO_THRESHOLD);
        if (!box)
            return;
        if (box->isChecked() != on)
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        answered = box->isChecked() == on;
        if (auto* ok = FindControlAs<QAbstractButton>(expert, IDOK))
            ok->click();
    });
    QTest::mouseClick(FindControlAs<QAbstractButton>(thresholds, CThresDlg::IDC_EXPERT), Qt::LeftButton);
    ASSERT_TRUE(answered) << "no expert settings with the automatic threshold";
}

} // namespace

// Whatever threshold the operator tried before (on an image, through
// Options > Thresholds), Go either measures the field with the band the
// automatic threshold finds in the frame, and the field's shares are those
// of the video, or, where that band finds or follows no cell, stores
// nothing (no row, no track file) and names the threshold it worked with
// and where to change it. The operator's band is as it was. A Go at the end
// of the video stores nothing and says what to do.
TEST_P(OperatorRoadDatabase, EveryThresholdBeforeGoGivesTheVideosSharesAndKeepsTheBand)
{
    const sDiscVideo video = sDiscVideo::Standard();
    const FieldTruth truth = TruthOfField(video);
    // The image windows' tool windows, as the program's start installs them.
    CImageToolFactory tools(m_bv);
    tools.m_pAutoThreshold = &m_program->m_bAutoThreshold;
    SetImageToolWindows(&tools);
    struct Uninstall {
        ~Uninstall() { SetImageToolWindows(nullptr); }
    } uninstall;
    ASSERT_EQ(m_program->m_bAutoThreshold, 1) << "the automatic threshold is on in a fresh data folder";

    CDBTotalVw* total = nullptr;
    CDBResults* results = PlayForANewPatient(video, QStringLiteral("threshold"), &total);
    ASSERT_NE(results, nullptr);

    const ThresholdBeforeGo table[] = {
        {"fresh default", 0, 0, -1},
        {"Dark 250", CThresDlg::IDC_DARK, 250, 255},
        {"Dark 20", CThresDlg::IDC_DARK, 20, -1},
        {"Middle 12..244", CThresDlg::IDC_MIDDLE, 12, 244},
        {"Bright 80..98", CThresDlg::IDC_BRIGHT, 80, 98},
        {"Bright 80..240", CThresDlg::IDC_BRIGHT, 80, 240},
        {"Middle 80..240", CThresDlg::IDC_MIDDLE, 80, 240},
        {"Dark 80..240", CThresDlg::IDC_DARK, 80, 240},
        // The automatic threshold finds no limit in Dark/Bright: the band
        // is taken as set, whatever Go came before.
        {"Dark/Bright 60..255", CThresDlg::IDC_DARK_BRIGHT, 60, 255},
        {"Dark/Bright 80..240", CThresDlg::IDC_DARK_BRIGHT, 80, 240},
        // The band as the operator left it on an image, taken as it stands.
        {"Dark 80, automatic off", CThresDlg::IDC_DARK, 80, -1, 0},
        {"Bright 80..98, automatic off", CThresDlg::IDC_BRIGHT, 80, 98},
        {"Bright 80..240, automatic off", CThresDlg::IDC_BRIGHT, 80, 240},
        {"Middle 80..240, automatic off", CThresDlg::IDC_MIDDLE, 80, 240},
        {"Dark/Bright 60..255, automatic off", CThresDlg::IDC_DARK_BRIGHT, 60, 255},
        {"Dark/Bright 80..240, automatic off", CThresDlg::IDC_DARK_BRIGHT, 80, 240},
    };
    const char* const modeNames[] = {"Dark", "Bright", "Middle", "Dark/Bright"};
    const CSegThres& band = m_bv.Settings().m_SegThres;
    // The track files of the stored fields, and nothing else, in the folder.
    const auto trackFiles = [this] {
        QStringList files = QDir(m_program->GetTrackFolder()).entryList({QStringLiteral("*.fow")}, QDir::Files);
        files.sort();
        return files;
    };
    const auto storedTrackFiles = [this] {
        QStringList files;
        QSqlQuery q = Db()->GetConnection()->Query(QStringLiteral("SELECT SpurDateiname FROM RESULTS"));
        while (q.next())
            files << q.value(0).toString();
        files.sort();
        return files;
    };
    std::size_t fields = 0;
    int measured = 0;
    int nothingStored = 0;
    for (const ThresholdBeforeGo& state : table) {
        SCOPED_TRACE(state.name);
        if (state.mode != 0) {
            // Options > Thresholds: the mode, the limits on the bars, OK.
            Choose(ID_THRESHOLDS);
            if (state.automatic >= 0) {
                SetAutomaticThreshold(state.automatic == 1);
                ASSERT_FALSE(HasFatalFailure());
            }
            AnswerThresholdWindow(state.mode, state.lower, state.upper);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(GetGValue(band.m_crLower), state.lower) << "the band was not taken";
        }
        const CSegThres before = band;
        // With the automatic threshold on, two Gos in a row on the same
        // band: the second measures as the first, the band the first worked
        // with is not the second's. (Off, nothing but the operator sets it.)
        const int gos = m_program->m_bAutoThreshold == 1 ? 2 : 1;
        bool firstStored = false;
        for (int go = 1; go <= gos; ++go) {
            SCOPED_TRACE(testing::Message() << "Go " << go);
            // The threshold window showed a new frame: back to the first one in
            // the Player, then Go.
            ASSERT_TRUE(RewindInThePlayer()) << "no Player";
            ASSERT_EQ(GetFG()->GetParameter(FGPARAM_FRAME_POSITION), 0);
            MessageBoxRecorder::Instance().Clear();
            const QString shownD = ShownText(results, 2127);
            const QString shownA = ShownText(results, 2132);
            Choose(ID_SAMPLE_START);

            const std::vector<StoredShares> stored = ReadStoredShares();
            const QString said = MessageBoxRecorder::Instance().LastText();
            if (go == 1)
                firstStored = stored.size() == fields + 1;
            else
                EXPECT_EQ(stored.size() == fields + 1, firstStored) << "the second Go did not do as the first";
            if (stored.size() == fields + 1) {
                ++fields;
                ++measured;
                const StoredShares& field = stored.back();
                EXPECT_EQ(field.cells, truth.cells);
                EXPECT_NEAR(field.immotile, truth.immotile, 4.0) << "WHO d";
                EXPECT_NEAR(field.fastLinear, truth.fastLinear, 4.0) << "WHO a";
                EXPECT_NEAR(field.sum, 100.0, 0.05) << "the WHO shares of the field";
                COrvanDoc* tracks = dynamic_cast<COrvanDoc*>(results->GetTrackingDocument());
                ASSERT_NE(tracks, nullptr);
                ExpectTracksKeepThePathInvariants(*tracks, video, true);
            } else {
                ASSERT_EQ(stored.size(), fields) << said.toStdString();
                ++nothingStored;
                // Nothing stored: the user is told which threshold found or
                // followed nothing, and where to change it.
                ASSERT_LT(band.m_wMode, 4);
                EXPECT_TRUE(said.contains(QLatin1String(modeNames[band.m_wMode]))) << said.toStdString();
                EXPECT_TRUE(said.contains(QRegularExpression(QStringLiteral("\\b\\d+\\.\\.\\d+\\b"))))
                    << "no band in: " << said.toStdString();
                EXPECT_TRUE(said.contains(QStringLiteral("Options > Thresholds"))) << said.toStdString();
                // The totals as they were.
                EXPECT_EQ(ShownText(results, 2127), shownD);
                EXPECT_EQ(ShownText(results, 2132), shownA);
            }
            EXPECT_EQ(trackFiles(), storedTrackFiles()) << "a track file without its field, or a field without its file";
            // The operator's band is as the operator left it.
            EXPECT_EQ(band.m_wMode, before.m_wMode);
            EXPECT_EQ(band.m_crLower, before.m_crLower) << std::hex << band.m_crLower;
            EXPECT_EQ(band.m_crUpper, before.m_crUpper) << std::hex << band.m_crUpper;
        }
    }
    // The default road and the dark bands measure the field; a bright band
    // taken as it stands finds no cell.
    EXPECT_GE(measured, 3);
    EXPECT_GE(nothingStored, 1);
    EXPECT_EQ(m_program->m_bAutoThreshold, 0) << "the automatic threshold was not switched off";
    ShootDatabaseStep(total, QStringLiteral("threshold-2-fields"));

    // Go again at the end of the video: nothing to follow, nothing stored,
    // the totals as they were, and the operator is told to rewind.
    const QString shownD = ShownText(results, 2127);
    const QString shownA = ShownText(results, 2132);
    MessageBoxRecorder::Instance().Clear();
    Choose(ID_SAMPLE_START);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("Player")))
        << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(ReadStoredShares().size(), fields) << "a field was stored for a video at its end";
    EXPECT_EQ(ShownText(results, 2127), shownD);
    EXPECT_EQ(ShownText(results, 2132), shownA);
    ShootDatabaseStep(total, QStringLiteral("threshold-3-at-the-end"));
}

// The video source keeps its frame locked past the count's wait (as a
// grabber busy writing the next frame does): Go says that the frame could
// not be read, stores nothing (no row, no track file, the totals as they
// were) and does not send the operator to the threshold.
TEST_P(OperatorRoadDatabase, GoWhileTheVideoSourceKeepsItsFrameStoresNothingAndSaysSo)
{
    const sDiscVideo video = sDiscVideo::Standard();
    CDBTotalVw* total = nullptr;
    CDBResults* results = PlayForANewPatient(video, QStringLiteral("busy"), &total);
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(RewindInThePlayer()) << "no Player";
    const std::size_t fields = ReadStoredShares().size();
    const QString shownD = ShownText(results, 2127);
    const QString shownA = ShownText(results, 2132);
    const QStringList filesBefore = QDir(m_program->GetTrackFolder()).entryList({QStringLiteral("*.fow")}, QDir::Files);

    // Another thread holds the grabber's image lock until Go has returned.
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    std::thread holder([&] {
        if (!GetFG()->LockImage(5000))
            return;
        held = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        GetFG()->UnlockImage();
    });
    const auto join = qScopeGuard([&] {
        release = true;
        holder.join();
    });
    for (int i = 0; i < 500 && !held; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(held) << "the image lock could not be taken";
    MessageBoxRecorder::Instance().Clear();
    Choose(ID_SAMPLE_START);
    release = true;

    const QString said = MessageBoxRecorder::Instance().LastText();
    EXPECT_TRUE(said.contains(QStringLiteral("The frame could not be read"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("No field is stored"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("threshold"), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_EQ(ReadStoredShares().size(), fields) << "a field was stored for a frame that was not read";
    EXPECT_EQ(QDir(m_program->GetTrackFolder()).entryList({QStringLiteral("*.fow")}, QDir::Files), filesBefore);
    EXPECT_EQ(ShownText(results, 2127), shownD);
    EXPECT_EQ(ShownText(results, 2132), shownA);
    ShootDatabaseStep(total, QStringLiteral("busy-source"));
}

namespace {

// The mean difference of two pictures' grey values (the size of the first;
// 255 where the second is missing or of another size).
double MeanGreyDifference(const QString& a, const QString& b)
{
    const QImage first = QImage(a).convertToFormat(QImage::Format_Grayscale8);
    const QImage second = QImage(b).convertToFormat(QImage::Format_Grayscale8);
    if (first.isNull() || first.size() != second.size())
        return 255.0;
    double sum = 0;
    for (int y = 0; y < first.height(); ++y) {
        const uchar* p = first.constScanLine(y);
        const uchar* q = second.constScanLine(y);
        for (int x = 0; x < first.width(); ++x)
            sum += std::abs(int(p[x]) - int(q[x]));
    }
    return sum / (double(first.width()) * first.height());
}

} // namespace

// Three fields of the processed sample, the second one shown, then the
// report saved as a PDF file: the form stays on the second field, the
// page's "Measured" time and track picture are that field's, and the
// sample's values on the page agree with each other and with the video
// (three fields of five discs: three moving, class a, two still, class d).
TEST_P(OperatorRoadDatabase, TheReportAfterSeveralFieldsKeepsTheFormOnItsFieldAndItsValuesAgree)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL() << "pdftotext is missing: install the package poppler-utils";
    const sDiscVideo video = sDiscVideo::Standard();
    const FieldTruth truth = TruthOfField(video);
    CDBResults* results = PlayForANewPatient(video, QStringLiteral("report"));
    ASSERT_NE(results, nullptr);

    // The second field starts later in the video than the others: its
    // tracks lie elsewhere.
    const int startFrames[] = {0, 15, 0};
    for (int start : startFrames) {
        ASSERT_TRUE(RewindInThePlayer()) << "no Player";
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* player = qobject_cast<CVideoFileDlg*>(window); player && player->isVisible())
                for (int k = 0; k < start; ++k)
                    Click(player, CVideoFileDlg::IDC_NEXT);
        ASSERT_EQ(GetFG()->GetParameter(FGPARAM_FRAME_POSITION), start);
        MessageBoxRecorder::Instance().Clear();
        Choose(ID_SAMPLE_START);
    }
    ASSERT_EQ(ReadStoredShares().size(), 3u) << MessageBoxRecorder::Instance().LastText().toStdString();
    ASSERT_EQ(ShownText(results, 2121), QStringLiteral("3/3"));

    // The tracks of the first and the second field as the form draws them.
    const QString out = qEnvironmentVariable("TORVEX_TEST_OUTPUT", m_dir.path());
    QDir().mkpath(out);
    const QString firstTracks = out + QStringLiteral("/report-road-field-1-tracks.jpg");
    const QString secondTracks = out + QStringLiteral("/report-road-field-2-tracks.jpg");
    Choose(ID_RECORD_FIRST);
    ASSERT_EQ(ShownText(results, 2121), QStringLiteral("1/3"));
    ASSERT_TRUE(SaveTrackImage(firstTracks, *results, 492, 378));
    Choose(ID_RECORD_NEXT);
    ASSERT_EQ(ShownText(results, 2121), QStringLiteral("2/3"));
    ASSERT_TRUE(SaveTrackImage(secondTracks, *results, 492, 378));
    ASSERT_GT(MeanGreyDifference(firstTracks, secondTracks), 0.1) << "the two fields' tracks look alike";
    const QString date = results->GetDateText();
    const QString time = results->GetTimeText();
    auto* tracks = dynamic_cast<COrvanDoc*>(results->GetTrackingDocument());
    ASSERT_NE(tracks, nullptr);
    const QString secondFile = tracks->GetPathName();

    const QStringList axisBefore = HistogramAxis(*results);
    ASSERT_GE(axisBefore.size(), 2) << "no speeds along the histogram";

    const QString pdf = out + QStringLiteral("/report-road-%1.pdf").arg(QLatin1String(Name(GetParam())));
    ASSERT_TRUE(SaveReportAsPdf(pdf)) << "no report window; last message: " << MessageBoxRecorder::Instance().LastText().toStdString();
    ASSERT_TRUE(QFile::exists(pdf)) << pdf.toStdString();

    // The form's histogram is the one it showed before the report.
    EXPECT_EQ(HistogramAxis(*results), axisBefore) << "the report changed the form's histogram";
    // The form is where it was.
    EXPECT_EQ(ShownText(results, 2121), QStringLiteral("2/3")) << "printing moved the form";
    EXPECT_EQ(tracks->GetPathName(), secondFile) << "printing loaded another field's tracks";
    // The page's track picture is the shown field's.
    const QString picture = QFileInfo(results->GetReportTemplate(0)).absolutePath() + QStringLiteral("/tracks.jpg");
    ASSERT_TRUE(QFile::exists(picture)) << picture.toStdString();
    EXPECT_LT(MeanGreyDifference(picture, secondTracks), MeanGreyDifference(picture, firstTracks))
        << "the report's tracks are not the shown field's";

    const QString text = PdfText(pdf);
    const auto processed = [&](const char* label) {
        return ReportLineNumbers(text, QLatin1String(label)).value(1).toInt();
    };
    // The time of the shown field, labelled as the field's.
    bool measured = false;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QLatin1String("Measured (current field)")))
            measured = line.contains(date) && line.contains(time);
    EXPECT_TRUE(text.contains(QStringLiteral("Tracks of the current field"))) << text.toStdString();
    EXPECT_TRUE(measured) << "not " << date.toStdString() << ' ' << time.toStdString() << " in\n" << text.toStdString();
    // The sample: three fields of the video's cells, their classes and
    // shares agreeing on the page.
    EXPECT_EQ(processed("Fields"), 3) << text.toStdString();
    const int cells = processed("Counted cells");
    EXPECT_EQ(cells, 3 * truth.cells) << text.toStdString();
    const int cellsA = processed("WHO a cells"), cellsB = processed("WHO b cells");
    const int cellsC = processed("WHO c cells"), cellsD = processed("WHO d cells");
    EXPECT_EQ(cellsA + cellsB + cellsC + cellsD, cells) << "the classes' cells are not the counted cells";
    EXPECT_NEAR(cellsA, 3 * truth.cells * truth.fastLinear / 100.0, 1.0);
    EXPECT_NEAR(cellsD, 3 * truth.cells * truth.immotile / 100.0, 1.0);
    ASSERT_GT(cells, 0);
    EXPECT_NEAR(processed("WHO a [%]"), 100.0 * cellsA / cells, 1.0) << text.toStdString();
    EXPECT_NEAR(processed("WHO d [%]"), 100.0 * cellsD / cells, 1.0) << text.toStdString();
}

// Go, then Print report at once: the form's VAP histogram after the report
// is the one the run left, its speeds not below zero.
TEST_P(OperatorRoadDatabase, TheReportRightAfterGoKeepsTheFormsHistogram)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        FAIL() << "pdftotext is missing: install the package poppler-utils";
    const sDiscVideo video = sDiscVideo::Standard();
    CDBResults* results = PlayForANewPatient(video, QStringLiteral("go-report"));
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(RewindInThePlayer()) << "no Player";
    MessageBoxRecorder::Instance().Clear();
    Choose(ID_SAMPLE_START);
    ASSERT_EQ(ReadStoredShares().size(), 1u) << MessageBoxRecorder::Instance().LastText().toStdString();

    const QStringList axisBefore = HistogramAxis(*results);
    ASSERT_GE(axisBefore.size(), 2) << "no speeds along the histogram";
    EXPECT_GE(axisBefore.first().toDouble(), 0.0) << axisBefore.join(QLatin1Char(' ')).toStdString();
    const QString out = qEnvironmentVariable("TORVEX_TEST_OUTPUT", m_dir.path());
    QDir().mkpath(out);
    const QString pdf = out + QStringLiteral("/go-report-%1.pdf").arg(QLatin1String(Name(GetParam())));
    ASSERT_TRUE(SaveReportAsPdf(pdf)) << "no report window; last message: "
                                      << MessageBoxRecorder::Instance().LastText().toStdString();
    const QStringList axisAfter = HistogramAxis(*results);
    EXPECT_EQ(axisAfter, axisBefore) << "the report changed the form's histogram: "
                                     << axisBefore.join(QLatin1Char(' ')).toStdString() << " -> "
                                     << axisAfter.join(QLatin1Char(' ')).toStdString();
    ASSERT_FALSE(axisAfter.isEmpty());
    EXPECT_GE(axisAfter.first().toDouble(), 0.0) << "a negative speed on the axis";
}

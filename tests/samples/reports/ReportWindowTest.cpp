// Print report from start to end against a database file, with the report
// window driven as a user would: the page and pictures beside the template,
// what the window shows, printing and saving into PDF files, the clipboard,
// and the page gone after Close.
#include "tests/samples/SamplesTestSupport.h"

#include "controls/host/DZRHist.h"
#include "data/engine/DC.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/database/AdoRecordset.h"
#include "samples/reports/PrintReport.h"
#include "samples/reports/ReportDlg.h"
#include "samples/reports/ReportPictures.h"
#include "samples/reports/ReportTemplate.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QImage>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <clocale>

namespace {

class OneTrack : public IReportTrackPainter {
public:
    void DrawTracks(CDC* dc, const CRect& rect) override
    {
        dc->GetPainter()->setPen(QPen(Qt::red, 3));
        dc->GetPainter()->drawLine(rect.left, rect.bottom, rect.right, rect.top);
    }
};

// The results form as the report sees it, over a real database document.
class FakeForm : public IReportForm {
public:
    ConnectionPtr GetConnection() const override { return m_connection; }
    RecordsetPtr GetPatientRecordset() const override { return m_patients; }
    long GetPatientId() const override { return m_nPatient; }
    int GetSpermiogramIndex() const override { return 0; }
    short GetSampleType() const override { return m_nType; }
    // As the form does, a new type shows its first field.
    void SetSampleType(short type) override
    {
        // Since a change of type resets the field to 1, a caller that wants the old field back has
        // to set the type first and the field after it.
        m_nType = type;
        m_nField = 1;
        m_log += QStringLiteral("type %1;").arg(type);
    }
    long GetFieldPosition() const override { return m_nField; }
    void ShowFieldAt(long position) override
    {
        // Takes any position without a range check; the log keeps the order in which type and
        // field were set.
        m_nField = position;
        m_log += QStringLiteral("field %1;").arg(position);
    }
    // Index 0 is the native template and 1 the processed one. There is no bounds check.
    QString GetReportTemplate(int which) const override { return m_templates[which]; }
    QString GetImageFolder() const override { return m_strImages; }
    QString GetProfileName() const override { return QStringLiteral("Default"); }
    QString GetDateText() const override { return QStringLiteral("17.12.2026"); }
    QString GetTimeText() const override { return QStringLiteral("08:45"); }
    void LoadSampleTypeResults(int type, bool collect) override
    {
        // Only logged, as the totals are set by the test beforehand. The flag appears as 0 or 1.
        m_log += QStringLiteral("load %1 %2;").arg(type).arg(collect);
    }
    ReportTypeTotals GetTotals(int type) const override { return m_totals[std::size_t(type)]; }
    float GetSampleAmount(int) override { return 1.0f; }
    // Handed out by reference, so figures the report loads end up in the form's own member.
    MorphologyPercentages& Morphology() override { return m_morphology; }
    // There is no morphology image in these tests, which is why the page must come out without an
    // element for it.
    bool CopyMorphologyImage(const QString&) override { return false; }
    // May be null, as may the track painter: one test clears both to keep the pictures it has
    // prepared.
    _DZRHist* GetHistogram() override { return m_pHistogram; }
    void ShowVapHistogram() override { m_log += QStringLiteral("show;"); }
    IReportTrackPainter* GetTrackPainter() override { return m_pTracks; }
    QWidget* GetWindow() override { return &m_window; }

    ConnectionPtr m_connection;
    RecordsetPtr m_patients;
    long m_nPatient = 0;
    short m_nType = 0;
    long m_nField = 3; // the form shows the third of its fields
    // The tests set only the first; the second stays empty, so a processed sample falls back to
    // the native template.
    QString m_templates[2];
    QString m_strImages;
    std::array<ReportTypeTotals, 3> m_totals;
    MorphologyPercentages m_morphology;
    _DZRHist* m_pHistogram = nullptr;
    IReportTrackPainter* m_pTracks = nullptr;
    QWidget m_window;
    // Compared as one string, which checks the order of the calls as well as their number.
    QString m_log;
};

QString PdfText(const QString& path)
{
    QProcess p;
    // The "-" makes the tool write to standard output. A missing tool or a failed run gives an
    // empty string, so callers look for the tool beforehand.
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class PrintReportTest : public SamplesTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the database helpers and the temporary folder used below
        // belong to it.
        SamplesTest::SetUp();
        m_doc = OpenDocument();
        // A fatal failure in SetUp keeps the test body from running, so the pointer is not used
        // when the document did not open.
        ASSERT_TRUE(m_doc);
        m_form.m_connection = m_doc->GetConnection();
        auto& c = *m_form.m_connection;
        m_form.m_nPatient = AddPatient(c, QStringLiteral("Müller & Söhne <b>"));
        // A comment that looks like a placeholder: the report has to print it as text and not put
        // the patient number in its place.
        c.Execute(QStringLiteral("UPDATE PATIENTEN SET Anmerkungen = ? WHERE PatientenID = ?"),
                  {QStringLiteral("{PAT_ID}"), qlonglong(m_form.m_nPatient)});
        // Normal, head, midpiece and tail of two rows: 5 + 2 = 7 normal and 2 + 1 = 3 abnormal of
        // 10 cells, the 70 and 30 expected on the page.
        for (const auto& row : {std::array<int, 4>{5, 2, 0, 0}, std::array<int, 4>{2, 0, 1, 0}})
            c.Execute(QStringLiteral("INSERT INTO MORPHOLOGY (PatientID, SpermiogramNr, Normal, AnomalyHead, "
                                     "AnomalyMidpiece, AnomalyTail) VALUES (?, 0, ?, ?, ?, ?)"),
                      {qlonglong(m_form.m_nPatient), row[0], row[1], row[2], row[3]});
        m_form.m_patients = std::make_shared<CAdoRecordset>(m_form.m_connection);
        m_form.m_patients->Open(QStringLiteral("SELECT * FROM PATIENTEN WHERE PatientenID = ?"),
                                {qlonglong(m_form.m_nPatient)});
        // Ends in a slash because file names are appended to it directly.
        m_folder = m_dir.path() + QStringLiteral("/Data/");
        // Puts the shipped template into the folder under the name set in the next line.
        ASSERT_TRUE(EnsureReportTemplate(m_folder));
        m_form.m_templates[0] = m_folder + QStringLiteral("englisch.html");
        m_form.m_strImages = m_dir.path() + QStringLiteral("/images/");
        m_form.m_totals[0].concentration = 12.5;
        m_form.m_totals[0].whoA = 40;
        ASSERT_TRUE(m_hist.Create({}, "Histogram", WS_VISIBLE, {0, 0, 300, 200}, &m_form.m_window, 1));
        m_form.m_pHistogram = &m_hist;
        m_form.m_pTracks = &m_tracks;
    }
    // Declared before the form and so destroyed after it: the form's connection and recordset are
    // released first.
    std::unique_ptr<CDBDocADO> m_doc;
    FakeForm m_form;
    // Declared after m_form and so destroyed before it, because the histogram's parent window is a
    // member of the form.
    _DZRHist m_hist;
    OneTrack m_tracks;
    QString m_folder;
};

TEST_F(PrintReportTest, PageShowsTheSampleAndPrintsSavesAndCopiesIt)
{
    const QLocale before;
    // German settings for Qt and the C library, so that a decimal comma slipping into the page
    // would fail the check for 12.50.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    m_form.m_nType = 1; // processed without its own template: the native one
    const QString page = m_folder + QStringLiteral("report_temp.html");
    const QString printed = m_dir.path() + QStringLiteral("/printed.pdf");
    const QString saved = m_dir.path() + QStringLiteral("/saved.pdf");
    const QString savedHtml = m_dir.path() + QStringLiteral("/saved.html");
    QString shown, pageText, clipboard;
    const int result = PrintReport(m_form, [&](CReportDlg& dlg) {
        dlg.show();
        // Lets the window lay itself out and paint before it is grabbed.
        QApplication::processEvents();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Report"));
        EXPECT_TRUE(QFile::exists(page));
        // Read here, while the window is open; the test expects the file to be gone afterwards.
        QFile f(page);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        pageText = QString::fromUtf8(f.readAll());
        shown = dlg.Browser()->toPlainText();
        dlg.grab().save(testsupport::OutputFolder() + QStringLiteral("/report.png"));

        // Each answer is queued just before the click that uses it. The one Save button goes by
        // the chosen name: saved.pdf is printed and saved.html is a copy of the page.
        CommonDialogRecorder::Instance().QueuePrintToFile(printed);
        static_cast<QPushButton*>(dlg.GetDlgItem(CReportDlg::kPrint))->click();
        CommonDialogRecorder::Instance().QueueFile(saved);
        static_cast<QPushButton*>(dlg.GetDlgItem(CReportDlg::kSave))->click();
        CommonDialogRecorder::Instance().QueueFile(savedHtml);
        static_cast<QPushButton*>(dlg.GetDlgItem(CReportDlg::kSave))->click();
        static_cast<QPushButton*>(dlg.GetDlgItem(CReportDlg::kCopy))->click();
        clipboard = QApplication::clipboard()->mimeData()->text();
        static_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->click();
    });
    // Restored before the first ASSERT, so that a failure does not pass the German settings on to
    // other tests.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();

    // The window shows the texts as written, the figures with their point.
    for (const char* text : {"Müller & Söhne <b>", "{PAT_ID}", "Normal forms [%]\n70", "Abnormal forms [%]\n30",
                             "Concentration [10^6/ml]\n12.50"})
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    // In the page's source the name is escaped; the window's plain text above shows it as typed.
    EXPECT_TRUE(pageText.contains(QStringLiteral("Müller &amp; Söhne &lt;b&gt;")));
    // Built from empty inputs, since only the keys matter here. None may be left in braces except
    // PAT_ID, which occurs once through the patient's comment: texts put in are not searched for
    // placeholders again.
    const ReportValueMap keys = BuildReportValueMap(ReportInputs());
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        EXPECT_EQ(pageText.count(QLatin1Char('{') + it.key() + QLatin1Char('}')), it.key() == "PAT_ID" ? 1 : 0)
            << it.key().toStdString() << " (only the comment's text holds a placeholder)";

    // Printing and Save as PDF print the page; Save as HTML copies it.
    for (const QString& pdf : {printed, saved}) {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << pdf.toStdString();
        // The signature is checked on every machine, the text only where pdftotext is installed.
        EXPECT_TRUE(f.read(5) == "%PDF-");
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            const QString text = PdfText(pdf);
            EXPECT_TRUE(text.contains(QStringLiteral("Müller & Söhne <b>"))) << pdf.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("70")));
        }
    }
    QFile html(savedHtml);
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(html.readAll()), pageText);
    EXPECT_TRUE(clipboard.contains(QStringLiteral("Müller & Söhne <b>")));
    EXPECT_TRUE(clipboard.contains(QStringLiteral("Tracks"))) << "the whole page, not a selection";

    // The page is gone, the pictures stay; the sample type and the field
    // the form showed are back.
    EXPECT_FALSE(QFile::exists(page));
    for (const char* name : {"hist_native.jpg", "hist_processed.jpg", "hist_fourhoures.jpg", "tracks.jpg"})
        EXPECT_TRUE(QFile::exists(m_folder + QLatin1String(name))) << name;
    EXPECT_EQ(m_form.m_nType, 1);
    EXPECT_EQ(m_form.m_nField, 3);
    // The form starts with type 1, and only the other two types are loaded. Each type is set
    // before its histogram is shown. Going back to type 1 resets the field to 1, so field 3 has to
    // follow it, and the last show comes after both.
    EXPECT_EQ(m_form.m_log, QStringLiteral("load 0 1;load 2 1;type 0;show;type 2;show;type 1;field 3;show;"));
}

TEST_F(PrintReportTest, MissingTemplateWritesNothing)
{
    m_form.m_templates[0] = m_folder + QStringLiteral("none.html");
    bool shown = false;
    // The template is looked for before anything else is done: the callback does not run, and
    // neither page nor pictures appear in the folder.
    EXPECT_EQ(PrintReport(m_form, [&](CReportDlg&) { shown = true; }), -1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Report File not found - Check Database / Report Options"));
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files), QStringList{QStringLiteral("englisch.html")});
}

TEST_F(PrintReportTest, ShippedTemplateIsNeverWrittenOverAnOperatorsCopy)
{
    QFile f(m_form.m_templates[0]);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("mine {NAME}\n");
    // Closed so that the text is on disk for the call below, and because a file that is still open
    // cannot be opened again.
    f.close();
    // An existing template counts as success, whatever it contains.
    EXPECT_TRUE(EnsureReportTemplate(m_folder));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mine {NAME}\n"));
}

// The bounding box of the pixels near the colour on the page image; empty
// when there are none.
QRect ColourBox(const QImage& page, const QColor& colour)
{
    // Starts as a null rectangle; joined with the first matching pixel it becomes just that pixel
    // and then grows.
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Up to 59 steps off in each channel still count, which allows for JPEG losses and
            // scaling: (200, 50, 50) passes for pure red, while white does not.
            if (std::abs(c.red() - colour.red()) < 60 && std::abs(c.green() - colour.green()) < 60 &&
                std::abs(c.blue() - colour.blue()) < 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_F(PrintReportTest, ThePrintedReportHoldsEveryHistogramWholeAndNoBrokenImage)
{
    // Both programs are needed, so the test is skipped before it prepares anything.
    for (const char* tool : {"pdftotext", "pdftoppm"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    // Pictures of a colour each stand for the three histograms; the sample
    // has no morphology image.
    m_form.m_pHistogram = nullptr;
    m_form.m_pTracks = nullptr;
    // The colours lie far more than the tolerance of 60 apart, so no pixel can be counted for two
    // histograms.
    const struct {
        const char* file;
        QColor colour;
    } histograms[] = {{"hist_native.jpg", QColor(255, 0, 0)},
                      {"hist_processed.jpg", QColor(0, 200, 0)},
                      {"hist_fourhoures.jpg", QColor(0, 0, 255)}};
    for (const auto& h : histograms) {
        QImage picture(320, 199, QImage::Format_RGB32);
        picture.fill(h.colour);
        // Full quality keeps the colours close to the ones searched for later.
        ASSERT_TRUE(picture.save(m_folder + QLatin1String(h.file), "JPG", 100));
    }
    QImage tracks(492, 378, QImage::Format_RGB32);
    // White, so that the track picture adds nothing to the colour boxes.
    tracks.fill(Qt::white);
    ASSERT_TRUE(tracks.save(m_folder + QStringLiteral("tracks.jpg"), "JPG", 100));

    // The shipped template, and an operator's older copy whose histograms
    // are as wide as their pictures (wider than the page side by side).
    QByteArray older = ShippedReportTemplate();
    // The sizes are replaced as text, so this line must follow any change of those attributes in
    // the shipped template. Both sizes have nearly the same shape, 200 / 124 and 320 / 199.
    older.replace("width=\"200\" height=\"124\"", "width=\"320\" height=\"199\"");
    QFile olderFile(m_folder + QStringLiteral("older.html"));
    ASSERT_TRUE(olderFile.open(QIODevice::WriteOnly));
    olderFile.write(older);
    olderFile.close();
    const QString templates[] = {m_folder + QStringLiteral("englisch.html"), olderFile.fileName()};
    for (const QString& templ : templates) {
        SCOPED_TRACE(templ.toStdString());
        m_form.m_templates[0] = templ;
        // The same name in both rounds, so the second save replaces the first report.
        const QString pdf = m_dir.path() + QStringLiteral("/report.pdf");
        QString pageText;
        const int result = PrintReport(m_form, [&](CReportDlg& dlg) {
            dlg.show();
            QApplication::processEvents();
            QFile f(m_folder + QStringLiteral("report_temp.html"));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            pageText = QString::fromUtf8(f.readAll());
            CommonDialogRecorder::Instance().QueueFile(pdf);
            static_cast<QPushButton*>(dlg.GetDlgItem(CReportDlg::kSave))->click();
            static_cast<QPushButton*>(dlg.GetDlgItem(IDOK))->click();
        });
        ASSERT_EQ(result, 0);

        // No image element without a picture, on screen or on paper.
        EXPECT_EQ(pageText.count(QStringLiteral("<img")), 4) << pageText.toStdString();
        // The four images are the three histograms and the tracks. An empty source would mean that
        // the element for the absent morphology image had stayed.
        EXPECT_FALSE(pageText.contains(QStringLiteral("src=\"\"")));

        const QString text = PdfText(pdf);
        for (const char* caption : {"VAP histograms", "Native", "Processed", "Survival test", "Tracks"})
            EXPECT_TRUE(text.contains(QLatin1String(caption))) << caption;

        // Pages of the round before have to go: if the second report had fewer pages, the old ones
        // would be searched and counted as well.
        for (const QString& old : QDir(m_dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files))
            QFile::remove(m_dir.path() + QLatin1Char('/') + old);
        QProcess render;
        // 40 dots per inch keep the search over every pixel short; an A4 page is then about 331 by
        // 468 pixels.
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                                 pdf, m_dir.path() + QStringLiteral("/page")});
        ASSERT_TRUE(render.waitForFinished(60000));
        const QStringList pages = QDir(m_dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
        ASSERT_FALSE(pages.isEmpty());
        for (const auto& h : histograms) {
            int found = 0;
            for (const QString& name : pages) {
                const QImage page(m_dir.path() + QLatin1Char('/') + name);
                const QRect box = ColourBox(page, h.colour);
                // A histogram need not be on this page; the count after the loop decides.
                if (box.isEmpty())
                    continue;
                ++found;
                // Whole: the picture's shape, clear of the page's edges.
                EXPECT_NEAR(double(box.width()) / box.height(), 320.0 / 199.0, 0.1)
                    << h.file << " on " << name.toStdString();
                EXPECT_GT(box.left(), 0) << h.file;
                // right() is the last column inside the box, so at least two columns of the page
                // must stay free beside it.
                EXPECT_LT(box.right(), page.width() - 2) << h.file << " reaches the page's edge";
                // More than 40 pixels at 40 dots per inch is more than one inch, so a picture
                // shrunk to a speck fails.
                EXPECT_GT(box.width(), 40) << h.file;
            }
            // A missing histogram gives 0, and one split by a page break gives 2.
            EXPECT_EQ(found, 1) << h.file << " on one page, whole";
        }
    }
}

TEST(ReportWindow, ASaveCutShortByAFullDiskKeepsTheEarlierFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("report_temp.html"));
    {
        QFile f(page);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text alone is far above the limit of 1024 bytes used below, so a copy of the page
        // cannot fit.
        f.write("<html><body><p>" + QByteArray(6000, 'r') + "</p></body></html>\n");
    }
    CReportDlg dlg;
    dlg.SetReportFile(page);
    dlg.show();
    QApplication::processEvents();
    // Short enough to fit under the limit, so its size also tells it from a new report.
    const QByteArray earlier("an earlier saved report of 56 bytes that must be kept!!");
    for (const char* name : {"saved.pdf", "saved.html"}) {
        SCOPED_TRACE(name);
        const QString target = dir.filePath(QLatin1String(name));
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(earlier);
        f.close();
        // Saves to the target and tells whether a failure was reported together with the system's
        // reason. The recorder is cleared first, so a message from an earlier save cannot count.
        const auto told = [&] {
            MessageBoxRecorder::Instance().Clear();
            CommonDialogRecorder::Instance().QueueFile(target);
            static_cast<QPushButton*>(dlg.GetDlgItem(CReportDlg::kSave))->click();
            const QString text = MessageBoxRecorder::Instance().LastText();
            return text.startsWith(QStringLiteral("The report could not be saved")) &&
                   text.contains(QStringLiteral("File too large"));
        };
        // The optional must hold true: the save ran under the limit and the user was told.
        EXPECT_EQ(testsupport::RunWithFileSizeLimit(1024, told), std::optional<bool>(true));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The failed save must leave the earlier report byte for byte, neither emptied nor half
        // overwritten.
        EXPECT_EQ(f.readAll(), earlier);
        // Closed so that f can be opened again after the next save.
        f.close();
        // With room the save replaces it.
        MessageBoxRecorder::Instance().Clear();
        // The same steps without the limit; false means that no such message appeared.
        EXPECT_FALSE(told());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // More than 1024 bytes can only be the new report, as the earlier text was shorter.
        EXPECT_GT(f.size(), 1024);
    }
}

} // namespace

// The report's values: the key map from totals, patient and texts, the
// morphology figures from the analyser's file and from the database, the
// texts of a sample, and the histogram and track pictures.
#include "tests/samples/SamplesTestSupport.h"

#include "controls/host/DZRHist.h"
#include "data/engine/DC.h"
#include "platform/variant/Variant.h"
#include "samples/reports/MorphologyResult.h"
#include "samples/reports/ReportPictures.h"
#include "samples/reports/ReportValues.h"

#include <QFile>
#include <QLocale>
#include <QPainter>
#include <QWidget>

#include <opencv2/imgcodecs.hpp>

#include <clocale>

namespace {

// Checks the steps that turn a sample into report figures and pictures. SampleInputs fills one set
// of inputs with small totals whose map entries can be worked out by hand, and the map test
// compares them as text under German number settings. The file tests write analyser exports into a
// temporary sample folder and expect the caller's percentages untouched when a file is refused.
// The database test fills the same percentages from rows, and the picture test reads saved images
// back to look at their sizes and pixels.
ReportInputs SampleInputs()
{
    ReportInputs in;
    in.patient.insert(QStringLiteral("Nachname"), QStringLiteral("Müller & Söhne <b>"));
    in.patient.insert(QStringLiteral("Anmerkungen"), QStringLiteral("{PAT_ID}"));
    in.patientId = 17;
    in.spermiogramIndex = 0;
    in.texts[0] = QStringLiteral("08:45");
    in.texts[23] = QStringLiteral("last");
    ReportTypeTotals& n = in.totals[0];
    n.concentration = 12.5;
    n.whoA = 33;
    n.whoB = 17;
    n.whoC = 20;
    n.whoD = 30;
    n.vap = 41.257f;
    n.countA = 3;
    n.countB = 4;
    n.cells = 12;
    n.fields = 2;
    in.volumes = {2.0f, 1.0f, 1.0f};
    in.morphology.normal = 70;
    in.morphology.anomaly = 30;
    return in;
}

TEST(ReportValueMap, KeysHoldTheFiguresWithADecimalPoint)
{
    // Whatever locale the program runs under, numbers keep their point.
    const QLocale before;
    // Two settings are changed because Qt formats by QLocale and the C library by LC_NUMERIC; a
    // figure could pick up a decimal comma from either.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Copied into a string, because the text setlocale returns may be overwritten by the next
    // call.
    const std::string cBefore = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const ReportValueMap map = BuildReportValueMap(SampleInputs());
    // Restored before the first check, so a failing ASSERT cannot leave the German settings to
    // later tests.
    std::setlocale(LC_NUMERIC, cBefore.c_str());
    QLocale::setDefault(before);

    // Worked from SampleInputs: WHO_MOTIL_N is 33 + 17 = 50 per cent and WHO_MOTIL_N_A is 3 + 4 =
    // 7 cells. ANZ_N is 12.5 times the volume 2.0 = 25.00, and WHO_A_N_G_A is 33 per cent of that,
    // 8.25. Index 0 is shown as 1, and name and comment stay unescaped and unexpanded.
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"NAME", "Müller & Söhne <b>"}, {"COMMENT", "{PAT_ID}"}, {"FIRSTNAME", ""}, {"PAT_ID", "17"},
        {"SPERMIOGRAMINDEX", "1"}, {"TEXT0", "08:45"}, {"TEXT23", "last"}, {"TEXT1", ""},
        {"CONC_N", "12.50"}, {"WHO_A_N", "33"}, {"WHO_MOTIL_N", "50"}, {"VAP_N", "41.26"},
        {"WHO_MOTIL_N_A", "7"}, {"ANZ_N", "25.00"}, {"WHO_A_N_G_A", "8.25"}, {"ANZ_N_A", "12"},
        {"FIELDS_N", "2"}, {"VCM_N", "12.5000"}, {"CONC_P", "0.00"}, {"VCM_S", "0.0000"},
        {"NORMAL", "70"}, {"ANOMALY", "30"}, {"ROUNDCELLS", "0"},
        {"HIST_4HOURS", "hist_fourhoures.jpg"}, {"TRACKS", "tracks.jpg"}, {"MORPHOLOGY_IMAGE", ""},
    };
    for (const auto& c : cases) {
        // Checked first because value() gives an empty string for a missing key, which would pass
        // for the keys expected to be empty.
        ASSERT_TRUE(map.contains(QLatin1String(c.key))) << c.key;
        EXPECT_EQ(map.value(QLatin1String(c.key)), QString::fromUtf8(c.value)) << c.key;
    }
    // 15 patient keys, PAT_ID, index, profile, 24 texts, date, time,
    // 23 per sample type, 7 morphology figures and 5 pictures.
    EXPECT_EQ(map.size(), 15 + 3 + 24 + 2 + 3 * 23 + 7 + 5);
}

TEST(ReportValueMap, TemplateFollowsTheSampleType)
{
    // Of the three types only 1 can get the processed template, and only when one is set.
    const QString n = QStringLiteral("n.html"), p = QStringLiteral("p.html");
    EXPECT_EQ(ChooseReportTemplate(0, n, p), n);
    EXPECT_EQ(ChooseReportTemplate(1, n, p), p);
    EXPECT_EQ(ChooseReportTemplate(1, n, {}), n) << "processed without its own template";
    EXPECT_EQ(ChooseReportTemplate(2, n, p), n) << "survival test";
}

class MorphologyFileTest : public testing::Test {
protected:
    QString Write(const QByteArray& text)
    {
        // The folder is passed with its slash at the end, since the sample folder's name is
        // appended directly to it.
        const QString path = MorphologyResultPath(m_dir.path() + QLatin1Char('/'), 17, 0);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // EXPECT and not ASSERT, because ASSERT needs a function returning void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // WriteOnly drops what an earlier case wrote to the same path. The file is closed when f
        // leaves the scope, so the text is on disk before the caller reads it.
        f.write(text);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(MorphologyFileTest, PathIsTheSampleFolder)
{
    EXPECT_EQ(MorphologyResultPath(QStringLiteral("/img/"), 17, 0), QStringLiteral("/img/17_0/MorphologyResult.txt"));
}

TEST_F(MorphologyFileTest, CountsBecomePercentages)
{
    // The leading "x " shows that the signature may stand anywhere in the first line.
    const QByteArray header = "x Torvex VEDI Morphology Analyser Export File\r\n";
    // Class number, name and count. The first four classes are shares of their own sum, 60 of 100,
    // while leukocytes and round cells are shares of all six: 5 of 110 is 4.5, cut to 4.
    const QByteArray six = "1\tnormal\t60\r\n2\thead\t20\r\n3\tmid\t10\r\n4\ttail\t10\r\n5\tleu\t5\r\n6\tround\t5\r\n";
    // In the second last case the head line has 5 + 55 = 60 characters, so it and the line after
    // it are lost and normal is 100. With 5 + 54 = 59 it is read, and 3 against 3 gives 50 each.
    // Class 9 is ignored, and "  3 cells" counts as 3.
    const struct {
        const char* name;
        QByteArray text;
        int normal, head, midpiece, tail, anomaly, leukocytes, roundCells;
    } cases[] = {
        {"six classes", header + six, 60, 20, 10, 10, 40, 4, 4},
        {"LF only", QByteArray(header).replace("\r", "") + QByteArray(six).replace("\r", ""), 60, 20, 10, 10, 40, 4, 4},
        {"two classes, later line wins, short line skipped",
         header + "1\tn\t1\n2\th\n2\th\t3\n1\tn\t  3 cells\n9\tx\t50\n", 50, 50, 0, 0, 50, 0, 0},
        {"a 60-character line ends the reading",
         header + "1\tn\t3\n" + "2\th\t1" + QByteArray(55, ' ') + "\n2\th\t3\n", 100, 0, 0, 0, 0, 0, 0},
        {"a 59-character line is read", header + "1\tn\t3\n" + "2\th\t3" + QByteArray(54, ' ') + "\r\n", 50, 50, 0, 0,
         50, 0, 0},
    };
    for (const auto& c : cases) {
        MorphologyPercentages m;
        ASSERT_TRUE(ReadMorphologyResult(Write(c.text), m)) << c.name;
        EXPECT_EQ(m.normal, c.normal) << c.name;
        EXPECT_EQ(m.head, c.head) << c.name;
        EXPECT_EQ(m.midpiece, c.midpiece) << c.name;
        EXPECT_EQ(m.tail, c.tail) << c.name;
        EXPECT_EQ(m.anomaly, c.anomaly) << c.name;
        EXPECT_EQ(m.leukocytes, c.leukocytes) << c.name;
        EXPECT_EQ(m.roundCells, c.roundCells) << c.name;
    }
}

TEST_F(MorphologyFileTest, ForeignOrMissingFileChangesNothing)
{
    MorphologyPercentages m;
    // Marks that no reading below may change, so that a refused file is told from one read as
    // zeros.
    m.normal = 11;
    m.leukocytes = 3;
    EXPECT_FALSE(ReadMorphologyResult(Write("Some other file\n1\tn\t60\n"), m));
    EXPECT_FALSE(ReadMorphologyResult(m_dir.filePath(QStringLiteral("none.txt")), m));
    EXPECT_FALSE(ReadMorphologyResult(Write(QByteArray(70, 'x') + " Torvex VEDI Morphology Analyser Export File\n"), m))
        << "a header too long for the line buffer";
    EXPECT_EQ(m.normal, 11);
    EXPECT_EQ(m.leukocytes, 3);
}

// Counts no analyser gives (negative, beyond 2147483647, beyond a long) make
// the file damaged: nothing changes, so the report keeps the stored values
// instead of percentages of billions that wrap to INT_MIN.
TEST_F(MorphologyFileTest, CountsOutOfRangeMakeTheFileDamaged)
{
    const QByteArray header("Torvex VEDI Morphology Analyser Export File\n");
    const struct {
        const char* name;
        QByteArray lines;
    } cases[] = {
        {"trillion", "1\tn\t1000000000001\n2\th\t-1000000000000\n"},
        {"negative", "1\tn\t60\n5\tl\t-3\n"},
        {"above int", "6\tr\t2147483648\n"},
        {"beyond long", "1\tn\t99999999999999999999999\n"},
    };
    for (const auto& c : cases) {
        MorphologyPercentages m;
        m.normal = 11;
        m.leukocytes = 3;
        // One bad count refuses the whole file: in the "negative" case the good line with 60 is
        // dropped too.
        EXPECT_FALSE(ReadMorphologyResult(Write(header + c.lines), m)) << c.name;
        EXPECT_EQ(m.normal, 11) << c.name;
        EXPECT_EQ(m.leukocytes, 3) << c.name;
    }
    // The largest count still reads, as 100 per cent.
    MorphologyPercentages m;
    // A hundred times this count no longer fits into 32 bits, so 100 also shows that the
    // percentage does not wrap.
    ASSERT_TRUE(ReadMorphologyResult(Write(header + "1\tn\t2147483647\n"), m));
    EXPECT_EQ(m.normal, 100);
}

// Adds nothing to SamplesTest but a suite name of its own.
class ReportDatabaseTest : public SamplesTest {};

TEST_F(ReportDatabaseTest, MorphologyRowsAndTextsOfTheSample)
{
    auto doc = OpenDocument();
    ASSERT_TRUE(doc);
    auto connection = doc->GetConnection();
    const long patient = AddPatient(*connection, QStringLiteral("A"));
    AddPatient(*connection, QStringLiteral("B")); // a second patient must not double the texts
    // The arguments run normal, head, midpiece, tail, index, while the statement wants the index
    // second.
    const auto morph = [&](int n, int h, int m, int t, int index) {
        connection->Execute(QStringLiteral("INSERT INTO MORPHOLOGY (PatientID, SpermiogramNr, Normal, AnomalyHead, "
                                           "AnomalyMidpiece, AnomalyTail) VALUES (?, ?, ?, ?, ?, ?)"),
                            {qlonglong(patient), index, n, h, m, t});
    };
    // Rows of one sample are added up: 4 + 3 = 7 normal of 10 cells is 70 per cent, head 2 is 20
    // and midpiece 1 is 10.
    morph(4, 2, 0, 0, 0);
    morph(3, 0, 1, 0, 0);
    morph(50, 50, 50, 50, 1); // another sample
    MorphologyPercentages m;
    m.leukocytes = 9;
    LoadMorphologyPercentages(connection, patient, 0, m);
    EXPECT_EQ(m.normal, 70);
    EXPECT_EQ(m.head, 20);
    EXPECT_EQ(m.midpiece, 10);
    EXPECT_EQ(m.tail, 0);
    EXPECT_EQ(m.anomaly, 30);
    EXPECT_EQ(m.leukocytes, 9) << "not the database's figure";
    // Without rows the figures become 0, unlike a refused file, which leaves them as they were.
    LoadMorphologyPercentages(connection, patient, 3, m);
    EXPECT_EQ(m.normal, 0) << "no rows";

    std::array<QString, 24> texts;
    ReadReportTexts(connection, patient, 0, texts);
    EXPECT_EQ(texts[0], QString()) << "no row";
    // Column Text1 fills texts[0] and Text24 fills texts[23]. This table spells its sample column
    // with a double m, unlike MORPHOLOGY.
    connection->Execute(QStringLiteral("INSERT INTO ReportTexte (PatientID, SpermiogrammNR, Text1, Text24) "
                                       "VALUES (?, 0, ?, ?)"),
                        {qlonglong(patient), QStringLiteral("08:45"), QStringLiteral("<i>x</i>")});
    ReadReportTexts(connection, patient, 0, texts);
    EXPECT_EQ(texts[0], QStringLiteral("08:45"));
    EXPECT_EQ(texts[23], QStringLiteral("<i>x</i>"));
    EXPECT_EQ(texts[1], QString());
}

// Draws one track from the lower left to the upper right corner.
class RisingTrack : public IReportTrackPainter {
public:
    void DrawTracks(CDC* dc, const CRect& rect) override
    {
        QPainter* p = dc->GetPainter();
        p->fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), Qt::white);
        // Nine pixels wide, so that the points tested near the corners lie well inside the stroke.
        p->setPen(QPen(Qt::black, 9));
        p->drawLine(rect.left + 10, rect.bottom - 10, rect.right - 10, rect.top + 10);
    }
};

TEST(ReportPictures, FilesHaveTheirSizesAndShowWhatTheWindowShows)
{
    QTemporaryDir dir;
    QWidget parent;
    _DZRHist hist;
    // The window is 300 by 200 and the picture 320 by 199, so the size must come from the call and
    // not from the window.
    ASSERT_TRUE(hist.Create({}, "Histogram", WS_VISIBLE, {0, 0, 300, 200}, &parent, 1));
    const QString histPath = dir.filePath(QStringLiteral("hist_native.jpg"));
    ASSERT_TRUE(SaveHistogramImage(histPath, hist, 320, 199));
    const cv::Mat histImage = cv::imread(histPath.toStdString());
    ASSERT_FALSE(histImage.empty());
    EXPECT_EQ(histImage.cols, 320);
    EXPECT_EQ(histImage.rows, 199);

    RisingTrack track;
    const QString trackPath = dir.filePath(QStringLiteral("tracks.jpg"));
    ASSERT_TRUE(SaveTrackImage(trackPath, track, 492, 378));
    // Read as grey because at<uchar> expects one byte per pixel; it takes the row before the
    // column.
    const cv::Mat image = cv::imread(trackPath.toStdString(), cv::IMREAD_GRAYSCALE);
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.cols, 492);
    EXPECT_EQ(image.rows, 378);
    // The upper right corner holds the track, the upper left none.
    EXPECT_LT(image.at<uchar>(12, 492 - 12), 100);
    // The limits 100 and 200 leave room for JPEG losses. A light upper left beside two dark
    // corners rules out a mirrored picture.
    EXPECT_GT(image.at<uchar>(12, 12), 200);
    EXPECT_LT(image.at<uchar>(378 - 12, 12), 100);
}

} // namespace

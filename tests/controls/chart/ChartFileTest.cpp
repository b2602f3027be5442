// Chart files: the bytes Save writes, the three layouts Load reads, and
// what failures leave behind.
#include "tests/controls/chart/ChartFixture.h"

#include "platform/archive/Archive.h"
#include "platform/framework/FrameworkExceptions.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/RuntimeClass.h"
#include "tests/common/ArchiveBytes.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <ctime>
#include <limits>

namespace {

QString PathOf(const char* name)
{
    return testsupport::HomeFolder() + QLatin1Char('/') + QString::fromLatin1(name);
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One curve of three values and its attributes, as the layouts embed them.
void WriteCurveAndAttributes(CArchive& ar, const QString& name)
{
    CDataFilter curve(CDataArray::Float);
    for (float v : {1.0f, 2.0f, 3.0f})
        curve.AddValue(v);
    // Three values from x = 2.0 with step 0.5: a loaded range must be 2.0 to 2.0 + 3 * 0.5 = 3.5,
    // which the layout test below checks.
    curve.m_dStep = 0.5;
    curve.m_dX0 = 2.0;
    curve.Serialize(ar);
    CDataGroupAttrib attrib;
    attrib.AddItem(CDataItemAttrib(name, 0x00FF00, 0, 0, 1, 0));
    attrib.m_strXTitle = QStringLiteral("t");
    attrib.Serialize(ar);
}

class ChartFileFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        // Legacy time stamps are read in local time.
        setenv("TZ", "UTC", 1);
        // setenv alone need not reach the C library's time functions; tzset makes them take up the
        // new zone, which then holds for the rest of the process.
        tzset();
    }
};

} // namespace

TEST_F(ChartFileFixture, SaveWithoutCurvesWritesHeaderCountAndAttributes)
{
    chart->SetTimeStamp(40000.25);
    const QString path = PathOf("empty.cht");
    chart->Save(path);
    const QByteArray bytes = ReadAll(path);
    // The first 32 bytes: 6 for three words, the last of them the length of the class name, 12 for
    // that name, 4 for the LONG, 8 for the time stamp and 2 for the count of curves. The type of
    // each operand sets its width in the file, so the casts are part of the layout.
    const QByteArray expected = Store([](CArchive& ar) {
        ar << WORD(0xFFFF) << WORD(1) << WORD(12);
        ar.Write("CChartHeader", 12);
        ar << LONG(0) << 40000.25 << WORD(0);
    });
    ASSERT_GE(bytes.size(), 32);
    EXPECT_EQ(bytes.left(32), expected);
    CDataGroupAttrib attrib;
    EXPECT_EQ(bytes.mid(32), Store([&](CArchive& ar) { attrib.Serialize(ar); }));
}

TEST_F(ChartFileFixture, SavedCurvesLoadBackWithTheirRange)
{
    chart->AddCurve(QStringLiteral("a"), 0x0000FF);
    chart->AddCurve(QStringLiteral("b"), 0x00FF00);
    chart->AddData(FloatArray({1, 2, 3, 4}), 0);
    chart->AddData(FloatArray({7}), 1);
    chart->SetDataSize(5, 6.5, 0.5);
    const QString path = PathOf("two.cht");
    chart->Save(path);

    std::unique_ptr<COleControl> made(CreateControl(CLSID_ZRChart));
    auto* other = qobject_cast<CZRChartCtrl*>(made.get());
    other->Load(path);
    ASSERT_EQ(other->GetDataItemCount(), 2);
    EXPECT_EQ(other->GetTitle(1), QStringLiteral("b"));
    EXPECT_EQ(other->GetLineColor(1), 0x00FF00u);
    EXPECT_EQ(other->GetDataSize(0, 0), 4);
    EXPECT_EQ(other->GetDataValue(0, 3, 1), 4.0f);
    EXPECT_EQ(other->Getxmin(), 5.0);
    // Computed from curve 0 as start + count * step = 7.0; the end 6.5 given to SetDataSize above
    // is not what comes back.
    EXPECT_EQ(other->Getxmax(), 5.0 + 4 * 0.5);
    EXPECT_EQ(other->GetTimeStamp(), chart->GetTimeStamp());
    // Saving the loaded chart again compares everything Save writes, also the fields not checked
    // one by one above.
    other->Save(PathOf("two-again.cht"));
    EXPECT_EQ(ReadAll(PathOf("two-again.cht")), ReadAll(path));
}

TEST_F(ChartFileFixture, LegacyAndHeaderlessLayoutsLoad)
{
    // Legacy, version 4: no name, one unused byte; the x axis from 05:02:03.
    const qint64 start = 3 * 86400 + 5 * 3600 + 2 * 60 + 3;
    const QByteArray legacy4 = Store([&](CArchive& ar) {
        // The first word differs between the layouts: a class record starts with 0xFFFF, a legacy
        // file with its version. Here the curve count follows the unused byte and the curve comes
        // next, while the named layout has one more word between them.
        ar << WORD(4) << WORD(1) << start << qint64(start + 90) << BYTE(0) << WORD(1);
        WriteCurveAndAttributes(ar, QStringLiteral("old"));
    });
    // Legacy, version 120 with a name: two unused words, the name, and a
    // word after the count.
    const QByteArray legacyNamed = Store([&](CArchive& ar) {
        ar << WORD(120) << WORD(0) << WORD(0) << WORD(0) << start << qint64(start + 60);
        ar << QStringLiteral("chart") << WORD(1) << WORD(0);
        WriteCurveAndAttributes(ar, QStringLiteral("named"));
    });
    // Headerless: a class record of the control's own class, schema 1.
    static const CRuntimeClass ctrlClass{"CZRChartCtrl", 0, 1, nullptr, nullptr};
    const QByteArray headerless = Store([&](CArchive& ar) {
        ar.WriteClass(&ctrlClass);
        ar << WORD(1);
        WriteCurveAndAttributes(ar, QStringLiteral("headerless"));
    });
    struct Case {
        const char* file;
        QByteArray bytes;
        QString name;
    } cases[] = {
        {"legacy4.cht", legacy4, QStringLiteral("old")},
        {"legacy-named.cht", legacyNamed, QStringLiteral("named")},
        {"headerless.cht", headerless, QStringLiteral("headerless")},
    };
    for (const Case& c : cases) {
        WriteAll(PathOf(c.file), c.bytes);
        // The same control loads all three files without a Reset, so a count of 1 each time also
        // shows that Load replaces the curves it had.
        chart->Load(PathOf(c.file));
        ASSERT_EQ(chart->GetDataItemCount(), 1) << c.file;
        EXPECT_EQ(chart->GetTitle(0), c.name) << c.file;
        EXPECT_EQ(chart->GetDataValue(0, 2, 1), 3.0f) << c.file;
        // The range covers curve 0: x0 + count × step.
        EXPECT_EQ(chart->Getxmin(), 2.0) << c.file;
        EXPECT_EQ(chart->Getxmax(), 3.5) << c.file;
    }
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(ChartFileFixture, UnreadableFilesLeaveTheCurves)
{
    chart->AddCurve(QStringLiteral("kept"), 255);
    WriteAll(PathOf("zero.cht"), {});
    const std::pair<QString, QString> cases[] = {
        {PathOf("missing.cht"), QStringLiteral("Cannot open file!")},
        {PathOf("zero.cht"), QStringLiteral("Wrong File Size")},
    };
    for (const auto& [path, message] : cases) {
        chart->Load(path);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), message);
        // Both failures come before the old curves are dropped, unlike the damage met further into
        // a file in the next test.
        EXPECT_EQ(chart->GetDataItemCount(), 1);
    }
}

TEST_F(ChartFileFixture, DamagedFilesRaiseArchiveErrors)
{
    chart->AddCurve(QStringLiteral("a"), 255);
    chart->AddCurve(QStringLiteral("b"), 255);
    chart->AddData(FloatArray(Ramp(50)), 0);
    chart->AddData(FloatArray(Ramp(50)), 1);
    const QString path = PathOf("full.cht");
    chart->Save(path);
    const QByteArray bytes = ReadAll(path);

    // Cut inside the second curve: the first stays, with an item.
    WriteAll(PathOf("cut.cht"), bytes.left(32 + int(bytes.size() - 32) / 2 + 20));
    // Half of what follows the 32 header bytes, plus 20, falls into the second curve: both curves
    // are of equal size and the attributes come after them. The attributes are therefore never
    // read, and the remaining curve must still get an item, since curves and items are kept in
    // step.
    EXPECT_THROW(chart->Load(PathOf("cut.cht")), CArchiveException);
    EXPECT_EQ(chart->GetDataItemCount(), 1);
    EXPECT_EQ(chart->Attrib().m_Items.size(), 1u);
    EXPECT_EQ(chart->GetDataSize(0, 0), 50);

    // A class record of another class.
    const QByteArray other = Store([](CArchive& ar) {
        ar << WORD(0xFFFF) << WORD(1) << WORD(5);
        ar.Write("CFoo1", 5);
        ar << WORD(0);
    });
    WriteAll(PathOf("other.cht"), other);
    // The record is well formed but names a class that is not the control's. Here the curves go
    // too: the one left by the cut file is gone after the throw.
    EXPECT_THROW(chart->Load(PathOf("other.cht")), CArchiveException);
    EXPECT_EQ(chart->GetDataItemCount(), 0);
}

// Stored times of the legacy layout beyond any date (their difference
// would overflow) make the file damaged.
TEST_F(ChartFileFixture, LegacyTimesBeyondAnyDateAreDamage)
{
    // 253402300799 seconds from 1970 is the last second of the year 9999; one more is refused. The
    // first row takes the full 64-bit span, whose difference has no signed 64-bit result. The
    // other two each put one bad time beside a valid 0, so start and end are both tested.
    const struct {
        const char* file;
        qint64 start;
        qint64 end;
    } cases[] = {
        {"wide.cht", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
        {"late.cht", 0, 253402300800},
        {"early.cht", -253402300800, 0},
    };
    for (const auto& c : cases) {
        WriteAll(PathOf(c.file), Store([&](CArchive& ar) {
                     ar << WORD(5) << WORD(1) << c.start << c.end << QStringLiteral("Run") << WORD(1) << WORD(0);
                     WriteCurveAndAttributes(ar, QStringLiteral("x"));
                 }));
        EXPECT_THROW(chart->Load(PathOf(c.file)), CArchiveException) << c.file;
    }
    // The latest date still reads.
    WriteAll(PathOf("last.cht"), Store([](CArchive& ar) {
                 ar << WORD(5) << WORD(0) << qint64(0) << qint64(253402300799) << QStringLiteral("Run") << WORD(1)
                    << WORD(0);
                 WriteCurveAndAttributes(ar, QStringLiteral("x"));
             }));
    chart->Load(PathOf("last.cht"));
    EXPECT_EQ(chart->GetDataItemCount(), 1);
}

// A failed save keeps the earlier file byte for byte and leaves nothing
// beside it, and the caller learns of it: a full disk (a file-size limit in a
// child process), early or only at the new file's last bytes, with the
// system's reason; a file that cannot be created after the user's message.
TEST_F(ChartFileFixture, AFailedSaveKeepsTheOldFileAndTellsTheCaller)
{
    const QString path = PathOf("kept.cht");
    chart->Save(path);
    const QByteArray before = ReadAll(path);
    chart->AddCurve(QStringLiteral("big"), 255);
    chart->AddData(FloatArray(Ramp(20000)), 0);
    // A trial save tells how long the new file would be. It must exceed 4096, so that the first
    // limit stops the save early and the second, one byte short, only at the end.
    chart->Save(PathOf("probe.cht"));
    const qint64 newSize = QFileInfo(PathOf("probe.cht")).size();
    ASSERT_GT(newSize, 4096);

    for (const qint64 limit : {qint64(4096), newSize - 1}) {
        // The limit holds in the child process only, so this process and its chart stay untouched.
        // The answer is compared with an optional holding true, so a child that gave no answer
        // fails the check just as one whose Save did not throw.
        const auto told = testsupport::RunWithFileSizeLimit(rlim_t(limit), [&] {
            try {
                chart->Save(path);
            } catch (const CArchiveException& e) {
                return e.GetErrorMessage().contains(QStringLiteral("File too large"));
            }
            return false;
        });
        EXPECT_EQ(told, std::optional<bool>(true)) << "the failed write is not named at " << limit;
        EXPECT_EQ(ReadAll(path), before);
        // The pattern and the Hidden filter would also find a temporary file with a derived or
        // dotted name next to kept.cht.
        EXPECT_EQ(QDir(testsupport::HomeFolder()).entryList({QStringLiteral("*kept*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("kept.cht")});
    }

    MessageBoxRecorder::Instance().Clear();
    // The folder "missing" is never made, so the file cannot be created. The user gets one message
    // box, and the caller an exception of another type than for a failed write.
    EXPECT_THROW(chart->Save(PathOf("missing/new.cht")), CUserException);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QStringLiteral("Cannot open file!\n")));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("No such file or directory")))
        << MessageBoxRecorder::Instance().LastText().toStdString();
}

// The patient exchange files on their own: the RecDate patient file and the
// BDT file as the readers take them apart, and the RecDate export file byte
// for byte.
#include "samples/database/BdtFile.h"
#include "samples/database/RecDateExport.h"
#include "samples/database/RecDateImportFile.h"

#include "platform/archive/FileException.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pins the default locale for one test.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_old); }

private:
    // Default-constructed, so it takes the default locale in force. Members are initialized before
    // the constructor body runs, so this is still the old locale, and the destructor restores it
    // even when a failed ASSERT leaves the test early.
    QLocale m_old;
};

const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);

} // namespace

// Plain with CR LF, all fields quoted, no line end after the last record, and bare CR as line end.
// The fourth file also carries a second record; the patient must still be 4711, so only the first
// record counts.
TEST(RecDateImportFile, QuotedUnterminatedAndPlainFilesGiveTheSamePatient)
{
    DefaultLocale german(kGerman);
    const QByteArray files[] = {
        "Patient_ID;Nachname;Vorname;Geburtsdatum\r\n4711;Xa;Yb;01.02.1970\r\n",
        "\"Patient_ID\";\"Nachname\";\"Vorname\";\"Geburtsdatum\"\r\n\"4711\";\"Xa\";\"Yb\";\"01.02.1970\"\r\n",
        "Patient_ID;Nachname;Vorname;Geburtsdatum\r\n4711;Xa;Yb;01.02.1970",
        "Patient_ID;Nachname;Vorname;Geburtsdatum\r4711;Xa;Yb;01.02.1970\r3;further;record;ignored\r",
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.constData());
        RecDateRecord record;
        ImportFileError error;
        ASSERT_TRUE(ReadRecDateImportFile(bytes, record, error)) << error.Message().toStdString();
        const ImportedPatient p = RecDatePatient(record);
        EXPECT_EQ(p.number, QStringLiteral("4711"));
        EXPECT_EQ(p.surname, QStringLiteral("Xa"));
        EXPECT_EQ(p.firstName, QStringLiteral("Yb"));
        EXPECT_EQ(p.birthDate, QDate(1970, 2, 1));
        EXPECT_FALSE(p.city.has_value());
        EXPECT_FALSE(p.postcode.has_value());
    }
}

// The literals are split after \xDF because a hex escape takes in every hex digit that follows,
// and e is one.
TEST(RecDateImportFile, ColumnsConvertAndTheLaterDuplicateCounts)
{
    // "Straße" in Windows-1252, a postcode with blanks and trailing text, a
    // header starting with "Vorname", a repeated column.
    const QByteArray bytes = "Vorname;Nachname;Stra\xDF" "e;Plz;Ort;Telefon_privat;Ort\r\n"
                             "J\xFCrgen;M\xFCller;Hauptstra\xDF" "e 1; 12345x;Alt;0301;Neu\r\n";
    RecDateRecord record;
    ImportFileError error;
    ASSERT_TRUE(ReadRecDateImportFile(bytes, record, error));
    const ImportedPatient p = RecDatePatient(record);
    EXPECT_EQ(p.firstName, QString::fromUtf8("Jürgen"));
    EXPECT_EQ(p.surname, QString::fromUtf8("Müller"));
    EXPECT_EQ(p.street, QString::fromUtf8("Hauptstraße 1"));
    EXPECT_EQ(p.postcode, 12345);
    EXPECT_EQ(p.city, QStringLiteral("Neu"));
    // The phone number stays text, so its leading zero survives.
    EXPECT_EQ(p.phone, QStringLiteral("0301"));
    EXPECT_FALSE(p.number.has_value());
}

TEST(RecDateImportFile, MalformedFilesAreRefusedNamingTheLineAndTheField)
{
    DefaultLocale german(kGerman);
    const struct {
        const char* bytes;
        int line; // 0: refused without a line; -1: accepted
        const char* text;
        const char* field;
    } cases[] = {
        {"Patient_ID;Nachname;Vorname\r\n1;\"a;b\";c\r\n", 2, "1;\"a;b\";c", "4 fields where the header names 3"},
        {"Patient_ID;Nachname;Vorname\r\n1;Xa\r\n", 2, "1;Xa", "Vorname is missing"},
        {"Patient_ID;Nachname;Vorname\r\n1;;Yb\r\n", 2, "1;;Yb", "Nachname is empty"},
        {"Patient_ID;Name;Vorname\r\n1;Xa;Yb\r\n", 0, "", ""},
        {"", 0, "", ""},
        {"Nachname;Vorname\r\n", -1, "", ""},
        {"Nachname;Vorname;Geburtsdatum\r\nXa;Yb;\r\n", -1, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        RecDateRecord record;
        ImportFileError error;
        const bool read = ReadRecDateImportFile(QByteArray(c.bytes), record, error);
        if (c.line < 0) {
            EXPECT_TRUE(read);
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(record.values.isEmpty());
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.text, QLatin1String(c.text));
        EXPECT_EQ(error.field, QLatin1String(c.field));
    }
    // The members are line, text and field in that order. The field goes in parentheses only when
    // it is set, and an error with nothing set leaves just the bare sentence.
    ImportFileError error{2, QStringLiteral("1;Xa"), {}};
    EXPECT_EQ(error.Message(), QStringLiteral("Error reading import file at line 2: 1;Xa"));
    error.field = QStringLiteral("Vorname is missing");
    EXPECT_EQ(error.Message(), QStringLiteral("Error reading import file at line 2 (Vorname is missing): 1;Xa"));
    EXPECT_EQ(ImportFileError{}.Message(), QStringLiteral("Error reading import file"));
}

// The year a two-digit year stands for, for a day and month already past
// this year: the latest one ending in those digits that is not after this
// year.
namespace {
int LatestYearEndingIn(int twoDigits)
{
    const int now = QDate::currentDate().year();
    // C++ gives a remainder the sign of the dividend, so 100 is added before the second % to bring
    // the distance into 0 to 99. In 2024, 75 gives 24 - 75 = -51, then 49, so 1975; 5 gives 19, so
    // 2005.
    return now - ((now % 100 - twoDigits) % 100 + 100) % 100;
}
} // namespace

TEST(RecDateImportFile, BirthDatesAreDayMonthYearInEveryLocaleAndAnythingElseIsLeftOutNamingItsLine)
{
    const int thisYear = QDate::currentDate().year() % 100;
    const int nextYear = (thisYear + 1) % 100;
    // Blanks around a date are dropped. Two-digit years depend on today: in mid-2024, 1.1.24 is
    // 2024, 31.12.24 is still to come and so 1924, and 1.2.25 is 2025 - 100 = 1925. Today itself
    // does not count as future. Other separators, a three-digit year and a day that does not
    // exist, such as 31.02.1970, give no date.
    const struct {
        QByteArray date;
        QDate expected; // invalid: the patient is read without a birth date
    } cases[] = {
        {"03.04.1975", QDate(1975, 4, 3)},
        {"3.4.1975", QDate(1975, 4, 3)},
        {" 31.12.1999 ", QDate(1999, 12, 31)},
        {"03.04.75", QDate(LatestYearEndingIn(75), 4, 3)},
        {"03.04.05", QDate(LatestYearEndingIn(5), 4, 3)},
        {"1.1." + QByteArray::number(thisYear).rightJustified(2, '0'), QDate(QDate::currentDate().year(), 1, 1)},
        // A birth date is never in the future: a day of this year still to
        // come is one of the last century.
        {QDate::currentDate().toString(QStringLiteral("d.M.yy")).toLatin1(), QDate::currentDate()},
        {"31.12." + QByteArray::number(thisYear).rightJustified(2, '0'),
         QDate(QDate::currentDate().year() - (QDate::currentDate() < QDate(QDate::currentDate().year(), 12, 31) ? 100 : 0),
               12, 31)},
        {"1.2." + QByteArray::number(nextYear).rightJustified(2, '0'), QDate(QDate::currentDate().year() + 1 - 100, 2, 1)},
        {"04/03/1975", QDate()},
        {"1975-04-03", QDate()},
        {"03.04.975", QDate()},
        {"31.02.1970", QDate()},
        {"gestern", QDate()},
    };
    // United States dates put the month first, so a reader that followed the default locale could
    // take 03.04.1975 for 4 March. The same results must hold under all four locales.
    for (const QLocale& locale : {kUnitedStates, QLocale(QLocale::English, QLocale::UnitedKingdom), kGerman,
                                  QLocale(QLocale::French, QLocale::France)}) {
        DefaultLocale pinned(locale);
        for (const auto& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.date.toStdString());
            RecDateRecord record;
            ImportFileError error;
            ASSERT_TRUE(ReadRecDateImportFile("Nachname;Vorname;Geburtsdatum\r\nXa;Yb;" + c.date + "\r\n", record,
                                              error))
                << error.Message().toStdString();
            const ImportedPatient p = RecDatePatient(record);
            EXPECT_EQ(p.surname, QStringLiteral("Xa"));
            if (c.expected.isValid()) {
                EXPECT_EQ(p.birthDate, c.expected);
                EXPECT_TRUE(record.leftOut.isEmpty()) << record.leftOut.join(QLatin1Char('\n')).toStdString();
            } else {
                EXPECT_FALSE(p.birthDate.has_value());
                ASSERT_EQ(record.leftOut.size(), 1);
                EXPECT_TRUE(record.leftOut[0].startsWith(QStringLiteral("Line 2 (Geburtsdatum): \"%1\"")
                                                              .arg(QString::fromLatin1(c.date))))
                    << record.leftOut[0].toStdString();
            }
        }
    }
}

TEST(BdtFile, ReadsFieldsInCodePage437)
{
    // Each line with its length prefix counted as the format counts it.
    const auto line = [](const QByteArray& idAndContent) {
        // The length covers its own three digits and the CR LF, hence the 5. 3101Xyzab has 9
        // bytes, so the line becomes 0143101Xyzab with its line end.
        return QByteArray::number(idAndContent.size() + 5).rightJustified(3, '0') + idAndContent + "\r\n";
    };
    // In code page 437 hex 81 is ü, 94 is ö and E1 is ß. The first four characters of each line's
    // text are the field id: 310301021970 is field 3103 with 01021970, a birth date as day, month
    // and year without dots.
    const QByteArray bytes = line("80006301") + line("3101Xyzab") + line("3102J\x81rgen") + line("310301021970") +
                             line("31101") + line("3000\x94" "4711") + line("3112 1234") +
                             line("3107Stra\xE1" "e 5") + "0133113Ort";
    for (const QLocale& locale : {kUnitedStates, kGerman}) {
        DefaultLocale pinned(locale);
        BdtRecord record;
        ImportFileError error;
        ASSERT_TRUE(ReadBdtFile(bytes, record, error)) << error.Message().toStdString();
        const ImportedPatient p = BdtPatient(record);
        EXPECT_EQ(record.fieldIds.first(), QStringLiteral("8000"));
        EXPECT_EQ(p.surname, QStringLiteral("Xyzab"));
        EXPECT_EQ(p.firstName, QString::fromUtf8("Jürgen"));
        EXPECT_EQ(p.birthDate, QDate(1970, 2, 1));
        EXPECT_EQ(p.number, QString::fromUtf8("ö4711"));
        EXPECT_EQ(p.postcode, 1234);
        EXPECT_EQ(p.street, QString::fromUtf8("Straße 5"));
        EXPECT_FALSE(p.city.has_value()) << "a last line without CR is not read";
        EXPECT_EQ(record.Field("3110"), QStringLiteral("1"));
    }
}

TEST(BdtFile, DamagedLinesRefuseTheFileAtTheirLine)
{
    const struct {
        const char* bytes;
        int line; // 0: refused without a line
        const char* text;
    } cases[] = {
        {"0133101Xyzab\r\n0133102Abcd\r\n", 1, "0133101Xyzab"},
        {"0143101Xyzab\r\n0123102Ab\r\n", 2, "0123102Ab"},
        {"0143101Xyzab\r\n01231\r\n", 2, "01231"},
        {"0143101Xyzab\r\n\r\n", 2, ""},
        {"0143101Xyzab\r\nx123102Abcd\r\n", 2, "x123102Abcd"},
        {"0143101Xyzab\r\n01231x2Abcd\r\n", 2, "01231x2Abcd"},
        {"0143101Xyzab\r\n0123102Abc\r\n0143101Other\r\n", 3, "0143101Other"},
        {"0143101Xyzab\r\n0123102Abc\r\n017310331021970\r\n", 3, "017310331021970"},
        {"0143101Xyzab\r\n0123102Abc\r\n0133103eins\r\n", 3, "0133103eins"},
        {"0143101Xyzab\n0133102Abc\n", 0, ""},
        {"0143101Xyzab\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        BdtRecord record;
        ImportFileError error;
        EXPECT_FALSE(ReadBdtFile(QByteArray(c.bytes), record, error));
        EXPECT_TRUE(record.contents.isEmpty());
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.text, QLatin1String(c.text));
    }
}

namespace {

// Written out in full, so that any change to a column name or its place shows up. The 44 columns
// are two ids, three blocks of six (date, concentration, four shares) starting at index 2, 8 and
// 14, and 24 texts from index 20.
const QByteArray kHeader = "Partner_ID;Sample_ID;Date;Concentration_Native;WHO_A_Native;WHO_B_Native;WHO_C_Native;"
                           "WHO_D_Native;Date_Processed;Concentration_Processed;WHO_A_Processed;WHO_B_Processed;"
                           "WHO_C_Processed;WHO_D_Processed;Date_Survival_Test;Concentration_Survival_Test;"
                           "WHO_A_Survival_Test;WHO_B_Survival_Test;WHO_C_Survival_Test;WHO_D_Survival_Test;"
                           "Info1;Info2;Info3;Info4;Info5;Info6;Info7;Info8;Info9;Info10;Info11;Info12;Info13;"
                           "Info14;Info15;Info16;Info17;Info18;Info19;Info20;Info21;Info22;Info23;Info24\r\n";

// Takes an export line apart again. Splitting at each semicolon works only because the export
// leaves none inside a value. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
QList<QByteArray> Values(const QByteArray& line)
{
    EXPECT_TRUE(line.endsWith("\r\n"));
    QList<QByteArray> values = line.chopped(2).split(';');
    for (QByteArray& v : values) {
        EXPECT_TRUE(v.startsWith('"') && v.endsWith('"')) << v.constData();
        v = v.mid(1, v.size() - 2);
    }
    return values;
}

RecDateResultRow Row(int type, int tracks, double fastLinear, double slow, double circling, double local,
                     double immotile, double concentration, QDate date = {})
{
    RecDateResultRow row;
    row.type = type;
    row.spermiogram = 4;
    row.date = date;
    row.tracks = tracks;
    row.fastLinear = fastLinear;
    row.slow = slow;
    row.circling = circling;
    row.localMotile = local;
    row.immotile = immotile;
    row.concentration = concentration;
    return row;
}

} // namespace

TEST(RecDateExportFile, HeaderIsByteForByte)
{
    EXPECT_EQ(RecDateExportHeader(), kHeader);
}

// Types 0 and 10 both go into the native block. The shares are weighted by tracks: (10 * 20 + 30 *
// 60) / 40 = 50 and (10 * 80 + 30 * 40) / 40 = 50. The concentration is the plain mean, (10 + 15)
// / 2 = 12.50; weighted it would be 13.75. The date is that of the second, later row.
TEST(RecDateExportFile, NativeOnlySampleWeightsByTracks)
{
    RecDateExportSample sample;
    sample.patientNumber = QStringLiteral("4711");
    sample.rows = {Row(0, 10, 20, 80, 0, 0, 0, 10.0, QDate(2024, 3, 9)),
                   Row(10, 30, 60, 40, 0, 0, 0, 15.0, QDate(2024, 3, 10)),
                   Row(7, 99, 100, 0, 0, 0, 0, 99.0)}; // no place for type 7: skipped
    const QList<QByteArray> v = Values(RecDateExportDataLine(sample));
    ASSERT_EQ(v.size(), 44);
    const QList<QByteArray> fixed(v.begin(), v.begin() + 20);
    // Spermiogram 4 is written as 5. The processed and survival blocks have no rows: their dates
    // stay empty, while concentration and shares are written as zeros.
    const QList<QByteArray> expected = {"4711", "5",    "10.03.2024", "12,50", "50", "50", "0", "0", "", "0,00",
                                        "0",    "0",    "0",          "0",     "",   "0,00", "0", "0", "0", "0"};
    EXPECT_EQ(fixed, expected);
}

TEST(RecDateExportFile, EmptySampleAndTexts)
{
    RecDateExportSample sample;
    // Characters that would break the line are replaced: a double quote by an apostrophe, a
    // semicolon by a comma, CR and LF by a blank each, hence the two blanks before next. The 21
    // columns without a text are still written, empty.
    sample.texts = QStringList{QStringLiteral("first"), QString(), QString::fromUtf8("Straße \"x\" a;b\r\nnext")};
    const QByteArray line = RecDateExportDataLine(sample);
    const QList<QByteArray> v = Values(line);
    ASSERT_EQ(v.size(), 44);
    EXPECT_EQ(v[0], "");
    EXPECT_EQ(v[1], "1");
    EXPECT_EQ(v[3], "0,00");
    EXPECT_EQ(v[20], "first");
    EXPECT_EQ(v[21], "") << "a null text keeps its place";
    EXPECT_EQ(v[22], "Stra\xDF" "e 'x' a,b  next");
    for (int i = 23; i < 44; ++i)
        EXPECT_EQ(v[i], "");
    EXPECT_EQ(line.count("\r\n"), 1);
}

TEST(RecDateExportFile, RoundsTheWeightedMeansTo100)
{
    RecDateExportSample sample;
    // Processed: means 33.4 / 33.3 / 33.3 / 0 (circling and local motile add up).
    sample.rows = {Row(1, 10, 33.4, 33.3, 13.3, 20.0, 0, 2.0)};
    const QList<QByteArray> v = Values(RecDateExportDataLine(sample));
    // Index 9 is the processed concentration, followed by its four shares. Rounded one by one,
    // 33.4, 33.3 and 33.3 give 33 each, 99 in all; the missing point goes to the first, which
    // makes 34 + 33 + 33 + 0 = 100.
    EXPECT_EQ(v.mid(9, 5), (QList<QByteArray>{"2,00", "34", "33", "33", "0"}));
}

TEST(RecDateExportFile, WritesWholeFilesOrReportsTheCause)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Torvex.mer"));
    RecDateExportSample sample;
    sample.patientNumber = QStringLiteral("1");
    ExportRecDate(path, &sample);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), RecDateExportHeader() + RecDateExportDataLine(sample));
    file.close();

    // After a database error only the header line is written.
    ExportRecDate(path, nullptr);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Also shows that an export replaces the earlier file instead of adding to it.
    EXPECT_EQ(file.readAll(), RecDateExportHeader());

    file.close();

    // A full disk (a file-size limit in a child process) during the write:
    // the failure is a file error naming the reason, the earlier file stays
    // and nothing half-written is left beside it.
    const auto failed = testsupport::RunWithFileSizeLimit(64, [&] {
        try {
            ExportRecDate(path, &sample);
        } catch (const CFileException& e) {
            return e.GetErrorMessage().contains(QStringLiteral("File too large"));
        }
        return false;
    });
    EXPECT_EQ(failed, std::optional<bool>(true)) << "the cut-off export was not reported";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), RecDateExportHeader());
    file.close();
    // Hidden entries are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Torvex.mer")});

    // Cleared so that LastText can only come from the next call. A file that cannot be opened is
    // reported in a message box and the call returns, unlike the failed write above, which throws.
    MessageBoxRecorder::Instance().Clear();
    ExportRecDate(dir.filePath(QStringLiteral("missing/Torvex.mer")), &sample);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("File could not be opened - Error:3\n%1: No such file or directory")
                  .arg(dir.filePath(QStringLiteral("missing/Torvex.mer"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

// The template filler: placeholders, escaping, table blocks, line ends and
// its failure results, on files in a temporary folder.
#include "samples/reports/TemplateReport.h"

#include "platform/msgbox/MessageBox.h"
#include "tests/common/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so the folder and the report start empty every time.
// Within one test m_report lives on between Fill calls, and a table added with AddTable stays
// known to the later ones.
class TemplateReportTest : public testing::Test {
protected:
    // Replaces a file of the same name. The local QFile closes and flushes when it goes out of
    // scope, so the bytes are on disk before the caller uses the returned path.
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Fills the template text; the output as text (without its byte-order mark).
    QString Fill(const QByteArray& text, const ReportValueMap& values, const ReportRowProvider& rows = {},
                 int* result = nullptr)
    {
        // Both names are fixed, so each call overwrites the template of the call before and aims
        // at the same output file.
        m_report.m_strTemplateFile = Write(QStringLiteral("t.html"), text);
        m_report.SetOutputFile(m_dir.filePath(QStringLiteral("out.html")));
        const int r = m_report.Generate(values, rows);
        if (result)
            *result = r;
        QFile f(m_report.GetOutputFile());
        // The marker matches no expected page, so an output that cannot be opened fails the
        // comparison in the calling test.
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("<no output>");
        QByteArray bytes = f.readAll();
        // Dropping the three mark bytes keeps the expected texts plain. Tests that care about the
        // mark or the exact size look at the file itself.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        return QString::fromUtf8(bytes);
    }
    QTemporaryDir m_dir;
    CTemplateReport m_report;
};

TEST_F(TemplateReportTest, PlainLinesTakeTheirValuesOnce)
{
    // COMMENT holds text that looks like the PAT_ID placeholder. Filling in more than one pass
    // would turn it into 17.
    const ReportValueMap values = {{QStringLiteral("NAME"), QStringLiteral("X")},
                                   {QStringLiteral("PAT_ID"), QStringLiteral("17")},
                                   {QStringLiteral("COMMENT"), QStringLiteral("{PAT_ID}")}};
    // The templates have no line end, yet each expected text has one: the last line is completed
    // with a line feed. Keys are case-sensitive, and unknown or unclosed placeholders stay as
    // written. In {{NAME}} the inner pair is the placeholder, so the outer braces are left around
    // X.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"Hello {NAME}!", "Hello X!\n"},
        {"{NAME}{NAME} and {NAME}", "XX and X\n"},
        {"{name} {UNKNOWN} {NAME", "{name} {UNKNOWN} {NAME\n"},
        {"{{NAME}}", "{X}\n"},
        // An inserted value is text: a placeholder inside it stays.
        {"{COMMENT}", "{PAT_ID}\n"},
        {"{BEGINTABLE t}{ENDTABLE}", "{BEGINTABLE t}{ENDTABLE}\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fill(c.line, values), QString::fromUtf8(c.expected)) << c.line;
}

TEST_F(TemplateReportTest, AnImageWithoutAPictureLeavesNoElement)
{
    // MORPHOLOGY_IMAGE is a known key with an empty value, which differs from a key missing in the
    // map: the first removes the element, the second leaves it as written.
    const ReportValueMap values = {{QStringLiteral("MORPHOLOGY_IMAGE"), QString()},
                                   {QStringLiteral("TRACKS"), QStringLiteral("tracks.jpg")}};
    // The element goes as a whole, whatever the case of its name, the order of its attributes or
    // the quotes around the source. A source that is already empty in the template counts too, so
    // the third line loses both of its elements.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"<p><img src=\"{MORPHOLOGY_IMAGE}\" alt=\"\" width=\"320\"></p>", "<p></p>\n"},
        {"<IMG width=320 SRC='{MORPHOLOGY_IMAGE}'>x", "x\n"},
        {"<img src=\"\"/><img src={MORPHOLOGY_IMAGE}>", "\n"},
        {"<img src=\"{TRACKS}\" width=\"492\">", "<img src=\"tracks.jpg\" width=\"492\">\n"},
        // Not an empty source: a value with blanks inside, an unknown key,
        // another attribute that is empty, and text that is no element.
        {"<img src = \"a b.jpg\">", "<img src = \"a b.jpg\">\n"},
        {"<img src=\"{UNKNOWN}\">", "<img src=\"{UNKNOWN}\">\n"},
        {"<img data-src=\"\" src=\"{TRACKS}\">", "<img data-src=\"\" src=\"tracks.jpg\">\n"},
        {"src=\"{MORPHOLOGY_IMAGE}\"", "src=\"\"\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fill(c.line, values), QString::fromUtf8(c.expected)) << c.line;
}

TEST_F(TemplateReportTest, AnEmptyPartTakesItsSeparatorAndBrackets)
{
    // NONE and ALSO_NONE must be in the map with empty values. Without an entry their placeholders
    // would be unknown and stay in the text.
    const ReportValueMap values = {{QStringLiteral("STREET"), QStringLiteral("Main St 1")},
                                   {QStringLiteral("POSTCODE"), QStringLiteral("12345")},
                                   {QStringLiteral("CITY"), QStringLiteral("Town")},
                                   {QStringLiteral("NAMEWOMAN"), QStringLiteral("Doe")},
                                   {QStringLiteral("FIRSTNAMEWOMAN"), QStringLiteral("Eva")},
                                   {QStringLiteral("WOMAN_NR"), QStringLiteral("12")},
                                   {QStringLiteral("NONE"), QString()},
                                   {QStringLiteral("ALSO_NONE"), QString()}};
    // One separator survives between two values that are left. In "{STREET}, {NONE} {CITY}" the
    // comma and blank after the street stay and the blank after the empty part goes, which gives
    // "Main St 1, Town". In "({NONE} days)" the word keeps the brackets, because the group holds
    // more than empty values and separators.
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        // Every part there: the line as written.
        {"<td>{STREET}, {POSTCODE} {CITY}</td>", "<td>Main St 1, 12345 Town</td>\n"},
        {"<td>{NAMEWOMAN}, {FIRSTNAMEWOMAN} ({WOMAN_NR})</td>", "<td>Doe, Eva (12)</td>\n"},
        // Empty parts leave no comma, blank or brackets behind.
        {"<td>{NONE}, {ALSO_NONE} ({NONE})</td>", "<td></td>\n"},
        {"<td>{NONE}, {POSTCODE} {CITY}</td>", "<td>12345 Town</td>\n"},
        {"<td>{STREET}, {NONE} {CITY}</td>", "<td>Main St 1, Town</td>\n"},
        {"<td>{STREET}, {POSTCODE} {NONE}</td>", "<td>Main St 1, 12345</td>\n"},
        {"<td>{NONE}, {FIRSTNAMEWOMAN} ({WOMAN_NR})</td>", "<td>Eva (12)</td>\n"},
        {"<td>{NAMEWOMAN}, {FIRSTNAMEWOMAN} ({NONE})</td>", "<td>Doe, Eva</td>\n"},
        {"<td>({NONE})</td>", "<td></td>\n"},
        // Brackets go in pairs, whichever value each one stands next to:
        // a group of empty values goes whole, one that holds a value stays.
        {"<td>({NONE}, {CITY})</td>", "<td>(Town)</td>\n"},
        {"<td>{NAMEWOMAN} ({NONE}, {WOMAN_NR})</td>", "<td>Doe (12)</td>\n"},
        {"<td>{NONE} ({WOMAN_NR})</td>", "<td>(12)</td>\n"},
        {"<td>({NAMEWOMAN} {NONE}) {CITY}</td>", "<td>(Doe) Town</td>\n"},
        {"<td>{CITY} ({NONE}, ({ALSO_NONE}))</td>", "<td>Town</td>\n"},
        {"<td>({NONE} days)</td>", "<td>( days)</td>\n"},
        // Words and markup are no separators: they stay.
        {"<td>{NONE} (ID {WOMAN_NR})</td>", "<td> (ID 12)</td>\n"},
        {"<td>{NONE}</td><td>{CITY}</td>", "<td></td><td>Town</td>\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fill(c.line, values), QString::fromUtf8(c.expected)) << c.line;
}

TEST_F(TemplateReportTest, ValuesAreEscapedAsHtmlText)
{
    // The value has all five characters that need escaping. The ampersand must not be escaped a
    // second time, or &lt; would come out as &amp;lt;.
    const ReportValueMap values = {{QStringLiteral("NAME"), QStringLiteral("<b>&\"'")}};
    EXPECT_EQ(Fill("<p>{NAME}</p>", values), QStringLiteral("<p>&lt;b&gt;&amp;&quot;&#39;</p>\n"));
}

TEST_F(TemplateReportTest, LineEndsAndEncodings)
{
    const ReportValueMap values = {{QStringLiteral("NAME"), QStringLiteral("Müller")}};
    // The blank line is kept, and the last line gets the line feed that the template lacks.
    const QString lf = Fill("a {NAME}\nb\n\nc", values);
    EXPECT_EQ(lf, QStringLiteral("a Müller\nb\n\nc\n"));
    // Carriage returns are dropped, and a last line that already has its end gets no second one,
    // so the page equals the one from the line-feed template.
    EXPECT_EQ(Fill("a {NAME}\r\nb\r\n\r\nc\r\n", values), lf);
    // A template that is no UTF-8 is read as Windows-1252; the page is UTF-8.
    EXPECT_EQ(Fill("Gr\xF6\xDF" "e {NAME}\n", values), QStringLiteral("Größe Müller\n"));
    // Fill strips the byte-order mark from what it returns, so the file of the last call is read
    // directly here.
    QFile f(m_report.GetOutputFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\xEF\xBB\xBF"));
    // Starts at a value other than 0, so that the 0 checked below has to come from Generate.
    int result = 1;
    EXPECT_EQ(Fill("", values, {}, &result), QString());
    EXPECT_EQ(result, 0);
    // The size shows that not even a byte-order mark is written, which the text returned by Fill
    // could not tell.
    EXPECT_EQ(QFileInfo(m_report.GetOutputFile()).size(), 0) << "an empty template gives an empty file";
}

TEST_F(TemplateReportTest, FailuresGiveTheirResults)
{
    const QString good = Write(QStringLiteral("good.html"), "x\n");
    const QString out = m_dir.filePath(QStringLiteral("o.html"));
    // Each case spoils one thing and leaves the rest usable, so the result points to a single
    // cause. A missing output folder gives -4 when the page is written new and -5 when it is
    // appended.
    const struct {
        const char* name;
        QString templ, output;
        int append, expected;
    } cases[] = {
        {"no template path", {}, out, 0, -1},
        {"no output path", good, {}, 0, -2},
        {"template missing", m_dir.filePath(QStringLiteral("none.html")), out, 0, -3},
        {"output folder missing", good, m_dir.filePath(QStringLiteral("none/o.html")), 0, -4},
        {"append, output folder missing", good, m_dir.filePath(QStringLiteral("none/o.html")), 1, -5},
    };
    for (const auto& c : cases) {
        // The append mode is a constructor argument, so each case needs a report of its own.
        CTemplateReport report(c.append);
        report.m_strTemplateFile = c.templ;
        report.SetOutputFile(c.output);
        EXPECT_EQ(report.Generate({{QStringLiteral("A"), QStringLiteral("1")}}), c.expected) << c.name;
    }
    // The cases without a template path and with a missing template both name this file, so a
    // report that opened its output before checking the template would leave it behind.
    EXPECT_FALSE(QFile::exists(out)) << "nothing is written on failure";
}

TEST_F(TemplateReportTest, AppendModeAddsToTheFile)
{
    // The argument 1 selects appending; m_report of the fixture is built without it.
    CTemplateReport report(1);
    report.m_strTemplateFile = Write(QStringLiteral("a.html"), "{A}\n");
    report.SetOutputFile(m_dir.filePath(QStringLiteral("log.html")));
    ASSERT_EQ(report.Generate({{QStringLiteral("A"), QStringLiteral("1")}}), 0);
    ASSERT_EQ(report.Generate({{QStringLiteral("A"), QStringLiteral("2")}}), 0);
    QFile f(report.GetOutputFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The mark stands once at the start, and the second run adds just its line. The literal is
    // split because a 1 directly after \xBF would be read as a further hex digit.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF" "1\n2\n"));
}

TEST_F(TemplateReportTest, APageCutShortByAFullDiskLeavesTheEarlierFile)
{
    const QByteArray earlier("an earlier report page of 56 bytes that must be kept!!!");
    // The first line alone is 8000 bytes, well over the limit of 1024 set below, so the page
    // cannot be written in full. The earlier text is far shorter than the limit.
    const QString templ = Write(QStringLiteral("big.html"), QByteArray(8000, 'p') + "\n{A}\n");
    for (const int append : {0, 1}) {
        SCOPED_TRACE(append);
        // Written anew in each round, because the round before ended with a successful run that
        // changed the file.
        const QString out = Write(QStringLiteral("report.html"), earlier);
        CTemplateReport report(append);
        report.m_strTemplateFile = templ;
        report.SetOutputFile(out);
        // Both runs use the same report object, so the second also shows that a failed run does
        // not spoil it.
        const auto result = [&] { return report.Generate({{QStringLiteral("A"), QStringLiteral("1")}}); };
        EXPECT_EQ(testsupport::RunWithFileSizeLimit(1024, [&] { return result() == CTemplateReport::OutputNotCreated; }),
                  std::optional<bool>(true));
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), earlier);
        // Hidden files are listed as well, so a partly written helper file whose name starts with
        // "report" would be noticed.
        EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("report*")}, QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("report.html")});
        // With room the page is written (after the earlier text when appending).
        EXPECT_EQ(result(), CTemplateReport::Ok);
        // Opening by name again reads the file that now stands at the path, even if the page was
        // put there by replacing the old file.
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // A new page starts with its own content and must not match; an appended one must still
        // begin with the earlier text.
        EXPECT_EQ(f.readAll().startsWith(earlier), append == 1);
    }
}

// Two rows of two columns, the second row left out, then a third.
int ThreeRows(const QString& table, ReportValueMap& row, int number, int* include, void*)
{
    // Rows count from 0, and returning 0 ends the table, here at number 3. Any other table name
    // has no rows.
    if (table != QLatin1String("list") || number > 2)
        return 0;
    row.insert(QStringLiteral("VALUE0"), QStringLiteral("v%1a").arg(number));
    row.insert(QStringLiteral("COLOR0"), QStringLiteral("c%1a").arg(number));
    if (number != 2) // row 2 keeps the second column of row 1
        row.insert(QStringLiteral("VALUE1"), QStringLiteral("v%1b<").arg(number));
    row.insert(QStringLiteral("COLOR1"), QStringLiteral("c%1b").arg(number));
    // Leaves row 1 out of the page, but the values it inserted stay in the map for the next row.
    if (number == 1)
        *include = 0;
    return 1;
}

TEST_F(TemplateReportTest, TableBlocksRepeatRowsAndColumns)
{
    // The 2 is the number of columns: the column block is repeated for columns 0 and 1, with that
    // number added to the names VALUE and COLOR.
    m_report.AddTable(QStringLiteral("list"), 2);
    // The number also goes into plain text, so VALUES becomes VALUE0S and VALUE1S. Lines inside
    // the column block are joined without line feeds, and the text in front of ENDTABLE comes out
    // ahead of the rows.
    const QByteArray table = "<table>{BEGINTABLE list}\n"
                             "<tr>{BEGINCOLUMN}\n"
                             "<td bgcolor=\"{COLOR}\">{VALUE} VALUES</td>\n"
                             "{ENDCOLUMN}</tr>\n"
                             "before{ENDTABLE}\n"
                             "</table>\n";
    int result = 1;
    // The last cell shows v1b because row 2 sets no VALUE1 and finds the one from the row left
    // out. Table values are escaped like the others, hence &lt;.
    EXPECT_EQ(Fill(table, {}, ThreeRows, &result),
              QStringLiteral("<table>\n"
                             "before"
                             "<tr><td bgcolor=\"c0a\">v0a VALUE0S</td><td bgcolor=\"c0b\">v0b&lt; VALUE1S</td></tr>\n"
                             "<tr><td bgcolor=\"c2a\">v2a VALUE0S</td><td bgcolor=\"c2b\">v1b&lt; VALUE1S</td></tr>\n"
                             "</table>\n"));
    EXPECT_EQ(result, 0);

    // Ends the table at its first row. The table added above is still known to m_report.
    const auto none = [](const QString&, ReportValueMap&, int, int*, void*) { return 0; };
    EXPECT_EQ(Fill("<table>{BEGINTABLE list}\n<tr>{VALUE}</tr>\n{ENDTABLE}\n</table>\n", {}, none),
              QStringLiteral("<table>\n</table>\n"))
        << "no rows and nothing of the ENDTABLE line";
}

TEST_F(TemplateReportTest, UnknownTableIsReportedAndWrittenAsText)
{
    // The recorder is a single object shared by the tests, so earlier messages have to be cleared
    // before counting.
    MessageBoxRecorder& recorder = MessageBoxRecorder::Instance();
    recorder.Clear();
    m_report.AddTable(QStringLiteral("list"), 1);
    // The marker stays as text while the rest of its line is still filled, so {A} becomes 1.
    EXPECT_EQ(Fill("<p>{BEGINTABLE other}{A}</p>\n", {{QStringLiteral("A"), QStringLiteral("1")}}, ThreeRows),
              QStringLiteral("<p>{BEGINTABLE other}1</p>\n"));
    ASSERT_EQ(recorder.Count(), 1);
    // The message quotes the template line before filling, with {A} still in it and without its
    // line end.
    EXPECT_EQ(recorder.LastText(), QStringLiteral("Invalid table in HTML template: <p>{BEGINTABLE other}{A}</p>"));
}

} // namespace

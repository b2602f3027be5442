/*
 * Exercises the table document and its list model without a view: object storage, the XML round
 * trip, text export, column settings, sorting and refilling. ThreeRowTable builds the document
 * that the export, settings and save tests start from, with rows supplied by TableRowObj. File
 * dialogs and message boxes go through shared recorders, so a test queues a file name before the
 * command that asks for it and clears the recorded text before the command whose message it
 * checks. The disk-full tests put a known file in place, run the command under a file size limit
 * and compare the bytes afterwards.
 */
#include "data/windows/DataDoc.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/MyListCtrl.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/object/InvalidArgException.h"
#include "platform/profile/PrivateProfile.h"
#include "platform/xml/XMLArchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A one-row object with the columns Index, Area[Units], Form.
class TableRowObj : public CBaseObj {
    // Works together with IMPLEMENT_SERIAL below: the class is registered by name, which lets a
    // loading archive create the object for a stored element.
    DECLARE_SERIAL(TableRowObj)
public:
    // Loading creates objects through this constructor. Both constructors set the kind to 5, the
    // number the XML test finds again in m_nRowKind.
    TableRowObj() { m_ID = 5; }
    explicit TableRowObj(double area) : m_area(area) { m_ID = 5; }
    void GetColumnTitles(QStringList& titles, DWORD) const override
    {
        titles = {QStringLiteral("Index"), QStringLiteral("Area[Units]"), QStringLiteral("Form")};
    }
    QString GetText(int col) const override
    {
        // The comma in "f,1" is there to force quoting in the CSV export. Column 0 gives an empty
        // text, yet the exports print 0, 1, 2 there, so the row number comes from the document and
        // not from the object.
        return col == 1 ? QString::number(m_area) : col == 2 ? QStringLiteral("f,1") : QString();
    }
    void Serialize(CArchive& ar) override
    {
        CXMLArchive* xml = CXMLArchive::FromArchive(ar);
        // The base data is handled only inside the object's own node; without an XML archive or a
        // matching node nothing is read or written. m_area is not stored, so a loaded row has area
        // 0.
        if (CXMLArchiveNode* node = xml ? xml->GetNode(QStringLiteral("TableRowObj")) : nullptr) {
            CBaseObj::Serialize(ar);
            node->Close();
        }
    }
    double m_area = 0;
};
IMPLEMENT_SERIAL(TableRowObj, CBaseObj, 1)

CGridDoc2* ThreeRowTable()
{
    // The caller owns the document; the tests hold it in a unique_ptr.
    auto* doc = new CGridDoc2;
    for (double a : {10.0, 20.0, 30.0})
        doc->AddObject(new TableRowObj(a));
    // The order matters: the titles come from the objects, the saved settings are looked up by
    // title, and the count of shown columns depends on the flags those settings set.
    doc->UpdateColumnTitles();
    doc->LoadColumnConfig();
    doc->CountShownColumns();
    return doc;
}

} // namespace

TEST(DataDoc, CurrentIndexClampsAndVisibleLookups)
{
    CDataDoc doc;
    // An empty document has no current object, which reads as -1, and even visible position 0 is
    // out of range.
    EXPECT_EQ(doc.GetCurrentIndex(), -1);
    EXPECT_THROW(doc.GetVisibleObject(0), CInvalidArgException);
    for (int i = 0; i < 3; ++i)
        doc.AddObject(new CBaseObj);
    // Index 5 with three objects is brought down to the last one, 2. It is read twice because a
    // getter that adjusts the value must give the same answer the second time.
    doc.SetCurrentIndex(5);
    EXPECT_EQ(doc.GetCurrentIndex(), 2);
    EXPECT_EQ(doc.GetCurrentIndex(), 2);
    doc.HideObject(1);
    EXPECT_EQ(doc.GetVisibleCount(), 2);
    // With object 1 hidden, the visible objects are 0 and 2, so visible position 1 is object 2.
    EXPECT_EQ(doc.GetVisibleObject(1), doc.GetObject(2));
    EXPECT_EQ(doc.GetVisibleObject(7), doc.GetObject(0)); // beyond: object 0
    // The argument is an object index and the result counts the visible objects before it. The
    // object count itself, 3, is still accepted and gives 2, the position behind the last visible
    // object; 4 throws.
    EXPECT_EQ(doc.GetVisibleIndex(3), 2);
    EXPECT_THROW(doc.GetVisibleIndex(4), CInvalidArgException);
    EXPECT_THROW(doc.SetObject(3, nullptr), CInvalidArgException);
    EXPECT_THROW(doc.DeleteObject(-1), CInvalidArgException);
    // The refused calls must leave the list as it was.
    EXPECT_EQ(doc.GetObjectCount(), 3);
    // RemoveObject hands the object over to the caller, so the unique_ptr has to free it.
    std::unique_ptr<CBaseObj> removed(doc.RemoveObject(0));
    EXPECT_EQ(doc.GetObjectCount(), 2);
}

TEST(DataDoc, XmlKeepsKnownObjectsAndSkipsOthers)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        // The block ends the life of the document and the storing archive before the buffer is
        // read.
        CGridDoc2 doc;
        doc.AddObject(new TableRowObj(4.5));
        doc.AddObject(new TableRowObj(7));
        doc.UpdateColumnTitles();
        CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::store, &buffer);
        doc.Serialize(ar);
        ar.Close();
    }
    QByteArray xml = buffer.data();
    EXPECT_TRUE(xml.contains("<CGridDoc2><m_Titles>"));
    // The second object must follow the first without white space, because the replacement below
    // looks for exactly that join.
    EXPECT_TRUE(xml.contains("<CDataDoc><m_arrayObjects><TableRowObj>"));
    // An unknown class and a comment between the objects are skipped.
    xml.replace("</TableRowObj><TableRowObj>", "</TableRowObj><Unknown/><!--c--><TableRowObj>");
    // The buffer reads directly from xml, so xml must stay alive and unchanged until loading is
    // done.
    QBuffer in(&xml);
    in.open(QIODevice::ReadOnly);
    CGridDoc2 loaded;
    CXMLArchive ar(QStringLiteral("mem.xml"), CArchive::load, &in);
    loaded.Serialize(ar);
    // Two objects, not three: the unknown element leaves no empty place behind, and the object
    // after it is still read.
    EXPECT_EQ(loaded.GetObjectCount(), 2);
    EXPECT_EQ(loaded.m_Titles.size(), 3);
    EXPECT_EQ(loaded.m_nRowKind, 5);
}

TEST(GridDoc, ExportsCsvAndAsciiWithHeaderAndCrLf)
{
    std::unique_ptr<CGridDoc2> doc(ThreeRowTable());
    EXPECT_EQ(doc->m_Widths[1], 110); // title not in GridConfig.ini
    QByteArray csv;
    doc->WriteTable(csv, QStringLiteral(","));
    // Row numbers start at 0 here, and only the text that contains the separator is put in quotes.
    EXPECT_EQ(csv, QByteArray("Index,Area[Units],Form\r\n0,10,\"f,1\"\r\n1,20,\"f,1\"\r\n2,30,\"f,1\"\r\n"));
    QByteArray ascii;
    doc->WriteTable(ascii, QStringLiteral("\r"));
    // With a carriage return as separator the comma in "f,1" is ordinary text, so the quotes are
    // gone.
    EXPECT_TRUE(ascii.startsWith("Index\rArea[Units]\rForm\r\n0\r10\rf,1\r\n"));

    const QString path = QDir(testsupport::OutputFolder()).filePath(QStringLiteral("grid-export.csv"));
    // The command takes its file name from the dialog, so the answer must be queued before the
    // command runs.
    CommonDialogRecorder::Instance().QueueFile(path);
    doc->OnExportCsv();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), csv);

    CGridDoc2 empty;
    // Cleared first, so that the text checked below can only come from this command. No file name
    // is queued, since an empty table ends in the message.
    MessageBoxRecorder::Instance().Clear();
    empty.OnExportCsv();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("No objects available !"));
}

TEST(GridDoc, HiddenColumnAndAutomationBounds)
{
    std::unique_ptr<CGridDoc2> doc(ThreeRowTable());
    // The changes reach the second document only through the settings file: SaveColumnConfig
    // writes them and ThreeRowTable loads them again.
    doc->m_Shown[2] = 0;
    doc->m_Widths[1] = 77;
    doc->SaveColumnConfig();
    std::unique_ptr<CGridDoc2> again(ThreeRowTable());
    // Columns counts shown columns only: three titles less the hidden Form column.
    EXPECT_EQ(again->Columns(), 2);
    EXPECT_EQ(again->m_Widths[1], 77);
    QByteArray csv;
    again->WriteTable(csv, QStringLiteral(","));
    EXPECT_TRUE(csv.startsWith("Index,Area[Units]\r\n0,10\r\n"));
    // The key is the column title followed by "Width", so a width belongs to a title and not to a
    // column position.
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("SegObj"), QStringLiteral("Area[Units]Width"), {},
                                      again->GetConfigPath()),
              QStringLiteral("77"));

    // Title and Value count from 1. Title 2 is therefore the second column, and 3 is already past
    // the end because Form is hidden; 0 gives an empty title, not "NULL".
    EXPECT_EQ(again->Title(0), QString());
    EXPECT_EQ(again->Title(2), QStringLiteral("Area[Units]"));
    EXPECT_EQ(again->Title(3), QStringLiteral("NULL"));
    // The first column returns the row number as a short, counted from 1, unlike the exports,
    // which start at 0. Valid rows are 1 to 3, so rows 4 and 0 and column 0 give "NULL".
    EXPECT_EQ(again->Value(3, 1), QVariant::fromValue<short>(3));
    EXPECT_EQ(again->Value(4, 1).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(again->Value(0, 1).toString(), QStringLiteral("NULL"));
    EXPECT_EQ(again->Value(1, 0).toString(), QStringLiteral("NULL"));
    CMyListCtrl list;
    list.SetColumns({QStringLiteral("Index"), QStringLiteral("Area")});
    list.SetRowCount(3);
    list.SetCellText(1, 1, QStringLiteral("a long cell text that is well over thirty-one characters"));
    again->m_pList = &list;
    // Value counts from 1 and the list from 0, so the list cell (1, 1) is Value(2, 2). The text
    // must come back whole.
    EXPECT_EQ(again->Value(2, 2).toString(), QStringLiteral("a long cell text that is well over thirty-one characters"));
}

TEST(MyListCtrl, SortsNumbersThenTextsStablyWithSummaryPinned)
{
    // The remembered sort column and direction are shared by all lists. Left over from another
    // test, they could make the first sort below a descending one.
    CMyListCtrl::ResetSortState();
    CMyListCtrl list;
    list.SetColumns({QStringLiteral("Index"), QStringLiteral("V")});
    const QStringList cells = {QStringLiteral("B"), QStringLiteral("-3"), QStringLiteral("2"), QStringLiteral("-5"),
                               QStringLiteral("a"), QStringLiteral(".5"), QStringLiteral("Sum")};
    list.SetRowCount(int(cells.size()));
    for (int r = 0; r < cells.size(); ++r)
        list.SetCellText(r, 1, cells[r]);
    // Marks the last row as a summary, which sorting must leave in its place.
    list.m_bSummaryRow = true;
    list.SortByColumn(1);
    QStringList got;
    for (int r = 0; r < list.GetRowCount(); ++r)
        got << list.GetCellText(r, 1);
    // Numbers come first by value, with ".5" taken as a number between -3 and 2; the texts follow.
    // An alphabetical order that ignored case would put "a" before "B".
    EXPECT_EQ(got, (QStringList{"-5", "-3", ".5", "2", "B", "a", "Sum"}));
    list.SortByColumn(1); // same column: descending
    // Descending puts the texts ahead of the numbers, so "a" is on top, while the summary in row 6
    // does not take part.
    EXPECT_EQ(list.GetCellText(0, 1), QStringLiteral("a"));
    EXPECT_EQ(list.GetCellText(6, 1), QStringLiteral("Sum"));
    // Row 7 is one past the last row. A row or column out of range reads as "NULL" instead of
    // failing.
    EXPECT_EQ(list.GetCellText(7, 1), QStringLiteral("NULL"));
    EXPECT_EQ(list.GetCellText(0, 25), QStringLiteral("NULL"));
}

// A refill takes the rows of the table before it over: what was written in
// those rows earlier must not show through the new table, whatever the new
// rows write.
TEST(MyListCtrl, RefillShowsOnlyWhatTheNewTableWrote)
{
    struct Case {
        const char* what;
        int rows;                  // rows of the new table
        // Runs after SetRowCount and before EndRefill, so it can write any cell of the new rows.
        std::function<void(CMyListCtrl&)> fill;
        QStringList column1;       // the new table's column 1, top to bottom
        // One colour for each new row; 0 stands for a row that was given none.
        std::vector<COLORREF> colours;
    };
    const std::vector<Case> cases = {
        {"same size, every cell", 3,
         [](CMyListCtrl& l) {
             for (int r = 0; r < 3; ++r) {
                 l.SetCellText(r, 0, QString::number(r + 1));
                 l.SetCellText(r, 1, QStringLiteral("n%1").arg(r));
             }
         },
         {"n0", "n1", "n2"}, {0, 0, 0}},
        {"fewer rows", 1, [](CMyListCtrl& l) { l.SetCellText(0, 1, QStringLiteral("only")); }, {"only"}, {0}},
        {"first column only", 2,
         [](CMyListCtrl& l) {
             l.SetCellText(0, 0, QStringLiteral("1"));
             l.SetCellText(1, 0, QStringLiteral("2"));
         },
         {"", ""}, {0, 0}},
        {"rows left unwritten", 3, [](CMyListCtrl& l) { l.SetCellText(1, 1, QStringLiteral("middle")); },
         {"", "middle", ""}, {0, 0, 0}},
        {"colour before cells", 2,
         [](CMyListCtrl& l) {
             // The colour arrives before the row has any cell. The first cell written must clear
             // the old cells without taking this new colour with them.
             l.SetRowColour(0, 0x00FF00);
             l.SetCellText(0, 1, QStringLiteral("green"));
             // Only column 2 is written, so column 1 of this row must read empty and not "old
             // 1/1".
             l.SetCellText(1, 2, QStringLiteral("third column"));
         },
         {"green", ""}, {0x00FF00, 0}},
        {"more rows", 5,
         [](CMyListCtrl& l) {
             // Five rows against four before: rows 0 to 3 are taken over and row 4 is new.
             for (int r = 0; r < 5; ++r)
                 l.SetCellText(r, 1, QString::number(r * 10));
         },
         {"0", "10", "20", "30", "40"}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMyListCtrl list;
        list.SetColumns({QStringLiteral("Index"), QStringLiteral("V"), QStringLiteral("W")});
        // The old table is filled twice, so that the refill under test meets rows that have
        // already been taken over once.
        for (int refill = 0; refill < 2; ++refill) {
            // The table before: four rows, every cell and colour set.
            list.BeginRefill();
            list.SetRowCount(4);
            for (int r = 0; r < 4; ++r) {
                // The colours run from 0xFF0000 to 0xFF0003 and so differ from the 0 expected of a
                // row without a colour.
                list.SetRowColour(r, 0xFF0000 + COLORREF(r));
                for (int k = 0; k < 3; ++k)
                    list.SetCellText(r, k, QStringLiteral("old %1/%2").arg(r).arg(k));
            }
            list.EndRefill();
        }
        list.BeginRefill();
        list.SetRowCount(c.rows);
        c.fill(list);
        list.EndRefill();
        // Stops here on a wrong count, because the loop below reads that many rows.
        ASSERT_EQ(list.GetRowCount(), c.rows);
        QStringList column1;
        std::vector<COLORREF> colours;
        for (int r = 0; r < c.rows; ++r) {
            // Read through the model interface, the way a table view gets its cells, while the
            // check below uses GetCellText.
            column1 << list.data(list.index(r, 1), Qt::DisplayRole).toString();
            colours.push_back(COLORREF(list.data(list.index(r, 1), CMyListCtrl::RowColourRole).toUInt()));
            // The expected texts cover column 1 only; this looks for leftovers in the other
            // columns too.
            for (int k = 0; k < 3; ++k)
                EXPECT_FALSE(list.GetCellText(r, k).startsWith(QStringLiteral("old"))) << r << "/" << k;
        }
        EXPECT_EQ(column1, c.column1);
        EXPECT_EQ(colours, c.colours);
        // After "fewer rows" this is row 1, which held "old 1/1" before and must now count as out
        // of range.
        EXPECT_EQ(list.GetCellText(c.rows, 1), QStringLiteral("NULL"));
    }
}

// Cells are written again, out of column order and past the row's columns
// while the table is shown (an edited cell, a late column), often enough
// that the cell store is packed several times: every cell must still read
// what was written last, in whatever order the rows were sorted.
TEST(MyListCtrl, CellsWrittenAgainReadTheirLastTextThroughPackingAndSorting)
{
    CMyListCtrl::ResetSortState();
    constexpr int kRows = 40;
    CMyListCtrl list;
    list.SetColumns({QStringLiteral("Index"), QStringLiteral("V"), QStringLiteral("W")});
    list.SetRowCount(kRows);
    // A plain copy of what each cell should hold. Cells that are never written stay empty in both.
    std::vector<std::vector<QString>> expected(kRows, std::vector<QString>(CMyListCtrl::MaxColumns));
    unsigned seed = 12345;
    const auto next = [&seed](unsigned n) {
        // A fixed seed makes a failure repeatable. The unsigned product wraps by definition, and
        // the low eight bits are dropped because they repeat after short periods in this kind of
        // generator.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 30000; ++step) {
        const int row = int(next(kRows));
        // Mostly the shown columns, sometimes one far past them.
        const int column = next(10) == 0 ? int(next(CMyListCtrl::MaxColumns)) : int(next(3));
        // Column 0 gets the row's own number, which later tells where a sorted row came from.
        // Other texts are 0 to 11 equal letters, so cells grow, shrink and become empty again.
        const QString text = column == 0 ? QString::number(row) : QString(int(next(12)), QChar(u'a' + next(26)));
        list.SetCellText(row, column, text);
        expected[std::size_t(row)][std::size_t(column)] = text;
    }
    for (int r = 0; r < kRows; ++r)
        for (int k = 0; k < CMyListCtrl::MaxColumns; ++k)
            ASSERT_EQ(list.GetCellText(r, k), expected[std::size_t(r)][std::size_t(k)]) << r << "/" << k;

    // Sorting by column 0 (the row's own number) moves every row with its cells.
    list.SortByColumn(0);
    for (int r = 0; r < kRows; ++r) {
        // Relies on column 0 having been written in each row: 30000 steps over 40 rows give about
        // 750 writes a row, and some three in ten of them go to column 0.
        const int was = list.GetCellText(r, 0).toInt();
        for (int k = 0; k < CMyListCtrl::MaxColumns; ++k)
            ASSERT_EQ(list.GetCellText(r, k), expected[std::size_t(was)][std::size_t(k)]) << r << "/" << k;
    }
}

namespace {

// Unlike anything the document writes, so comparing the bytes shows a replaced, shortened or
// emptied file.
const QByteArray kEarlierTable("an earlier table file of 56 bytes that must be kept!!!!");

QString EarlierFile(const QString& name)
{
    const QString path = QDir(testsupport::HomeFolder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The file is closed when the QFile goes out of scope, so the bytes are in place before the
    // caller uses the path.
    file.write(kEarlierTable);
    return path;
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a text of its own, which keeps a lost file apart from an
    // empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

TEST(GridDoc, SaveWritesTheTableAsXmlAndAFailedSaveKeepsTheEarlierFile)
{
    std::unique_ptr<CGridDoc2> doc(ThreeRowTable());
    const QString path = EarlierFile(QStringLiteral("table.xml"));
    doc->SetPathName(path, FALSE);
    // Set first, so that the cleared flag below proves that the save went through.
    doc->SetModifiedFlag(TRUE);

    // File > Save (and Ctrl+S) reach the document's save command.
    ASSERT_TRUE(doc->ExecuteCommand(ID_FILE_SAVE));
    EXPECT_FALSE(doc->IsModified());
    const QByteArray saved = FileBytes(path);
    EXPECT_TRUE(saved.startsWith("<CGridDoc2><m_Titles>")) << saved.left(80).toStdString();
    CGridDoc2 loaded;
    {
        // The block closes the archive, and with it the file, before the same path is written
        // again.
        CXMLArchive ar(path, CArchive::load);
        loaded.Serialize(ar);
    }
    EXPECT_EQ(loaded.GetObjectCount(), 3);
    EXPECT_EQ(loaded.m_Titles, doc->m_Titles);

    // A full disk in the middle of the save: failed, told, the file as it was.
    EarlierFile(QStringLiteral("table.xml"));
    // Makes the XML far larger than the limit: 203 objects need at least 27 bytes each for their
    // opening and closing tags, 5481 bytes against 1024.
    for (int i = 0; i < 200; ++i)
        doc->AddObject(new TableRowObj(i));
    doc->SetModifiedFlag(TRUE);
    const auto failedAndTold = [&] {
        MessageBoxRecorder::Instance().Clear();
        doc->ExecuteCommand(ID_FILE_SAVE);
        const QString told = MessageBoxRecorder::Instance().LastText();
        // A failed save must leave the document modified, so the user can try again, and the
        // message must name both the failure and its cause.
        return doc->IsModified() && told.startsWith(QStringLiteral("Failed to save document")) &&
               told.contains(QStringLiteral("File too large"));
    };
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(1024, failedAndTold), std::optional<bool>(true));
    EXPECT_EQ(FileBytes(path), kEarlierTable);
    // No partly written copy whose name starts with "table" may stay behind next to the file.
    EXPECT_EQ(QDir(testsupport::HomeFolder()).entryList({QStringLiteral("table*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("table.xml")});
}

TEST(GridDoc, AnExportCutShortByAFullDiskKeepsTheEarlierFileAndSaysSo)
{
    std::unique_ptr<CGridDoc2> doc(ThreeRowTable());
    // Both exports must pass 1024 bytes: in 203 rows the row numbers and areas alone take 995
    // digits, and separators and line ends at least 609 bytes more.
    for (int i = 0; i < 200; ++i)
        doc->AddObject(new TableRowObj(i));
    const struct {
        const char* name;
        // A pointer to the command lets one loop put both exports through the same checks.
        void (CGridDoc2::*command)();
    } exports[] = {{"csv", &CGridDoc2::OnExportCsv}, {"ascii", &CGridDoc2::OnExportAscii}};
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        const QString path = EarlierFile(QStringLiteral("export.%1").arg(QLatin1String(e.name)));
        const auto told = [&] {
            CommonDialogRecorder::Instance().QueueFile(path);
            MessageBoxRecorder::Instance().Clear();
            ((*doc).*e.command)();
            const QString text = MessageBoxRecorder::Instance().LastText();
            return text.startsWith(QStringLiteral("The table could not be written")) &&
                   text.contains(QStringLiteral("File too large"));
        };
        EXPECT_EQ(testsupport::RunWithFileSizeLimit(1024, told), std::optional<bool>(true));
        EXPECT_EQ(FileBytes(path), kEarlierTable);
    }
}

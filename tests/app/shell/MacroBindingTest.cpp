// The main frame's macros: export runs on a grid document with the shipped
// macro, the export file's limits, script errors in the editor, a document
// closing during a run, Macro > Edit followed by a run on an image
// document, what a macro may reach of it, text nested too deep, and a
// runaway macro that the user stops.
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/excel/XlsxReader.h"

#include "app/shell/CommandIds.h"
#include "app/shell/MainFrame.h"
#include "data/windows/GridDoc2.h"
#include "image/windows/DIBDocEx.h"
#include "platform/image/DIB.h"
#include "script/EditDlg.h"
#include "script/ScriptEngine.h"
#include "script/VBSyntax.h"

#include "platform/excel/ExcelApplication.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The members a grid document shows to macros, on fixed cells: titles
// "Index", "Fläche [µm²]", "Name"; numbers as the table's texts.
class TableItem : public QObject {
    Q_OBJECT
public:
    // Besides giving the row count, counts its calls: the tests read calls to tell whether and how
    // often a macro ran. Two rows mean that rows 1 and 2 hold data.
    Q_INVOKABLE short Count() { ++calls; return 2; }
    Q_INVOKABLE short Columns() { return 3; }
    Q_INVOKABLE QString Title(short n)
    {
        // Column numbers start at 1: Title(1) gives entry 0, "Index". A number outside 1 to 3,
        // such as 0 or 4, gives "NULL" instead of reading past the list.
        static const QStringList titles = {QStringLiteral("Index"), QStringLiteral("Fläche [µm²]"),
                                           QStringLiteral("Name")};
        return titles.value(n - 1, QStringLiteral("NULL"));
    }
    Q_INVOKABLE QVariant Value(short row, short col)
    {
        // The three columns differ in kind on purpose: a real number, a number as text and plain
        // text. The export test checks that the first two arrive as number cells.
        if (col == 1)
            return QVariant::fromValue<short>(row);
        if (col == 2)
            return row == 1 ? QStringLiteral("12.5") : QStringLiteral("7");
        return QStringLiteral("Zelle %1").arg(row);
    }
    // Sends an event the way a long command dispatches messages.
    Q_INVOKABLE void Pump() { emit Pumped(); }
    int calls = 0;

signals:
    // A slot connected directly runs inside the macro's own call to Pump, so a test can make
    // something happen in the middle of a run.
    void Pumped();
};

class TestGridDoc : public CGridDoc2 {
public:
    // Hands out the address of a member, so the item lives exactly as long as the document and the
    // caller must not delete it.
    QObject* GetAutomationObject() override { return &item; }
    TableItem item;
};

struct MacroFixture : ShellFixture {
    std::vector<QUrl> opened;
    void SetUp() override
    {
        // The base fixture comes first and the program start second; the tests rely on that start
        // having put an export macro in place.
        ShellFixture::SetUp();
        Start();
        // Records the URL in place of opening the workbook, so a test can count the exports and
        // read the file. The lambda holds this, so it must not outlive the fixture.
        CExcelApplication::SetOpener([this](const QUrl& url) { opened.push_back(url); });
    }
    void TearDown() override
    {
        // Takes back the opener that points into this fixture before the fixture is torn down.
        CExcelApplication::SetOpener({});
        ShellFixture::TearDown();
    }
    static QString ExportFile() { return DataRoot() + QStringLiteral("script/export.txt"); }
    static void WriteExport(const QByteArray& text)
    {
        QFile file(ExportFile());
        // Truncate matters because tests write shorter texts over longer ones. A failed ASSERT
        // leaves only this helper, which must return void for it; the test is marked as failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void Run(CDocument* doc)
    {
        // The message is sent, not posted, so the macro has ended by the time this returns. The
        // document travels as a plain pointer and must stay alive until then. The trailing space
        // belongs to the registered name.
        SendMessageToMainWindow(RegisterWindowMessage(QStringLiteral("Message RunMacro ")), 0,
                                reinterpret_cast<LPARAM>(doc));
        QCoreApplication::processEvents(); // the posted script-error notices
    }
};

} // namespace

TEST_F(MacroFixture, ExportRunsTheShippedMacroIntoAWorkbookWithAFreshEngineEachTime)
{
    ASSERT_TRUE(QFile::exists(ExportFile())) << "start-up ships the export macro";
    TestGridDoc doc;
    Run(&doc);
    EXPECT_EQ(Frame()->GetScriptEngine(), nullptr) << "no engine is left after the run";
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    ASSERT_EQ(opened.size(), 1u);
    // Sheet row 1 holds the titles, so table row n lands in sheet row n + 1: B2 is Value(1, 2),
    // "12.5", and C3 is Value(2, 3), "Zelle 2".
    const QMap<QString, XlsxCell> cells = ReadXlsxSheet(opened.front().toLocalFile());
    EXPECT_EQ(cells.value(QStringLiteral("B1")).value, QStringLiteral("Fläche [µm²]"));
    EXPECT_TRUE(cells.value(QStringLiteral("B1")).isText);
    EXPECT_EQ(cells.value(QStringLiteral("B2")).value.toDouble(), 12.5);
    EXPECT_FALSE(cells.value(QStringLiteral("B2")).isText);
    EXPECT_FALSE(cells.value(QStringLiteral("A3")).isText);
    EXPECT_EQ(cells.value(QStringLiteral("C3")).value, QStringLiteral("Zelle 2"));

    // A second run: a new engine, no state of the first, exactly one item.
    WriteExport("If Not IsEmpty(seen) Then MsgBox \"stale\"\r\nseen = 1\r\nTabelle.Count\r\n"
                "On Error Resume Next\r\nx = Bild\r\nIf Not IsEmpty(x) Then MsgBox \"Bild\"\r\n");
    // A variable never assigned is Empty, so seen would only be filled if the first engine's state
    // survived. Bild does not exist for a grid document; Resume Next skips that error and x stays
    // Empty. Either slip would show a message box.
    Run(&doc);
    Run(&doc);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    // One call comes from the shipped macro and one from each of the two runs of the short one.
    EXPECT_EQ(doc.item.calls, 1 + 2);
    EXPECT_EQ(Frame()->GetScriptEngine(), nullptr);
}

TEST_F(MacroFixture, StartUpKeepsTheUsersExportMacro)
{
    WriteExport("' mine\r\n");
    // The second start finds a file already there; reading it back afterwards shows that it was
    // not replaced by the shipped macro.
    Stop();
    Start();
    QFile file(ExportFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("' mine\r\n"));
}

TEST_F(MacroFixture, MissingOrOverlongExportFilesKeepThePreviousCode)
{
    TestGridDoc doc;
    WriteExport("Tabelle.Count");
    Run(&doc);
    EXPECT_EQ(doc.item.calls, 1);

    // Found without regard to case.
    QFile::rename(ExportFile(), DataRoot() + QStringLiteral("script/EXPORT.TXT"));
    Run(&doc);
    EXPECT_EQ(doc.item.calls, 2);

    // With the file gone, the run reports it under its usual name and falls back on the code
    // loaded before, so the call count still rises from 2 to 3.
    QFile::remove(DataRoot() + QStringLiteral("script/EXPORT.TXT"));
    Run(&doc);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("File %1 not found").arg(QDir::toNativeSeparators(ExportFile())));
    EXPECT_EQ(doc.item.calls, 3) << "the previous code runs";

    // 32768 bytes: refused, named with the limit; the previous code stays.
    QByteArray longText = "Tabelle.Count\r\nMsgBox \"long\"\r\n";
    // The padding is one long run of apostrophes, a VB comment, so the text stays a valid macro at
    // any length.
    longText += QByteArray(32768 - longText.size(), '\'');
    WriteExport(longText);
    Run(&doc);
    // Two boxes, not three: had the long text run, its own MsgBox would have added another. The
    // call count alone could not tell, as both texts call Count once.
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 2);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("32767")));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("export.txt")));
    EXPECT_EQ(doc.item.calls, 4);

    // 32767 bytes run whole.
    longText.chop(1);
    // With one apostrophe less the text is 32767 bytes, just within the limit, and its own "long"
    // box proves that the new code ran.
    WriteExport(longText);
    Run(&doc);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("long"));
}

TEST_F(MacroFixture, AScriptErrorOpensTheEditorAtItsLineWithTheGermanText)
{
    TestGridDoc doc;
    WriteExport("Dim a\r\na = 1\r\nTabelle.Count\r\n  b = a 1\r\n");
    Run(&doc);
    EXPECT_EQ(Frame()->GetScriptEngine(), nullptr);
    EXPECT_EQ(doc.item.calls, 0) << "nothing runs of a text that does not parse";
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Scriptfehler:\n Expected end of statement \n in:\n   b = a 1\n Zeile:4, Spalte:8\n"));
    CEditDlg* editor = Frame()->GetMacro().GetEditor();
    ASSERT_NE(editor, nullptr);
    const QTextCursor cursor = editor->GetEditCtrl()->textCursor();
    EXPECT_EQ(cursor.blockNumber(), 3);
    EXPECT_EQ(cursor.selectionStart() - cursor.block().position(), 8);
    editor->grab().save(testsupport::OutputFolder() + QStringLiteral("/macro-error-editor.png"));
}

TEST_F(MacroFixture, DeleteDocumentDuringARunEndsTheEngineBeforeTheViewsHearOfIt)
{
    TestGridDoc doc;
    // A second document, unrelated to the macro, supplies a view that can listen for the delete
    // message.
    CDocument* other = m_app->m_pTrackingTemplate->OpenDocumentFile(QString());
    ASSERT_NE(other, nullptr);
    const UINT deleteMsg = RegisterWindowMessage(QStringLiteral("DELETE_DOCUMENT"));
    // Starts as false, so the test also fails if the view never hears of the message at all.
    bool engineGoneWhenViewsHeard = false;
    BindMessage(other->GetFirstView(), deleteMsg, [&](WPARAM, LPARAM) -> LRESULT {
        CScriptEngine* engine = Frame()->GetScriptEngine();
        engineGoneWhenViewsHeard = engine == nullptr;
        return 0;
    });
    // The item's event arrives during the run and the document goes.
    QObject::connect(&doc.item, &TableItem::Pumped, &doc.item,
                     [deleteMsg] { SendMessageToMainWindow(deleteMsg, 0, 1); });
    WriteExport("Tabelle.Pump\r\nMsgBox \"not after the delete\"\r\n");
    Run(&doc);
    EXPECT_TRUE(engineGoneWhenViewsHeard);
    // Zero boxes rules out two things: the statement after the delete running, and the ended run
    // being reported as a script error.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    EXPECT_EQ(Frame()->GetScriptEngine(), nullptr);
}

TEST_F(MacroFixture, EditedCodeRunsOnAnImageDocumentAsBild)
{
    Frame()->ExecuteCommand(33036); // Macro > Edit
    CEditDlg* editor = Frame()->GetMacro().GetEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Frame()->GetMacro().GetName(), QStringLiteral("vortal"));
    QTest::keyClicks(editor->GetEditCtrl(), QStringLiteral("Bild.Erode"));
    editor->close();
    QCoreApplication::processEvents();
    // The code is checked after the editor has closed, so the typed text must have been taken over
    // without any press of a save button.
    EXPECT_EQ(Frame()->GetMacro().GetCode(), QStringLiteral("Bild.Erode"));

    // One bright pixel on black: a grey dilation spreads it, an erosion
    // removes it; either way the macro reached the document's image.
    CDIBDocEx image;
    auto dib = std::make_unique<CDIB>();
    dib->InitDIB(9, 9, 24);
    // The pixel sits in the middle of the 9 x 9 image, away from the borders, so its neighbour at
    // (5, 4) is black until something spreads it.
    dib->SetPixel(4, 4, 0xFFFFFF);
    image.AddImage(std::move(dib));
    Run(&image);
    const CDIB* after = image.GetCurrentImage();
    EXPECT_TRUE(after->GetPixel(5, 4) != 0 || after->GetPixel(4, 4) != 0xFFFFFF);
    EXPECT_EQ(image.GetUndoCount(), 1); // the Erode command kept an undo copy
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
}

TEST_F(MacroFixture, BildReachesOnlyTheDocumentsMacroMembers)
{
    auto image = std::make_unique<CDIBDocEx>();
    auto dib = std::make_unique<CDIB>();
    dib->InitDIB(9, 9, 24);
    image->AddImage(std::move(dib));
    // QPointer turns null when its object is destroyed, so it can be asked about the object
    // without touching freed memory.
    QPointer<QObject> automation(image->GetAutomationObject());
    Frame()->GetMacro().SetCode(QStringLiteral("x = Bild.Bild\r\nBild.deleteLater\r\nBild.Mirror\r\n"));
    Run(image.get());
    // deleteLater only posts an event, so a deletion that had got through would not show yet.
    // Delivering the deferred deletes here makes the next check mean something.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(automation.isNull()) << "the document's automation object lives";
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Scriptfehler:\n Object doesn't support this property or method \n in:\n "
                             "Bild.deleteLater\n Zeile:2, Spalte:0\n"));
    image.reset();
}

TEST_F(MacroFixture, AnExportMacroNestedTooDeepIsOutOfStackSpaceInTheErrorBox)
{
    TestGridDoc doc;
    // Two brackets per level give about 16000 bytes, well below the 32767 limit of the export
    // file, so the refusal must come from the nesting and not from the length.
    const int deep = 8000; // 16 KB
    WriteExport("x = " + QByteArray(deep, '(') + "1" + QByteArray(deep, ')') + "\r\nTabelle.Count\r\n");
    Run(&doc);
    EXPECT_EQ(doc.item.calls, 0);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    const QString text = MessageBoxRecorder::Instance().LastText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Scriptfehler:\n Out of stack space \n in:\n x = (((")))
        << text.left(80).toStdString();
    // The first bracket stands at column 4, after "x = ". The first one beyond the limit is
    // bracket number kVBMaxNesting + 1, at column 4 + kVBMaxNesting.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n Zeile:1, Spalte:%1\n").arg(4 + kVBMaxNesting)))
        << text.right(40).toStdString();
    EXPECT_EQ(Frame()->GetScriptEngine(), nullptr);
}

namespace {

// A window that counts how often it was painted.
class PaintCounter : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++paints;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

} // namespace

TEST_F(MacroFixture, ARunawayMacroIsStoppedByEscapeOrStopAndReportsWhereThenTheNextRuns)
{
    struct Way {
        const char* name;
        std::function<void(CMainFrame*)> stop;
    };
    const Way ways[] = {
        {"Escape", [](CMainFrame* frame) { QTest::keyClick(frame, Qt::Key_Escape); }},
        {"Macro > Stop", [](CMainFrame* frame) { frame->FindCommandAction(ID_MACRO_STOP)->trigger(); }},
    };
    for (const Way& way : ways) {
        // Each way starts from an empty recorder and a new document, so the counts below hold for
        // one pass and not for the sum of both.
        MessageBoxRecorder::Instance().Clear();
        TestGridDoc doc;
        // Bounded only so that a run nobody can stop still ends.
        WriteExport("Tabelle.Count\r\nDo While n < 50000000 : n = n + 1 : Loop\r\nTabelle.Count\r\n");
        PaintCounter window;
        window.resize(50, 50);
        window.show();
        // Lets the window's first paint happen now, so that it is not mistaken for a repaint
        // during the run.
        QCoreApplication::processEvents();
        QAction* stop = Frame()->FindCommandAction(ID_MACRO_STOP);
        ASSERT_NE(stop, nullptr);
        EXPECT_FALSE(stop->isVisible()) << "Stop shows only while a macro runs";

        // Each flag starts with the value that fails its check, so a timer that never fires during
        // the run cannot pass unnoticed.
        bool stopShown = false;
        bool stopEnabled = false;
        bool macroCommandsEnabled = true;
        bool refusedRun = false;
        int paintsBefore = 0;
        bool repainted = false;
        // Run blocks until the macro ends, so this fires from inside it, when the run lets events
        // through. That also keeps the locals captured by reference alive.
        QTimer::singleShot(100, Frame(), [&] {
            stopShown = stop->isVisible();
            stopEnabled = Frame()->IsCommandEnabled(ID_MACRO_STOP);
            macroCommandsEnabled = Frame()->IsCommandEnabled(ID_MACRO_EDIT) ||
                                   Frame()->IsCommandEnabled(ID_MACRO_RUN) ||
                                   Frame()->IsCommandEnabled(ID_EXPORT_EXCEL);
            // A second run asked for now does not start.
            const int before = doc.item.calls;
            // A nested request from within the outer run. Tabelle.Count is the macro's first
            // statement, so a second run that did start would raise calls at once.
            Run(&doc);
            refusedRun = doc.item.calls == before;
            paintsBefore = window.paints;
            // update only asks for a paint event; the later timer looks whether it was delivered
            // while the loop was still running.
            window.update();
        });
        QTimer::singleShot(400, Frame(), [&] {
            repainted = window.paints > paintsBefore;
            way.stop(Frame());
        });
        Run(&doc);

        EXPECT_TRUE(stopShown) << way.name;
        EXPECT_TRUE(stopEnabled) << way.name;
        EXPECT_FALSE(macroCommandsEnabled) << way.name;
        EXPECT_TRUE(refusedRun) << way.name;
        EXPECT_TRUE(repainted) << "windows repaint during the run: " << way.name;
        // The Count before the loop ran and the one after it did not: 1 means stopped inside the
        // loop, 2 would mean that the loop ran to its end.
        EXPECT_EQ(doc.item.calls, 1) << "stopped in the loop: " << way.name;
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1) << way.name;
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(
            QStringLiteral("Scriptfehler:\n User interrupt occurred \n in:\n "
                           "Do While n < 50000000 : n = n + 1 : Loop\n Zeile:2, Spalte:")))
            << MessageBoxRecorder::Instance().LastText().toStdString();
        EXPECT_EQ(Frame()->GetMacro().GetEditor() != nullptr, true) << "the editor shows where: " << way.name;
        EXPECT_FALSE(stop->isVisible()) << way.name;
        EXPECT_TRUE(Frame()->IsCommandEnabled(ID_MACRO_EDIT)) << way.name;
        EXPECT_EQ(Frame()->GetScriptEngine(), nullptr);

        // The next macro runs as usual.
        WriteExport("Tabelle.Count\r\n");
        Run(&doc);
        EXPECT_EQ(doc.item.calls, 2) << way.name;
        // Still the one box from the stopped run: the new macro adds a call, from 1 to 2, but no
        // error, so no stop request was left over.
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1) << way.name;
    }
}

TEST_F(MacroFixture, ClosingTheProgramDuringAMacroStopsItAndThenCloses)
{
    TestGridDoc doc;
    WriteExport("Do While n < 50000000 : n = n + 1 : Loop\r\nTabelle.Count\r\n");
    // The close request arrives in the middle of the loop, through the events that the run lets
    // in.
    QTimer::singleShot(100, Frame(), [this] { Frame()->close(); });
    Run(&doc);
    // The only Count stands after the loop, so 0 shows that the macro was cut short and did not
    // finish first.
    EXPECT_EQ(doc.item.calls, 0);
    // The closing may take further events after the run has returned, so several rounds are given.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Either outcome counts as closed: the frame is gone, or it still exists but is hidden. The
    // null test must come first.
    EXPECT_FALSE(Frame() && Frame()->isVisible()) << "the frame closes once the run has stopped";
}

#include "MacroBindingTest.moc"

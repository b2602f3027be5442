// The main frame's macros: export runs on a grid document with the shipped
// macro, the export file's limits, script errors in the editor, a document
// closing during a run, and Macro > Edit followed by a run on an image
// document.
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/common/TestSupport.h"
#include "tests/platform/excel/XlsxReader.h"

#include "app/shell/MainFrame.h"
#include "data/GridDoc2.h"
#include "image/DIBDocEx.h"
#include "platform/image/DIB.h"
#include "script/EditDlg.h"
#include "script/ScriptEngine.h"

#include "platform/excel/ExcelApplication.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The members a grid document shows to macros, on fixed cells: titles
// "Index", "Fläche [µm²]", "Name"; numbers as the table's texts.
class TableItem : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE short Count() { ++calls; return 2; }
    Q_INVOKABLE short Columns() { return 3; }
    Q_INVOKABLE QString Title(short n)
    {
        static const QStringList titles = {QStringLiteral("Index"), QStringLiteral("Fläche [µm²]"),
                                           QStringLiteral("Name")};
        return titles.value(n - 1, QStringLiteral("NULL"));
    }
    Q_INVOKABLE QVariant Value(short row, short col)
    {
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
    void Pumped();
};

class TestGridDoc : public CGridDoc2 {
public:
    QObject* GetAutomationObject() override { return &item; }
    TableItem item;
};

struct MacroFixture : ShellFixture {
    std::vector<QUrl> opened;
    void SetUp() override
    {
        ShellFixture::SetUp();
        Start();
        CExcelApplication::SetOpener([this](const QUrl& url) { opened.push_back(url); });
    }
    void TearDown() override
    {
        CExcelApplication::SetOpener({});
        ShellFixture::TearDown();
    }
    static QString ExportFile() { return DataRoot() + QStringLiteral("script/export.txt"); }
    static void WriteExport(const QByteArray& text)
    {
        QFile file(ExportFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    void Run(CDocument* doc)
    {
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
    Run(&doc);
    Run(&doc);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(doc.item.calls, 1 + 2);
    EXPECT_EQ(Frame()->GetScriptEngine(), nullptr);
}

TEST_F(MacroFixture, StartUpKeepsTheUsersExportMacro)
{
    WriteExport("' mine\r\n");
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

    QFile::remove(DataRoot() + QStringLiteral("script/EXPORT.TXT"));
    Run(&doc);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("File %1 not found").arg(QDir::toNativeSeparators(ExportFile())));
    EXPECT_EQ(doc.item.calls, 3) << "the previous code runs";

    // 32768 bytes: refused, named with the limit; the previous code stays.
    QByteArray longText = "Tabelle.Count\r\nMsgBox \"long\"\r\n";
    longText += QByteArray(32768 - longText.size(), '\'');
    WriteExport(longText);
    Run(&doc);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 2);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("32767")));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("export.txt")));
    EXPECT_EQ(doc.item.calls, 4);

    // 32767 bytes run whole.
    longText.chop(1);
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
    CDocument* other = m_app->m_pTrackingTemplate->OpenDocumentFile(QString());
    ASSERT_NE(other, nullptr);
    const UINT deleteMsg = RegisterWindowMessage(QStringLiteral("DELETE_DOCUMENT"));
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
    EXPECT_EQ(Frame()->GetMacro().GetCode(), QStringLiteral("Bild.Erode"));

    // One bright pixel on black: a grey dilation spreads it, an erosion
    // removes it; either way the macro reached the document's image.
    CDIBDocEx image;
    auto dib = std::make_unique<CDIB>();
    dib->InitDIB(9, 9, 24);
    dib->SetPixel(4, 4, 0xFFFFFF);
    image.AddImage(std::move(dib));
    Run(&image);
    const CDIB* after = image.GetCurrentImage();
    EXPECT_TRUE(after->GetPixel(5, 4) != 0 || after->GetPixel(4, 4) != 0xFFFFFF);
    EXPECT_EQ(image.GetUndoCount(), 1); // the Erode command kept an undo copy
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
}

#include "MacroBindingTest.moc"

// Macros as the user edits and runs them in the program: typed into the
// editor, saved and undone with its buttons by their captions, run and
// stopped with Macro > Run and Macro > Stop. A script error's box is the
// active modal window above the editor, beside the line the editor marks;
// Run runs what the editor shows, open or closed; Speichern writes the
// macro file that the next start reads; a macro that runs out of memory is
// told so and the program goes on.
#include "tests/app/shell/RoadFixture.h"
#include "tests/common/TestSupport.h"

#include "image/windows/DIBDocEx.h"
#include "platform/image/DIB.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/excel/ExcelApplication.h"
#include "platform/msgbox/MessageBox.h"
#include "script/EditDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// What one message box was like while it was open.
struct ShownBox {
    QString text;
    QString title;
    int width = 0; // of the box's window, without the window system's frame
    bool activeModal = false;
    bool active = false;
    bool staysOnTop = false;
    // The window the box belongs to (it stands above it).
    QWindow* transientParent = nullptr;
    QRect frame;
    // The editor while the box was open: shown, its window, the marked
    // line (from 0) and where it stood on the screen.
    bool editorShown = false;
    QWindow* editorWindow = nullptr;
    int markedLine = -1;
    QRect markedLineRect;
};

// While it lives, message boxes are real windows: each one is looked at
// once it is open, then answered with its default button.
class RealBoxes {
public:
    explicit RealBoxes(CMainFrame* frame) : m_frame(frame)
    {
        SetMessageBoxHandler({});
        m_watch.setInterval(0);
        QObject::connect(&m_watch, &QTimer::timeout, [this] { Look(); });
        m_watch.start();
    }
    ~RealBoxes() { MessageBoxRecorder::Instance().Install(); }
    std::vector<ShownBox> boxes;

private:
    void Look()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_answering)
            return;
        // The window system activates a new window by an event of its own:
        // looked at again until that has come, or it never comes.
        if (QApplication::activeWindow() != box && ++m_looks < 100)
            return;
        m_looks = 0;
        m_answering = box;
        ShownBox shown;
        shown.text = box->text();
        shown.title = box->windowTitle();
        shown.width = box->width();
        shown.activeModal = QApplication::activeModalWidget() == box;
        shown.active = QApplication::activeWindow() == box;
        shown.staysOnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        shown.transientParent = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
        shown.frame = box->frameGeometry();
        if (CEditDlg* editor = m_frame->GetMacro().GetEditor()) {
            shown.editorShown = editor->isVisible();
            shown.editorWindow = editor->windowHandle();
            shown.markedLine = editor->GetEditCtrl()->textCursor().blockNumber();
            shown.markedLineRect = editor->SelectedLinesRect();
        }
        boxes.push_back(shown);
        box->defaultButton() ? box->defaultButton()->click() : box->accept();
    }

    CMainFrame* m_frame;
    QTimer m_watch;
    QPointer<QMessageBox> m_answering;
    int m_looks = 0;
};

class MacroEditorRoad : public ProgramRoadFixture {
protected:
    void SetUp() override
    {
        ProgramRoadFixture::SetUp();
        CExcelApplication::SetOpener([this](const QUrl& url) { m_workbooks.push_back(url); });
    }
    void TearDown() override
    {
        CExcelApplication::SetOpener({});
        ProgramRoadFixture::TearDown();
    }

    // The side of the dark square in the images the tests open.
    static constexpr int kSquare = 21;

    // File > Open of a small grey image with a dark square: its document.
    CDIBDocEx* OpenImage()
    {
        const QString path = m_dir.filePath(QStringLiteral("spot.bmp"));
        QImage image(48, 48, QImage::Format_RGB888);
        image.fill(QColor(200, 200, 200));
        QPainter(&image).fillRect(QRect(14, 14, kSquare, kSquare), QColor(20, 20, 20));
        EXPECT_TRUE(image.save(path, "BMP"));
        CommonDialogRecorder::Instance().QueueFile(path);
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File"), QStringLiteral("Open...")));
        QApplication::processEvents();
        m_imageWindow = Main()->MDIGetActive();
        auto* doc = m_imageWindow ? dynamic_cast<CDIBDocEx*>(m_imageWindow->GetActiveDocument()) : nullptr;
        EXPECT_NE(doc, nullptr) << "no image window";
        return doc;
    }

    // Macro > Edit: the editor it shows.
    CEditDlg* Edit()
    {
        EXPECT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Edit")));
        CEditDlg* editor = Main()->GetMacro().GetEditor();
        EXPECT_NE(editor, nullptr);
        EXPECT_TRUE(editor && editor->isVisible());
        return editor;
    }

    // Replaces the editor's text by typing the lines, as the user does.
    static void Type(CEditDlg* editor, const QStringList& lines)
    {
        QWidget* edit = editor->GetEditCtrl();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, lines.at(i));
        }
    }

    // The editor's button of that caption (without its '&' mark), clicked.
    static void Press(CEditDlg* editor, const QString& caption)
    {
        for (QPushButton* button : editor->findChildren<QPushButton*>()) {
            if (button->text().remove(QLatin1Char('&')).trimmed() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    static QString Shown(CEditDlg* editor) { return editor->GetEditCtrl()->toPlainText(); }

    // The editor's close box: the editing ends.
    void Close(CEditDlg* editor)
    {
        editor->close();
        QApplication::processEvents();
        EXPECT_EQ(Main()->GetMacro().GetEditor(), nullptr) << "the close box ends the editing";
    }

    // The main window closed and started again, then Macro > Edit.
    CEditDlg* RestartAndEdit()
    {
        StopProgram();
        StartProgram();
        return Edit();
    }

    // Macro > Run on the image window.
    void Run()
    {
        Main()->MDIActivate(m_imageWindow);
        ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Run")))
            << "Macro > Run is disabled";
        QApplication::processEvents(); // the posted script-error notices
    }

    // How many Erodes the image has been through: each one moves the edge
    // of its dark square by one pixel.
    static int Erodes(CDIBDocEx* image)
    {
        int dark = 0;
        const CDIB* dib = image->GetCurrentImage();
        for (int y = 0; y < int(dib->GetHeight()); ++y)
            for (int x = 0; x < int(dib->GetWidth()); ++x)
                dark += (dib->GetPixel(x, y) & 0xFF) < 100;
        return std::abs(int(std::lround(std::sqrt(double(dark)))) - kSquare) / 2;
    }

    static QString FileText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<none>");
    }

    CMDIChildWnd* m_imageWindow = nullptr;
    std::vector<QUrl> m_workbooks;
};

} // namespace

TEST_F(MacroEditorRoad, TheErrorBoxIsTheActiveModalWindowAboveTheEditorBesideItsMarkedLine)
{
    struct Case {
        const char* what;
        QStringList lines;
        bool stop; // Macro > Stop while it runs
        const char* error;
        int line;
    };
    const Case cases[] = {
        {"a failing member",
         {QStringLiteral("Dim n"), QStringLiteral("n = 2"), QStringLiteral("MsgBox n"), QStringLiteral("Bild.Explode 3")},
         false, "Scriptfehler:\n Object doesn't support this property or method \n in:\n Bild.Explode 3\n Zeile:4, Spalte:0\n",
         4},
        {"Macro > Stop",
         {QStringLiteral("MsgBox 2"), QStringLiteral("Do While n < 50000000 : n = n + 1 : Loop")}, true,
         "Scriptfehler:\n User interrupt occurred \n in:\n Do While n < 50000000 : n = n + 1 : Loop\n Zeile:2, Spalte:",
         2},
    };
    ASSERT_NE(OpenImage(), nullptr);
    for (const Case& c : cases) {
        CEditDlg* editor = Edit();
        ASSERT_NE(editor, nullptr);
        Type(editor, c.lines);
        Close(editor);

        RealBoxes real(Main());
        if (c.stop) {
            // Chosen once the run dispatches events, after the first box.
            QTimer::singleShot(0, Main(), [this] {
                ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Macro"), QStringLiteral("Stop")));
            });
        }
        Run();
        ASSERT_EQ(real.boxes.size(), 2u) << c.what;
        EXPECT_EQ(real.boxes[0].text, QStringLiteral("2")) << c.what;
        const ShownBox& box = real.boxes[1];
        EXPECT_TRUE(box.text.startsWith(QString::fromUtf8(c.error))) << c.what << ": " << box.text.toStdString();
        EXPECT_TRUE(box.activeModal) << c.what;
        EXPECT_TRUE(box.active) << c.what;
        EXPECT_TRUE(box.editorShown) << "the editor opens at the error: " << c.what;
        EXPECT_NE(box.editorWindow, nullptr);
        EXPECT_EQ(box.transientParent, box.editorWindow) << "the box belongs to the editor: " << c.what;
        EXPECT_TRUE(box.staysOnTop) << "the editor stays on top, so the box must too: " << c.what;
        EXPECT_EQ(box.markedLine, c.line - 1) << c.what;
        EXPECT_FALSE(box.frame.intersects(box.markedLineRect))
            << "the marked line stays in sight: " << c.what << " box " << box.frame.x() << "," << box.frame.y() << " "
            << box.frame.width() << "x" << box.frame.height() << ", line " << box.markedLineRect.y();
        Main()->GetMacro().GetEditor()->grab().save(testsupport::OutputFolder() + QStringLiteral("/macro-error-beside.png"));
    }
}

TEST_F(MacroEditorRoad, RunRunsWhatTheEditorShowsOpenOrClosed)
{
    CDIBDocEx* image = OpenImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(Erodes(image), 0);
    CMDIChildWnd* imageWindow = m_imageWindow;
    // A count table exported to Excel: the export macro runs and becomes
    // the macro text.
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("Measure"), QStringLiteral("Count")));
    CMDIChildWnd* table = Main()->MDIGetActive();
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File > Export"), QStringLiteral("Excel")));
    ASSERT_EQ(m_workbooks.size(), 1u);

    CEditDlg* editor = Edit();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Shown(editor).contains(QStringLiteral("Tabelle.Count"))) << "the editor shows the export macro";
    Type(editor, {QStringLiteral("For i = 1 To 2"), QStringLiteral("Bild.Erode"), QStringLiteral("Next")});
    Press(editor, QStringLiteral("Speichern"));

    // Open and saved.
    m_imageWindow = imageWindow;
    Run();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(Erodes(image), 2) << "the loop the editor shows ran";

    // Open and changed, not saved.
    Type(editor, {QStringLiteral("Bild.Erode")});
    Run();
    EXPECT_EQ(Erodes(image), 3);

    // An export while the editor is open: the editor shows the macro that
    // ran, and Rückgängig brings the user's text back.
    Main()->MDIActivate(table);
    ASSERT_TRUE(ChooseMenuEntry(Main(), QStringLiteral("File > Export"), QStringLiteral("Excel")));
    EXPECT_EQ(m_workbooks.size(), 2u);
    EXPECT_TRUE(Shown(editor).contains(QStringLiteral("Tabelle.Count")));
    Press(editor, QStringLiteral("Rückgängig"));
    EXPECT_EQ(Shown(editor), QStringLiteral("Bild.Erode"));

    // Closed.
    Close(editor);
    Run();
    EXPECT_EQ(Erodes(image), 4);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
}

TEST_F(MacroEditorRoad, SpeichernWritesTheMacroFileThatTheNextStartReads)
{
    const QString macroFile = DataRoot() + QStringLiteral("script/macro.txt");
    CEditDlg* editor = Edit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), macroFile) << "the caption names the file Speichern writes";
    Type(editor, {QStringLiteral("' mine"), QStringLiteral("Bild.Erode")});
    Press(editor, QStringLiteral("Speichern"));
    EXPECT_EQ(FileText(macroFile), QStringLiteral("' mine\r\nBild.Erode"));
    Close(editor);

    editor = RestartAndEdit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Shown(editor), QStringLiteral("' mine\nBild.Erode")) << "the next start reads the saved macro";
    EXPECT_EQ(editor->windowTitle(), macroFile);
    Close(editor);
    // It runs without the editor ever opening again.
    CDIBDocEx* image = OpenImage();
    ASSERT_NE(image, nullptr);
    Run();
    EXPECT_EQ(Erodes(image), 1);

    // Saved under another name, that file is the one the next start reads.
    const QString otherFile = m_dir.filePath(QStringLiteral("other.txt"));
    editor = Edit();
    ASSERT_NE(editor, nullptr);
    Type(editor, {QStringLiteral("' other")});
    CommonDialogRecorder::Instance().QueueFile(otherFile);
    Press(editor, QStringLiteral("Speichern als..."));
    EXPECT_EQ(FileText(otherFile), QStringLiteral("' other"));
    EXPECT_EQ(editor->windowTitle(), otherFile);
    EXPECT_EQ(FileText(macroFile), QStringLiteral("' mine\r\nBild.Erode")) << "the first file stays as it was";
    Close(editor);

    editor = RestartAndEdit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Shown(editor), QStringLiteral("' other"));
    EXPECT_EQ(editor->windowTitle(), otherFile);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
}

TEST_F(MacroEditorRoad, AMacroThatRunsOutOfMemoryIsToldSoAtItsLineAndTheProgramGoesOn)
{
    CDIBDocEx* image = OpenImage();
    ASSERT_NE(image, nullptr);
    CEditDlg* editor = Edit();
    ASSERT_NE(editor, nullptr);
    Type(editor, {QStringLiteral("x = \"ab\""), QStringLiteral("For i = 1 To 40"), QStringLiteral("  x = x & x"),
                  QStringLiteral("Next"), QStringLiteral("MsgBox Len(x)")});
    Close(editor);
    Run();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Scriptfehler:\n Out of memory \n in:\n   x = x & x\n Zeile:3, Spalte:2\n"));
    EXPECT_EQ(Main()->GetScriptEngine(), nullptr);

    // The program goes on: the next macro runs, built-ins and all.
    editor = Main()->GetMacro().GetEditor();
    ASSERT_NE(editor, nullptr) << "the editor shows where";
    Type(editor, {QStringLiteral("Bild.Erode"), QStringLiteral("MsgBox UCase(Left(\"abc\", 2)) & Len(\"abcd\")")});
    Run();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("AB4"));
    EXPECT_EQ(Erodes(image), 1);
}

TEST_F(MacroEditorRoad, AMacrosMessageBoxIsWideEnoughForItsTitle)
{
    ASSERT_NE(OpenImage(), nullptr);
    const QString title = QStringLiteral("Results of the second counting run of this sample");
    CEditDlg* editor = Edit();
    ASSERT_NE(editor, nullptr);
    Type(editor, {QStringLiteral("MsgBox \"Done\", 0, \"%1\"").arg(title)});
    Close(editor);
    RealBoxes real(Main());
    Run();
    ASSERT_EQ(real.boxes.size(), 1u);
    const ShownBox& box = real.boxes[0];
    EXPECT_EQ(box.text, QStringLiteral("Done"));
    EXPECT_EQ(box.title, title);
    // The title as a title bar draws it, in a bold face, with room for the
    // bar's icon and its three buttons, each a square of the bar's height
    // (about a line and a half).
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    EXPECT_GE(box.width, metrics.horizontalAdvance(title) + 4 * metrics.height() * 3 / 2)
        << "box " << box.width << " px, title " << metrics.horizontalAdvance(title) << " px";
}

TEST_F(MacroEditorRoad, AMacroTooLongToReadBackIsNotSavedAndAnUnreadFileIsNotOverwrittenUnasked)
{
    const QString macroFile = DataRoot() + QStringLiteral("script/macro.txt");
    const QString limit = QString::number(CEditDlg::nMaxSize);
    CEditDlg* editor = Edit();
    ASSERT_NE(editor, nullptr);
    Type(editor, {QStringLiteral("' short")});
    Press(editor, QStringLiteral("Speichern"));
    ASSERT_EQ(FileText(macroFile), QStringLiteral("' short"));

    // A macro one byte past what the next start reads, pasted in: told so,
    // and the saved one stays.
    const QString line = QStringLiteral("' ") + QString(97, QLatin1Char('x')) + QStringLiteral("\r\n");
    QString tooLong;
    while (tooLong.size() + line.size() <= qsizetype(CEditDlg::nMaxSize))
        tooLong += line;
    tooLong += QString(qsizetype(CEditDlg::nMaxSize) + 1 - tooLong.size(), QLatin1Char('y'));
    ASSERT_EQ(tooLong.toUtf8().size(), qsizetype(CEditDlg::nMaxSize) + 1);
    QApplication::clipboard()->setText(QString(tooLong).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QWidget* edit = editor->GetEditCtrl();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(editor->GetBufferLength(), int(CEditDlg::nMaxSize) + 1);
    MessageBoxRecorder::Instance().Clear();
    Press(editor, QStringLiteral("Speichern"));
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1) << "saving it is refused with a word";
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(limit))
        << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(FileText(macroFile), QStringLiteral("' short")) << "the saved macro stays";
    // One byte less is saved, and the next start reads it whole.
    QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    MessageBoxRecorder::Instance().Clear();
    Press(editor, QStringLiteral("Speichern"));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(FileText(macroFile).size(), qsizetype(CEditDlg::nMaxSize));
    Close(editor);
    editor = RestartAndEdit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetBufferLength(), int(CEditDlg::nMaxSize)) << "the next start reads what was saved";
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    Close(editor);

    // A 66 KB macro file that came from elsewhere is not loaded; Speichern
    // asks before replacing it, No keeps it, Yes replaces it.
    const QByteArray big = QString(tooLong + tooLong).toUtf8();
    {
        QFile file(macroFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(big), big.size());
    }
    MessageBoxRecorder::Instance().Clear();
    StopProgram();
    StartProgram();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(limit));
    editor = Edit();
    ASSERT_NE(editor, nullptr);
    Type(editor, {QStringLiteral("' new")});
    MessageBoxRecorder::Instance().Clear();
    Press(editor, QStringLiteral("Speichern"));
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1) << "Speichern asks before replacing a file it did not read";
    const MessageBoxRequest question = MessageBoxRecorder::Instance().Requests().back();
    EXPECT_EQ(question.type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_EQ(MessageBoxDefaultAnswer(question.type), IDNO) << "the question defaults to No";
    {
        QFile file(macroFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), big) << "the default answer keeps the macro file";
    }
    // Closed and opened again, the editor still asks.
    Close(editor);
    editor = Edit();
    ASSERT_NE(editor, nullptr);
    Type(editor, {QStringLiteral("' new")});
    MessageBoxRecorder::Instance().Clear();
    MessageBoxRecorder::Instance().QueueAnswer(IDYES);
    Press(editor, QStringLiteral("Speichern"));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(FileText(macroFile), QStringLiteral("' new")) << "Yes replaces it";
    // Once written, Speichern writes without asking.
    Type(editor, {QStringLiteral("' newer")});
    MessageBoxRecorder::Instance().Clear();
    Press(editor, QStringLiteral("Speichern"));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(FileText(macroFile), QStringLiteral("' newer"));
}

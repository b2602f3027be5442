// Printing of a view through File > Print and Print Preview: the print
// dialog answered through the recorder, the pages written into a PDF file.
#include "tests/platform/framework/FrameworkFixture.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/PrintInfo.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace {

// Two pages, each with a few shapes; the pages seen are recorded.
class CShapesView : public CView {
    DECLARE_DYNCREATE(CShapesView)
public:
    CShapesView()
    {
        // Bound on the view itself, so that a command executed on the frame has to travel the
        // route to the active view.
        BeginCommandMap();
        OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
        OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    }
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override
    {
        // Set before DoPreparePrinting, so that the print request already carries the count; the
        // first test reads it back as maxPage 2.
        pInfo->SetMaxPage(2);
        return DoPreparePrinting(pInfo);
    }
    void OnPrint(QPainter* painter, CPrintInfo* pInfo) override
    {
        // Page 2 is noted as "2" when printed and as "preview:2" when previewed, so the tests can
        // tell the two apart.
        m_pages << QStringLiteral("%1%2").arg(pInfo->m_bPreview ? "preview:" : "").arg(pInfo->m_nCurPage);
        m_drawRect = pInfo->m_rectDraw;
        CView::OnPrint(painter, pInfo);
    }
    void OnDraw(QPainter* painter) override
    {
        painter->drawRect(10, 10, 200, 100);
        painter->drawEllipse(50, 150, 120, 80);
        painter->drawText(20, 300, QStringLiteral("shapes"));
    }
    QStringList m_pages;
    CRect m_drawRect;
};
IMPLEMENT_DYNCREATE(CShapesView, CView)

class Printing : public FrameworkFixture {
protected:
    void SetUp() override
    {
        FrameworkFixture::SetUp();
        m_shapes = new CMultiDocTemplate(2, QStringLiteral("\nShapes\nShapes\nShape Files\n.shp\n\n"),
                                         RUNTIME_CLASS(CTextDoc), nullptr, RUNTIME_CLASS(CShapesView));
        m_app->AddDocTemplate(m_shapes);
        // An empty name makes a new document. The cast below holds because this template was given
        // CShapesView as its view class.
        CDocument* doc = m_shapes->OpenDocumentFile(QString());
        m_view = static_cast<CShapesView*>(doc->GetFirstView());
    }
    static int PdfPages(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QString text = QString::fromLatin1(file.readAll());
        // Counts page objects by their type entry. The last character class leaves out "/Type
        // /Pages", the page tree's node, so two pages under one node give 2, not 3. It works only
        // while those objects stand uncompressed in the file.
        return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
    }
    CMultiDocTemplate* m_shapes = nullptr;
    CShapesView* m_view = nullptr;
};

} // namespace

TEST_F(Printing, FilePrintWritesEveryPageIntoThePdfChosen)
{
    const QString pdf = PathOf(QStringLiteral("shapes.pdf"));
    // Queued before the command, since the dialog is answered while the command runs.
    CommonDialogRecorder::Instance().QueuePrintToFile(pdf);
    m_frame->ExecuteCommand(ID_FILE_PRINT);

    ASSERT_EQ(CommonDialogRecorder::Instance().PrintRequests().size(), 1u);
    EXPECT_EQ(CommonDialogRecorder::Instance().PrintRequests().front().maxPage, 2);
    EXPECT_EQ(m_view->m_pages, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(PdfPages(pdf), 2);
    EXPECT_GT(m_view->m_drawRect.Width(), 0);
    // The file held for that job only.
    EXPECT_TRUE(m_app->GetPrinter()->outputFileName().isEmpty());
}

TEST_F(Printing, PageRangeAndCancel)
{
    const QString pdf = PathOf(QStringLiteral("page2.pdf"));
    // First and last page are both 2, so page 1 must be neither drawn nor written.
    CommonDialogRecorder::Instance().QueuePrintToFile(pdf, 2, 2);
    m_frame->ExecuteCommand(ID_FILE_PRINT);
    EXPECT_EQ(m_view->m_pages, QStringList{QStringLiteral("2")});
    EXPECT_EQ(PdfPages(pdf), 1);

    m_view->m_pages.clear();
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::Print);
    m_frame->ExecuteCommand(ID_FILE_PRINT);
    EXPECT_TRUE(m_view->m_pages.isEmpty());
}

TEST_F(Printing, PreviewOpensAndDrawsThePages)
{
    m_frame->ExecuteCommand(ID_FILE_PRINT_PREVIEW);
    QPrintPreviewDialog* preview = nullptr;
    // The command returns with the preview still open, so the dialog is looked for among the
    // visible top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<QPrintPreviewDialog*>(w); p && p->isVisible())
            preview = p;
    ASSERT_NE(preview, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_view->m_pages.contains(QStringLiteral("preview:2")));
    EXPECT_TRUE(CommonDialogRecorder::Instance().PrintRequests().empty()) << "a preview asks nothing";
    preview->close();
    FlushDeletes();
}

TEST_F(Printing, AViewWithoutAPageCountPrintsOnePage)
{
    CTextDoc* doc = NewDoc();
    CView* plain = doc->GetFirstView();
    const QString pdf = PathOf(QStringLiteral("one.pdf"));
    CommonDialogRecorder::Instance().QueuePrintToFile(pdf);
    // Called on the view directly, as CTextView's constructor binds no print command. The class
    // does not override OnPreparePrinting either, so it sets no last page.
    plain->OnFilePrint();
    EXPECT_EQ(PdfPages(pdf), 1);
}

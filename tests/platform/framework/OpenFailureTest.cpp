// A file that cannot be opened as a document: whatever the document or its
// window throws while opening ends at the template, which closes the
// half-made document and its window, drops the file from the recent files
// and reports the reason once; inside an open scope the reason is kept for
// the caller's one message instead of shown.
#include "tests/platform/framework/FrameworkFixture.h"

#include "platform/archive/ArchiveException.h"
#include "platform/framework/OpenFailure.h"
#include "platform/framework/RecentFileList.h"
#include "platform/msgbox/MessageBox.h"

#include <QFile>

#include <new>
#include <stdexcept>

namespace {

// What the view's first update throws, by the document's text.
class CThrowingView : public CTextView {
    DECLARE_DYNCREATE(CThrowingView)
public:
    // Throws one of three different exception types, so that the template must catch more than the
    // archive's own. Any other text, or a view without a CTextDoc, goes on to the base class.
    void OnInitialUpdate() override
    {
        const auto* doc = dynamic_cast<CTextDoc*>(GetDocument());
        const QString text = doc ? doc->m_text : QString();
        if (text == QLatin1String("archive"))
            throw CArchiveException(CArchiveException::endOfFile, doc->GetPathName());
        if (text == QLatin1String("memory"))
            throw std::bad_alloc();
        if (text == QLatin1String("argument"))
            throw std::invalid_argument("Row outside the polygon");
        CTextView::OnInitialUpdate();
    }
};
IMPLEMENT_DYNCREATE(CThrowingView, CTextView)

class OpenFailure : public FrameworkFixture {
protected:
    void SetUp() override
    {
        // The base goes first: it makes m_app and sets its profile name, which the calls below
        // rely on.
        FrameworkFixture::SetUp();
        MessageBoxRecorder::Instance().Install();
        // The recorder is one shared instance, so messages left by an earlier test would upset the
        // counts.
        MessageBoxRecorder::Instance().Clear();
        m_app->LoadStdProfileSettings(4);
        // The .dat extension leads to the throwing view, while .txt files still go to the
        // fixture's own template.
        m_throwing = new CMultiDocTemplate(2, QStringLiteral("\nText\nText\nData Files (*.dat)\n.dat\n\n"),
                                           RUNTIME_CLASS(CTextDoc), nullptr, RUNTIME_CLASS(CThrowingView));
        m_app->AddDocTemplate(m_throwing);
    }
    // A text file the document reads completely.
    QString Saved(const QString& name, const QString& text)
    {
        // Made with the plain template, whose view throws nothing, so a file holding "archive" can
        // be written without setting off the failure it is meant to cause later.
        CTextDoc* doc = NewDoc();
        doc->m_text = text;
        const QString path = PathOf(name);
        EXPECT_TRUE(doc->OnSaveDocument(path));
        doc->OnCloseDocument();
        // The closed document must be gone before the caller counts the living ones, or s_alive
        // would fall during the open and spoil the comparison.
        FlushDeletes();
        MessageBoxRecorder::Instance().Clear();
        return path;
    }
    CMultiDocTemplate* m_throwing = nullptr;
};

TEST_F(OpenFailure, WhatTheFirstUpdateThrowsClosesTheDocumentAndIsReportedOnce)
{
    // The first letter of "unexpected" is left out so that the match holds for a capital or a
    // small one.
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"archive", "nexpected end of file"},
        {"memory", "more memory than there is"},
        {"argument", "Row outside the polygon"},
    };
    for (const auto& c : cases) {
        const QString path = Saved(QString::fromLatin1(c.text) + QStringLiteral(".dat"), QString::fromLatin1(c.text));
        // Put in the list beforehand, so that its absence after the failed open shows a removal.
        m_app->AddToRecentFileList(path);
        const int alive = CTextDoc::s_alive;

        EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr) << c.text;
        FlushDeletes();
        EXPECT_EQ(CTextDoc::s_alive, alive) << c.text;
        EXPECT_TRUE(m_throwing->GetDocuments().empty()) << c.text;
        EXPECT_TRUE(m_frame->GetChildFrames().isEmpty()) << c.text;
        EXPECT_FALSE(m_app->GetRecentFileList()->Files().contains(path)) << c.text;
        ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1) << c.text;
        EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QLatin1String(c.reason)))
            << c.text << ": " << MessageBoxRecorder::Instance().LastText().toStdString();
        MessageBoxRecorder::Instance().Clear();
    }
    // A file the view takes opens as before.
    const QString good = Saved(QStringLiteral("good.dat"), QStringLiteral("fine"));
    EXPECT_NE(m_app->OpenDocumentFile(good), nullptr);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(OpenFailure, InsideAScopeTheReasonsAreKeptNotShown)
{
    const QString thrown = Saved(QStringLiteral("archive.dat"), QStringLiteral("archive"));
    const QString broken = PathOf(QStringLiteral("broken.txt"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // This file goes to the plain template, so here the failure comes from reading the content,
    // not from the view.
    file.write("\xff\xff\xff\xff\xff");
    file.close();

    for (const QString& path : {thrown, broken}) {
        COpenFailureScope scope;
        EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr) << path.toStdString();
        EXPECT_TRUE(scope.Failed()) << path.toStdString();
        EXPECT_FALSE(scope.Reason().isEmpty()) << path.toStdString();
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << path.toStdString();
    }
    // Scopes nest; the innermost keeps the reason, each reason once.
    COpenFailureScope outer;
    {
        COpenFailureScope inner;
        // Reported twice on purpose: the reason must come out as "first", with no second copy
        // joined to it.
        ReportOpenFailure(QStringLiteral("first"), QStringLiteral("shown"), MB_OK);
        ReportOpenFailure(QStringLiteral("first"), QStringLiteral("shown"), MB_OK);
        EXPECT_EQ(inner.Reason(), QStringLiteral("first"));
    }
    // The inner scope took both reports and has ended without passing them outwards.
    EXPECT_FALSE(outer.Failed());
}

TEST(OpenFailureReport, WithoutAScopeTheMessageIsShown)
{
    // This test has no fixture, so it installs and clears the recorder itself.
    MessageBoxRecorder::Instance().Install();
    MessageBoxRecorder::Instance().Clear();
    ReportOpenFailure(QStringLiteral("reason"), QStringLiteral("Couldn't load Image: x.bmp"), MB_OK);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Couldn't load Image: x.bmp"));
}

} // namespace

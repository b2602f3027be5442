// The database window's frame closes through the database document even
// while the embedded image view is the active one.

#include "app/shell/ChildFrameTotal.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/Document.h"
#include "platform/framework/View.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Closes a frame whose active view belongs to an image document nested inside the database form,
// and checks that the database document is the one closed. ClosingDoc raises its caller's flag and
// then lets the base class close as usual, so the flags tell which document was reached.
class ClosingDoc : public CDocument {
public:
    explicit ClosingDoc(bool* closed) : m_closed(closed) {}
    void OnCloseDocument() override
    {
        *m_closed = true;
        CDocument::OnCloseDocument();
    }
    bool* m_closed;
};

TEST(ChildFrameTotal, ClosingWithTheEmbeddedImageViewActiveClosesTheDatabaseDocument)
{
    bool dbClosed = false;
    bool imageClosed = false;
    CMultiDocTemplate dbTemplate(1, QStringLiteral("\nDatabase\n"), nullptr, nullptr, nullptr);
    auto* db = new ClosingDoc(&dbClosed);
    dbTemplate.AddDocument(db);
    ClosingDoc image(&imageClosed);
    // This document lives on the stack, so the framework must not delete it.
    image.m_bAutoDelete = FALSE;

    QPointer<CChildFrameTotal> frame = new CChildFrameTotal;
    frame->SetDatabaseTemplate(&dbTemplate);
    auto* form = new CView;
    frame->SetView(form);
    db->AddView(form);
    auto* imageView = new CView(form);
    image.AddView(imageView);
    frame->SetActiveView(imageView);
    ASSERT_EQ(frame->GetActiveDocument(), &image);

    frame->close();
    // Deferred deletions wait for the event loop, which does not run here; sending them by hand
    // lets the QPointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dbClosed);
    EXPECT_FALSE(imageClosed);
    EXPECT_TRUE(dbTemplate.GetDocuments().empty());
    EXPECT_TRUE(frame.isNull());
}

} // namespace

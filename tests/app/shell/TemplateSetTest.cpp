// The template set and the image template: which templates exist, who owns
// them, which file goes to which template.
#include "tests/app/shell/ShellTestSupport.h"

#include "app/shell/DIBMultiDocTemplate.h"
#include "app/shell/SRC.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/msgbox/MessageBox.h"

#include <QDir>
#include <QFile>

namespace {

// Makes an empty file, or empties an existing one, and returns its path so that the call can stand
// inside the opening call.
QString Touch(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path;
}

TEST(TemplateSet, MakesTheTemplatesWhoseClassesExistAndRegistersSlotsOneAndThree)
{
    // The set is never handed this object, yet its templates are expected in it, so the
    // application has to exist before they are created.
    CWinApp app;
    // Stands for the program's class lookup: a null result means that the class does not exist,
    // and a template that needs it is left out.
    const auto resolve = [](const QString& name) -> const CRuntimeClass* {
        if (name == QLatin1String("CObjDataDoc") || name == QLatin1String("CLineDataDoc") ||
            name == QLatin1String("CGridDoc2"))
            return RUNTIME_CLASS(CShellTestDoc);
        if (name == QLatin1String("CGridView2") || name == QLatin1String("CLineDataView"))
            return RUNTIME_CLASS(CTestView);
        if (name == QLatin1String("CMDIChildWnd") || name == QLatin1String("CGridFrame"))
            return RUNTIME_CLASS(CMDIChildWnd);
        return nullptr; // no chart classes yet
    };
    // Held by pointer so that the set can be destroyed at a chosen point, while the application
    // still lives.
    auto set = std::make_unique<CSRC>();
    set->CreateTemplates(resolve);
    for (int slot : {0, 1, 2, 3})
        EXPECT_NE(set->GetTemplate(slot), nullptr) << slot;
    for (int slot : {4, 5, 6})
        EXPECT_EQ(set->GetTemplate(slot), nullptr) << slot;
    // Compares pointers and order: slot 1 comes before slot 3, and the unregistered slots 0 and 2
    // must not appear.
    EXPECT_EQ(app.GetDocTemplates(),
              (std::vector<CDocTemplate*>{set->GetTemplate(1), set->GetTemplate(3)}));
    // A slot is owned by the set exactly when it is not registered, so each template has one owner
    // and is deleted once.
    EXPECT_TRUE(set->IsOwned(0));
    EXPECT_FALSE(set->IsOwned(1));
    EXPECT_TRUE(set->IsOwned(2));
    EXPECT_FALSE(set->IsOwned(3));
    QString ext;
    set->GetTemplate(3)->GetDocString(ext, CDocTemplate::filterExt);
    EXPECT_EQ(ext, QStringLiteral(".cht"));
    EXPECT_EQ(set->GetTemplate(2)->GetResourceId(), 42u);
    set.reset(); // deletes 0 and 2; the application deletes 1 and 3
}

// With a lookup that finds nothing, every slot has to stay null rather than hold a template
// without classes.
TEST(TemplateSet, WithoutClassesNothingIsMade)
{
    CSRC set;
    set.CreateTemplates([](const QString&) { return nullptr; });
    for (int slot = 0; slot < CSRC::kSlots; ++slot)
        EXPECT_EQ(set.GetTemplate(slot), nullptr);
}

TEST_F(ShellFixture, ImageTemplateTakesImageExtensionsInAnyCaseAndEveryUnclaimedFile)
{
    Start();
    CDIBMultiDocTemplate* image = m_app->m_pImageTemplate;
    ASSERT_NE(image, nullptr);
    const QString dir = DataRoot();
    // Native means that the extension is on the template's list, foreign that the file is taken
    // although it is not. The names are only matched; none of these files is created.
    const struct {
        const char* name;
        CDocTemplate::Confidence expected;
    } cases[] = {
        {"cells.JPG", CDocTemplate::yesAttemptNative},
        {"cells.tif", CDocTemplate::yesAttemptNative},
        {"cells.xyz", CDocTemplate::yesAttemptForeign},
        {"no_extension", CDocTemplate::yesAttemptForeign},
        // Only whole extensions count: pieces of ".jpg", ".pga" or ".tif" do not.
        {"cells.jp", CDocTemplate::yesAttemptForeign},
        {"cells.p", CDocTemplate::yesAttemptForeign},
        {"cells.t", CDocTemplate::yesAttemptForeign},
        {"cells.", CDocTemplate::yesAttemptForeign},
        {"cells.jpg2", CDocTemplate::yesAttemptForeign},
        {"cells.Jp2", CDocTemplate::yesAttemptNative},
    };
    for (const auto& c : cases) {
        CDocument* match = nullptr;
        EXPECT_EQ(image->MatchDocType(dir + QLatin1String(c.name), match), c.expected) << c.name;
    }

    // A file of an extension nobody lists opens as an image; opening it
    // again activates the open document.
    const QString odd = Touch(dir + QStringLiteral("scan.xyz"));
    // The file has to exist on disk, since opening a missing one gives null and a message.
    CDocument* doc = m_app->OpenDocumentFile(odd);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetDocTemplate(), image);
    // The same pointer and a count of one show that no second document was made for the path.
    EXPECT_EQ(m_app->OpenDocumentFile(odd), doc);
    EXPECT_EQ(image->GetDocuments().size(), 1u);

    // A track file goes to the tracking template.
    CDocument* track = m_app->OpenDocumentFile(Touch(dir + QStringLiteral("run.fow")));
    // The image template would take this file too, but only as foreign, so the tracking template's
    // claim on ".fow" has to win.
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->GetDocTemplate(), m_app->m_pTrackingTemplate);
}

TEST_F(ShellFixture, FileThatCannotBeOpenedIsReported)
{
    Start();
    // The file is never created, so the open has to fail with null.
    EXPECT_EQ(m_app->OpenDocumentFile(DataRoot() + QStringLiteral("missing.png")), nullptr);
    // One message, naming the file.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    // The start of the message and the path are checked separately, which leaves the rest of the
    // wording free.
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QStringLiteral("Cannot open file! \n")));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(DataRoot() + QStringLiteral("missing.png")));
    // A failed open must not leave an empty child window behind.
    EXPECT_TRUE(Frame()->GetChildFrames().isEmpty());
}

} // namespace

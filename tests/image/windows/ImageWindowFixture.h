/*
 * Runs each image window test inside a fresh CWinApp with its own frame, document template and
 * temporary directory. A test writes a two-colour file with WriteImage and loads it through the
 * template with Open, or lets OpenOneToOne do both and fix the view's scale and size. The fakes
 * count calls and give fixed answers; the fixture installs neither, but TearDown clears both
 * registrations before the application goes. The message box and common dialog recorders are
 * singletons that outlive a test, so SetUp empties them first.
 */
#pragma once
// An application with a main frame and the image template, as the program
// registers it, plus a fake segmentation engine and a fake count table that
// record what the image document asks of them.

#include "analysis/engine/Classes.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "image/windows/CountTable.h"
#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBVwEx.h"
#include "image/engine/SegmentationEngine.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class FakeEngine : public ISegmentationEngine {
public:
    CAOIDoc* GetAOIDoc() override { return &m_AOIDoc; }
    // Changes the image as the real escape may, so callers must undo it.
    void EscapeMarkColor(CDIB* image, CAOI*) override
    {
        ++m_nEscapes;
        image->SetPixel(0, 0, 0x123456);
    }
    BOOL IsFieldMode() const override { return FALSE; }
    void DeinterlaceAOI(CDIB*, CAOI*) override {}
    void InvertAOI(CDIB*, CAOI*) override {}
    int SegmentObjects(CDIB*, CAOI* region) override
    {
        // The cast gives null for a null region or one that is not a CAOI2. m_lastRegion is then
        // reset to a default CRect, so it cannot keep the rectangle of an earlier call.
        auto* rect = dynamic_cast<CAOI2*>(region);
        m_lastRegion = rect ? rect->GetRect() : CRect();
        ++m_nSegments;
        return 0;
    }
    std::vector<double> GetSegmentedAreas() const override { return {}; }
    void ClearSegmentedObjects() override {}
    void MeasureObjects(CDIB*, CAOI*, CObjDataDoc*, int) override { ++m_nMeasures; }
    BOOL IsClassificationOn() const override { return FALSE; }
    CClasses* GetClassPrototypes() override { return &m_Classes; }
    void EditCalibration(int, int, int length) override { m_nCalibrationLength = length; }
    void SetSettingsChanged() override {}
    // Hands out m_Thres itself, so what a caller changes through the reference is what
    // GetThresholdMode and ShiftLimits work on next.
    CSegThres& GetSegThres() override { return m_Thres; }
    int GetThresholdMode() const override { return m_Thres.m_wMode; }
    // Sets the lower limit alone; a test can tell from 0x010101 that the start limits were asked
    // for.
    void SetStartLimits() override { m_Thres.m_crLower = 0x010101; }
    BOOL ShiftLimits(int l, int u) override { return m_Thres.ShiftLimits(l, u); }
    BOOL HasTypeFlag(DWORD) const override { return FALSE; }
    void GetAreaLimits(double& l, double& u, double& m) const override { l = u = m = 0.0; }

    CAOIDoc m_AOIDoc;
    CClasses m_Classes;
    CSegThres m_Thres;
    int m_nEscapes = 0;
    int m_nMeasures = 0;
    int m_nSegments = 0;
    int m_nCalibrationLength = 0;
    CRect m_lastRegion;
};

// A table handle is only passed back to the fake, never dereferenced.
class FakeCountTable : public ICountTable {
public:
    // Each call returns the same non-null handle, so a second creation shows in m_nCreated and not
    // in the pointer.
    CObjDataDoc* CreateTable(ISegmentationEngine*, bool) override
    {
        ++m_nCreated;
        return reinterpret_cast<CObjDataDoc*>(&m_token);
    }
    CDocument* AsDocument(CObjDataDoc*) override { return nullptr; }
    bool IsOpen(CObjDataDoc*) override { return true; }
    void EmptyTable(CObjDataDoc*) override { ++m_nEmptied; }
    void SetCountMode(CObjDataDoc*) override {}
    std::vector<CObjDataBase*> MeasuredObjects(CObjDataDoc*) override { return {}; }
    // Keeps the flag of each call in order: {true, false} means two calls, the first with created
    // set.
    void ShowTable(CObjDataDoc*, bool created) override { m_shown.push_back(created); }

    int m_token = 0;
    int m_nCreated = 0;
    int m_nEmptied = 0;
    std::vector<bool> m_shown;
};

class ImageWindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        MessageBoxRecorder::Instance().Clear();
        CommonDialogRecorder::Instance().Clear();
        m_app = std::make_unique<CWinApp>();
        // GoogleTest builds a new fixture object for each test, so m_dir and the profile in it
        // start empty and no setting carries over.
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        m_frame = new CMDIFrameWnd;
        m_app->SetMainFrame(m_frame);
        m_template = new CMultiDocTemplate(1, QStringLiteral("\nImage\nImage\nImage Files\n.bmp;.jpg;.tif\n\n"),
                                           RUNTIME_CLASS(CDIBDocEx), nullptr, RUNTIME_CLASS(CDIBVwEx));
        m_app->AddDocTemplate(m_template);
        m_frame->resize(1024, 768);
        m_frame->show();
    }
    void TearDown() override
    {
        // A fake that is local to the test body is already destroyed here. Both pointers are
        // cleared before m_app goes, so that closing documents cannot reach it.
        SetSegmentationEngine(nullptr);
        SetCountTable(nullptr);
        m_app.reset();
        // Objects released with deleteLater need this explicit call, as no event loop runs between
        // tests to delete them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A 24-bit image file: a left half of one colour, a right half of another.
    QString WriteImage(const QString& name, int w, int h, COLORREF left, COLORREF right)
    {
        CDIB image;
        image.InitDIB(w, h, 24);
        // The halves split at w / 2 in integer division: a width of 100 gives columns 0 to 49 and
        // 50 to 99, a width of 5 gives 2 and 3 columns.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetPixel(x, y, x < w / 2 ? left : right);
        const QString path = m_dir.filePath(name);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(image.Write(path));
        return path;
    }
    CDIBDocEx* Open(const QString& path)
    {
        // The result is null when opening fails or the document is of another class, so callers
        // check it.
        auto* doc = dynamic_cast<CDIBDocEx*>(m_template->OpenDocumentFile(path));
        QApplication::processEvents();
        return doc;
    }
    CDIBVwEx* ViewOf(CDIBDoc* doc) { return dynamic_cast<CDIBVwEx*>(doc->GetFirstView()); }
    // A 100 x 80 image of two halves, shown 1:1 in a 400 x 300 view.
    CDIBVwEx* OpenOneToOne(const QString& name, COLORREF left, COLORREF right, CDIBDocEx*& doc)
    {
        doc = Open(WriteImage(name, 100, 80, left, right));
        if (!doc)
            return nullptr;
        CDIBVwEx* view = ViewOf(doc);
        // Scale and size are set before the margins are computed and the views updated, since both
        // depend on them.
        view->SetShrinkToFit(FALSE);
        view->resize(400, 300);
        view->RecalcMargins();
        doc->UpdateViews();
        QApplication::processEvents();
        return view;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    // The frame and the template are handed to m_app in SetUp; the fixture does not delete them
    // itself.
    CMDIFrameWnd* m_frame = nullptr;
    CMultiDocTemplate* m_template = nullptr;
};

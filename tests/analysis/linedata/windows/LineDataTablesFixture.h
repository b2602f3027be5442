/*
 * Builds the surroundings a line-data document needs: an application with a main frame, one
 * template for charts, one for grids, and an engine holding two regions. Settings and named files
 * go to a temporary folder. NewDocument makes a document with frame and view and connects it to
 * the engine and the grid template; Fill can then put curves into its first chart. TearDown closes
 * the documents of both templates while the objects they refer to still exist.
 */
#pragma once
// Templates, a main frame and a line-data document with a view, for the
// tables, the export and the sequence window.

#include "analysis/engine/BV.h"
#include "analysis/linedata/windows/LineDataDoc.h"
#include "analysis/linedata/windows/LineDataView.h"
#include "controls/host/DZRChart.h"
#include "data/engine/DataGroupAttrib.h"
#include "data/engine/DataItemAttrib.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"
#include "image/engine/AOI2.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <time.h>

struct LineDataTemplatesFixture : ::testing::Test {
    QTemporaryDir dir;
    CWinApp app;
    CMDIFrameWnd mainFrame;
    CBV engine;
    CMultiDocTemplate lineTemplate{40, QStringLiteral("\nTorvex\nTorvex Document\nChart Files (*.cht)\n.cht\n\n"),
                                   RUNTIME_CLASS(CLineDataDoc), RUNTIME_CLASS(CMDIChildWnd),
                                   RUNTIME_CLASS(CLineDataView)};
    CMultiDocTemplate gridTemplate{41, QStringLiteral("\nTable\nTable Document\n\n\n\n"), RUNTIME_CLASS(CGridDoc2),
                                   RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CGridView2)};

    void SetUp() override
    {
        // Time cells are compared as fixed texts, so the zone must not depend on the machine;
        // tzset makes the C library take over the changed variable.
        qputenv("TZ", "UTC");
        tzset();
        app.m_pszProfileName = dir.filePath("orvan32.ini");
        app.SetMainFrame(&mainFrame);
        mainFrame.resize(900, 700);
        engine.m_AOIDoc.SetImageSize(90, 60, TRUE);
        // Two regions, both inside the 90 x 60 image: the sequence tests count on two curves per
        // document.
        ASSERT_TRUE(engine.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(10, 10, 50, 40))));
        ASSERT_TRUE(engine.m_AOIDoc.AddAOI(std::make_unique<CAOI2>(CRect(55, 5, 85, 55))));
        MessageBoxRecorder::Instance().Clear();
        CommonDialogRecorder::Instance().Clear();
    }
    void TearDown() override
    {
        lineTemplate.CloseAllDocuments(TRUE);
        gridTemplate.CloseAllDocuments(TRUE);
        QCoreApplication::processEvents();
        // mainFrame is destroyed before app, so app must let go of it first.
        app.SetMainFrame(nullptr);
    }

    // A line-data document in a window of its own, named path.
    CLineDataDoc* NewDocument(const QString& name)
    {
        auto* doc = dynamic_cast<CLineDataDoc*>(lineTemplate.CreateNewDocument());
        doc->SetPathName(dir.filePath(name), FALSE);
        CMDIChildWnd* frame = lineTemplate.CreateNewFrame(doc);
        lineTemplate.InitialUpdateFrame(frame, doc, TRUE);
        doc->SetSource(1, &engine, &gridTemplate, nullptr);
        return doc;
    }

    // Curves with those titles and values, x from xMin by step on an axis
    // of the x type.
    static void Fill(CLineDataDoc& doc, const QStringList& titles, const std::vector<std::vector<float>>& values,
                     double xMin, double step, int xType)
    {
        CDataGroupAttrib group(QStringLiteral("Time"), xType, QStringLiteral("MeanColor"), 0, 0.0f, 255.0f);
        for (int i = 0; i < titles.size(); ++i)
            group.AddItem(CDataItemAttrib(titles[i], 0, 0, WORD(i), TRUE, 0));
        // The axis spans 100 steps. Values are appended per curve, so value n stands at xMin + n *
        // step, and curves may differ in length.
        doc.SetupChart(xMin, xMin + 100.0 * step, step, group);
        for (std::size_t c = 0; c < values.size(); ++c)
            for (float v : values[c])
                doc.GetChart(0)->AddDataFloat(v, short(c));
    }
};

// Show Chart of a table: the ninth shown column over the rows, as a line
// chart in a chart window from the document's chart template; a chart window
// has nothing to save.
#include "controls/host/DZRChart.h"
#include "data/windows/ChartDoc.h"
#include "data/windows/ChartView.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"

#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/FrameworkIds.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Ten columns; column c of the object holds value × c.
class WideRowObj : public CBaseObj {
    DECLARE_SERIAL(WideRowObj)
public:
    WideRowObj() { m_ID = 5; }
    explicit WideRowObj(double value) : m_value(value) { m_ID = 5; }
    void GetColumnTitles(QStringList& titles, DWORD) const override
    {
        titles.clear();
        for (int c = 0; c < 10; ++c)
            titles << QStringLiteral("C%1").arg(c);
    }
    QString GetText(int col) const override { return QString::number(m_value * col); }
    double m_value = 0;
};
IMPLEMENT_SERIAL(WideRowObj, CBaseObj, 1)

// An application with its main frame and the chart template.
class GridChart : public testing::Test {
protected:
    GridChart() { m_app.SetMainFrame(&m_mainFrame); }
    ~GridChart() override
    {
        m_charts.CloseAllDocuments(TRUE);
        m_app.SetMainFrame(nullptr);
    }

    CWinApp m_app;
    CMDIFrameWnd m_mainFrame;
    CMultiDocTemplate m_charts{43, QStringLiteral("\nTorvex\nTorvex Document\nChart Files (*.cht)\n.cht\n\n"),
                               RUNTIME_CLASS(CChartDoc), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CChartView)};
};

} // namespace

TEST_F(GridChart, NinthColumnBecomesTheSpeedCurve)
{
    {
        auto doc = std::make_unique<CGridDoc2>();
        for (double v : {1.0, 0.5, 0.25})
            doc->AddObject(new WideRowObj(v));
        auto* view = new CGridView2;
        doc->AddView(view);
        view->OnInitialUpdate();

        doc->ExecuteCommand(33106); // no chart template: nothing
        EXPECT_TRUE(m_charts.GetDocuments().empty());
        doc->m_pChartTemplate = &m_charts;
        doc->ExecuteCommand(33106);
        ASSERT_EQ(m_charts.GetDocuments().size(), 1u);
        _DZRChart* chart = static_cast<CChartDoc*>(m_charts.GetFirstDocument())->GetChartCtrl();
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->GetYTitle(), QStringLiteral("Speed"));
        ASSERT_EQ(chart->GetDataSize(0, FALSE), 3);
        // Column 9 of the view is the object's column 8.
        EXPECT_FLOAT_EQ(chart->GetDataValue(0, 0, FALSE), 8.0f);
        EXPECT_FLOAT_EQ(chart->GetDataValue(0, 2, FALSE), 2.0f);
        delete view;
    }
}

TEST_F(GridChart, AChartWindowOffersNoSaveAndNeverEmptiesAFile)
{
    auto* doc = static_cast<CChartDoc*>(m_charts.OpenDocumentFile(QString()));
    ASSERT_NE(doc, nullptr);
    CMDIChildWnd* frame = doc->GetFirstView()->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    // What the window's menu and keys ask before they run a command.
    for (const UINT id : {ID_FILE_SAVE, ID_FILE_SAVE_AS}) {
        CCmdUI ui(id);
        ui.DoUpdate(frame, true);
        EXPECT_EQ(ui.Enabled(), std::optional<bool>(false)) << id;
    }

    // A save that reaches the document anyway leaves an earlier file whole.
    const QByteArray earlier("an earlier chart file of 56 bytes that must not empty!!");
    const QString path = QDir(testsupport::HomeFolder()).filePath(QStringLiteral("chart.cht"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(earlier);
    file.close();
    MessageBoxRecorder::Instance().Clear();
    EXPECT_FALSE(doc->DoSave(path));
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("nothing to store")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), earlier);
}

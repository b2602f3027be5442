// The line-data document as the program wires it: the AVI writer and its
// dialog behind Host(), the options command and "DELETE_INTERFACE".

#include "tests/analysis/linedata/windows/LineDataTablesFixture.h"

#include "analysis/linedata/windows/LineDataDevices.h"
#include "capture/AviFrameCount.h"
#include "data/windows/TimeMark.h"
#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBView.h"
#include "platform/framework/PropertySheet.h"
#include "platform/image/DIB.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

namespace {

// Confirms the AVI writer's compression dialog once it shows.
void AnswerNextModal(bool ok)
{
    QTimer::singleShot(0, [ok] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            ok ? dialog->accept() : dialog->reject();
    });
}

} // namespace

using LineDataShell = LineDataTemplatesFixture;

TEST_F(LineDataShell, InstalledAviWriterCountsAsWrittenOnlyWithEveryFrame)
{
    CLineDataDevices::Install(nullptr);
    CLineDataHost& host = CLineDataDoc::Host();
    EXPECT_EQ(host.grabber, nullptr);
    ASSERT_TRUE(host.askAviPath && host.writeAvi);

    QStringList frames;
    for (int i = 0; i < 3; ++i) {
        CDIB frame;
        frame.InitDIB(32, 24, 24);
        frame.SetAllGray(BYTE(40 * i));
        frames << dir.filePath(QString::asprintf("run~%05d.bmp", i));
        ASSERT_TRUE(frame.Write(frames.back()));
    }
    const QString avi = dir.filePath("run.avi");
    CommonDialogRecorder::Instance().QueueFile(avi);
    EXPECT_EQ(host.askAviPath(), avi);
    EXPECT_EQ(CommonDialogRecorder::Instance().FileRequests().back().filter, "AVI File (*.avi;*.avi)|*.avi;*.avi||");
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    EXPECT_TRUE(host.askAviPath().isEmpty());

    AnswerNextModal(true);
    EXPECT_TRUE(host.writeAvi(avi, frames));
    EXPECT_EQ(CountAviFrames(avi), 3);

    // Cancel in the compression dialog leaves an AVI without frames: not
    // written, so the caller keeps the frame files.
    AnswerNextModal(false);
    EXPECT_FALSE(host.writeAvi(avi, frames));
    EXPECT_EQ(CountAviFrames(dir.filePath("run~00000.bmp")), -1);
    CLineDataDevices::Uninstall();
    EXPECT_FALSE(CLineDataDoc::Host().writeAvi);
}

TEST_F(LineDataShell, DeleteInterfaceStopsTheRunAndClosesTheDocument)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    doc->SetupSequenceChart(2, FALSE);
    doc->StartMeasurement();
    ASSERT_TRUE(doc->m_bRunning);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    SendMessage(doc->GetViews().front(), RegisterWindowMessage(QStringLiteral("DELETE_INTERFACE")));
    EXPECT_TRUE(lineTemplate.GetDocuments().empty());
}

TEST_F(LineDataShell, OptionsCommandRunsTheConfigurationSheet)
{
    CLineDataDoc* doc = NewDocument("run.cht");
    int sheets = 0;
    CLineDataDoc::SheetHook() = [&sheets](CPropertySheet& sheet) {
        ++sheets;
        QTimer::singleShot(0, &sheet, [&sheet] { sheet.reject(); });
    };
    doc->ExecuteCommand(CLineDataDoc::ID_MEASURE_OPTIONS);
    CLineDataDoc::SheetHook() = {};
    EXPECT_EQ(sheets, 1);
}

TEST_F(LineDataShell, ClosingTheDocumentDuringAStepOrRunIsFinishedFirst)
{
    // The settings are written back when the document is freed.
    auto written = [this] { return app.GetProfileInt("BV-Document", "LPT Extern Delay1", -7) != -7; };
    for (bool counted : {true, false}) {
        QFile::remove(app.m_pszProfileName);
        CLineDataDoc* doc = NewDocument("run.cht");
        doc->SetupSequenceChart(2, FALSE);
        int steps = 0;
        doc->SetProcessEvents([&] {
            // The user closes the window after the third step.
            if (++steps == 3)
                doc->OnCloseDocument();
        });
        if (counted) {
            doc->RunCount(100, FALSE);
        } else {
            doc->StartMeasurement();
            for (int i = 0; i < 3; ++i)
                doc->MeasureStep();
        }
        EXPECT_EQ(steps, 3) << counted; // a run ends before its next step
        EXPECT_FALSE(doc->m_bRunning) << counted;
        EXPECT_TRUE(lineTemplate.GetDocuments().empty());
        EXPECT_TRUE(doc->GetViews().empty());
        EXPECT_FALSE(written()) << counted; // still there for the step's last lines
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(written()) << counted;
    }
}

TEST_F(LineDataShell, APeriodicSaveThatFailedLeavesTheRunToBeAskedForOnClosing)
{
    // The run's chart file is marked read-only: the half-hourly save fails.
    CLineDataDoc* doc = NewDocument("run.cht");
    const QString path = doc->GetPathName();
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier run");
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    doc->SetupSequenceChart(2, FALSE);
    doc->SetModifiedFlag(TRUE); // measured values since the last save
    auto* view = dynamic_cast<CLineDataView*>(doc->GetViews().front());
    ASSERT_NE(view, nullptr);
    MessageBoxRecorder::Instance().Clear();
    CTimeMark save(QStringLiteral("Save"), 0, 1800000);
    view->OnTimeMark(save);
    ASSERT_GE(MessageBoxRecorder::Instance().Count(), 1) << "the failed save was not told";
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().contains(QStringLiteral("Permission denied")))
        << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_TRUE(doc->IsModified());

    // Closing the window asks; Cancel keeps it open.
    MessageBoxRecorder::Instance().Clear();
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    view->GetParentFrame()->close();
    QCoreApplication::processEvents();
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1) << "closing after a failed save asked nothing";
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QStringLiteral("Save changes to")))
        << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_EQ(lineTemplate.GetDocuments().size(), 1u);

    // A save that succeeds leaves nothing to ask.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    MessageBoxRecorder::Instance().Clear();
    view->OnTimeMark(save);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();
    EXPECT_FALSE(doc->IsModified());
}

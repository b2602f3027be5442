// Recompressing a video file: every listed codec reads back frame for frame;
// an abort, a full disk and a codec without encoder each leave no output and
// an earlier file untouched; the dialog runs it, and closing it mid-run
// aborts.
#include "tests/capture/VideoFileFixture.h"

#include "capture/CompressorDlg.h"
#include "capture/Compressors.h"
#include "capture/Recompressor.h"
#include "capture/VideoArea.h"
#include "tests/capture/RecordingReport.h"
#include "platform/framework/ControlId.h"
#include "tests/common/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using videotest::Kind;

namespace {

// A file whose frames compress badly (noise), so it is large.
QString MakeNoisyFile(const QString& path, int frames, cv::Size size = cv::Size(320, 240))
{
    // Motion JPEG compresses every frame on its own, and noise leaves little to save, so the size
    // grows with each frame. The writer's destructor closes the file on return, so callers get a
    // finished one.
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25.0,
                           size);
    cv::Mat frame(size, CV_8UC3);
    for (int k = 0; k < frames; ++k) {
        cv::randu(frame, cv::Scalar::all(0), cv::Scalar::all(255));
        writer.write(frame);
    }
    return path;
}

QByteArray Contents(const QString& path)
{
    // A file that cannot be opened gives an empty array, just like an empty file, so callers
    // compare with text they know.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

CRecompressor::Outcome RunToEnd(CRecompressor& recompressor, const CRecompressor::Request& request,
                           RecordingReport& report)
{
    // A refused Start gives None, and Finish is then not called. Otherwise the outcome comes from
    // Finish, with the same report passed to both.
    if (!recompressor.Start(request, report))
        return CRecompressor::Outcome::None;
    // This loop handles no events, so the work has to go on without the caller's event loop.
    while (!recompressor.IsDone())
        QThread::msleep(5);
    return recompressor.Finish(report);
}

} // namespace

class Recompression : public VideoFileFixture {
protected:
    // The folder holds only these names.
    QStringList Files() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    void WriteEarlier(const QString& path) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("an earlier file");
    }
};

TEST_F(Recompression, EveryListedCodecGivesTheSameFramesBack)
{
    const auto& list = GetCompressorList();
    ASSERT_FALSE(list.empty());
    // The tests below take index 0 for their Motion JPEG compressor, so the first place in the
    // list matters.
    EXPECT_EQ(list.front().fourcc, QStringLiteral("MJPG"));
    const QString input = MakeFile(QStringLiteral("in.avi"), Kind::Grey, 20);
    for (int i = 0; i < int(list.size()); ++i) {
        CCompressor compressor;
        ASSERT_TRUE(GetCompressor(i, compressor));
        SCOPED_TRACE(compressor.fourcc.toStdString());
        const QString output = Path(QStringLiteral("out%1.avi").arg(i));
        // An earlier file stands in the way of every run, so success also means replacing it:
        // reading 20 frames back is impossible from the old text.
        WriteEarlier(output);
        CRecompressor recompressor;
        RecordingReport report;
        EXPECT_EQ(RunToEnd(recompressor, {input, output, compressor}, report), CRecompressor::Outcome::Complete);
        EXPECT_TRUE(report.messages.isEmpty()) << report.messages.join(' ').toStdString();
        EXPECT_EQ(report.status, QStringLiteral("Compression complete."));
        const auto back = videotest::ReadAll(output);
        EXPECT_EQ(back.frames, 20);
        EXPECT_EQ(back.width, 160);
        EXPECT_EQ(back.height, 64);
    }
    CCompressor none;
    // Valid indexes end one before the list size; the size itself and -1 are both refused.
    EXPECT_FALSE(GetCompressor(int(list.size()), none));
    EXPECT_FALSE(GetCompressor(-1, none));
}

TEST_F(Recompression, FailuresLeaveNoOutputAndTheEarlierFileUnchanged)
{
    const QString input = MakeFile(QStringLiteral("in.avi"), Kind::Grey, 20);
    const QString noisy = MakeNoisyFile(Path(QStringLiteral("noisy.avi")), 60);
    const QString output = Path(QStringLiteral("out.avi"));
    WriteEarlier(output);
    CCompressor mjpg;
    ASSERT_TRUE(GetCompressor(0, mjpg));
    // The list includes hidden files, so a temporary file left by any of the failures below would
    // show in the comparison at the end.
    const QStringList before = Files();

    // An abort before the end.
    {
        CRecompressor recompressor;
        RecordingReport report;
        ASSERT_TRUE(recompressor.Start({noisy, output, mjpg}, report));
        recompressor.Abort();
        // Finish is called straight after Abort, without waiting for IsDone as RunToEnd does. The
        // noisy input makes the run long enough to be still going when the abort comes.
        EXPECT_EQ(recompressor.Finish(report), CRecompressor::Outcome::Aborted);
        EXPECT_EQ(report.messages, QStringList{QStringLiteral("Compression aborted")});
    }
    // A compressor whose encoder is missing.
    {
        // The entry puts a codec without encoder into the list and has to live as long as its
        // index is used. Start itself then refuses, so there is nothing to finish.
        const CTestCompressorEntry entry({QStringLiteral("ZQ9X"), QStringLiteral("Made-up codec")});
        CCompressor madeUp;
        ASSERT_TRUE(GetCompressor(entry.GetIndex(), madeUp));
        CRecompressor recompressor;
        RecordingReport report;
        EXPECT_FALSE(recompressor.Start({input, output, madeUp}, report));
        EXPECT_EQ(report.messages, QStringList{CRecompressor::CompressorFailure()});
    }
    // A missing input file.
    {
        CRecompressor recompressor;
        RecordingReport report;
        EXPECT_FALSE(recompressor.Start({Path(QStringLiteral("none.avi")), output, mjpg}, report));
        ASSERT_EQ(report.messages.size(), 1);
        EXPECT_TRUE(report.messages.front().startsWith(QStringLiteral("The specified input file does not exist.")));
    }
    // A full disk: a file-size limit in a child process.
    const pid_t child = fork();
    // A file-size limit holds for a whole process and would hit the other tests too, so it is set
    // in a child.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises SIGXFSZ, which ends a process by default. Once ignored, the
        // write fails with an error instead, as on a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is in bytes. To fit, the 60 noisy frames would have to average about 3300
        // bytes each, far too little for noise at 320 by 240.
        rlimit limit{200000, 200000};
        setrlimit(RLIMIT_FSIZE, &limit);
        CRecompressor recompressor;
        RecordingReport report;
        const auto outcome = RunToEnd(recompressor, {noisy, output, mjpg}, report);
        const bool told = report.messages.size() == 1 && report.messages.front().contains(QStringLiteral("disk"));
        // Assertions made in the child would not reach the parent, so the result travels as the
        // exit code. Adding 1 keeps an outcome with value 0 from looking like success, and _exit
        // skips the exit handlers copied from the parent.
        _exit(outcome == CRecompressor::Outcome::Incomplete && told ? 0 : 1 + int(outcome));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this is checked before the code is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(Files(), before);
    // The names alone would not reveal an overwritten file, so its content is compared as well.
    EXPECT_EQ(Contents(output), QByteArray("an earlier file"));
}

TEST_F(Recompression, DialogRunsItAndClosingMidRunAborts)
{
    const QString input = MakeFile(QStringLiteral("in.avi"), Kind::Grey, 20);
    const QString output = Path(QStringLiteral("inX.avi"));
    {
        CCompressorDlg dialog;
        dialog.m_strInputFile = input;
        dialog.m_strOutputFile = output;
        dialog.show();
        auto* audio = FindControlAs<QCheckBox>(&dialog, CCompressorDlg::IDC_SAVE_AUDIO);
        EXPECT_FALSE(audio->isChecked());
        EXPECT_FALSE(audio->isEnabled());
        EXPECT_EQ(FindControlAs<QComboBox>(&dialog, CCompressorDlg::IDC_COMPRESSOR)->count(),
                  int(GetCompressorList().size()));
        FindControlAs<QPushButton>(&dialog, CCompressorDlg::IDC_START)->click();
        // No events have been handled since the click, so the dialog cannot have shown the end of
        // the run yet, and the button is sure to be disabled.
        EXPECT_FALSE(FindControlAs<QPushButton>(&dialog, CCompressorDlg::IDC_BROWSE)->isEnabled());
        auto* status = FindControlAs<QLabel>(&dialog, CCompressorDlg::IDC_STATUS);
        ASSERT_TRUE(WaitFor([&] { return status->text() == QStringLiteral("Compression complete."); }));
        EXPECT_TRUE(FindControlAs<QPushButton>(&dialog, CCompressorDlg::IDC_BROWSE)->isEnabled());
        EXPECT_EQ(videotest::ReadAll(output).frames, 20);
        // Play the output in the video area.
        FindControlAs<QPushButton>(&dialog, CCompressorDlg::IDC_PLAY_OUTPUT)->click();
        ASSERT_TRUE(WaitFor([&] { return !dialog.GetVideoArea()->GetFrame().isNull(); }));
        FindControlAs<QPushButton>(&dialog, CCompressorDlg::IDC_STOP)->click();
        dialog.adjustSize();
        EXPECT_TRUE(dialog.grab().save(testsupport::OutputFolder() + QStringLiteral("/capture-recompression.png")));
    }
    // Closing during a run.
    const QString noisy = MakeNoisyFile(Path(QStringLiteral("big.avi")), 150);
    const QString bigOut = Path(QStringLiteral("bigX.avi"));
    MessageBoxRecorder::Instance().Clear();
    {
        CCompressorDlg dialog;
        dialog.m_strInputFile = noisy;
        dialog.m_strOutputFile = bigOut;
        dialog.show();
        FindControlAs<QPushButton>(&dialog, CCompressorDlg::IDC_START)->click();
        EXPECT_TRUE(dialog.IsCompressing());
        dialog.reject();
    }
    // One message and no output: the abort is told once, and it is complete by the time the dialog
    // has been destroyed.
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().front().text, QStringLiteral("Compression aborted"));
    EXPECT_FALSE(QFileInfo::exists(bigOut));
}

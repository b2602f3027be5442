// Frames of a video file written as numbered image files: names, formats,
// Escape in the middle, and the dialog creating a missing folder.
#include "tests/capture/VideoFileFixture.h"

#include "capture/ImageSequence.h"
#include "capture/SaveSequenceDlg.h"
#include "tests/capture/RecordingReport.h"
#include "platform/framework/ControlId.h"

#include <QDir>

#include <opencv2/imgcodecs.hpp>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

#include <functional>

using videotest::Kind;

namespace {

// The first n bytes of a file, or an empty array if it cannot be opened, which then fails the
// comparison with a format's opening bytes.
QByteArray Head(const QString& path, int n)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(n) : QByteArray();
}

} // namespace

// Each test starts with a grey video file loaded into the grabber and an output folder in place,
// so it only has to describe the sequence it wants.
class ImageSequence : public VideoFileFixture {
protected:
    void SetUp() override
    {
        VideoFileFixture::SetUp();
        ASSERT_TRUE(InitWithFile(MakeFile(QStringLiteral("seq.avi"), Kind::Grey, 12)));
        // The trailing slash matters: file names are appended directly to this text below.
        m_out = m_dir.filePath(QStringLiteral("out/"));
        QDir().mkpath(m_out);
    }
    // Sorted by name, not by number, so clip_10 comes before clip_8.
    QStringList Written() const { return QDir(m_out).entryList(QDir::Files, QDir::Name); }
    QString m_out;
};

TEST_F(ImageSequence, NamesDigitsRangesAndFormats)
{
    struct Case {
        const char* extension;
        // digits is a minimum width filled with zeros: 4 gives clip_0000, while 1 lets 8 to 10
        // become clip_8, clip_9 and clip_10. The last frame is included, and a first above the
        // last writes nothing.
        int digits, first, last;
        QStringList files;
        // The bytes the file must begin with. The .tif entry states its length because it ends in
        // a zero byte, which a plain string would lose.
        QByteArray magic;
    } cases[] = {
        {".tif", 4, 0, 2, {"clip_0000.tif", "clip_0001.tif", "clip_0002.tif"}, QByteArray("II*\0", 4)},
        {".bmp", 1, 8, 10, {"clip_10.bmp", "clip_8.bmp", "clip_9.bmp"}, "BM"},
        {".bmp", 2, 5, 4, {}, {}}, // first above last
        {".jpg", 2, 3, 3, {"clip_03.jpg"}, "\xFF\xD8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // A fresh folder per case, so that Written() lists the files of this case alone.
        QDir(m_out).removeRecursively();
        QDir().mkpath(m_out);
        RecordingReport report;
        ImageSequenceRequest request{m_out, QStringLiteral("clip"), QString::fromLatin1(c.extension), c.digits,
                                     c.first, c.last};
        // The return value is the number of files written and has to agree with the folder's
        // contents.
        EXPECT_EQ(SaveImageSequence(*m_grabber, request, report), int(c.files.size()));
        EXPECT_EQ(Written(), c.files);
        for (const QString& name : c.files)
            EXPECT_TRUE(Head(m_out + name, c.magic.size()) == c.magic) << name.toStdString();
        EXPECT_TRUE(report.messages.isEmpty());
    }
    // The file holds its own frame (grey 20 * 3).
    const cv::Mat image = cv::imread((m_out + QStringLiteral("clip_03.jpg")).toStdString());
    // The file of the last case is still there, since the folder is emptied only at the start of a
    // case.
    ASSERT_FALSE(image.empty());
    // JPEG is lossy, so a grey of 60 is accepted within 4.
    EXPECT_NEAR(image.at<cv::Vec3b>(10, 10)[0], 60, 4);
}

TEST_F(ImageSequence, EscapeStopsAfterTheFrameBeingWritten)
{
    QWidget focus;
    RecordingReport report;
    report.onProgress = [&](int percent) {
        // Frame 3 of a request ending at 6 reports 300 / 6 = 50 percent. Escape arrives at that
        // point and frame 3 is still written, so frames 0 to 3 make four files.
        if (percent == 3 * 100 / 6) { // frame 3 of 0..6
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(&focus, &press);
            // The key is up again before the callback returns, so the save has to notice the press
            // itself and not just whether the key is down later.
            QCoreApplication::sendEvent(&focus, &release);
        }
    };
    ImageSequenceRequest request{m_out, QStringLiteral("esc"), QStringLiteral(".bmp"), 1, 0, 6};
    EXPECT_EQ(SaveImageSequence(*m_grabber, request, report), 4);
    EXPECT_EQ(Written(), (QStringList{"esc_0.bmp", "esc_1.bmp", "esc_2.bmp", "esc_3.bmp"}));
    // The progress goes back to 0 after a stop as well.
    EXPECT_EQ(report.progress.back(), 0);
}

TEST_F(ImageSequence, LastFrameZeroGivesProgressZero)
{
    RecordingReport report;
    ImageSequenceRequest request{m_out, QStringLiteral("z"), QStringLiteral(".bmp"), 2, 0, 0};
    EXPECT_EQ(SaveImageSequence(*m_grabber, request, report), 1);
    // Progress is a share of the last frame's number, which is 0 here, so frame 0 must report 0
    // without a division. The second 0 is the reset at the end.
    EXPECT_EQ(report.progress, (std::vector<int>{0, 0}));
}

TEST_F(ImageSequence, DialogProposesTheFileAndCreatesAMissingFolderWithEveryLevel)
{
    const QString nested = m_dir.filePath(QStringLiteral("a/b/c"));
    // Queued beforehand, because the question is asked and answered inside OnOK.
    MessageBoxRecorder::Instance().QueueAnswer(IDOK);
    CSaveSequenceDlg dialog(m_grabber.get());
    QString folder, prefix, last;
    // DoModal blocks until the dialog ends, so the fields are read and changed from a timer that
    // fires once its event loop runs.
    QTimer::singleShot(0, [&] {
        folder = FindControlAs<QLineEdit>(&dialog, CSaveSequenceDlg::IDC_FOLDER)->text();
        prefix = FindControlAs<QLineEdit>(&dialog, CSaveSequenceDlg::IDC_PREFIX)->text();
        last = FindControlAs<QLineEdit>(&dialog, CSaveSequenceDlg::IDC_LAST)->text();
        FindControlAs<QLineEdit>(&dialog, CSaveSequenceDlg::IDC_FOLDER)->setText(nested);
        FindControlAs<QLineEdit>(&dialog, CSaveSequenceDlg::IDC_LAST)->setText(QStringLiteral("1"));
        dialog.OnOK();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The proposals come from the loaded file: its folder with a slash at the end, and its name
    // without the extension as the prefix.
    EXPECT_EQ(folder, m_dir.path() + QStringLiteral("/"));
    EXPECT_EQ(prefix, QStringLiteral("seq"));
    EXPECT_EQ(last, QStringLiteral("12"));
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().front().text,
              QStringLiteral("Directory does not exist - Create?"));
    // Only the folder and the last frame were changed, so the dialog's own settings supply the
    // start at frame 0 and the two digits.
    EXPECT_EQ(QDir(nested).entryList(QDir::Files, QDir::Name), (QStringList{"seq_00.bmp", "seq_01.bmp"}));
    EXPECT_EQ(FindControlAs<QProgressBar>(&dialog, CSaveSequenceDlg::IDC_PROGRESS)->value(), 0);

    // Declined: nothing is written and the dialog stays open.
    const QString refused = m_dir.filePath(QStringLiteral("x/y"));
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    CSaveSequenceDlg again(m_grabber.get());
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        FindControlAs<QLineEdit>(&again, CSaveSequenceDlg::IDC_FOLDER)->setText(refused);
        again.OnOK();
        // Read straight after OnOK, before reject closes the dialog. Without that reject DoModal
        // would not return.
        stillOpen = again.isVisible();
        again.reject();
    });
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    // The refused folder must not have been created either.
    EXPECT_FALSE(QFileInfo::exists(refused));
}

// The program itself, started as a new user starts it, through ./run: the
// set-up finds nothing missing, the program comes up, makes its data tree and
// keeps running.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

TEST(Program, RunStartsTheProgramWhichMakesItsDataTreeAndKeepsRunning)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The checkout's own build, wherever this test was built.
    env.insert(QStringLiteral("TORVEX_BUILD_DIR"), QStringLiteral(TORVEX_BUILD_DIR));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral("bash"), {QStringLiteral(TORVEX_SOURCE_DIR "/run")});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();

    const QString root = home.path() + QStringLiteral("/Kalvosys/Torvex/");
    bool madeTree = false;
    // The set-up checks packages and the build first: allow it two minutes.
    for (int i = 0; i < 2400 && !madeTree && program.state() == QProcess::Running; ++i) {
        madeTree = QFileInfo(root + QStringLiteral("videos")).isDir();
        if (!madeTree)
            program.waitForFinished(50);
    }
    ASSERT_TRUE(madeTree) << program.readAll().toStdString();
    for (const char* folder : {"fow", "images", "videos"})
        EXPECT_TRUE(QFileInfo(root + QLatin1String(folder)).isDir()) << folder;
    // Still running: start-up ended in the event loop, not in a crash.
    EXPECT_FALSE(program.waitForFinished(3000)) << program.readAll().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(5000);
}

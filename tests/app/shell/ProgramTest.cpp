// The program itself, started as a user starts it: it comes up, makes its
// data tree, shows its start screen and main window and keeps running.
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

TEST(Program, StartsMakesItsDataTreeAndKeepsRunning)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(ORVAN32_PATH), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();

    const QString root = home.path() + QStringLiteral("/Kalvosys/Torvex/");
    bool madeTree = false;
    for (int i = 0; i < 200 && !madeTree; ++i) {
        madeTree = QFileInfo(root + QStringLiteral("videos")).isDir();
        if (!madeTree)
            program.waitForFinished(50);
    }
    EXPECT_TRUE(madeTree);
    for (const char* folder : {"fow", "images", "videos"})
        EXPECT_TRUE(QFileInfo(root + QLatin1String(folder)).isDir()) << folder;
    // Still running: start-up ended in the event loop, not in a crash.
    EXPECT_FALSE(program.waitForFinished(500)) << program.readAll().toStdString();
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(5000);
}

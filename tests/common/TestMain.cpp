// Shared main of every test executable: the program's application on the offscreen
// platform, a fresh data folder (XDG_DATA_HOME points at a temporary folder),
// and the recorders of message boxes and common dialogs in place of their
// windows.
#include "tests/common/TestSupport.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/GuardedApplication.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
QTemporaryDir* g_home = nullptr;

class ClearRecorder : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        MessageBoxRecorder::Instance().Clear();
        CommonDialogRecorder::Instance().Clear();
    }
};
} // namespace

namespace testsupport {

QString HomeFolder()
{
    return g_home->path();
}

QString OutputFolder()
{
    QString dir = qEnvironmentVariable("TORVEX_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    return dir;
}

} // namespace testsupport

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    g_home = &home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());

    // The program's own application, so a failure out of an event handler
    // meets the same boundary as in the program.
    CGuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvex"));
    MessageBoxRecorder::Instance().Install();
    CommonDialogRecorder::Instance().Install();

    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ClearRecorder);
    return RUN_ALL_TESTS();
}

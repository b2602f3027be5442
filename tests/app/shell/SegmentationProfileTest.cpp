// The program's segmentation engine follows the application's profiles:
// the engine profile the current application profile names is in force at
// start, saving a profile stores the engine's settings and classes under its
// name, and closing writes "bv.xml" and the field mode.
#include "tests/app/shell/ShellTestSupport.h"

#include "analysis/engine/BV.h"
#include "app/shell/ShellSegmentation.h"
#include "platform/profile/PrivateProfile.h"

#include <QFile>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(ShellFixture, EngineProfileOfTheCurrentApplicationProfileIsInForceAndSavingStoresItsFiles)
{
    {
        // A first run leaves engine profiles "A" and "B" with other
        // thresholds, "B" current.
        CBV bv;
        CShellSegmentation engine(bv);
        Start(nullptr, &engine);
        bv.Settings().m_SegThres.m_crLower = 0x111111;
        ASSERT_TRUE(m_app->m_Profiles.SaveProfile(QStringLiteral("A")));
        bv.Settings().m_SegThres.m_crLower = 0x222222;
        ASSERT_TRUE(m_app->m_Profiles.SaveProfile(QStringLiteral("B")));
        Stop();
    }
    const QByteArray bvXml = ReadAll(DataRoot() + QStringLiteral("bv.xml"));
    ASSERT_TRUE(bvXml.contains("A") && bvXml.contains("B"));

    CBV bv;
    CShellSegmentation engine(bv);
    Start(nullptr, &engine);
    EXPECT_EQ(bv.Settings().m_SegThres.m_crLower, COLORREF(0x222222)) << "B's threshold is in force";

    ASSERT_TRUE(m_app->m_Profiles.SaveProfile(QStringLiteral("X")));
    EXPECT_TRUE(QFile::exists(DataRoot() + QStringLiteral("X.classes")));
    QFile::remove(DataRoot() + QStringLiteral("bv.xml"));
    Stop();
    // Closing writes the engine's profiles again, now with "X", and its field
    // mode into the settings file.
    EXPECT_TRUE(ReadAll(DataRoot() + QStringLiteral("bv.xml")).contains("X"));
    EXPECT_NE(GetPrivateProfileString(QStringLiteral("Image"), QStringLiteral("FieldMode"), QStringLiteral("?"), IniPath()),
              QStringLiteral("?"));
}

} // namespace

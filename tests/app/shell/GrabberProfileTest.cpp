// The program's grabber: closing the program stores the grabber's settings
// under the application profile in "grabbix.xml" beside "orvan.xml".
#include "tests/app/shell/ShellTestSupport.h"

#include "app/shell/ShellGrabber.h"
#include "capture/Grabbix.h"

#include <QDomDocument>
#include <QFile>

namespace {

TEST_F(ShellFixture, ClosingTheProgramLeavesTheGrabberProfileBesideTheApplicationProfile)
{
    CShellGrabber grabber(GetFG());
    Start(&grabber);
    Stop();

    QFile file(DataRoot() + QStringLiteral("grabbix.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no grabbix.xml in the data folder";
    QDomDocument xml;
    ASSERT_TRUE(xml.setContent(&file));
    EXPECT_EQ(xml.documentElement().tagName(), QStringLiteral("Grabbix_Profiles"));
    // The grabber's profile carries the application profile's name.
    EXPECT_TRUE(xml.toString(-1).contains(QStringLiteral("ORVAN")));
    EXPECT_TRUE(QFile::exists(DataRoot() + QStringLiteral("orvan.xml")));
    GetFG()->Exit();
}

} // namespace

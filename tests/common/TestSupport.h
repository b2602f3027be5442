#pragma once
// What every test can lean on besides GoogleTest.

#include <QString>

namespace testsupport {

// The temporary home of this test run; XDG_DATA_HOME is HomeFolder() + "/data".
QString HomeFolder();

// Where tests leave screenshots and rendered files for a person to look at
// (inside the build folder).
QString OutputFolder();

} // namespace testsupport

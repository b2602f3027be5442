// Message output: each line on standard error as "file(line): text" and to
// the installed sink.
#include "platform/tools/MessageOutput.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

// Standard error goes to a file while it lives.
class CapturedStderr {
public:
    CapturedStderr()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { Restore(); }
    QByteArray Text()
    {
        Restore();
        QFile read(m_file.fileName());
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

private:
    void Restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

TEST(MessageOutput, LineGoesToStandardErrorAndToTheSink)
{
    std::vector<OutMessageLine> lines;
    const OutMessageSink previous =
        SetOutMessageSink([&lines](const OutMessageLine& line) { lines.push_back(line); });
    CapturedStderr captured;
    OutMessage(QStringLiteral("Scriptfehler x in Zeile: 3: ä"), "ScriptEngine", 613);
    EXPECT_EQ(captured.Text(), QByteArray("ScriptEngine(613): Scriptfehler x in Zeile: 3: \xC3\xA4\n"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, QStringLiteral("Scriptfehler x in Zeile: 3: ä"));
    EXPECT_EQ(lines[0].sourceFile, QStringLiteral("ScriptEngine"));
    EXPECT_EQ(lines[0].sourceLine, 613);

    // Setting a sink hands back the one it replaces; an empty one removes it.
    const OutMessageSink mine = SetOutMessageSink({});
    ASSERT_TRUE(mine);
    OutMessage(QStringLiteral("unheard"), "here", 1);
    EXPECT_EQ(lines.size(), 1u);
    mine(OutMessageLine{QStringLiteral("direct"), {}, 0});
    EXPECT_EQ(lines.size(), 2u) << "the sink handed back is the one installed";
    SetOutMessageSink(previous);
}

#pragma once
// A board object on the simulated board library in deterministic mode, a
// grabber window that records the notices it gets, and the recorded status
// texts. Test format: 64 x 48, 8 bits, 25 fps, under every format name.

#include "plugins/mil/core/FGMIL.h"
#include "platform/image/DIB.h"
#include "platform/matrox/MilSimulator.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/FolderUtils.h"
#include "tests/common/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace miltest {

inline mil::MilConfig SmallBoard(int boardType = mil::BoardMeteorII, long family = mil::Family27)
{
    mil::MilConfig config = mil::MilConfig::Default();
    for (auto& [name, format] : config.formats)
        format = mil::MilFormat{64, 48, 1, 8, 25.0};
    config.cameraFileFormat = mil::MilFormat{64, 48, 1, 8, 25.0};
    config.boardType = boardType;
    config.family = family;
    return config;
}

// Leaves a picture in the test output for a person to look at. Not under
// ThreadSanitizer: the image writers run threads of libraries it cannot see
// into, and their reports would hide the plug-in's own.
inline void SaveScreenshot(const QImage& image, const QString& name)
{
#if !defined(__SANITIZE_THREAD__)
    image.save(testsupport::OutputFolder() + "/" + name);
#else
    (void)image;
    (void)name;
#endif
}

// Frame number and channel of an image's top row.
inline long FrameOf(CDIB& image)
{
    return mil::CMilSimulator::FrameNumberOf(image.GetPixelAddr(0, 0), int(image.GetBytes()));
}

class MilTest : public testing::Test {
protected:
    void SetUp() override
    {
        Start(SmallBoard());
    }

    void Start(const mil::MilConfig& config, bool deterministic = true)
    {
        board.reset();
        mil::CMilSimulator::Instance().Reset(config, deterministic);
        const QString folder = GetTorvexDataFolder();
        QDir().mkpath(folder);
        QFile::remove(folder + "Mil.ini");
        QFile::remove(folder + "KalvoMIL.xml");
        window = std::make_unique<QWidget>();
        window->resize(200, 150);
        map = std::make_unique<CMessageMap>(window.get());
        map->On(RegisterWindowMessage("MSG_GRABBER"), [this](WPARAM w, LPARAM l) {
            notices.emplace_back(int(w), long(l));
            return LRESULT(0);
        });
        map->On(RegisterWindowMessage("MSG_VIDEOFORMAT_CHANGED"), [this](WPARAM w, LPARAM) {
            formatNotices.push_back(int(w));
            return LRESULT(0);
        });
        notices.clear();
        formatNotices.clear();
        board = std::make_unique<CFGMIL>();
        board->SetStatusPoster([this](QWidget*, const char* text) {
            std::lock_guard lock(statusMutex);
            statusTexts.push_back(QString::fromUtf8(text));
        });
        MessageBoxRecorder::Instance().Clear();
    }

    void TearDown() override
    {
        board.reset();
        EXPECT_EQ(mil::CMilSimulator::Instance().LiveObjects(), 0);
        map.reset();
        window.reset();
    }

    int Count23() const
    {
        int n = 0;
        for (const auto& [w, l] : notices)
            n += w == 23;
        return n;
    }

    static std::vector<mil::MilCall> Calls(const char* role, const char* op)
    {
        return mil::CMilSimulator::Instance().CallsOf(role, op);
    }

    static bool HasCall(const char* role, const char* op, long code, double value)
    {
        for (const auto& call : Calls(role, op)) {
            if (call.code == code && call.value == value)
                return true;
        }
        return false;
    }

    // Answers the next modal dialog with answer(dialog) once it is shown.
    template <class Dialog, class Fn>
    static void WhenModal(Fn answer)
    {
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
        });
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<CMessageMap> map;
    std::unique_ptr<CFGMIL> board;
    std::vector<std::pair<int, long>> notices;
    std::vector<int> formatNotices;
    std::mutex statusMutex;
    std::vector<QString> statusTexts;
};

} // namespace miltest

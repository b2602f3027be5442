#pragma once
// A grabber of its own per test (not the library's one), initialised into a
// test image inside a parent widget that records what reaches it, with the
// main window recording too.

#include "capture/FGDShow.h"
#include "capture/SimulatedDeviceLayer.h"
#include "capture/TestPatternSource.h"
#include "platform/image/DIB.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "tests/capture/ManualClock.h"
#include "tests/common/TestSupport.h"
#include "capture/FGParamId.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct ReceivedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    QString text; // code 1 of "MSG_GRABBIX_TO_APP": the text it carried
};

class RecordingWidget : public QWidget {
public:
    RecordingWidget()
    {
        // By name, as the main window does: the grabber's ids are only set
        // once a grabber has been built, and this widget comes first.
        const UINT toApp = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
        for (UINT m : {toApp, RegisterWindowMessage(QStringLiteral("MSG_GRABBER"))}) {
            BindMessage(this, m, [this, m, toApp](WPARAM w, LPARAM l) {
                QString text;
                if (m == toApp && w == 1 && l)
                    text = *reinterpret_cast<const QString*>(l);
                received.push_back({m, w, l, text});
                return LRESULT(0);
            });
        }
    }
    std::vector<ReceivedMessage> received;
};

class GrabberFixture : public testing::Test {
protected:
    void SetUp() override
    {
        m_grabber = std::make_unique<CFGDShow>();
        m_grabber->SetClock(m_clock);
        m_grabber->SetSnapshotSound([this] { ++m_sounds; });
        // The camera source lists the test-pattern camera: no hardware needed.
        m_grabber->GetPlayCap().SetDeviceLayer(std::make_shared<CSimulatedDeviceLayer>(
            std::vector<SimulatedDevice>{CSimulatedDeviceLayer::TestPatternCamera()}));
        m_main.resize(400, 300);
        m_parent.setParent(&m_main);
        m_parent.resize(320, 240);
        AfxSetMainWnd(&m_main);
    }
    void TearDown() override
    {
        m_grabber->Exit();
        m_grabber.reset();
        AfxSetMainWnd(nullptr);
    }
    // Live source: the test pattern with this format and pattern.
    void UseSource(LiveFormat format, CTestPatternSource::Pattern pattern = CTestPatternSource::Pattern::Discs,
                   std::set<long> leftOut = {})
    {
        m_grabber->SetSourceFactory(
            [=](const LiveFormat&, int, std::shared_ptr<CCaptureClock> clock) -> std::unique_ptr<LiveSource> {
                return std::make_unique<CTestPatternSource>(format, clock, pattern, leftOut);
            });
        m_grabber->GetPlayCap().m_nWidth = format.width;
        m_grabber->GetPlayCap().m_nHeight = format.height;
        m_grabber->GetPlayCap().m_nBitCount = WORD(format.bitCount);
        m_grabber->GetPlayCap().m_dFrameRate = format.frameRate;
    }
    bool Init() { return m_grabber->Init(&m_image, &m_parent, CRect(0, 0, 320, 240), 0); }

    std::shared_ptr<CManualClock> m_clock = std::make_shared<CManualClock>();
    std::unique_ptr<CFGDShow> m_grabber;
    CDIB m_image;
    RecordingWidget m_main;
    RecordingWidget m_parent;
    int m_sounds = 0;
};

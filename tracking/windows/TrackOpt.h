#pragma once
// CTrackOpt: the user's following settings ("Tracking Options"): object
// count (1-200), search positions (10-2000), search radius (1-80 pixels) and
// step (1-10 pixels), match factor (0-10), run time in whole seconds
// (0-86400; the record keeps milliseconds), maximal stops (0-20000 frames),
// interval (1-1000 cycles) and the protocol switch. The caller copies the
// record to edit into m_Params and sets m_bProtocol; after IDOK it takes
// both back. "Show" draws the search net of the radius and step over the
// live picture while the grabber runs.

#include "platform/framework/Dialog.h"
#include "tracking/tracks/FolParams.h"

class CTrackOpt : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 201;
    static constexpr int IDC_OBJECTS = 2006;
    static constexpr int IDC_RADIUS = 2005;
    static constexpr int IDC_STEP = 2007;
    static constexpr int IDC_SHOW = 2008;
    static constexpr int IDC_MATCH = 2010;
    static constexpr int IDC_NET = 2012;
    static constexpr int IDC_RUNTIME = 2013;
    static constexpr int IDC_MAX_STOPS = 2015;
    static constexpr int IDC_PROTOCOL = 2068;
    static constexpr int IDC_INTERVAL = 2075;
    // The net's colour and where it is drawn on the live picture.
    static constexpr COLORREF kNetColour = RGB(255, 128, 50);
    static constexpr int kNetOffset = 200;

    explicit CTrackOpt(QWidget* parent = nullptr);

    sFolParams m_Params;
    int m_nObjects = 0;
    UINT m_nRadius = 0;
    UINT m_nStep = 0;
    float m_fMatch = 0.0f;
    UINT m_nNet = 0;
    UINT m_nRunTime = 0;
    UINT m_nMaxStops = 0;
    int m_bProtocol = 0;
    UINT m_nInterval = 0;

    void OnOK() override;
    // The search-net preview.
    void OnShow();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
};

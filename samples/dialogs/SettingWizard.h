#pragma once
// The illumination set-up wizard "Settings" the image view opens for Check
// Illumination: a modeless two-page wizard over the view's image document.
//
// CSettingWizard1 compares the brightness (luminance of the mean colour) and
// contrast (co-occurrence contrast) of the live picture with those of the
// reference image "ReferenceImage.jpg" in the image folder. The indicator
// shows "GO" while the brightness differs by at most 5 % of the full scale
// (D = |current - reference| / 255 x 100 <= 5.0), else "STOP". "Start Live
// Video" runs a preview worker that measures the live frames continuously;
// "Save Reference Image" makes the current picture the reference.
//
// CSettingWizard2 shows the red, green and blue histograms of the active
// region (mean filter of width 15) in the chart control, and for each
// colour the level band around its peak. The view refreshes it after the
// operator changed the region.
//
// Cancel and Finish tell the owner view with WM_USER + 5 (0, 258), on which
// the view destroys the wizard.
//
// The preview worker touches no widget and no document: it copies each
// frame through the image source (the grabber's image lock), measures the
// copy into a record of its own and hands it to the page by a queued call.
// The page waits for the worker's end, dispatching messages, before it
// goes.

#include "image/engine/Color_Double.h"
#include "platform/image/DIB.h"
#include "platform/types/Rect.h"

#include <QWizard>
#include <QWizardPage>

#include <atomic>
#include <memory>

class CDIBDoc;
class CDIBVwEx;
class CWaitEvent;
class FGBoard;
class _DZRChart;
class QPushButton;
class QThread;
class QToolButton;

// The statistics of one picture over its whole area.
struct IlluminationStats {
    Color_Double mean;
    Color_Double deviation;
    double energy = 0.0;
    double contrast = 0.0;
    double entropy = 0.0;
    double homogeneity = 0.0;
};

// Measures image over a rectangle covering all of it (texture: red channel,
// step 1). All zeros for an empty image.
IlluminationStats MeasureIllumination(CDIB& image);

// Where the pages take the live picture from.
class IIlluminationSource {
public:
    virtual ~IIlluminationSource() = default;
    // One frame into the document's image, waited for (user-interface thread).
    virtual void Snapshot() = 0;
    // Live video runs while the preview does (user-interface thread).
    virtual void BeginPreview() = 0;
    virtual void EndPreview() = 0;
    // A copy of the newest frame; false when there is none. Any thread.
    virtual bool CopyFrame(CDIB& frame) = 0;
};

// The image document's grabber as the source: snapshots and live video
// through the document, frames copied under the grabber's image lock.
class CGrabberIlluminationSource : public IIlluminationSource {
public:
    explicit CGrabberIlluminationSource(CDIBDoc* doc);
    void Snapshot() override;
    void BeginPreview() override;
    void EndPreview() override;
    bool CopyFrame(CDIB& frame) override;

private:
    CDIBDoc* m_pDoc;
    FGBoard* m_pGrabber; // null when the document has no live video
};

class CSettingWizard1 : public QWizardPage {
    Q_OBJECT
public:
    enum { IDD = 257 };
    enum : UINT {
        IDC_CURRENT_BRIGHTNESS = 2294,
        IDC_CURRENT_CONTRAST = 2295,
        IDC_SAVE_REFERENCE = 2296,
        IDC_REFERENCE_FRAME = 2297,
        IDC_REFERENCE_BRIGHTNESS = 2298,
        IDC_REFERENCE_CONTRAST = 2299,
        IDC_INDICATOR = 2309,
        IDC_LIVE_VIDEO = 2768,
    };

    explicit CSettingWizard1(QWidget* parent = nullptr);
    ~CSettingWizard1() override;

    // Snapshot and measurements; false (nothing measured) without a document.
    bool OnInitDialog();
    void OnToggleLiveVideo();
    void OnSaveReferenceImage();
    // The four numbers and the indicator from the statistics.
    void UpdateDisplay();
    void StartPreview();
    // Ends the worker and waits for it, dispatching messages.
    void StopPreview();
    bool IsPreviewRunning() const { return m_bPreviewRunning.load(); }
    // The brightness difference D in per cent of the full scale.
    double GetBrightnessDifference() const;

    bool validatePage() override;

    CDIBDoc* m_pDoc = nullptr;
    CDIB m_ReferenceImage;
    QWidget* m_pOwner = nullptr;
    QString m_strReferencePath;
    IlluminationStats m_Current;
    IlluminationStats m_Reference;
    // Not owned; a grabber source over the document when not set.
    IIlluminationSource* m_pSource = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPreviewMeasured(bool measured, const IlluminationStats& stats);
    void PreviewLoop();
    IIlluminationSource* Source();

    QToolButton* m_pIndicator = nullptr;
    QPushButton* m_pLiveButton = nullptr;
    std::unique_ptr<IIlluminationSource> m_pOwnSource;
    std::atomic<bool> m_bPreviewRunning{false};
    std::unique_ptr<QThread> m_pPreviewThread;
    std::unique_ptr<CWaitEvent> m_pPreviewEnded;
};

class CSettingWizard2 : public QWizardPage {
    Q_OBJECT
public:
    enum { IDD = 258 };
    enum : UINT {
        IDC_RED_MIN = 2299,
        IDC_RED_MAX = 2301,
        IDC_GREEN_MIN = 2302,
        IDC_GREEN_MAX = 2303,
        IDC_BLUE_MIN = 2304,
        IDC_BLUE_MAX = 2305,
        IDC_CHART = 2737,
    };

    explicit CSettingWizard2(QWidget* parent = nullptr);
    ~CSettingWizard2() override;

    bool OnInitDialog();
    // Histograms of the active region (or the image frame) into the chart,
    // the bands into the edits.
    void UpdateLevelChart();
    _DZRChart& GetChart() { return *m_pChart; }

    QWidget* m_pOwner = nullptr;
    CDIBDoc* m_pDoc = nullptr;
    int m_nMeanPeak = 0;
    int m_nRedMin = 0;
    int m_nRedMax = 0;
    int m_nGreenMin = 0;
    int m_nGreenMax = 0;
    int m_nBlueMin = 0;
    int m_nBlueMax = 0;
    // The region the chart shows.
    CRect m_LastRegion;

private:
    void ShowBands();

    std::unique_ptr<_DZRChart> m_pChart;
};

// The modeless wizard "Settings" with its two pages.
class CSettingWizard : public QWizard {
    Q_OBJECT
public:
    // Pages over the view's document; the reference path from the
    // application's image folder. source: null for the document's grabber.
    CSettingWizard(CDIBVwEx* view, IIlluminationSource* source = nullptr);
    ~CSettingWizard() override;

    CSettingWizard1* Page1() const { return m_pPage1; }
    CSettingWizard2* Page2() const { return m_pPage2; }

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void RegionMaybeChanged();

    CDIBVwEx* m_pView;
    CSettingWizard1* m_pPage1;
    CSettingWizard2* m_pPage2;
};

// The extended view's tool window for Check Illumination: the wizard,
// shown, on its first page. Null when the view has no document.
QWidget* CreateIlluminationWizard(CDIBVwEx* view);

#pragma once
// CTrackingFormBase: what the two fixed tracking forms share. A form owns a
// tracking document of its own (COrvanDoc in form mode) with its track
// view, shows live video in an embedded image view (the image document of
// CBVFormView) and a coloured title. Its controls are laid out at the
// form's designed size and placed in proportion to the form's current size
// (MapRectToWindow) once the frame has its size: the main window's client
// size less 4 in width and 55 in height, fixed (no maximise, minimise or
// sizing border).
//
// Controls (ids of both forms): 2380 title, 2382 logo, 2408 the count field,
// frames 2379 (table), 2298 (track view "Tracks"), 2331 (live view
// "Video"); each view sits inside its frame and carries the frame's id.
//
// Closing: while the form's run flag is 1 or a run is on the stack the
// frame refuses to close, and a close of the form's document waits until
// the run has returned (the form and its tracking document are never
// destroyed under a run).

#include "image/windows/BVFormView.h"
#include "platform/framework/ShellSeams.h"

#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

class CGradientStatic;
class COrvanDoc;
class COrvanView;
class QLabel;
class QLineEdit;

class CTrackingFormBase : public CBVFormView, public ITrackingForm {
    Q_OBJECT
    DECLARE_DYNAMIC(CTrackingFormBase)
public:
    enum : UINT {
        IDC_TRACK_FRAME = 2298,
        IDC_VIDEO_FRAME = 2331,
        IDC_TABLE_FRAME = 2379,
        IDC_TITLE = 2380,
        IDC_LOGO = 2382,
        IDC_COUNT = 2408,
    };
    enum : UINT {
        ID_INIT_VIDEO = 40000,
        ID_START_MEASUREMENT = 32831,
    };
    static constexpr int kMainWidthLess = 4;
    static constexpr int kMainHeightLess = 55;

    ~CTrackingFormBase() override;

    // ITrackingForm
    CView* GetTrackingView() override;
    CView* GetImageView() override;
    void SetCountText(const QString& text) override;

    COrvanDoc* GetTrackingDocument() const { return m_pTrackDoc; }
    COrvanView* GetTrackView() const { return m_pTrackView; }
    CGradientStatic* GetTitle() const { return m_pTitle; }
    QSize GetDesignSize() const { return m_DesignSize; }
    // The designed rectangle of a control (empty when unknown).
    QRect GetDesignedRect(UINT id) const;

    // Creates the live view inside frame 2331 (1 pixel inside, 5 smaller);
    // with initGrabber the grabber starts in it (FALSE when it cannot).
    BOOL CreateImageView(BOOL initGrabber) override;
    // "Init Video": the image document prepared for live video and the live
    // view made (or refreshed); on failure both are closed again.
    void OnInitVideo();
    // The video check of Start ("Video not initialized!") and the hand-over
    // of the form's track file to the tracking document (not added to the
    // recent files); FALSE when video is not initialised.
    bool PrepareStart();
    // Size type 3 resizes the parent frame to the main window's client size
    // less 4 and 55; the controls follow in proportion.
    void OnSize(UINT type, int cx, int cy);
    // TRUE while the form's run flag is 1 or a command of the form runs.
    bool IsRunBusy() const;
    // Places every control in proportion to the form's current size.
    void LayOutControls();

    void OnInitialUpdate() override;

protected:
    // Both forms are designed at this size, with the title, the logo and the
    // video frame in the same places.
    static constexpr QSize kDesignSize{780, 560};
    static constexpr QRect kTitleRect{120, 8, 652, 40};
    static constexpr QRect kLogoRect{8, 8, 104, 40};
    static constexpr QRect kVideoFrameRect{388, 56, 384, 300};

    explicit CTrackingFormBase(UINT templateId);

    // A control of the form at its designed rectangle; keepSize: only moved
    // when the form is laid out.
    template <class Control>
    Control* AddControl(Control* control, UINT id, const QRect& designed, bool keepSize = false)
    {
        RegisterControl(control, id, designed, keepSize);
        return control;
    }
    void RegisterControl(QWidget* control, UINT id, const QRect& designed, bool keepSize);
    // The title, frames, logo and count field every form has.
    void AddCommonControls(const QRect& trackFrame, const QRect& tableFrame, const QRect& count);
    // Fixed frame at the main window's size less 4 and 55.
    void FitFrame();
    // Title caption, font (three tenths of its height in points, the
    // default sans face) and the red-to-black gradient with white text.
    void StyleTitle(const QString& caption);
    // A view placed as a named child inside its frame (2 pixels inside) and
    // added to the tracking document.
    void PlaceTrackingView(CView* view, UINT frameId, const QString& name);
    // The track view's window: the tracking document may save, the views
    // leave it and it closes (or waits for its run).
    virtual void OnDestroy();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The controls follow the form's size once it is laid out.
    void resizeEvent(QResizeEvent* event) override;
    void BindCommonCommands();

    // Counts the commands of the form on the stack (IsRunBusy).
    struct sBusy {
        explicit sBusy(CTrackingFormBase& form) : m_form(form) { ++m_form.m_nBusy; }
        ~sBusy() { --m_form.m_nBusy; }
        CTrackingFormBase& m_form;
    };

    COrvanDoc* m_pTrackDoc = nullptr;
    COrvanView* m_pTrackView = nullptr;
    CGradientStatic* m_pTitle = nullptr;
    QLineEdit* m_pCount = nullptr;
    QLabel* m_pLogo = nullptr;

private:
    struct sDesigned {
        QPointer<QWidget> control;
        UINT id;
        QRect rect;
        bool keepSize;
    };
    // Places a rectangle of the designed form in proportion to the form now.
    QRect MapDesigned(const QRect& designed) const;

    QSize m_DesignSize;
    std::vector<sDesigned> m_Designed;
    std::vector<std::pair<QPointer<CView>, UINT>> m_FramedViews;
    int m_nBusy = 0;
    bool m_bDestroyed = false;
    bool m_bInitialised = false;
    QPointer<QWidget> m_pWatchedMain;
};

#pragma once
// The database window's one view: the patient, results and morphology forms
// stacked on its left (one shown at a time) and the live-video pane on its
// right, an image view "Video" (child id 2) on an image document of its own
// into which live frames run and in which the morphology form shows stored
// images. The results form is found by its class name "CDBResults"; until
// that class exists its page stays empty.
//
// The pane's shrink-to-fit state is remembered per kind of form (motility:
// patient and results forms; morphology) and written at close to section
// "DBTotalVw", keys "ShrinkToFitMotil" and "ShrinkToFitMorph" (1 unless
// written: the pane shows the whole picture, 1:1 where it has the room and
// scaled down where it has not; 0 is 1:1 with scroll bars); a switch
// between the kinds sends the pane its direct-view command (45062) when the
// remembered states differ. Closing leaves the document on the results form.
//
// Commands: Init Video (40000), Patient Data (45302), Spermiogram Data
// (45301), Morphology Images (45303), Spermiogram Info (45286: the sample's
// basic parameter texts in CReportText).

#include "image/windows/BVFormView.h"
#include "samples/database/DBForms.h"

#include <QPointer>

class CDBDocADO;
class CDBForm;
class CDBMorphology;
class QFrame;
class QScrollBar;

// Where the frame, the placeholder and the video pane stand when the frame
// is maximised in a main window of client size mainClient.
struct DBTotalGeometry {
    QRect frame;
    QRect placeholder;
    QRect pane;
};
DBTotalGeometry MaximisedTotalGeometry(const QSize& mainClient, int formsWidth);

class CDBTotalVw : public CBVFormView, public IDBContainer {
    Q_OBJECT
    DECLARE_DYNCREATE(CDBTotalVw)

public:
    enum { IDD = 281 };
    enum : UINT {
        IDC_VIDEO_FRAME = 2331, ID_INIT_VIDEO = 40000, ID_PATIENT_DATA = 45302, ID_SPERMIOGRAM_DATA = 45301,
        ID_MORPHOLOGY_IMAGES = 45303, ID_SPERMIOGRAM_INFO = 45286, ID_DIRECT_VIEW = 45062,
        IDC_FIRST_SPERMIOGRAM = 2326,
    };

    CDBTotalVw();
    ~CDBTotalVw() override;

    void OnInitialUpdate() override;
    BOOL CreateImageView(BOOL initGrabber) override;

    void OnInitVideo();
    void OnPatientData();
    void OnSpermiogramData();
    void OnMorphologyImages();
    void OnSpermiogramInfo();
    // Stores the pane's state and both states, leaves the document on the
    // results form, lets go of the forms and closes the image document.
    void OnDestroy();

    // IDBContainer
    CView* GetPatientForm() const override;
    CView* GetResultsForm() const override { return m_pResultsForm; }
    CView* GetMorphologyForm() const override;
    CView* GetVideoView() const override;
    CDocument* GetVideoDocument() const override;
    CCmdTarget* GetVideoObjectData() const override;

    CDBDocADO* GetDBDocument() const;
    QFrame* GetVideoFrame() const { return m_pVideoFrame; }
    // Scrolls the forms up and down where the window is shorter than they
    // are (a small screen, large fonts); hidden where they fit.
    QScrollBar* GetFormsScrollBar() const { return m_pFormsScroll; }

    CDBForm* m_pPatientForm = nullptr;
    CView* m_pResultsForm = nullptr;
    CDBMorphology* m_pMorphologyForm = nullptr;
    int m_nFormsWidth = 366;
    int m_nFormsHeight = 640;
    BOOL m_bInitialized = FALSE;
    BOOL m_bShrinkToFitMorph = TRUE;
    BOOL m_bShrinkToFitMotil = TRUE;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BindCommands();
    void ShowForm(CView* form);
    BOOL PaneShrinkState() const;
    void SendDirectView();
    void PlaceVideo();
    QFrame* m_pVideoFrame = nullptr;
    QScrollBar* m_pFormsScroll = nullptr;
    // The main window's MDI area, whose inside the window fills.
    QPointer<QWidget> m_pMdiViewport;
    bool m_bDestroyed = false;
};

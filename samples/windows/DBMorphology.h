#pragma once
// The morphology form of the database window: microscope images of a sperm
// sample for morphology assessment. Each recorded image is one MORPHOLOGY
// row and one JPEG file "Morphology<MorphologyID>.jpg" in the sample folder
// "<image folder><patient>_<spermiogram>/"; the image shows in the
// container's video pane. The sample's counts (normal forms, head, midpiece
// and tail defects) live in its first row; every later row holds zeros once
// the counts were edited.
//
// Commands: 45289 stores the pane's image as a new row; "Image Recording"
// (2296) takes a snapshot of live video, stores it, shows a short hint and
// grabs again; the record commands step through the rows (the at-end flag
// tells a step ran past the last row); 45290 deletes the current row, or all
// rows when Shift is held with the command (the rows in one transaction, the
// image files after it committed); "Edit Result" (2409) edits the counts in
// CMorphologyDataDlg.

#include "platform/framework/FormView.h"
#include "samples/database/DBForms.h"

class CDBDocADO;
class CDIBDoc;

class CDBMorphology : public CFormView, public IDBMorphologyForm {
    Q_OBJECT
    DECLARE_DYNCREATE(CDBMorphology)

public:
    enum { IDD = 249 };
    enum : UINT {
        IDC_NAME = 2277, IDC_POSITION = 2283, IDC_IMAGE_FILE = 2294, IDC_EDIT_RESULT = 2409,
        IDC_IMAGE_RECORDING = 2296, ID_NEW_IMAGE = 45289, ID_DELETE_IMAGE = 45290,
    };

    CDBMorphology();
    ~CDBMorphology() override;

    // IDBMorphologyForm
    QString GetCurrentImageFile() const override { return m_strImageFile; }
    QString GetSampleFolder() const override { return m_strSampleFolder; }
    // The shown sample's rows and files.
    BOOL DeleteAllImages() override;
    // The rows and files of the given sample, whichever sample the form
    // shows; a form showing that sample reads its rows again. FALSE after a
    // reported database error.
    BOOL DeleteAllImages(long patient, long spermiogram);

    void OnInitialUpdate() override;
    // Reads the current sample of the document: its folder (made when
    // missing) and its rows.
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;

    // Loads the current row's image into the container's video pane; a file
    // still lying in the image folder is moved into the sample folder first.
    BOOL ShowCurrentImage();
    BOOL WriteSampleInfo();
    // A new row of the current sample with the counts; it becomes current.
    void AddMorphologyRow(short normal, short pathological, short head, short midpiece, short tail);

    void OnNewImage();
    void OnImageRecording();
    void OnDeleteImage();
    void OnRecordFirst();
    void OnRecordPrev();
    void OnRecordNext();
    void OnRecordLast();
    void OnEditResult();

    CDBDocADO* GetDBDocument() const;
    RecordsetPtr GetRecordset() const { return m_pRecordset; }

    BOOL m_bAtEnd = FALSE;
    QString m_strSampleFolder;
    long m_nImageNumber = 0;
    QString m_strPatientName;
    QString m_strPosition;
    int m_nNormal = 0;
    int m_nAberrant = 0;
    int m_nHead = 0;
    int m_nMidpiece = 0;
    int m_nTail = 0;
    QString m_strImageFile;
    RecordsetPtr m_pRecordset;
    BOOL m_bEmbedded = FALSE;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void BuildControls();
    void BindCommands();
    long RowCount() const;
    long Position() const;
    // The container's video image document; null when there is none.
    CDIBDoc* GetVideoImageDocument() const;
    void Report(const CComError& error) const;
    long m_nPatient = 0;
    long m_nSpermiogram = 0;
};

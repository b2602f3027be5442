#pragma once
// CDIBDocEx: the image document the application creates. It adds the image
// menu's commands (filters, inverse, de-interlace, head extraction, deleting
// a region, histogram, loading further images), the Count measurement, the
// process-wide morphology settings ("ImageFilter"/"Iterations" and
// "KernelWidth", read when a document is made and written when it goes, with
// "Load"/"FileLoadFilterIndex") and the automation object a macro reaches
// as "Bild".

#include "image/windows/DIBDoc.h"

#include <QObject>

class CClasses;
class CObjDataBase;
class CDIBDocEx;

// Command ids of the image document.
enum : UINT {
    ID_DIB_FILE_SAVE = 57603,
    ID_DIB_FILE_SAVE_AS = 57604,
    ID_DIB_LOAD = 45326,
    ID_DIB_SOFTEN = 45050,
    ID_DIB_SHARPEN = 45051,
    ID_DIB_MEDIAN = 45052,
    ID_DIB_DILATE = 45053,
    ID_DIB_ERODE = 45054,
    ID_DIB_INVERSE = 45055,
    ID_DIB_DEINTERLACE = 45056,
    ID_DIB_HEADS = 45057,
    ID_DIB_FILTER_SETTINGS = 45058,
    ID_DIB_HISTOGRAM = 45069,
    ID_DIB_DELETE_AOI = 45046,
    ID_DIB_COUNT = 45048,
    ID_DIB_RUN_MACRO = 33037,
};

// The script item "Bild": seven members by name, dispatch ids 1..7 in the
// order of DispatchIds().
class CDIBDocAutomation : public QObject {
    Q_OBJECT
    Q_PROPERTY(qlonglong Bild READ GetBild WRITE SetBild)
public:
    explicit CDIBDocAutomation(CDIBDocEx* doc) : m_pDoc(doc) {}
    // An opaque id of the current image (0 without images); never an address.
    qlonglong GetBild() const;
    void SetBild(qlonglong) {}
    Q_INVOKABLE void Measure();
    Q_INVOKABLE void Count();
    Q_INVOKABLE void ShowWindow();
    Q_INVOKABLE void Mirror() {}
    Q_INVOKABLE void Snapshot();
    Q_INVOKABLE void Erode();

    struct DispatchId {
        int id;
        const char* name;
    };
    static const std::vector<DispatchId>& DispatchIds();

private:
    CDIBDocEx* m_pDoc;
};

class CDIBDocEx : public CDIBDoc {
    DECLARE_DYNCREATE(CDIBDocEx)
public:
    CDIBDocEx();
    ~CDIBDocEx() override;

    int GetConstant() const override { return 0; }
    ISegmentationEngine* GetBV() const override;
    QObject* GetSRC() const override { return nullptr; }

    // The count (command 45048, "Count" and "Measure"); FALSE when it could
    // not run (no engine, no table, no image).
    BOOL Count();
    CDIBDocAutomation* GetAutomation() { return &m_Automation; }
    // The object a macro binds as "Bild".
    QObject* GetAutomationObject() override { return &m_Automation; }
    // An id for the image that stays the same while the image lives.
    qlonglong ImageId(const CDIB* image) const;

    void OnSoften();
    void OnSharpen();
    void OnMedian();
    void OnDilate();
    void OnErode();
    void OnInverse();
    void OnDeinterlace();
    void OnExtractHeads();
    void OnFilterSettings();
    void OnDeleteAOI();

private:
    void BindCommands();
    template <class Fn>
    void Filter(Fn fn);

    CDIBDocAutomation m_Automation{this};
};

// The class of the nearest prototype within three standard deviations of
// every compared feature (distance 1.0 rejects), a later prototype winning
// ties; without a winner class 0, "NC" and colour 255.
void ClassifyObjectByFeatures(const CClasses& classes, CObjDataBase& object);

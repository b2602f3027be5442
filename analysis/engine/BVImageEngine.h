#pragma once
// The segmentation engine as the image windows reach it: answers their
// engine interface over one CBV. The program makes one at start-up and
// hands it over with SetSegmentationEngine.
//
// The table of a count is an object-data document; the engine fills it
// through IObjectDocument, which the document class implements. Until the
// program sets the conversion, a count measures without a table.

#include "analysis/engine/BV.h"
#include "image/engine/SegmentationEngine.h"

#include <functional>

class CBVImageEngine : public ISegmentationEngine {
public:
    explicit CBVImageEngine(CBV& bv) : m_bv(bv) {}

    CAOIDoc* GetAOIDoc() override { return &m_bv.m_AOIDoc; }
    void EscapeMarkColor(CDIB* image, CAOI* region) override;
    BOOL IsFieldMode() const override { return m_bv.IsFieldMode(); }
    void DeinterlaceAOI(CDIB* image, CAOI* region) override;
    void InvertAOI(CDIB* image, CAOI* region) override;
    int SegmentObjects(CDIB* image, CAOI* region) override;
    std::vector<double> GetSegmentedAreas() const override;
    void ClearSegmentedObjects() override { m_bv.m_arrSegObj.clear(); }
    void MeasureObjects(CDIB* image, CAOI* region, CObjDataDoc* table, int mode) override;
    BOOL IsClassificationOn() const override { return m_bv.m_bClassify; }
    CClasses* GetClassPrototypes() override { return &m_bv.m_Classes; }
    void EditCalibration(int width, int height, int referenceLength) override
    {
        m_bv.EditCalibration(width, height, referenceLength);
    }
    double GetCalibrationFactor() const override { return m_bv.Settings().m_Calibration.Factor; }
    QString GetCalibrationUnitText() const override { return m_bv.Settings().m_Calibration.GetUnitText(0); }
    void SetSettingsChanged() override { m_bv.m_bModified = TRUE; }

    CSegThres& GetSegThres() override { return m_bv.Settings().m_SegThres; }
    int GetThresholdMode() const override { return m_bv.Settings().m_SegThres.m_wMode; }
    void SetStartLimits() override { m_bv.Settings().m_SegThres.SetDefaultLimits(); }
    BOOL ShiftLimits(int lowerStep, int upperStep) override
    {
        return m_bv.Settings().m_SegThres.ShiftLimits(lowerStep, upperStep);
    }

    BOOL HasTypeFlag(DWORD flag) const override { return m_bv.Settings().m_FormThres.HasTypeFlag(flag); }
    void GetAreaLimits(double& lower, double& upper, double& mean) const override;

    // The object-data document behind a count's table; null: none.
    std::function<IObjectDocument*(CObjDataDoc*)> m_toDocument = [](CObjDataDoc*) { return nullptr; };

private:
    CBV& m_bv;
};

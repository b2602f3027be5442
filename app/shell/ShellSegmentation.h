#pragma once
// The application's view of the segmentation engine: answers the shell's
// segmentation seams over one CBV, so the engine needs no shell header.

#include "analysis/engine/BV.h"
#include "platform/framework/ShellSeams.h"
#include "platform/profiles/ProfileServices.h"

class QProgressBar;

// What the engine shows while it measures: a progress bar in the first pane
// of the main frame's status bar, the wait cursor, the program's message
// box and the system beep.
class CShellEngineUi : public IEngineUi {
public:
    ~CShellEngineUi() override;
    void BeginProgress() override;
    void SetProgress(int percent) override;
    void EndProgress() override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    int MessageBox(const QString& text, UINT type) override;
    void Beep() override;

private:
    QProgressBar* m_pProgress = nullptr;
};

class CShellSegmentation : public IShellSegmentation, public ISegmentationProfiles, public IClassesFile {
public:
    explicit CShellSegmentation(CBV& bv) : m_bv(bv) {}

    DWORD GetFormType() const override { return m_bv.Settings().m_FormThres.m_dwType; }
    void SetFormType(DWORD type) override { m_bv.Settings().m_FormThres.m_dwType = type; }
    DWORD GetFormType2() const override { return m_bv.Settings().m_FormThres.m_dwType2; }
    void SetFormType2(DWORD type2) override { m_bv.Settings().m_FormThres.m_dwType2 = type2; }
    void SetFormParameterAndModel(double parameter, double model) override;
    void RemoveAllRegionsAndClasses() override
    {
        m_bv.m_AOIDoc.RemoveAllAOIs();
        m_bv.m_Classes.RemoveAll();
    }
    IRegionFile* GetRegionFile() override { return &m_bv.m_AOIDoc; }
    ISegmentationProfiles* GetProfiles() override { return this; }
    IClassesFile* GetClassesFile() override { return this; }

    void SetProfileFile(const QString& folder) override { m_bv.SetProfileFile(folder); }
    void LoadSettings() override { m_bv.LoadSettings(); }
    BOOL SaveSettings() override { return m_bv.SaveSettings(); }
    BOOL SelectProfile(const QString& name) override { return m_bv.SelectProfile(name); }
    BOOL SaveProfile(const QString& name) override
    {
        m_bv.SaveProfile(name);
        return TRUE;
    }
    void DeleteProfile(const QString& name) override { m_bv.DeleteProfile(name); }
    bool IsSettingsChanged() const override { return m_bv.m_bModified; }

    // FALSE only for a damaged file (the set is then empty); a missing or
    // empty file is an empty set.
    BOOL LoadFile(const QString& path) override;
    BOOL SaveFile(const QString& path, QString* error = nullptr) override
    {
        return m_bv.m_Classes.SaveFile(path, error);
    }

private:
    CBV& m_bv;
};

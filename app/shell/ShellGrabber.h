#pragma once
// The capture library's grabber as the shell sees it: the shell's grabber
// seam and the grabber's part of the profile operations, over GetFG().

#include "platform/framework/ShellSeams.h"
#include "platform/profiles/ProfileServices.h"

class FGBoard;

class CShellGrabber : public IShellGrabber, public IGrabberProfiles {
public:
    // grabber: null takes the library's one grabber.
    explicit CShellGrabber(FGBoard* grabber = nullptr);

    // IShellGrabber
    QString GetParameterString(int id) const override;
    void SetParameterString(int id, const QString& value) override;
    bool IsInit() const override;
    bool IsSnapshotMode() const override;
    bool IsPlayback() const override;
    void Snapshot(int wait) override;
    void StartDlg(QWidget* parent) override;
    void CaptureSequence() override;
    IGrabberProfiles* GetProfiles() override { return this; }
    // The capture library's grabber behind this seam, or null.
    FGBoard* GetBoard() const { return m_pGrabber; }

    // IGrabberProfiles: parameters 153, 150 and 151.
    void SetProfileFolder(const QString& folder) override;
    void SelectProfile(const QString& name) override;
    QString GetCurrentProfileName() const override;
    // An empty name stores nothing (TRUE); otherwise FALSE when
    // "grabbix.xml" was not written.
    BOOL StoreProfile(const QString& name) override;

private:
    FGBoard* m_pGrabber;
};

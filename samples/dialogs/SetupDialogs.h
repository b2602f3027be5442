#pragma once
// The set-up dialogs as the other subsystems ask for them: method selection
// and system options for the shell, the calibration dialog for the
// segmentation engine, the sensitivity dialog for the form-parameter pages
// and the watershed test for the object table. The program installs one
// instance at start-up (Install) and removes it before it goes (Uninstall).

#include "analysis/engine/BV.h"
#include "analysis/dialogs/SensitivityPrompt.h"
#include "platform/framework/SampleDialogs.h"

class CDIB;

class CSetupDialogs : public ISampleDialogs, public ICalibrationEditor, public ISensitivityPrompt {
public:
    int SelectMethod(QWidget* parent) override;
    bool EditSystemOptions(QWidget* parent, SystemOptionsValues& values) override;
    bool Edit(CCalibration& calibration, int width, int height, int referenceLength) override;
    bool Ask(QWidget* parent, const QString& title, int maximum, int& value) override;
    // The watershed test on the picture the object table built.
    static void ShowWatershed(CDIB& image);

    // Installs the shell's dialogs, the sensitivity prompt, the watershed
    // test and, on engine, the calibration dialog.
    void Install(CBV* engine);
    void Uninstall(CBV* engine);
};

#pragma once
// The sensitivity dialog (a slider from 0 to a maximum with a title) as the
// form-parameter pages ask for it. The dialog itself comes with the sample
// database's dialogs; until the program sets one, nothing is asked and no
// value changes.

#include <QString>

class QWidget;

class ISensitivityPrompt {
public:
    virtual ~ISensitivityPrompt() = default;
    // Shows the dialog on value; true (value changed to the slider) on OK.
    virtual bool Ask(QWidget* parent, const QString& title, int maximum, int& value) = 0;
};

// The program's prompt (not owned); null: none.
void SetSensitivityPrompt(ISensitivityPrompt* prompt);
ISensitivityPrompt* GetSensitivityPrompt();
// Asks the program's prompt; false without one.
bool AskSensitivity(QWidget* parent, const QString& title, int maximum, int& value);

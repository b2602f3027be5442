#pragma once
// The set-up dialogs the shell opens belong to the sample database: the
// method selection of File New and the system options. The shell asks them
// through this interface; the sample database installs its dialogs at
// start-up. Until then (and in tests that script the answers) the default
// answers Cancel, so the commands change nothing.

#include <QString>

class QWidget;

// The application's values the system options dialog edits (copies; the
// shell takes them back on OK).
struct SystemOptionsValues {
    QString trackFolder;
    QString imageFolder;
    bool windowMode = false;
    bool automaticThreshold = false;
};

class ISampleDialogs {
public:
    virtual ~ISampleDialogs() = default;
    // Method selection: 5 tracking, 1 measurement, 6 measurement sequence;
    // 0 when cancelled.
    virtual int SelectMethod(QWidget* parent) { (void)parent; return 0; }
    // System options: TRUE on OK, with the edited values in `values`;
    // on Cancel `values` is left as it was given.
    virtual bool EditSystemOptions(QWidget* parent, SystemOptionsValues& values)
    {
        (void)parent;
        (void)values;
        return false;
    }
};

// The installed dialogs; a default that answers Cancel when none is set.
ISampleDialogs& GetSampleDialogs();
// Installs `dialogs` (not owned); NULL restores the default.
void SetSampleDialogs(ISampleDialogs* dialogs);

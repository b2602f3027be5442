#pragma once
// Every dialog, property page, property sheet and form the program and its
// libraries can show, each with a way to open it for a look at its texts.
// A class that is only a base of others (never shown by itself) is listed
// with no opener and the reason. The fit test holds this list against the
// dialog classes it finds in the sources, so a new dialog class must be
// entered here.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace dialogfit {

// The objects some dialogs are built on (a grabber, a board, a control),
// made on first use and kept while the test runs.
class DialogContext;

struct DialogEntry {
    const char* className;
    // Builds the dialog, ready to show; empty for a class that is only a base.
    std::function<std::unique_ptr<QWidget>(DialogContext&)> open;
    // Why a base class is not opened by itself.
    const char* baseOnly = nullptr;
};

const std::vector<DialogEntry>& AllDialogs();

std::shared_ptr<DialogContext> MakeDialogContext();

} // namespace dialogfit

#pragma once
// The decisions of window placement persistence as pure functions: the text
// of a stored rectangle or corner, which rectangle and show command a window
// gets back, and what is stored for a window's state.

#include "platform/types/Rect.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <optional>
#include <vector>

namespace placement {

// The default rectangle of a window with nothing (usable) stored.
constexpr CRect kDefaultRect{10, 10, 500, 400};

// "%04d" of each value, separated by one blank.
QString FormatFields(const std::vector<int>& values);

// The first count numbers of a stored text. The numbers are read as blank-
// separated fields, so values of any width and sign come back (-1234 and
// 10000 on a second monitor as well as the usual "0010 -005"). Nothing when
// the text holds fewer than count numbers.
std::optional<std::vector<int>> ParseFields(const QString& text, int count);

// A stored "Rect" text as a rectangle; nothing when empty or unreadable.
std::optional<CRect> ParseRect(const QString& text);

struct ShowState {
    int showCommand = 1; // SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE
    UINT flags = 0;      // WPF_RESTORETOMAXIMIZED or 0
};
// The show command and flags from the stored "icon" and "max" values.
ShowState ChooseShowState(bool icon, bool max);

struct StoredState {
    bool icon = false;
    bool max = false;
};
// What is stored for a placement's show command and flags.
StoredState StateFromPlacement(int showCommand, UINT flags);

// The rectangle a window gets back: the stored one, or the default when
// nothing is stored; a window inside a parent frame (view) also gets the
// default when the rectangle leaves the main window's client area
// (clientRight/clientBottom) or starts left of or above it.
CRect ChooseRestoreRect(const std::optional<CRect>& stored, bool hasParent, int clientRight, int clientBottom);

// Whether a dialog's stored corner is applied: it must fit on the screen and
// lie strictly inside its left and top edges.
bool DialogPositionFits(CPoint corner, CSize dialogSize, CSize screenSize);

} // namespace placement

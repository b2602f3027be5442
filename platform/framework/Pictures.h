#pragma once
// The program's pictures: the icon every window carries (the About box shows
// it too) and the pictures of toolbar commands. Both are resources of this
// library; a toolbar picture is found by its command id, drawn at 20 and 32
// pixels so the small and the large bar each get a sharp one. The disabled
// look is the style's greyed form of the same picture.

#include "platform/types/WinTypes.h"

#include <QIcon>

// The program's icon, at every size it was drawn in.
QIcon ProgramIcon();
// The picture of the command, or a null icon when the command has none.
QIcon CommandPicture(UINT id);

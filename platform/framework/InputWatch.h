#pragma once
// The input watch: long operations that run on the user-interface thread
// and pump events themselves stop on Escape or react to a mouse button,
// whichever of the program's windows has the focus. An application event
// filter records the Escape key (also where a window takes it as its own
// shortcut) and the left and right mouse buttons: held now, and pressed since
// the last question.
//
//   CInputWatch watch;             // a loop begins: earlier presses are forgotten
//   while (running) {
//       ...one step...
//       QCoreApplication::processEvents();
//       if (GetAsyncKeyState(VK_ESCAPE))
//           running = false;
//   }

#include "platform/types/WinTypes.h"

#include <cstdint>

// The keys the watch knows.
enum : int {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_ESCAPE = 0x1B,
};

// Begins a loop: presses recorded before it are forgotten. The filter stays
// installed on the application from the first watch on.
class CInputWatch {
public:
    CInputWatch();
    // Forgets the presses recorded so far.
    static void Reset();
};

// Bit 0x8000: the key is held now; bit 0x0001: it was pressed since the last
// question about it (or since the loop began). 0 for other keys and when no
// watch has begun.
std::int16_t GetAsyncKeyState(int key);

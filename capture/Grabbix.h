#pragma once
// Entry of the capture library libgrabbix.so.

#include "capture/FGBoard.h"

// The one grabber of the process, made on the first call (so loading the
// library touches no Qt); null only when it cannot be made. It is destroyed
// when the library is unloaded; its frame threads end first.
FGBoard* GetFG();

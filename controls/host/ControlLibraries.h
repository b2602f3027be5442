#pragma once
// The program's two control libraries. Linking this target loads both; the
// call below also keeps the linker from dropping them as unused, so their
// class ids are in the control registry before the first window opens.

// True when both controls can be created by class id.
bool LoadControlLibraries();

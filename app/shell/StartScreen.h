#pragma once
// The start screen that the main frame shows while the program starts.

class CMainFrame;

// Shows the start screen over the main frame; it closes itself. Returns false
// when its bitmap is missing (start-up simply goes on).
bool StartStartScreen(CMainFrame* frame);

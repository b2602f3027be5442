#pragma once
// A database form that runs in a frame of its own, until the database
// window's container holds it: the frame takes the form's fixed size, loses
// its maximise button, goes to the top left of the main window and shows.

class CView;

// Does nothing for a form without a frame.
void FitFrameToForm(CView& form);

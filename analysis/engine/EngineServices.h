#pragma once
// What the segmentation engine needs of the program around it, as two small
// interfaces, so the engine runs without a window (image count, tracking
// runs, batch runs). Both do nothing until the program sets its own.
//
// IEngineUi: the progress bar of a measurement (0 - 100, shown in the first
// pane of the status bar while a measurement asked for it), the wait cursor,
// the one message-box function and the tracer's beep.
// IGrabberQuery: what automatic field mode asks of the capture library's
// grabber (initialised, image width, double video).

#include "platform/types/WinTypes.h"

#include <QString>

class IEngineUi {
public:
    virtual ~IEngineUi() = default;
    virtual void BeginProgress() {}
    // percent: 0 .. 100.
    virtual void SetProgress(int percent) {}
    virtual void EndProgress() {}
    virtual void BeginWaitCursor() {}
    virtual void EndWaitCursor() {}
    virtual int MessageBox(const QString& text, UINT type) { return 0; }
    virtual void Beep() {}
};

class IGrabberQuery {
public:
    virtual ~IGrabberQuery() = default;
    virtual bool IsInit() const { return false; }
    virtual int GetWidth() const { return 0; }
    virtual bool IsDoubleVideo() const { return false; }
};

#pragma once
// CLineDataDevices: fills the line-data document's Host() with the real
// outside world: the capture library's grabber, the image template's live
// video document and the AVI writer with its save dialog. The program
// installs it once at start-up; tests leave Host() to their own fakes.

class FGBoard;
class QString;

class CLineDataDevices {
public:
    // grabber: the capture library's grabber (null: no video).
    static void Install(FGBoard* grabber);
    // Empties Host() again.
    static void Uninstall();
    // The AVI's frame count from its main header; -1 when the file is no AVI.
    static long ReadAviFrameCount(const QString& path);
};

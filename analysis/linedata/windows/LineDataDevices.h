#pragma once
// CLineDataDevices: fills the line-data document's Host() with the real
// outside world: the capture library's grabber and the AVI writer with its
// save dialog. (The live image is the application's video document; the
// shell installs that.) The program
// installs it once at start-up; tests leave Host() to their own fakes.

class FGBoard;

class CLineDataDevices {
public:
    // grabber: the capture library's grabber (null: no video).
    static void Install(FGBoard* grabber);
    // Empties Host() again.
    static void Uninstall();
};

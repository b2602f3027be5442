#pragma once
// CSafeVideoWriter: every video file the capture library writes goes through
// it, under the rules of every whole file the program writes
// (platform/archive/WholeFile.h): a target that may not be written over is
// refused, frames go into a tagged temporary file beside the target (which a
// later recording of the same file sweeps away when its writer was killed),
// and the temporary takes the target's place, with the target's access, only
// when it holds every byte and every frame written. Commit closes the
// writer and checks the file: it must reach the end its container declares
// (so a file a full disk cut, even in its last bytes, is caught) and read
// back every frame written. Otherwise the temporary goes and an earlier file
// of the target's name stays untouched. (The encoder reports nothing itself:
// a full disk leaves it open and writing while the file stays short.)
//
// Not thread-safe; one thread writes at a time. The destructor discards
// whatever was not committed.

#include <QString>

#include <memory>

class QFileDevice;

namespace cv {
class Mat;
class VideoWriter;
} // namespace cv

class CSafeVideoWriter {
public:
    enum class Result {
        Ok,
        CannotCreate, // the target may not be replaced, or no file can be made beside it
        NoEncoder,    // the codec has no working encoder here
        Incomplete,   // the written file does not hold every byte and frame
        CannotRename, // the target could not be replaced
    };

    CSafeVideoWriter();
    ~CSafeVideoWriter();
    CSafeVideoWriter(const CSafeVideoWriter&) = delete;
    CSafeVideoWriter& operator=(const CSafeVideoWriter&) = delete;

    // Opens the temporary file for frames of that size with the codec: BGR
    // frames, or 8-bit grey ones when isColor is false (the encoder then
    // converts them itself, which is cheaper than widening them to BGR);
    // Ok, CannotCreate or NoEncoder (nothing is left on disk then).
    Result Open(const QString& target, int fourcc, double framesPerSec, int width, int height, bool isColor = true);
    // Writes a frame of the kind and size given to Open (others are scaled).
    void Write(const cv::Mat& frame);
    // Closes, checks and renames; the file is gone on any result but Ok.
    Result Commit();
    // Closes and removes the temporary.
    void Discard();

    long GetFramesWritten() const { return m_nWritten; }
    QString GetTemporaryPath() const { return m_strTemporary; }
    // Why the last Open or Commit failed, naming the target, in the
    // system's words where the system gave a reason ("Permission denied",
    // "File too large"); empty after success and for a missing encoder.
    QString GetError() const { return m_strError; }

private:
    std::unique_ptr<cv::VideoWriter> m_pWriter;
    std::unique_ptr<QFileDevice> m_pFile; // the whole-file writer's temporary
    QString m_strTarget;
    QString m_strTemporary;
    QString m_strError;
    int m_nWidth = 0;
    int m_nHeight = 0;
    long m_nWritten = 0;
};

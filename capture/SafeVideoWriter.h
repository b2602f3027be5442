#pragma once
// CSafeVideoWriter: every video file the capture library writes goes through
// it. Frames go into a temporary file beside the target; Commit closes the
// writer, opens the file again and counts its frames, and only when it holds
// every frame written is the temporary renamed over the target. Otherwise the
// temporary goes and an earlier file of the target's name stays untouched.
// (The encoder reports nothing itself: a full disk leaves it open and
// writing while the file stays short.)
//
// Not thread-safe; one thread writes at a time. The destructor discards
// whatever was not committed.

#include <QString>

#include <memory>

namespace cv {
class Mat;
class VideoWriter;
} // namespace cv

class CSafeVideoWriter {
public:
    enum class Result {
        Ok,
        CannotCreate, // no file can be made beside the target
        NoEncoder,    // the codec has no working encoder here
        Incomplete,   // the written file does not hold every frame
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

private:
    std::unique_ptr<cv::VideoWriter> m_pWriter;
    QString m_strTarget;
    QString m_strTemporary;
    int m_nWidth = 0;
    int m_nHeight = 0;
    long m_nWritten = 0;
};

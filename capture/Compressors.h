#pragma once
// The video compressors of the machine, shared by recording and
// recompression: a fixed table of FourCCs, each probed once per process by
// writing a small AVI file with it; only the codecs that wrote a readable
// file are listed, in the table's order, so a list index names the same
// compressor everywhere (recording settings store index + 1, 0 meaning
// "No Compressor").

#include <QString>

#include <vector>

struct CCompressor {
    QString fourcc; // four characters, as cv::VideoWriter::fourcc takes them
    QString name;   // what the lists show
};

// The working compressors (probed on the first call).
const std::vector<CCompressor>& GetCompressorList();
// Compressor number index (0-based); false for an index outside the list.
bool GetCompressor(int index, CCompressor& compressor);
// The FourCC as cv::VideoWriter expects it; 0 when it is not four characters.
int CompressorFourCC(const CCompressor& compressor);
// Puts an entry into the list at position index (end when out of range),
// unprobed, for as long as it lives, and takes it out again on destruction:
// tests use it for a compressor whose encoder is missing. The list is the
// whole process's, so every later test sees it as it was.
class CTestCompressorEntry {
public:
    explicit CTestCompressorEntry(const CCompressor& compressor, int index = -1);
    ~CTestCompressorEntry();
    CTestCompressorEntry(const CTestCompressorEntry&) = delete;
    CTestCompressorEntry& operator=(const CTestCompressorEntry&) = delete;

    // Its position in the list (0-based); recording settings store it + 1.
    int GetIndex() const { return m_nIndex; }

private:
    int m_nIndex;
};

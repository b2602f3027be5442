#pragma once
// The twelve WHO threshold values by which tracks are given a motility class.
// The block is used as a float array (Data()) by the classification; each
// value is stored as an XML float under its "TrackClass..." key.

#include <array>

class CXMLArchiveNode;

struct sWhoThresholds {
    // Index of each value, in the order of the block and of the file.
    enum Index {
        TrackClassSpeedStr,
        TrackClassSpeedVSLa,
        TrackClassSpeedVSLc,
        TrackClassSpeedVSL2VCL,
        TrackClassSpeedVAPmin,
        TrackClassSpeedVAPmax,
        TrackClassSpeedMot,
        TrackClassSpeedProg,
        TrackClassSpeedFast,
        TrackClassLinearity,
        TrackClassRadiusMin,
        TrackClassRadiusMax,
        Count
    };

    sWhoThresholds() { SetDefaults(); }
    // 0.6, 20, 5, 5, 5, 20, 2, 5, 25, 0.5, 10, 50.
    void SetDefaults();

    float& operator[](int i) { return m_values.at(std::size_t(i)); }
    float operator[](int i) const { return m_values.at(std::size_t(i)); }
    float* Data() { return m_values.data(); }
    const float* Data() const { return m_values.data(); }
    bool operator==(const sWhoThresholds&) const = default;

    // The XML key of value i.
    static const char* Key(int i);
    // Writes or reads the twelve values on the node, in index order.
    void SerializeXML(CXMLArchiveNode& node);

private:
    std::array<float, Count> m_values{};
};

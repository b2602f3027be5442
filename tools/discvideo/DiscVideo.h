#pragma once
// A test video whose truth is known: discs on a plain ground, some still,
// some moving on straight lines or regular zig-zags at whole-pixel steps,
// written at 25 frames/s with OpenCV's writer. The truth of each disc (its
// path and its motion measures in closed form) is computed from the path it
// was drawn on, so a test can hold a tracking run's results against it.
//
// Units: positions and steps in pixels, speeds in pixels per second (the
// calibration factor 1), ALH in pixels, BCF in crossings per second.

#include <QString>

#include <vector>

struct sDiscPath {
    double x0 = 0, y0 = 0;   // position at frame 0
    double vx = 0, vy = 0;   // straight motion, pixels per frame
    double amplitude = 0;    // zig-zag: lateral swing either side, pixels
    int period = 0;          // zig-zag: frames per full swing (a multiple of 4); 0 straight

    bool IsStill() const { return vx == 0 && vy == 0; }
    bool IsZigZag() const { return period > 0 && amplitude > 0; }
    // Centre of the disc at frame k.
    double X(int k) const;
    double Y(int k) const;
};

// The motion measures of one drawn path over frames 0 .. frames-1.
struct sDiscTruth {
    double vcl = 0; // curvilinear: path length per second
    double vsl = 0; // straight line: first to last position per second
    double vap = 0; // average path: the straight line the zig-zag swings about
    double lin = 0; // VSL / VCL
    double alh = 0; // mean lateral distance from the average path
    double bcf = 0; // crossings of the average path per second
};

struct sDiscVideo {
    int width = 320, height = 240;
    int frames = 60;            // 2.4 seconds
    double fps = 25.0;
    int radius = 6;
    // Dark discs on a light ground, as cells look in transmitted light (the
    // program's default threshold); true: bright discs on a dark ground.
    bool brightOnDark = false;
    std::vector<sDiscPath> discs;

    // The road's standard video: two still discs, two straight movers and
    // one zig-zag.
    static sDiscVideo Standard();
    sDiscTruth Truth(const sDiscPath& disc) const;
    // Area of one drawn disc in pixels, as OpenCV's filled circle lays it.
    int DiscArea() const;
    // Writes the video (Motion-JPEG in AVI); false when no writer opens.
    bool Write(const QString& path) const;
};

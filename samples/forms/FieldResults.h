#pragma once
// The numbers of the results form, free of windows and database: what one
// measured field stores in its RESULTS row, and the totals of a sample type
// over its rows.
//
// A field: the tracks of its run, each counted by the share of the run's
// frames it was followed in, are spread over the counted cells N by their
// WHO class (1 immotile .. 5 fast linear progressive; 0 enters only the
// motion means). Immotile tracks are capped by the second count N2. The
// motion means are cut toward zero to two decimals; a field without tracks
// has means 0. Every value is rounded to single precision before it is
// stored, so that it reads back alike on every database.
//
// A sample type: cell-weighted class shares over the rows, the WHO groups
// a (5), b (4), c (2 + 3), d (1) rounded together to 100, motile = a + b;
// the cells of each group rounded to whole cells; the motion means rounded
// to the two decimals every window shows.

#include "samples/reports/ReportValues.h"
#include "tracking/windows/FieldCount.h"

#include <QString>

#include <cstdint>
#include <vector>

// One classified track as the field's results read it.
struct FieldTrack {
    int whoClass = 0; // 0 unclassified, 1..5
    int points = 0;
    double distance = 0.0;
    double vcl = 0.0, vsl = 0.0, vap = 0.0, alh = 0.0;
    // VAP / VCL, 0 when VCL is 0.
    double Wobble() const { return vcl != 0.0 ? vap / vcl : 0.0; }
};

// The RESULTS values of one field.
struct FieldResultValues {
    double immotil = 0, lokalMotil = 0, kreislaeufer = 0, traege = 0, schnell = 0, motil = 0;
    float vcl = 0, vsl = 0, vap = 0, wob = 0, alh = 0;
    short cells = 0;
    float distance = 0, area = 0, form = 0, concentration = 0;
};

// x cut toward zero to two decimals: int(100 x) / 100, no epsilon.
float TruncateTo2Decimals(double x);
// x rounded to two decimals (half away from zero), as "%.2f" shows it.
float RoundTo2Decimals(double x);

// frames: the run's frame count (0 reads as 1). calcSpeedMot 1 leaves the
// immotile tracks out of the motion means. dilution multiplies the
// concentration.
FieldResultValues ComputeFieldResults(const std::vector<FieldTrack>& tracks, int frames, const sFieldCount& count,
                                      int calcSpeedMot, int dilution);

// A track-file name as the database may name it: only "<digits>.fow", with
// no folder, is opened or deleted; names from other workstations that say
// anything else are left alone.
bool IsPlainTrackFileName(const QString& name);

// One RESULTS row as the totals read it.
struct ResultRowValues {
    int cells = 0;
    double concentration = 0;
    double immotil = 0, lokalMotil = 0, kreislaeufer = 0, traege = 0, schnell = 0;
    double vcl = 0, vsl = 0, vap = 0, wob = 0, alh = 0;
};

// The totals of one sample type: what the report reads, the locally-motile
// and motile shares and the progressive concentration the form computes.
struct SampleTypeTotals : ReportTypeTotals {
    int lokal = 0;
    int motile = 0;
    double progressiveConcentration = 0.0;
};

SampleTypeTotals ComputeSampleTypeTotals(const std::vector<ResultRowValues>& rows);

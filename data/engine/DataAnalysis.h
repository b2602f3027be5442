#pragma once
// A data series that finds its own peaks (above a fixed threshold, or above
// a running local background) and turns a grey-level profile into a list of
// edges by searching the peaks of its gradient. All searches read through
// the wrapped read, so indices outside the series wrap round (cyclic) or are
// mirrored (open). Peaks and background are not stored with the record.

#include "data/engine/DataArray.h"
#include "platform/types/Rect.h"

#include <vector>

// One found peak.
struct sPeak {
    int nPeak = 0;      // index of the peak sample
    int nStart = 0;     // first index of its extent (may be negative, or above nEnd when it wraps)
    int nEnd = 0;       // last index (may pass size-1 in a cyclic series)
    double dValue = 0.0; // sample value (fixed search) or height above the background (adaptive)
};

// One edge along a grey profile.
struct sEdgePos {
    int nIndex = -1;      // the gradient sample between values nIndex and nIndex+1
    int nExtremePos = 0;  // extreme grey value reached after the edge
    CPoint ptPos;         // pixel position, filled by the caller that knows the pixels
    int nHeight = 0;      // gradient peak above its local background, truncated
    int nAux1 = 0;
    int nAux2 = 0;
    int nLevel = 0;       // grey level one sixth of the way across the step
    double dStrength = 0.0;
    double dAux = 0.0;
    int nCount = 0;       // dark (mode 1) or bright samples from 0 to nIndex
};

class CDataAnalysis : public CDataArray {
    DECLARE_SERIAL(CDataAnalysis)
public:
    // A series created by name holds doubles.
    explicit CDataAnalysis(int dataType = Double);

    // Peaks above threshold; TRUE when there is at least one. Needs 10 values.
    BOOL FindPeaks(double threshold);
    // Peaks higher than level / scale × 100 above the local background.
    // Needs 8 values.
    BOOL FindPeaksAdaptive(double level, double scale);
    // m_Background: the mean of the min(size/2, 200) values before each one.
    void CalcLocalBackground();
    // Largest dValue first.
    void SortPeaks();
    // Extent of peak i (the size added for a peak that wraps); 0 for no such peak.
    int GetPeakWidth(int i) const;
    // Falling (mode 1, dark ground) or rising edges; their number, -1 for a
    // profile of fewer than 2 values.
    int FindEdges(std::vector<sEdgePos>& edges, int minHeight, int mode);
    // Climbs from start while the values (255 - value with invert 1) rise,
    // ending at the fourth miss; the top reached, its index in *pos.
    double ClimbToMax(int start, int* pos, int invert) const;
    // "index<separator>value[<separator>background]" per sample, values with
    // a decimal comma; an empty series writes nothing and gives false. As
    // for the base, an earlier file is replaced only by a whole new one.
    bool ExportText(const QString& path, char separator) const override;

    std::vector<sPeak> m_Peaks;
    std::vector<float> m_Background;
};

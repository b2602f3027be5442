#pragma once
// The settings of the image filters, one record for the whole program. The
// filters read iterations and kernel width; the filter settings dialog edits
// them with the Canny thresholds; the image document keeps iterations and
// kernel width in the profile.

struct sImageFilterSettings {
    int iterations = 1;
    // 3..25. Morphology uses it as given; Gaussian and median smoothing and
    // Laplace need an odd size and take the next odd one.
    int kernelWidth = 3;
    int kernelHeight = 3;      // not read by any filter
    double cannyThreshold1 = 50.0;
    double cannyThreshold2 = 200.0;
    int morphologyType = 2;    // opening; not read by any filter
};

// The program-wide record, at its initial values when the program starts.
sImageFilterSettings& ImageFilterSettings();

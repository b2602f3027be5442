#pragma once
// The six limits of the hyperactivation mark of a track, held by the
// tracking document ("VCLHyper:", "VSLHyper:", "LinearityHyper:",
// "VCLTrans:", "VSLTrans:", "LinearityTrans:" of section "Tracking:"), and
// the rule that applies them. Speeds in calibration units per second,
// linearities in whole per cent.

struct sHyperLimits {
    double dVCLHyper = 100.0;
    double dVSLHyper = 35.0;
    int nLinearityHyper = 35;
    double dVCLTrans = 100.0;
    double dVSLTrans = 60.0;
    int nLinearityTrans = 60;
};

// 0 none, 1 hyperactive, 2 transitional. Both sets are tested on their own,
// every comparison strict; a track that meets both is transitional.
// linearity is VSL / VCL as a ratio.
int HyperactivationMark(double vcl, double vsl, double linearity, const sHyperLimits& limits);

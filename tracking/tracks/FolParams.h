#pragma once
// The settings blocks of object following: sFolParams (the run context a run
// hands to a following engine, plus the user's following settings) and
// sFolLkPyrParams (feature-point following). Every analysis profile keeps one
// of each; only the settings fields are stored, as XML values under their
// "FolParam..." keys.

#include "platform/types/WinTypes.h"

class CXMLArchiveNode;
class FGBoard;
class CAOI;
class CKonturParam;
class CSegThres;
class CFormThres;

struct sFolParams {
    // Run context: filled by a run, never stored or compared.
    FGBoard* pGrabber = nullptr;
    CAOI* pAOI = nullptr;
    CKonturParam* pContour = nullptr;
    CKonturParam* pContour2 = nullptr;
    CSegThres* pThreshold = nullptr;
    CFormThres* pFormThres = nullptr;
    float fAspectRatio = 1.0f;

    // Following settings.
    WORD FolParamAnzObjects = 100;
    WORD FolParamAnzNet = 1000;
    WORD FolParamSearchRadius = 20;
    WORD FolParamSearchStep = 2;
    float FolParamMatchFactor = 1.5f;
    WORD FolParamMaxYShift = 4;
    float FolParamAccel = 10.0f;
    WORD FolParamPosCalc = 0;
    DWORD FolParamRunTime = 8000;
    WORD FolParamMaxStops = 0;
    WORD FolParamInterval = 1;

    // Compares the settings fields only (floats exactly); the run context
    // takes no part.
    bool operator!=(const sFolParams& other) const;
    bool operator==(const sFolParams& other) const { return !(*this != other); }

    // Writes or reads the stored settings on the node, in the order of the
    // profile file: AnzObjects, AnzNet, SearchRadius, SearchStep,
    // MatchFactor, RunTime, MaxStops, Interval, PosCalc, MaxYShift, Accel.
    // Values read are kept inside the ranges of ClampSettings.
    void SerializeXML(CXMLArchiveNode& node);
    // Objects 1-200, net 10-2000, radius 1-80, step 1-10, match 0-10, run
    // time 0-86,400,000 ms, stops 0-20000, interval 1-1000, position 0-3,
    // y-shift 0-10, acceleration 0-30.
    void ClampSettings();
};

struct sFolLkPyrParams {
    FGBoard* pGrabber = nullptr; // not stored
    CAOI* pAOI = nullptr;        // not stored
    double dQuality = 0.04;      // "FolParamLkPyrQuality"
    double dMinDistance = 3.0;   // "FolParamLkPyrDistance"
    DWORD nPointCapacity = 9000; // not stored

    // Writes or reads the two stored values on the node; a quality read
    // outside (0, 1] or a negative distance is brought inside (a quality of
    // 0 or less takes the default).
    void SerializeXML(CXMLArchiveNode& node);
};

#pragma once
// The numbers by which the measured-object family is told apart and asked:
// the object kind held in m_ID, the bits of m_Type that select table columns
// (and the feature bounds in force), and the feature ids of classification.

#include "platform/types/WinTypes.h"

namespace ObjectKind {
enum : WORD {
    AOIStat = 2,
    ObjData = 5,
    Defect = 6,
    FrequencyData = 10,
    KonturSegment = 12,
    EllipsenObj = 13,
    CurvatureObj = 14,
    EdgeObj = 15,
};
}

namespace ObjectColumnMask {
enum : DWORD {
    PosX = 0x1,
    PosY = 0x2,
    Area = 0x4,
    Form = 0x8,
    Length = 0x10,
    Width = 0x20,
    TotalLength = 0x40,
    Red = 0x100,
    Green = 0x200,
    Blue = 0x400,
    Colours = Red | Green | Blue,
    Homogeneity = 0x800,
    Convexity = 0x1000,
    Nuclei = 0x2000,
    NC = 0x4000,
    Curvature = 0x10000,
    Holes = 0x20000,
    Tail = 0x40000,
    Border = 0x80000,
    Rect = 0x100000,
    Tips = 0x200000,
    Nodes = 0x400000,
    Extra0 = 0x1000000,
    Class = 0x80000000,
};
}

namespace ObjectFeatureId {
enum : DWORD {
    Area = 1,
    Form = 2,
    Length = 4,
    Width = 8,
    Roundness = 16,
    ColorRed = 32,
    ColorGreen = 64,
    ColorBlue = 128,
    Colours = 0xE0,
    Homogeneity = 256,
    Convexity = 512,
    TailLength = 1024,
    Movement = 2048,
    Extra0 = 4096, // the six extra features are 4096 << 0 .. 5
};
}

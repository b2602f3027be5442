#pragma once
// What the search for the nearest colour class asks of the class prototypes.
// Object analysis keeps the prototypes (CClasses with CVectorNormal); the
// region statistics of this library only need to walk them, so they see them
// through these two interfaces and the search is written once, here.

#include "platform/types/WinTypes.h"

// Feature types the colour search asks for.
enum : int {
    FEATURE_RED = 32,
    FEATURE_GREEN = 64,
    FEATURE_BLUE = 128,
    // The value is a 0x00BBGGRR colour held as a double; its channels are
    // measured against the prototype's red, green and blue features.
    FEATURE_COLOR = 224,
};

class IClassPrototype {
public:
    virtual ~IClassPrototype() = default;
    // The class number the search returns for this prototype.
    virtual int GetClassNumber() const = 0;
    // Index of the prototype's feature of that type, or -1.
    virtual int FindFeature(int type) const = 0;
    // |value - mean| / (3 sigma) of feature index; the implementer decides
    // what a sigma of 0 gives. -1.0 means "not comparable" and is skipped.
    virtual double GetNormDistance(double value, int index) const = 0;
};

class IClassPrototypes {
public:
    virtual ~IClassPrototypes() = default;
    virtual int GetPrototypeCount() const = 0;
    virtual const IClassPrototype* GetPrototype(int i) const = 0;
    // The class whose prototype lies nearest to value (see below).
    int FindNearestClass(const double* value, int featureType) const;
};

// The nearest prototype's class number when it lies within three standard
// deviations (distance below 1.0), else 0. A later prototype wins a tie.
// Colour (type 224): the mean distance of the red, green and blue bytes over
// the prototype's colour features; prototypes with none of them are skipped.
// Any other type: the distance of *value to the prototype's feature of that
// type; prototypes without it are skipped.
int FindNearestClass(const IClassPrototypes& classes, const double* value, int featureType);

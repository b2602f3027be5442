#pragma once
// Lookups in the table of feature names the learning dialog offers
// (kFeatureNames).

#include <QString>

// The feature id of a name of the table, -1 when it is not there.
int FindFeatureId(const QString& name);

/*
 * Supplies the run-time class information by which CData objects are recognised.
 */
#include "data/Data.h"

IMPLEMENT_DYNAMIC(CData, CBaseObj)

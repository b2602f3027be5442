/*
 * Defines the run-time class information for the abstract series interface.
 */
#include "data/engine/Data.h"

IMPLEMENT_DYNAMIC(CData, CBaseObj)

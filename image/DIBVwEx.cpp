/*
 * Registers the view class by name for creation at run time.
 */
#include "image/DIBVwEx.h"

IMPLEMENT_DYNCREATE(CDIBVwEx, CDIBView)

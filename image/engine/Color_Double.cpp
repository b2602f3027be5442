/*
 * Stores and loads the channels in the same order, which both branches must keep.
 */
#include "image/engine/Color_Double.h"

#include "platform/archive/Archive.h"

void Color_Double::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << red << green << blue;
    else
        ar >> red >> green >> blue;
}

/*
 * Looks up the image document and view classes by name and reports whether each name yields the
 * expected runtime class.
 */
#include "image/ImageWindows.h"

#include "image/DIBDocEx.h"
#include "image/DIBVwEx.h"

bool RegisterImageWindows()
{
    return CRuntimeClass::FromName(QStringLiteral("CDIBDocEx")) == RUNTIME_CLASS(CDIBDocEx) &&
           CRuntimeClass::FromName(QStringLiteral("CDIBView")) == RUNTIME_CLASS(CDIBView) &&
           CRuntimeClass::FromName(QStringLiteral("CDIBVwEx")) == RUNTIME_CLASS(CDIBVwEx);
}

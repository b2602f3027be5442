/*
 * Looks up the three classes by name and compares each result with its RUNTIME_CLASS; one that
 * differs gives false.
 */
#include "image/windows/ImageWindows.h"

#include "image/windows/DIBDocEx.h"
#include "image/windows/DIBVwEx.h"

bool RegisterImageWindows()
{
    return CRuntimeClass::FromName(QStringLiteral("CDIBDocEx")) == RUNTIME_CLASS(CDIBDocEx) &&
           CRuntimeClass::FromName(QStringLiteral("CDIBView")) == RUNTIME_CLASS(CDIBView) &&
           CRuntimeClass::FromName(QStringLiteral("CDIBVwEx")) == RUNTIME_CLASS(CDIBVwEx);
}

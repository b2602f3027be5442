/*
 * Gives all callers a reference to the same settings record.
 */
#include "image/engine/ImageFilterSettings.h"

sImageFilterSettings& ImageFilterSettings()
{
    static sImageFilterSettings settings;
    return settings;
}

/*
 * Holds one settings object, built on first use and shared by reference.
 */
#include "image/ImageFilterSettings.h"

sImageFilterSettings& ImageFilterSettings()
{
    static sImageFilterSettings settings;
    return settings;
}

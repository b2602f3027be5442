/*
 * Splits text with Qt: "a,,b" at ',' gives two parts.
 */
#include "platform/util/StringUtils.h"

int SplitString(const QString& text, QChar separator, QStringList& parts)
{
    parts = text.split(separator, Qt::SkipEmptyParts);
    return static_cast<int>(parts.size());
}

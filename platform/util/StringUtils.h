#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Splits text at every separator, skipping empty parts; parts receives
// exactly the parts (its earlier content is replaced). Returns their number.
int SplitString(const QString& text, QChar separator, QStringList& parts);

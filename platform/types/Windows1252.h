#pragma once
// Old stored files hold their texts as Windows-1252 bytes; inside the program
// every text is a QString. These convert both ways without depending on the
// codecs the Qt build happens to carry.

#include <QByteArray>
#include <QString>

QString DecodeWindows1252(const QByteArray& bytes);
// Characters outside Windows-1252 become '?'.
QByteArray EncodeWindows1252(const QString& text);

// Text files of either age: valid UTF-8 (with or without byte-order mark) is
// read as UTF-8, anything else as Windows-1252.
QString DecodeTextFile(const QByteArray& bytes);

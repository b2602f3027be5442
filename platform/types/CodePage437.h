#pragma once
// Files of DOS-age practice programs hold their texts in the OEM code page
// 437 (its German letters sit at the same bytes as in 850). Bytes below 0x80
// are ASCII; the 128 upper bytes map through a fixed table, so the decoding
// does not depend on the codecs the Qt build carries.

#include <QByteArray>
#include <QString>

QString DecodeCodePage437(const QByteArray& bytes);

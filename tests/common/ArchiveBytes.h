#pragma once
// Bytes of binary-archive fixtures: written out as hex text, and whatever a
// function stores into a fresh archive.

#include "platform/archive/Archive.h"

#include <QByteArray>

#include <functional>

// "FF 00 0a" -> the three bytes.
inline QByteArray Hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

inline QByteArray Store(const std::function<void(CArchive&)>& write)
{
    QByteArray bytes;
    CArchive ar(&bytes, CArchive::store);
    write(ar);
    ar.Close();
    return bytes;
}

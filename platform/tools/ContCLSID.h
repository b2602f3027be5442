#pragma once
// A class id as callers pass it around: made from its text in braces
// ("{EF1669C4-A585-4FB4-887A-CAEFB51594CA}") or copied from another,
// compared, and written back as upper-case text in braces. An id made from
// text that is no class id is the null id.

#include <QString>
#include <QUuid>

class CContCLSID {
public:
    CContCLSID() = default;
    CContCLSID(const char* text) : CContCLSID(QString::fromLatin1(text)) {}
    CContCLSID(const QString& text) : m_id(QUuid::fromString(text)) {}

    CContCLSID& operator=(const char* text) { return *this = CContCLSID(text); }

    bool IsNull() const { return m_id.isNull(); }
    // "{EF1669C4-A585-4FB4-887A-CAEFB51594CA}".
    QString ToString() const { return m_id.toString(QUuid::WithBraces).toUpper(); }
    const QUuid& GetUuid() const { return m_id; }

    friend bool operator==(const CContCLSID& a, const CContCLSID& b) { return a.m_id == b.m_id; }

private:
    QUuid m_id;
};

inline size_t qHash(const CContCLSID& id, size_t seed = 0)
{
    return qHash(id.GetUuid(), seed);
}

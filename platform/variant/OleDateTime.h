#pragma once
// A point in time as automation and the old chart files keep it: a DATE
// (days since 30 December 1899, local time) with a status.

#include "platform/types/WinTypes.h"
#include "platform/variant/Variant.h"

#include <cstdint>

class QDateTime;

class COleDateTime {
public:
    enum DateTimeStatus : LONG { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default; // DATE 0, valid
    COleDateTime(DATE date, DateTimeStatus status = valid) : m_dt(date), m_status(status) {}
    // Seconds since 1970 (UTC), taken as the local time of that instant.
    explicit COleDateTime(std::int64_t secondsSince1970);

    static COleDateTime GetCurrentTime();
    DateTimeStatus GetStatus() const { return m_status; }
    // The local date and time; invalid for a status other than valid.
    QDateTime ToDateTime() const;

    bool operator==(const COleDateTime& other) const = default;

    DATE m_dt = 0.0;
    DateTimeStatus m_status = valid;
};

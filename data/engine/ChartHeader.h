#pragma once
// The record that dates a chart file.

#include "platform/object/Object.h"
#include "platform/variant/OleDateTime.h"

class CChartHeader : public CObject {
    DECLARE_SERIAL(CChartHeader)
public:
    // Version 0, time stamp now.
    CChartHeader();
    // Class record, status and time stamp. Loading keeps the stored schema
    // in m_nVersion; a record of another schema than 1 has no time stamp.
    void Serialize(CArchive& ar) override;

    int m_nVersion = 0;
    COleDateTime m_Time;
};

/*
 * Turns result codes into text for the user and into exceptions for the caller. The message box
 * and the exception text share one hex form of the code, while the meaning in words appears in the
 * box only. Reporting does not throw and throwing does not report, so a caller that wants both
 * makes both calls.
 */
#include "platform/tools/OleError.h"

#include "platform/msgbox/MessageBox.h"

namespace {
QString HexCode(HRESULT hr)
{
    // Eight digits padded with zeros: 1 gives "00000001" and E_FAIL gives "80004005". The callers
    // add the "0x", which therefore stays in lower case.
    return QStringLiteral("%1").arg(static_cast<std::uint32_t>(hr), 8, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString DescribeResult(HRESULT hr)
{
    switch (static_cast<std::uint32_t>(hr)) {
    case 0x00000000u: return QStringLiteral("The operation completed successfully");
    case 0x8000FFFFu: return QStringLiteral("Catastrophic failure");
    case 0x80004001u: return QStringLiteral("Not implemented");
    case 0x80004002u: return QStringLiteral("No such interface supported");
    case 0x80004003u: return QStringLiteral("Invalid pointer");
    case 0x80004005u: return QStringLiteral("Unspecified error");
    case 0x80070057u: return QStringLiteral("The parameter is incorrect");
    case 0x80040154u: return QStringLiteral("Class not registered");
    case 0x8002802Bu: return QStringLiteral("Element not found");
    case 0x80020003u: return QStringLiteral("Member not found");
    case 0x80020101u: return QStringLiteral("The script error has been reported");
    default: return QStringLiteral("Unknown error");
    }
}

void ReportOleError(HRESULT hr)
{
    AfxMessageBox(QStringLiteral("OLE error 0x%1: %2").arg(HexCode(hr), DescribeResult(hr)), MB_OK | MB_ICONSTOP);
}

COleException::COleException(HRESULT sc) : m_sc(sc)
{
    // Built here so that what() can return a pointer into the member without allocating.
    m_what = QStringLiteral("OLE exception 0x%1").arg(HexCode(sc)).toStdString();
}

void AfxThrowOleException(HRESULT sc)
{
    throw COleException(sc);
}

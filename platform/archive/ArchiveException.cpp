/*
 * Builds the one-line text of an archive error from its cause, file name and detail. The
 * constructor stores these and keeps the finished text for what(), while GetErrorMessage()
 * composes it anew from the fields on each call.
 */
#include "platform/archive/ArchiveException.h"

namespace {

QString CauseText(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::none:
        return QStringLiteral("No archive error");
    case CArchiveException::genericException:
        return QStringLiteral("Archive error");
    case CArchiveException::readOnly:
        return QStringLiteral("Tried to write into an archive opened for loading");
    case CArchiveException::endOfFile:
        return QStringLiteral("Unexpected end of file");
    case CArchiveException::writeOnly:
        return QStringLiteral("Tried to read from an archive opened for storing");
    case CArchiveException::badIndex:
        return QStringLiteral("Invalid class or object reference in file");
    case CArchiveException::badClass:
        return QStringLiteral("Unexpected class in file");
    case CArchiveException::badSchema:
        return QStringLiteral("Unsupported schema in file");
    }
    // The switch has no default, so a compiler can warn when a new cause lacks a text; a value
    // matching no case ends here.
    return QStringLiteral("Archive error");
}

} // namespace

// m_what is declared last in the class, so the fields GetErrorMessage() reads are already set.
CArchiveException::CArchiveException(Cause cause, const QString& fileName, const QString& detail)
    : m_cause(cause), m_strFileName(fileName), m_strDetail(detail), m_what(GetErrorMessage().toStdString())
{
}

QString CArchiveException::GetErrorMessage() const
{
    QString text = CauseText(m_cause);
    if (!m_strFileName.isEmpty())
        text += QStringLiteral(": ") + m_strFileName;
    if (!m_strDetail.isEmpty())
        text += QStringLiteral(" (") + m_strDetail + QLatin1Char(')');
    return text;
}

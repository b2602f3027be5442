/*
 * Keeps the description twice: as what() text and as a QString.
 */
#include "controls/framework/DispatchException.h"

CDispatchException::CDispatchException(HRESULT code, const QString& description)
    : std::runtime_error(description.toStdString()), m_scError(code), m_strDescription(description)
{
}

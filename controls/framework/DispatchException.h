#pragma once
// The one error an automation call of a control raises: an error code (the
// automation HRESULT values callers know) and a description. Invoke turns
// the framework's invalid-argument failure and archive errors into it.

#include "platform/tools/OleError.h"
#include "platform/types/WinTypes.h"

#include <QString>

#include <stdexcept>

constexpr HRESULT DISP_E_TYPEMISMATCH = HRESULT(0x80020005u);
constexpr HRESULT DISP_E_BADPARAMCOUNT = HRESULT(0x8002000Eu);
// Reading a property that can only be set.
constexpr HRESULT CTL_E_GETNOTSUPPORTED = HRESULT(0x800A018Au);

class CDispatchException : public std::runtime_error {
public:
    CDispatchException(HRESULT code, const QString& description);

    HRESULT m_scError;
    QString m_strDescription;
};

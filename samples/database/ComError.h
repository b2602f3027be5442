#pragma once
// A failed database call, as the sample database's callers catch it: a status
// code (negative on failure), a plain sentence for what the code means, the
// source and the description of the failure, and the provider's own error
// records (SQLSTATE, native code, message), first to last.
//
// Status codes: 0x80004005 unspecified (also every failure without a status
// of its own), 0x80004003 a null connection or recordset, 0x80040E21 a
// row or column the call cannot address, 0x80040E38 another workstation
// changed the record, 0x80040E23 another workstation deleted it. The meaning
// is a plain sentence for the cases a user can act on: locked, disk full,
// connection lost, server not answering, edit conflict, record deleted.

#include "platform/types/WinTypes.h"

#include <QString>

#include <exception>
#include <vector>

using HRESULT = std::int32_t;

constexpr HRESULT E_FAIL_STATUS = HRESULT(0x80004005u);
constexpr HRESULT E_POINTER_STATUS = HRESULT(0x80004003u);
constexpr HRESULT E_ADDRESS_STATUS = HRESULT(0x80040E21u);
constexpr HRESULT E_CONFLICT_STATUS = HRESULT(0x80040E38u);
constexpr HRESULT E_DELETED_STATUS = HRESULT(0x80040E23u);

// One diagnostic record of the ODBC driver.
struct ProviderError {
    QString state;    // SQLSTATE, five characters
    LONG native = 0;  // the driver's or database's own code
    QString message;
};

class CComError : public std::exception {
public:
    // What a failure is about, as far as the user can act on it.
    enum class Kind { Other, Locked, DiskFull, ConnectionLost, NotAnswering, Conflict, Deleted };

    CComError(HRESULT status, const QString& description, const QString& source = QStringLiteral("Sample database"),
              std::vector<ProviderError> providerErrors = {}, Kind kind = Kind::Other);

    // A failure of the driver: the kind is told from the records.
    static CComError FromProvider(const QString& description, std::vector<ProviderError> providerErrors);

    HRESULT Error() const { return m_status; }
    Kind GetKind() const { return m_kind; }
    // The plain sentence for the status and kind.
    QString ErrorMessage() const;
    const QString& Source() const { return m_source; }
    const QString& Description() const { return m_description; }
    const std::vector<ProviderError>& ProviderErrors() const { return m_providerErrors; }
    const char* what() const noexcept override { return m_what.constData(); }

    // The kind a set of driver records stands for.
    static Kind KindOf(const std::vector<ProviderError>& errors);

private:
    HRESULT m_status;
    QString m_description;
    QString m_source;
    std::vector<ProviderError> m_providerErrors;
    Kind m_kind;
    QByteArray m_what;
};

// Texts of drivers may quote a connection string; what could be a password
// is blanked out before a text is shown or logged.
QString RedactSecrets(QString text);

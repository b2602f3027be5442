/*
 * Classifies failed database calls and words them for the user. The constructor blanks out
 * passwords, then settles the kind from the driver records or the status; ErrorMessage later turns
 * that kind or, when it is Other, the status into a sentence. FromProvider builds the error for a
 * driver failure and finds a description when the caller gives none. RedactSecrets runs before the
 * texts are used further, so Description, what and the provider messages carry the blanked text.
 */
#include "samples/database/ComError.h"

#include <QRegularExpression>

CComError::CComError(HRESULT status, const QString& description, const QString& source,
                     std::vector<ProviderError> providerErrors, Kind kind)
    : m_status(status), m_description(RedactSecrets(description)), m_source(source),
      m_providerErrors(std::move(providerErrors)), m_kind(kind)
{
    for (ProviderError& e : m_providerErrors)
        e.message = RedactSecrets(e.message);
    // A kind given by the caller stands; the records are consulted just for Other. The two status
    // codes below are tested last and override both, so E_CONFLICT_STATUS gives Conflict even when
    // a record says locked.
    if (m_kind == Kind::Other)
        m_kind = KindOf(m_providerErrors);
    if (m_status == E_CONFLICT_STATUS)
        m_kind = Kind::Conflict;
    if (m_status == E_DELETED_STATUS)
        m_kind = Kind::Deleted;
    // what() hands out a pointer into this array, so the bytes must live as long as the exception.
    m_what = m_description.toUtf8();
}

CComError CComError::FromProvider(const QString& description, std::vector<ProviderError> providerErrors)
{
    // The fallback is the message of the last record, copied out here before the records are moved
    // into the new error.
    QString text = description;
    if (text.trimmed().isEmpty() && !providerErrors.empty())
        text = providerErrors.back().message;
    return CComError(E_FAIL_STATUS, text, QStringLiteral("ODBC driver"), std::move(providerErrors));
}

CComError::Kind CComError::KindOf(const std::vector<ProviderError>& errors)
{
    // The first record that matches decides: 55P03 followed by 08006 gives Locked. Messages are
    // lowered because the phrases searched for are in lower case, while the SQLSTATE is compared
    // as it comes.
    for (const ProviderError& e : errors) {
        const QString m = e.message.toLower();
        // SQLite: busy (5) and locked (6); PostgreSQL: lock not available,
        // lock time-out, deadlock, serialisation failure.
        if (m.contains(QLatin1String("database is locked")) || m.contains(QLatin1String("database table is locked"))
            || e.state == QLatin1String("55P03") || e.state == QLatin1String("40P01")
            || e.state == QLatin1String("40001") || m.contains(QLatin1String("lock timeout")))
            return Kind::Locked;
        // SQLite: full (13), and the disk I/O error (10) of a write the file
        // system refuses (a file-size limit, a quota); PostgreSQL: disk
        // full, insufficient resources.
        if (m.contains(QLatin1String("disk is full")) || e.state == QLatin1String("53100")
            || m.contains(QLatin1String("no space left")) || m.contains(QLatin1String("disk i/o error")))
            return Kind::DiskFull;
        // A statement the server ended after its statement_timeout.
        if (e.state == QLatin1String("57014"))
            return Kind::NotAnswering;
        // Connection exceptions (class 08) and a server shutting down.
        if (e.state.startsWith(QLatin1String("08")) || e.state == QLatin1String("57P01")
            || e.state == QLatin1String("57P02") || e.state == QLatin1String("57P03")
            || m.contains(QLatin1String("server closed the connection"))
            || m.contains(QLatin1String("could not send data")) || m.contains(QLatin1String("no connection")))
            return Kind::ConnectionLost;
    }
    return Kind::Other;
}

QString CComError::ErrorMessage() const
{
    switch (m_kind) {
    case Kind::Locked:
        return QStringLiteral("The database is locked by another workstation or program. Nothing was changed; "
                              "try again in a moment.");
    case Kind::DiskFull:
        return QStringLiteral("The disk that holds the database is full. Nothing was changed; make room and "
                              "try again.");
    case Kind::ConnectionLost:
        return QStringLiteral("The connection to the database was lost. Nothing was changed; check the network "
                              "or the database server and open the database again.");
    case Kind::NotAnswering:
        return QStringLiteral("The database server does not answer. What was not saved before is not saved; "
                              "check the database server, then try again or open the database again.");
    case Kind::Conflict:
        return QStringLiteral("Another workstation changed this record. Your changes were not saved; "
                              "save again to overwrite the other workstation's changes.");
    case Kind::Deleted:
        return QStringLiteral("Another workstation deleted this record. Your changes were not saved, and "
                              "cannot be: the record is no longer in the database.");
    case Kind::Other: break;
    }
    // The status is negative as a signed number (0x80004003 is -2147467261), so it is cast to
    // match the unsigned case labels.
    switch (quint32(m_status)) {
    case 0x80004003u: return QStringLiteral("Invalid pointer");
    case 0x80040E21u: return QStringLiteral("The row or column cannot be addressed");
    default: return QStringLiteral("Unspecified error");
    }
}

QString RedactSecrets(QString text)
{
    // A value ends at a semicolon or white space, and the key is kept as written:
    // "Uid=a;Pwd=x1;Port=5" becomes "Uid=a;Pwd=***;Port=5".
    static const QRegularExpression secret(QStringLiteral("\\b(PWD|Password)\\s*=\\s*[^;\\s]*"),
                                           QRegularExpression::CaseInsensitiveOption);
    return text.replace(secret, QStringLiteral("\\1=***"));
}

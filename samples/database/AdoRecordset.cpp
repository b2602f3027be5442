/*
 * Holds the whole result of one SELECT in memory and writes edits back one row at a time. PutValue
 * gathers changes in m_pending, and Update, which the moves, Find and AddNew also call, turns them
 * into an INSERT or an UPDATE. The UPDATE checks the key and the old values of the changed fields,
 * so a row altered elsewhere matches nothing and is reported. m_nCurrent counts from 0, with -1
 * before the first row and the row count after the last; m_bAdding and m_bDeleted mark the states
 * in which it does not name the current row.
 */
#include "samples/database/AdoRecordset.h"

#include "platform/variant/OleDateTime.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include <sql.h>
#include <sqlext.h>

#include <cmath>

namespace {

// The tables the program writes, with their keys.
struct TableKey {
    const char* table;
    const char* key;
};
// Only these tables can be written: Open looks the SELECT's table up in this list, and one that is
// missing here opens for reading alone.
constexpr TableKey kTableKeys[] = {
    {"PATIENTEN", "PatientenID"}, {"RESULTS", "ResultID"}, {"MORPHOLOGY", "MorphologyID"}, {"ReportTexte", "ID"}};

// Day 0 of an OLE date; 1900-01-01 is therefore 2.0.
const QDate kOleEpoch(1899, 12, 30);

// The kind of a column from its declared SQL type (the metatype when the
// driver gives none).
VARTYPE KindOf(const QSqlField& field)
{
    switch (field.typeID()) {
    case SQL_SMALLINT: return VT_I2;
    case SQL_TINYINT: return VT_UI1;
    case SQL_BIT: return VT_I2;
    case SQL_INTEGER:
    case SQL_BIGINT: return VT_I4;
    case SQL_REAL: return VT_R4;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: return VT_R8;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP: return VT_DATE;
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR: return VT_BSTR;
    default: break;
    }
    switch (field.metaType().id()) {
    case QMetaType::Short: return VT_I2;
    case QMetaType::UChar: return VT_UI1;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return VT_I4;
    case QMetaType::Float: return VT_R4;
    case QMetaType::Double: return VT_R8;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime: return VT_DATE;
    default: return VT_BSTR;
    }
}

DATE OleDateOf(const QVariant& value)
{
    QDate date;
    QTime time(0, 0);
    switch (value.typeId()) {
    case QMetaType::QDate: date = value.toDate(); break;
    case QMetaType::QTime:
        date = kOleEpoch;
        time = value.toTime();
        break;
    case QMetaType::QDateTime:
        date = value.toDateTime().date();
        time = value.toDateTime().time();
        break;
    default: {
        // Text is tried as date and time, then as a date, then as a time on day 0: "12:00:00"
        // gives 0.5.
        const QString text = value.toString().trimmed();
        QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (!dt.isValid())
            dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (dt.isValid()) {
            date = dt.date();
            time = dt.time();
        } else if (QDate d = QDate::fromString(text, Qt::ISODate); d.isValid()) {
            date = d;
        } else if (QTime t = QTime::fromString(text, Qt::ISODateWithMs); t.isValid()) {
            date = kOleEpoch;
            time = t;
        }
    }
    }
    if (!date.isValid())
        return 0.0;
    const double days = double(kOleEpoch.daysTo(date));
    const double fraction = time.isValid() ? time.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    // Before the epoch the day count is negative, but the time of day still counts away from zero:
    // 1899-12-29 06:00 is day -1 with fraction 0.25, so -1.25.
    return days >= 0.0 ? days + fraction : days - fraction;
}

QString NoCurrentRecordText()
{
    return QStringLiteral("There is no current record: the recordset is before its first or after its last row, "
                          "or the current row was deleted.");
}

} // namespace

CAdoRecordset::CAdoRecordset(std::shared_ptr<CAdoConnection> connection) : m_pConnection(std::move(connection))
{
}

void CAdoRecordset::Open(const QString& sql, const QVariantList& params)
{
    if (!m_pConnection)
        throw CComError(E_POINTER_STATUS, QStringLiteral("The recordset has no connection."));
    // Closed before the query runs, so a statement that fails leaves a closed recordset and not
    // the old rows.
    Close();
    m_strTable.clear();
    m_strKey.clear();
    QString statement = sql;

    // The one table of the SELECT and its key; a SELECT without an order is
    // ordered by the key, so positions mean the same on every database.
    static const QRegularExpression single(
        QStringLiteral("^\\s*SELECT\\s+.+?\\s+FROM\\s+(\\w+)\\s*(?:$|WHERE\\b.*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // The table name must be followed by the end or a WHERE; with a comma or an alias after it the
    // SELECT runs as given and cannot be written. "SELECT * FROM results" becomes "SELECT * FROM
    // results ORDER BY ResultID".
    if (const QRegularExpressionMatch m = single.match(sql); m.hasMatch()) {
        for (const TableKey& t : kTableKeys) {
            if (m.captured(1).compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0) {
                m_strTable = QLatin1String(t.table);
                m_strKey = QLatin1String(t.key);
                statement = sql.trimmed() + QStringLiteral(" ORDER BY ") + m_strKey;
            }
        }
    }

    QSqlQuery query = m_pConnection->Query(statement, params);
    // The statement is kept without the added order, as Requery passes it to Open, which adds the
    // order again.
    m_strSql = sql;
    m_params = params;
    const QSqlRecord record = query.record();
    m_names.clear();
    m_kinds.clear();
    m_metaTypes.clear();
    m_index.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        m_names.push_back(field.name());
        m_kinds.push_back(KindOf(field));
        m_metaTypes.push_back(field.metaType());
        m_index.insert(field.name().toLower(), i);
    }
    // Without the key among the selected columns a row could not be found again for writing, so
    // the table name is dropped and RequireWritable refuses.
    m_nKeyIndex = m_strKey.isEmpty() ? -1 : int(m_index.value(m_strKey.toLower(), -1));
    if (m_nKeyIndex < 0)
        m_strTable.clear();
    Load(query);
    m_bOpen = true;
    SetCurrent(m_rows.empty() ? -1 : 0);
}

// Copies all rows into memory; this is what allows moving back and counting, as the query itself
// runs forward only.
void CAdoRecordset::Load(QSqlQuery& query)
{
    m_rows.clear();
    const int columns = int(m_names.size());
    while (query.next()) {
        Row row(columns);
        for (int i = 0; i < columns; ++i)
            row[i] = query.value(i);
        m_rows.push_back(std::move(row));
    }
}

void CAdoRecordset::Close()
{
    m_bOpen = false;
    m_rows.clear();
    m_pending.clear();
    m_bAdding = false;
    m_bDeleted = false;
    m_nCurrent = -1;
}

void CAdoRecordset::RequireOpen() const
{
    if (!m_bOpen)
        throw CComError(E_FAIL_STATUS, QStringLiteral("The operation is not allowed while the recordset is closed."));
}

void CAdoRecordset::RequireCurrent() const
{
    RequireOpen();
    // A row being added counts as current although it is not in m_rows yet; CurrentRow then hands
    // out m_newRow.
    if (m_bAdding)
        return;
    if (m_bDeleted || m_nCurrent < 0 || m_nCurrent >= long(m_rows.size()))
        throw CComError(E_ADDRESS_STATUS, NoCurrentRecordText());
}

void CAdoRecordset::RequireWritable() const
{
    if (m_strTable.isEmpty())
        throw CComError(E_FAIL_STATUS, QStringLiteral("This recordset cannot be written: it does not select one "
                                                      "table of the sample database with its key."));
}

const CAdoRecordset::Row& CAdoRecordset::CurrentRow() const
{
    RequireCurrent();
    return m_bAdding ? m_newRow : m_rows[std::size_t(m_nCurrent)];
}

long CAdoRecordset::GetRecordCount() const
{
    RequireOpen();
    return long(m_rows.size());
}

bool CAdoRecordset::IsBOF() const
{
    RequireOpen();
    return !m_bAdding && (m_rows.empty() || m_nCurrent < 0);
}

bool CAdoRecordset::IsEOF() const
{
    RequireOpen();
    return !m_bAdding && (m_rows.empty() || m_nCurrent >= long(m_rows.size()));
}

long CAdoRecordset::GetAbsolutePosition() const
{
    RequireOpen();
    if (m_rows.empty() || m_bDeleted || m_bAdding)
        return kPosUnknown;
    if (m_nCurrent < 0)
        return kPosBOF;
    if (m_nCurrent >= long(m_rows.size()))
        return kPosEOF;
    return m_nCurrent + 1;
}

void CAdoRecordset::SetCurrent(long index)
{
    m_nCurrent = index;
    m_bDeleted = false;
}

// Pending changes are saved before the position moves, here and in MoveLast, Move and Find; when
// the save throws, the position stays.
void CAdoRecordset::MoveFirst()
{
    RequireOpen();
    Update();
    SetCurrent(m_rows.empty() ? -1 : 0);
}

void CAdoRecordset::MoveLast()
{
    RequireOpen();
    Update();
    SetCurrent(m_rows.empty() ? -1 : long(m_rows.size()) - 1);
}

void CAdoRecordset::MoveNext()
{
    Move(1);
}

void CAdoRecordset::MovePrevious()
{
    Move(-1);
}

void CAdoRecordset::Move(long rows)
{
    RequireOpen();
    Update();
    // Counted after Update, which may have appended a row: with 3 rows and one being added,
    // Move(-1) starts at index 3 of 4 rows and goes to 2.
    const long count = long(m_rows.size());
    // The row after a deleted one has taken its place.
    long from = m_nCurrent;
    // With index 1 of three rows deleted, the old third row now sits at 1: Move(1) goes from 0 to
    // 1 and Move(-1) from 1 to 0, so no row is skipped.
    if (m_bDeleted && rows > 0)
        from -= 1;
    // A move may step off the last row to the end position; only one that already starts there
    // throws. After a deletion the check is left out.
    if (!m_bDeleted && rows > 0 && (count == 0 || from >= count))
        throw CComError(E_ADDRESS_STATUS, QStringLiteral("Cannot move past the end of the recordset."));
    if (!m_bDeleted && rows < 0 && (count == 0 || from < 0))
        throw CComError(E_ADDRESS_STATUS, QStringLiteral("Cannot move before the start of the recordset."));
    long target = from + rows;
    if (target < 0)
        target = -1;
    else if (target >= count)
        target = count;
    SetCurrent(count == 0 ? -1 : target);
}

void CAdoRecordset::Find(const QString& column, double value)
{
    RequireOpen();
    Update();
    const int index = FieldIndex(column);
    // The search begins at the current row itself, not at the first; call MoveFirst before it to
    // search all rows.
    long start = m_nCurrent < 0 ? 0 : m_nCurrent;
    if (m_bDeleted)
        m_bDeleted = false;
    for (long i = start; i < long(m_rows.size()); ++i) {
        const QVariant& v = m_rows[std::size_t(i)][std::size_t(index)];
        bool ok = false;
        const double stored = v.toDouble(&ok);
        if (!v.isNull() && ok && stored == value) {
            SetCurrent(i);
            return;
        }
    }
    // No match leaves the recordset at its end, so callers can test IsEOF().
    SetCurrent(long(m_rows.size()));
}

QString CAdoRecordset::GetFieldName(int index) const
{
    if (index < 0 || index >= GetFieldCount())
        throw CComError(E_ADDRESS_STATUS, QStringLiteral("The recordset has no field %1.").arg(index));
    return m_names[std::size_t(index)];
}

int CAdoRecordset::FieldIndex(const QString& name) const
{
    const int index = m_index.value(name.toLower(), -1);
    if (index < 0)
        throw CComError(E_ADDRESS_STATUS, QStringLiteral("The recordset has no field \"%1\".").arg(name));
    return index;
}

VARTYPE CAdoRecordset::GetFieldType(int index) const
{
    GetFieldName(index);
    return m_kinds[std::size_t(index)];
}

bool CAdoRecordset::IsNull(int index) const
{
    GetFieldName(index);
    if (auto it = m_pending.find(index); it != m_pending.end())
        return it->second.isNull();
    return CurrentRow()[std::size_t(index)].isNull();
}

CVariant CAdoRecordset::GetValue(int index) const
{
    GetFieldName(index);
    // A change not yet saved is what the caller reads back, in a new row as in an existing one.
    const auto pending = m_pending.find(index);
    const QVariant& v = pending != m_pending.end() ? pending->second : CurrentRow()[std::size_t(index)];
    if (v.isNull())
        return CVariant();
    switch (m_kinds[std::size_t(index)]) {
    case VT_I2: return CVariant(short(v.toInt()));
    case VT_UI1: return CVariant(BYTE(v.toUInt()));
    case VT_I4: return CVariant(LONG(v.toLongLong()));
    case VT_R4: return CVariant(v.toFloat());
    case VT_R8: return CVariant(v.toDouble());
    case VT_DATE: return CVariant::FromDate(OleDateOf(v));
    default: return CVariant(v.toString());
    }
}

QVariant CAdoRecordset::Converted(int index, const CVariant& value) const
{
    const QMetaType type = m_metaTypes[std::size_t(index)];
    if (value.GetType() == VT_EMPTY || value.GetType() == VT_NULL)
        return QVariant(type);
    double number = 0.0;
    // A date is kept out of the numeric cases, so that its day number is not stored in a number or
    // text column.
    const bool numeric = value.ToDouble(number) && value.GetType() != VT_DATE;
    switch (m_kinds[std::size_t(index)]) {
    case VT_I2:
    case VT_UI1:
    case VT_I4:
        // Halves round away from zero: 2.5 is stored as 3 and -2.5 as -3.
        if (numeric)
            return QVariant(qlonglong(std::llround(number)));
        return QVariant(value.GetString().trimmed().toLongLong());
    case VT_R4:
    case VT_R8:
        if (numeric)
            return QVariant(number);
        return QVariant(value.GetString().trimmed().toDouble());
    case VT_DATE: {
        if (value.GetType() == VT_DATE) {
            const QDateTime dt = COleDateTime(value.GetDate()).ToDateTime();
            if (type.id() == QMetaType::QDate)
                return QVariant(dt.date());
            if (type.id() == QMetaType::QTime)
                return QVariant(dt.time());
            return QVariant(dt);
        }
        return QVariant(value.GetString());
    }
    default:
        if (value.GetType() == VT_BSTR)
            return QVariant(value.GetString());
        // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 is written as
        // 0.3.
        if (numeric)
            return QVariant(QString::number(number, 'g', 15));
        return QVariant(value.GetString());
    }
}

void CAdoRecordset::PutValue(int index, const CVariant& value)
{
    GetFieldName(index);
    RequireCurrent();
    RequireWritable();
    m_pending[index] = Converted(index, value);
}

void CAdoRecordset::PutNull(int index)
{
    PutValue(index, CVariant());
}

void CAdoRecordset::AddNew()
{
    RequireOpen();
    RequireWritable();
    // An earlier edit or new row is saved first; if that throws, no further row is begun.
    Update();
    m_bAdding = true;
    m_newRow.assign(m_names.size(), QVariant());
    for (std::size_t i = 0; i < m_names.size(); ++i)
        m_newRow[i] = QVariant(m_metaTypes[i]);
}

// AddNew leaves m_nCurrent alone, so after a cancelled addition the row it points at is current
// again.
void CAdoRecordset::CancelUpdate()
{
    m_pending.clear();
    m_bAdding = false;
}

void CAdoRecordset::Update()
{
    RequireOpen();
    if (m_bAdding) {
        Insert();
        return;
    }
    if (m_pending.empty())
        return;
    UpdateExisting();
}

// Both operators find null equal to null. With a plain = the check of a field read as null would
// never hold, and each such save would look like a conflict.
QString CAdoRecordset::NullSafeEquals() const
{
    return m_pConnection->Dialect() == SqlDialect::PostgreSQL ? QStringLiteral(" IS NOT DISTINCT FROM ")
                                                              : QStringLiteral(" IS ");
}

// Gives the old value the column's number type for the comparison. PostgreSQL's REAL is a single,
// so doubles need DOUBLE PRECISION there, while SQLite's REAL is a double.
QString CAdoRecordset::Cast(int index) const
{
    const bool pg = m_pConnection->Dialect() == SqlDialect::PostgreSQL;
    switch (m_kinds[std::size_t(index)]) {
    case VT_I2: return QStringLiteral("CAST(? AS SMALLINT)");
    case VT_UI1:
    case VT_I4: return QStringLiteral("CAST(? AS INTEGER)");
    case VT_R4: return QStringLiteral("CAST(? AS REAL)");
    case VT_R8: return pg ? QStringLiteral("CAST(? AS DOUBLE PRECISION)") : QStringLiteral("CAST(? AS REAL)");
    default: return QStringLiteral("?");
    }
}

// Selects the columns in the order of m_names, so that the new row lines up with m_kinds and
// m_metaTypes; false means no row has the key.
bool CAdoRecordset::ReadRow(const QVariant& key, Row& row)
{
    QStringList columns;
    for (const QString& name : m_names)
        columns << name;
    QSqlQuery query = m_pConnection->Query(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns.join(QLatin1String(", ")), m_strTable, m_strKey),
        {key});
    if (!query.next())
        return false;
    row.assign(m_names.size(), QVariant());
    for (std::size_t i = 0; i < m_names.size(); ++i)
        row[i] = query.value(int(i));
    return true;
}

void CAdoRecordset::Insert()
{
    RequireWritable();
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto& [index, value] : m_pending) {
        // The database assigns the key; a value put into that column is left out.
        if (index == m_nKeyIndex)
            continue;
        columns << m_names[std::size_t(index)];
        marks << QStringLiteral("?");
        values << value;
    }
    QString sql = columns.isEmpty()
                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_strTable)
                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_strTable, columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
    QVariant key;
    if (m_pConnection->Dialect() == SqlDialect::PostgreSQL) {
        QSqlQuery query = m_pConnection->Query(sql + QStringLiteral(" RETURNING ") + m_strKey, values);
        if (query.next())
            key = query.value(0);
    } else {
        m_pConnection->Execute(sql, values);
        // This is the last rowid made on this connection, so it must follow the INSERT directly;
        // ReadRow relies on the key column being that rowid.
        QSqlQuery query = m_pConnection->Query(QStringLiteral("SELECT last_insert_rowid()"));
        if (query.next())
            key = query.value(0);
    }
    Row row;
    if (!key.isValid() || !ReadRow(key, row))
        throw CComError(E_FAIL_STATUS, QStringLiteral("The new row of %1 could not be read back.").arg(m_strTable));
    // Reached only when everything worked: an INSERT that throws leaves the new row and its values
    // pending for another Update or for CancelUpdate.
    m_pending.clear();
    m_bAdding = false;
    m_rows.push_back(std::move(row));
    SetCurrent(long(m_rows.size()) - 1);
}

bool CAdoRecordset::SameValue(int index, const QVariant& a, const QVariant& b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Compared as the column's kind, since a pending value may have another Qt type than the one
    // read: a qlonglong 7 equals an int 7.
    switch (m_kinds[std::size_t(index)]) {
    case VT_I2:
    case VT_UI1:
    case VT_I4: return a.toLongLong() == b.toLongLong();
    // A single is compared as the single the column stores.
    case VT_R4: return a.toFloat() == b.toFloat();
    case VT_R8: return a.toDouble() == b.toDouble();
    // Dates to the millisecond, whatever form the driver gave them in.
    case VT_DATE: return std::llround(OleDateOf(a) * 86400000.0) == std::llround(OleDateOf(b) * 86400000.0);
    default: return a.toString() == b.toString();
    }
}

void CAdoRecordset::UpdateExisting()
{
    RequireWritable();
    Row& row = m_rows[std::size_t(m_nCurrent)];
    const QVariant key = row[std::size_t(m_nKeyIndex)];
    // A value equal to what was read is no change: it is neither written
    // nor compared, so another workstation's change of that field stands.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (SameValue(it->first, it->second, row[std::size_t(it->first)]))
            it = m_pending.erase(it);
        else
            ++it;
    }
    if (m_pending.empty())
        return;
    // With A changed from 1 to 2 and B from null to 5, SET names A and B and WHERE names the key,
    // A and B; the values bound are 2, 5, the key, 1 and null, in the order of the question marks.
    QStringList sets;
    QStringList checks;
    QVariantList values;
    QVariantList checkValues;
    for (const auto& [index, value] : m_pending) {
        const QString& name = m_names[std::size_t(index)];
        sets << name + QStringLiteral(" = ?");
        values << value;
        checks << name + NullSafeEquals() + Cast(index);
        const QVariant& read = row[std::size_t(index)];
        checkValues << (read.isNull() ? QVariant(m_metaTypes[std::size_t(index)]) : read);
    }
    values << key;
    values << checkValues;
    m_pConnection->Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                               .arg(m_strTable, sets.join(QLatin1String(", ")), m_strKey,
                                    checks.join(QLatin1String(" AND "))),
                           values);
    if (m_pConnection->RowsAffected() == 0) {
        // Another workstation was first: show what is stored now and keep the
        // changes pending, so that saving again is a deliberate overwrite.
        // A deleted record leaves nothing to overwrite.
        Row stored;
        if (!ReadRow(key, stored)) {
            m_pending.clear();
            throw CComError(E_DELETED_STATUS,
                            QStringLiteral("The record was deleted by another workstation since it was read."));
        }
        // When 1 was read, 5 is pending and another workstation saved 3, the row now holds 3, so
        // the next Update checks for 3 and writes 5.
        row = std::move(stored);
        throw CComError(E_CONFLICT_STATUS,
                        QStringLiteral("The record was changed by another workstation since it was read."));
    }
    for (const auto& [index, value] : m_pending)
        row[std::size_t(index)] = value;
    m_pending.clear();
}

void CAdoRecordset::Delete()
{
    RequireOpen();
    if (m_bAdding) {
        CancelUpdate();
        return;
    }
    RequireCurrent();
    RequireWritable();
    m_pending.clear();
    const QVariant key = m_rows[std::size_t(m_nCurrent)][std::size_t(m_nKeyIndex)];
    // Deletes by key without comparing old values. It runs before the memory copy is touched, so a
    // statement that throws leaves the row in place.
    m_pConnection->Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_strTable, m_strKey), {key});
    m_rows.erase(m_rows.begin() + m_nCurrent);
    // m_nCurrent stays and now points at the following row; the flag bars reading it until a move
    // or Find sets the position anew.
    m_bDeleted = true;
}

// Runs the same SELECT again; unsaved changes are lost and the first row becomes current.
void CAdoRecordset::Requery()
{
    RequireOpen();
    const QString sql = m_strSql;
    const QVariantList params = m_params;
    Open(sql, params);
}

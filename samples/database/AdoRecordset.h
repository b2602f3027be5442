#pragma once
// A static, client-side cursor over one SELECT with bound parameters: all
// rows are read at Open and the recordset moves over its own copy. Fields
// are found by name (blind to case) or by position; their kind (a CVariant
// type code) follows the declared column type, never the stored value, and
// a null reads as an empty variant.
//
// Positions follow the rules the forms lean on: AbsolutePosition is 1-based,
// kPosUnknown for an empty recordset or a deleted current row, kPosBOF
// before the first and kPosEOF after the last row; moving past BOF or EOF
// throws. A deleted row stays current until the next move (its fields cannot
// be read) while the count drops at once; after AddNew and Update the new
// row is the last and current one, with its key; Requery stands on the first
// row. A move first writes pending changes, as Update does.
//
// Writes go to the one table of the SELECT (PATIENTEN, RESULTS, MORPHOLOGY or
// ReportTexte) by its key, as parameterised statements. An update writes only
// the changed columns (a value equal to the one read is no change, so it is
// neither written nor compared), and only where each still holds the value read
// (compared in the column's type, null-safe); when another workstation changed
// the record nothing is written, the row is read again, the changes stay
// pending and the conflict is thrown, so saving again overwrites
// deliberately; when it deleted the record the changes are dropped and the
// deletion is thrown (E_DELETED_STATUS).

#include "platform/variant/Variant.h"
#include "samples/database/AdoConnection.h"

#include <QHash>
#include <QVariant>

#include <map>
#include <memory>
#include <vector>

class CAdoRecordset {
public:
    enum : long { kPosUnknown = -1, kPosBOF = -2, kPosEOF = -3 };

    explicit CAdoRecordset(std::shared_ptr<CAdoConnection> connection);

    // Runs the SELECT and reads all its rows; stands on the first row.
    void Open(const QString& sql, const QVariantList& params = {});
    // Discards pending changes.
    void Close();
    bool IsOpen() const { return m_bOpen; }

    long GetRecordCount() const;
    bool IsBOF() const;
    bool IsEOF() const;
    long GetAbsolutePosition() const;

    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    // Moves by rows from the current one; landing before the first row gives
    // BOF, after the last EOF.
    void Move(long rows);
    // Searches from the current row forward for the first row whose column
    // equals the number; EOF when there is none.
    void Find(const QString& column, double value);

    int GetFieldCount() const { return int(m_names.size()); }
    QString GetFieldName(int index) const;
    // The position of a column; throws when the recordset has none so named.
    int FieldIndex(const QString& name) const;
    VARTYPE GetFieldType(int index) const;
    CVariant GetValue(int index) const;
    CVariant GetValue(const QString& name) const { return GetValue(FieldIndex(name)); }
    bool IsNull(int index) const;
    // Sets a field of the current row (or of the row being added); the value
    // is converted to the column's type. Nothing is written before Update.
    void PutValue(int index, const CVariant& value);
    void PutValue(const QString& name, const CVariant& value) { PutValue(FieldIndex(name), value); }
    // Sets a field to null.
    void PutNull(int index);

    void AddNew();
    void Update();
    void UpdateBatch() { Update(); }
    void CancelUpdate();
    void Delete();
    void Requery();

    // The table written to; empty when the SELECT cannot be written.
    const QString& GetTable() const { return m_strTable; }
    // The key column of that table.
    const QString& GetKeyColumn() const { return m_strKey; }
    std::shared_ptr<CAdoConnection> GetConnection() const { return m_pConnection; }

private:
    using Row = std::vector<QVariant>;

    void RequireOpen() const;
    void RequireCurrent() const;
    void RequireWritable() const;
    const Row& CurrentRow() const;
    void Load(QSqlQuery& query);
    QVariant Converted(int index, const CVariant& value) const;
    QString Cast(int index) const;
    QString NullSafeEquals() const;
    bool ReadRow(const QVariant& key, Row& row);
    // Whether two values of a column are the same in the column's type.
    bool SameValue(int index, const QVariant& a, const QVariant& b) const;
    void Insert();
    void UpdateExisting();
    void SetCurrent(long index);

    std::shared_ptr<CAdoConnection> m_pConnection;
    QString m_strSql;
    QVariantList m_params;
    QString m_strTable;
    QString m_strKey;
    int m_nKeyIndex = -1;
    bool m_bOpen = false;

    std::vector<QString> m_names;
    std::vector<VARTYPE> m_kinds;
    std::vector<QMetaType> m_metaTypes;
    QHash<QString, int> m_index; // lower-case name -> position
    std::vector<Row> m_rows;
    long m_nCurrent = -1; // -1 BOF, size() EOF
    bool m_bDeleted = false;
    bool m_bAdding = false;
    Row m_newRow;
    std::map<int, QVariant> m_pending;
};

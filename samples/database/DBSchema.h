#pragma once
// The tables of the sample database and the upgrade that brings an older
// database to the current layout at every opening.
//
// The statements are written once in the database's own type words
// (AUTOINCREMENT(1,1), long, short, single, double, text(n)) and mapped to
// the dialect with names and column order kept: a counter becomes an
// autoincrement key (SQLite) or an identity column (PostgreSQL). SQLite
// cannot add or drop a table constraint, so there MORPHOLOGY is made without
// its relationship and the guarded drop fails as for a missing constraint.

#include "samples/database/DBFields.h"

#include <functional>

// The dialect's form of a statement written in the database's type words.
QString DialectStatement(const QString& statement, SqlDialect dialect);

// The statement that opens the patient recordset.
extern const QString kPatientSelect;

// A new database (no PATIENTEN table): PATIENTEN with its 16 columns and
// RESULTS in the current 23-column layout, Datum and Zeit defaulting to the
// local date and time, the numeric results to 0. An existing table is left
// alone.
void CreateBaseTables(CAdoConnection& connection);

// Makes and upgrades the schema of a database just opened: the base tables,
// the patient recordset opened on kPatientSelect (unless it is open), then
// the upgrade. Another workstation opening the same database at the same
// moment takes the same steps: a table is made only if it does not exist,
// and a step that fails because the other one was first (a table, column or
// relationship that now exists) begins the work again from what is stored
// now, which then finds that step done. A lock, a full disk or a lost
// connection is thrown at once, any other failure when it stays.
void MakeSchema(CAdoConnection& connection, CAdoRecordset& patients, int relation1,
                const std::function<void(int)>& writeRelation1);

// The upgrade, step by step, each step in a transaction of its own. patients
// is the open patient recordset; it is closed before a column is added and
// opened again afterwards. relation1 is "DataBase"/"Relation1";
// writeRelation1 is called with 1 when the guarded drop of the relationship
// fails. The first failing step throws CComError; what earlier steps did
// stays.
void UpgradeSchema(CAdoConnection& connection, CAdoRecordset& patients, int relation1,
                   const std::function<void(int)>& writeRelation1);

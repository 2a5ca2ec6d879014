#pragma once
// Creating the shop database: the tables of db/*.sql and the seed rows.
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The schema statements in the dialect of the engine.
QStringList schemaStatements(bool postgres);

// Creates what is missing; existing tables and rows are left alone. A
// unique index that rows already in the table break is left out, with a
// warning naming the table, the key columns, some of the repeated keys and
// how many rows repeat them (the index comes with the next run once they
// are made unique); the rest goes on. The document numbers already stored
// are taken in the number table; two documents found sharing one are named
// in a warning as well.
bool createSchema(QSqlDatabase db, bool postgres, QString* error, QStringList* warnings = nullptr);

// Inserts the company row when there is none and the super administrator
// when no employee holds that role. The password is hashed before storing.
// PostgreSQL, as the role that owns the tables: the shop's tables of the
// connection's schema that another role owns, with that role.
QMap<QString, QString> shopTablesOwnedByOthers(QSqlDatabase db);

// PostgreSQL, as the role that owns the tables: the workstations' login
// gets CONNECT on the database, USAGE on the schema, SELECT, INSERT, UPDATE
// and DELETE on the shop's tables and USAGE, SELECT on their sequences, in
// place of whatever it had on them; PUBLIC loses CREATE on the schema and
// TEMPORARY on the database. All in one transaction. Refuses the
// connection's own role.
bool grantShopLogin(QSqlDatabase db, const QString& login, QString* error);

bool seedRows(QSqlDatabase db, const QString& adminName, const QString& adminPassword, QString* error);
bool hasSuperAdmin(QSqlDatabase db);

// Gives install.ini the keys it lacks, telling which on standard error.
// False (with the reason printed) when the file cannot be written.
bool createInstallKeys();

// The super administrator's account name unless the shop chooses another:
// the role's name, which the login box is preset to.
QString defaultAdminName();

// `qvhost --init-db [--admin-name NAME]` in the folder of IP.ini: the
// missing keys of install.ini, then the schema and the seed rows. On
// PostgreSQL that is done as the role that owns the tables (its name from
// QV_DB_OWNER, its password from QV_DB_OWNER_PASSWORD, each asked for when
// not set; neither is kept), which then gives IP.ini's login its rights.
// Returns the exit code.
int runInitDb(const QString& dir, const QString& adminName = defaultAdminName());

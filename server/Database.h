#pragma once
// Reaching the shop database from the settings in IP.ini (section DataIP).
#include <QSqlDatabase>
#include <QString>

struct DbSettings {
    QString driver;    // "SQLite" (default) or "PostgreSQL"
    QString data;      // PostgreSQL host[:port]
    QString catalog;   // database name; for SQLite the file, relative to the settings folder
    QString login;
    QString password;
    bool fileFound = false;
};

// Reads DataIP from <dir>/IP.ini; login and password are unscrambled with the
// server key and trimmed. A missing file gives empty values. Throws AppError
// when a scrambled value is not hex text.
DbSettings readDbSettings(const QString& dir);

bool isPostgres(const DbSettings& s);

// Opens a connection named connName. Each value goes through its own setter;
// nothing is spliced into a connection string. On failure returns false with
// the database's text in *error (the connection is removed again).
bool openDatabase(const DbSettings& s, const QString& dir, const QString& connName, QString* error);

QString sqlErrorText(const class QSqlError& e);

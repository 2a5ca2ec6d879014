#pragma once
// Setting the database login of IP.ini from the command line, for a shop
// that sets up PostgreSQL without the manager window.
#include <QString>

// Writes ID and Password of section DataIP in <dir>/IP.ini, scrambled with
// the server key; the file must exist and stays owner-only. Refuses an empty
// login, and texts the scramble or the later trimming would not give back
// (characters above U+00FF, outer blanks). False with *error on failure.
bool writeDbLogin(const QString& dir, const QString& login, const QString& password, QString* error);

// `qvhost --set-db-login NAME` in the folder of IP.ini: the missing keys of
// install.ini, then the login; the password comes from QV_DB_PASSWORD or is
// asked for on the terminal, never from the command line. Returns the exit
// code.
int runSetDbLogin(const QString& dir, const QString& login);

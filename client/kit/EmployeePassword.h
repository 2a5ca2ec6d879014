#pragma once
// An employee's password as the login checks it, for every window that asks
// an employee to type it again (the login, a payer confirming a fund
// allocation). C_MiMa holds a salted hash; a value scrambled with the
// employee key from before the hashes is accepted once and then replaced by
// a hash.
#include <QString>
#include <QVariant>

// Whether typed is the password stored (C_MiMa as read; a NULL reads as no
// password at all, which nothing matches). *legacy: the stored value was an
// old scrambled one, to be replaced through replaceLegacyPassword().
bool employeePasswordMatches(const QString& typed, const QString& stored, bool storedIsNull, bool* legacy = nullptr);

// Stores the hash of typed as the password of the employee row id (through GOSQL).
void replaceLegacyPassword(const QVariant& id, const QString& typed);

// Reads the employee row id (through GOSQL), checks typed against its
// password and replaces an old scrambled value that matched. False for a
// missing row.
bool checkEmployeePassword(const QVariant& id, const QString& typed);

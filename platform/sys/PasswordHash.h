#pragma once

#include <QString>

// Salted PBKDF2-SHA256 for secrets that are only ever compared (employee and
// manager passwords). Stored form:
//   pbkdf2-sha256$<iterations>$<salt hex>$<hash hex>
// with a 16-byte random salt, a 32-byte hash and the password as UTF-8.
QString hashPassword(const QString& plain);

// True when the text has the stored form above (so it is not an older
// scrambled value still waiting to be replaced).
bool isPasswordHash(const QString& stored);

// Derives again with the stored salt and iteration count and compares in
// constant time. False for anything that is not a well-formed stored hash.
bool verifyPassword(const QString& plain, const QString& stored);

// Iterations used by hashPassword (default 120000; tests lower it). Values
// below 1 are taken as 1. Stored hashes carry their own count.
void setPasswordHashIterations(int iterations);
int passwordHashIterations();

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The installation settings file install.ini (scramble keys, preset
// passwords, server address and port, the maker's links), written by the
// set-up script beside each program. Looked up, first hit wins:
//   $QV_INSTALL_INI, <application folder>/install.ini, ./install.ini
// Read once on first use; reload() reads it again. Safe from any thread.
class InstallSettings
{
public:
    static QString value(const QString& section, const QString& key,
                         const QString& def = QString());

    // Overrides win over the file and survive reload(); for tests.
    static void setOverride(const QString& section, const QString& key, const QString& value);
    static void clearOverrides();

    static void reload();

    // Path of the file in use (may not exist).
    static QString filePath();

    // The three 8-byte scramble keys, section Keys. A missing or malformed
    // key throws AppError naming the file and the key (never the value):
    // data scrambled with a made-up key could never be read back.
    static QByteArray serverKey();   // PeiZhiMiYao
    static QByteArray employeeKey(); // YuanGongMiMaMiYao
    static QByteArray smsKey();      // DuanXinMiMaMiYao

    // The connection key (Keys/LianJieMiYao, 32 hex digits = 16 bytes) that
    // the client and the monitor send when they open a session and the server
    // checks. Empty when missing or malformed.
    static QByteArray connectionKey();

    // Gives every key of section Keys that is missing or malformed a fresh
    // random value and writes it to the file in use; valid keys stay as they
    // are. With no file anywhere, one is made from the shipped defaults beside
    // the program (owner-only). Returns false with *error on a write failure;
    // *written gets the names of the keys written.
    static bool createMissingKeys(QString* error, QStringList* written = nullptr);

private:
    static QByteArray key(const QString& name);
};

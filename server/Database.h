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
    bool operator==(const DbSettings& o) const {
        return driver == o.driver && data == o.data && catalog == o.catalog && login == o.login &&
               password == o.password && fileFound == o.fileFound;
    }
    bool operator!=(const DbSettings& o) const { return !(*this == o); }
};

class IniFile;

// Reads DataIP from <dir>/IP.ini; login and password are unscrambled with the
// server key and trimmed. A missing file gives empty values. Throws AppError
// when a scrambled value is not hex text.
DbSettings readDbSettings(const QString& dir);
DbSettings readDbSettings(const IniFile& ipIni);

bool isPostgres(const DbSettings& s);

// PostgreSQL's "host[:port]" of DataIP; *port 0 when none is given.
void splitHostPort(const QString& data, QString* host, int* port);

// Opens a connection named connName. Each value goes through its own setter;
// nothing is spliced into a connection string. SQLite gets WAL mode,
// synchronous=FULL and a busy timeout, each checked. On failure returns false
// with the database's text in *error (the connection is removed again).
bool openDatabase(const DbSettings& s, const QString& dir, const QString& connName, QString* error);

QString sqlErrorText(const class QSqlError& e);

// TCP keep-alives on every connection of the server to PostgreSQL: a
// database, or the network to it, that went away is noticed within some
// 25 s of silence (10 s, then 3 probes 5 s apart), and data it does not
// take within 30 s ends the connection.
struct PgKeepAlive {
    const char* key;
    const char* value;
};
constexpr PgKeepAlive kPgKeepAlives[] = {{"keepalives", "1"},
                                         {"keepalives_idle", "10"},
                                         {"keepalives_interval", "5"},
                                         {"keepalives_count", "3"},
                                         {"tcp_user_timeout", "30000"}};

// SQLite's heap ran out while a connection was set up (another workstation's
// statement may fill it): its words, known by SQLite's code, as for the other
// refusals of the heap; empty for any other code.
QString sqliteHeapRefusal(int code);

// Why PostgreSQL refuses a connection with these settings, asked on a
// connection of its own (its refusal's text is in the database's language,
// and neither Qt's driver nor libpq's default wording gives its SQLSTATE).
// Asked only after a refusal that came within this: a refusal comes at
// once, a host that does not answer takes the whole connect_timeout.
// Wanting slots (SQLSTATE 53300) is told apart by the limit that ran out:
// the server's max_connections (less the slots it reserves), the login's
// or the database's CONNECTION LIMIT.
enum class PgRefusal { Other, SlotsFull, LoginLimit, DatabaseLimit, None };
constexpr int kPgAskWhyWithinMs = 3000;
// What a workstation is told for a refusal for want of slots: which limit
// ran out and whom to ask; empty for another refusal.
QString pgRefusalText(PgRefusal why);
bool isPgRefusalText(const QString& text);
PgRefusal pgRefusalOf(const DbSettings& s, int timeoutMs);

/*
 * Keeps two named SQLite connections that are opened on first use and builds missing database
 * files from table scripts held in the program's resources. Access runs from the connection name
 * to a path below the current folder, then through one routine that opens the file and test-reads
 * it; a failure comes back as text or is thrown as LocalDbError. The folder override is shared
 * state, so changing it closes both connections first. Creating files uses separate, short-lived
 * connections and never touches the two named ones.
 */
#include "client/kit/LocalDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>
#include <QWidget>

// Outside any namespace, as the resource initialiser requires.
static void initLocalDbResource() { Q_INIT_RESOURCE(localdb); }

namespace localdb {

namespace {

const QString kAdata = QStringLiteral("Adata");
const QString kBdata = QStringLiteral("Bdata");

// Empty means that no override is set, and folder() then falls back to the default.
QString& folderOverride() {
    static QString path;
    return path;
}

QString pathOf(const QString& name) { return QDir(folder()).filePath(name + QStringLiteral(".db")); }

// Never returns an empty text; createFiles relies on this to tell a failed script from a failed
// rename.
QString errorText(const QSqlError& e) {
    const QString t = e.text().trimmed();
    return t.isEmpty() ? QStringLiteral("unknown database error") : t;
}

// Opens db on file. The URI with mode=rw keeps SQLite from making a new
// empty file when the real one is missing.
bool openFile(QSqlDatabase& db, const QString& file, QString* error) {
    const QString shown = QDir::toNativeSeparators(file);
    if (!QFileInfo(file).isFile()) {
        if (error) *error = QStringLiteral("本地数据库文件不存在：") + shown;
        return false;
    }
    db.close();
    // Full encoding keeps characters of the path from being read as URI syntax: a folder "a#b"
    // becomes "a%23b", so "?mode=rw" stays the only query part.
    db.setDatabaseName(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()).toString(QUrl::FullyEncoded)
                       + QStringLiteral("?mode=rw"));
    // Without QSQLITE_OPEN_URI the name would be taken as a plain file name. The timeout makes a
    // locked file wait up to 5000 ms before failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        if (error) *error = QStringLiteral("本地数据库文件无法打开：") + shown + QStringLiteral("（") + errorText(db.lastError()) + QStringLiteral("）");
        return false;
    }
    // A file that is no SQLite database opens fine and fails at the first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"))) {
        if (error) *error = QStringLiteral("本地数据库文件无法打开：") + shown + QStringLiteral("（") + errorText(probe.lastError()) + QStringLiteral("）");
        probe.finish();
        db.close();
        return false;
    }
    return true;
}

// The false argument stops Qt from opening the connection itself, which would bypass the checks in
// openFile.
QSqlDatabase connection(const QString& name) {
    return QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
}

bool ensureOpen(const QString& name, QString* error) {
    QSqlDatabase db = connection(name);
    if (db.isOpen()) return true;
    return openFile(db, pathOf(name), error);
}

QSqlDatabase openedOrThrow(const QString& name) {
    QString error;
    if (!ensureOpen(name, &error)) throw LocalDbError(error);
    return QSqlDatabase::database(name, false);
}

// Statements of a script: "--" comments dropped, split at ';' outside quotes.
QStringList statements(const QString& script) {
    // For "INSERT INTO t VALUES('a;b'); -- x; y" the result is one statement: the first ';' is
    // inside quotes, the last inside a comment. A doubled quote as in 'it''s' closes and reopens
    // at once, so it needs no case of its own.
    QStringList out;
    QString cur;
    QChar quote;
    for (int i = 0; i < script.size(); ++i) {
        const QChar c = script.at(i);
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u'-' && i + 1 < script.size() && script.at(i + 1) == u'-') {
            while (i < script.size() && script.at(i) != u'\n') ++i;
            // The loop's ++i steps over the line end, so it is put back here to keep the words on
            // both sides apart.
            cur += u'\n';
        } else if (c == u';') {
            if (!cur.trimmed().isEmpty()) out << cur.trimmed();
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last statement may lack its ';'.
    if (!cur.trimmed().isEmpty()) out << cur.trimmed();
    return out;
}

bool runScript(const QString& file, const QString& script, QString* error) {
    static int serial = 0;
    // A fresh name for each run, since adding a connection under a name in use would replace that
    // one.
    const QString name = QStringLiteral("localdb_create_%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open()) {
            if (error) *error = errorText(db.lastError());
        } else {
            ok = db.transaction();
            QSqlQuery q(db);
            for (const QString& s : statements(script)) {
                if (!ok) break;
                if (!q.exec(s)) {
                    if (error) *error = errorText(q.lastError());
                    ok = false;
                }
            }
            q.finish();
            if (ok) ok = db.commit();
            if (!ok) {
                // Keeps the message of a failed statement; only a failed begin or commit still
                // needs one here.
                if (error && error->isEmpty()) *error = errorText(db.lastError());
                db.rollback();
            }
            db.close();
        }
    }
    // Must come after the inner block, where db and q are destroyed: Qt expects no handle or query
    // to be in use when a connection is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

}  // namespace

QString folder() {
    if (!folderOverride().isEmpty()) return folderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data"));
}

void setFolder(const QString& path) {
    // Needed because ensureOpen returns early for an open connection and would go on using the old
    // folder's file.
    close();
    folderOverride() = path;
}

QString adataPath() { return pathOf(kAdata); }
QString bdataPath() { return pathOf(kBdata); }

bool open(QString* error) {
    return ensureOpen(kAdata, error) && ensureOpen(kBdata, error);
}

QSqlDatabase adata() { return openedOrThrow(kAdata); }
QSqlDatabase bdata() { return openedOrThrow(kBdata); }

void close() {
    for (const QString& name : {kAdata, kBdata}) {
        // Closes but does not unregister, so connection() finds the same entry again and openFile
        // gives it the current path.
        if (QSqlDatabase::contains(name)) QSqlDatabase::database(name, false).close();
    }
}

bool createFiles(const QString& target, QString* error) {
    initLocalDbResource();
    if (!QDir().mkpath(target)) {
        if (error) *error = QStringLiteral("cannot create folder ") + QDir::toNativeSeparators(target);
        return false;
    }
    for (const QString& name : {kAdata, kBdata}) {
        const QString file = QDir(target).filePath(name + QStringLiteral(".db"));
        if (QFileInfo::exists(file)) continue;
        QFile script(QStringLiteral(":/localdb/") + name + QStringLiteral(".sql"));
        if (!script.open(QIODevice::ReadOnly)) {
            if (error) *error = QStringLiteral("missing table script for ") + name;
            return false;
        }
        // Built aside and renamed, so a failure never leaves a half-made file
        // where the client would take it for the real one.
        const QString part = file + QStringLiteral(".part");
        // A leftover from an interrupted run would already hold tables and could make the script
        // fail.
        QFile::remove(part);
        QString why;
        // The rename runs only after the script succeeded and its connection was closed. If it
        // fails, why is still empty and "cannot write" is reported.
        if (!runScript(part, QString::fromUtf8(script.readAll()), &why) || !QFile::rename(part, file)) {
            QFile::remove(part);
            if (error) *error = QDir::toNativeSeparators(file) + QStringLiteral(": ") + (why.isEmpty() ? QStringLiteral("cannot write") : why);
            return false;
        }
    }
    return true;
}

}  // namespace localdb

void CL_QiDong(QWidget* mainWindow) {
    QSqlQuery Adata_a(localdb::adata());
    if (!Adata_a.exec(QStringLiteral("select * from 系统配置数据表 ")))
        throw LocalDbError(Adata_a.lastError().text());
    // Only the first row counts; without a row the title stays as it is.
    if (Adata_a.next() && Adata_a.value(QStringLiteral("True1")).toBool())
        mainWindow->setWindowTitle(Adata_a.value(QStringLiteral("文本1")).toString());
}

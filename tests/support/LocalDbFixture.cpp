/*
 * Gives each fixture its own Data folder inside a temporary directory and points the client's
 * local connections at it. The constructor builds the files through reset, which can be called
 * again for a fresh start.
 */
#include "support/LocalDbFixture.h"

#include "client/kit/LocalDb.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

LocalDbFixture::LocalDbFixture() { reset(); }

// Runs before m_dir removes the directory, so the client no longer points at it by then.
LocalDbFixture::~LocalDbFixture() { localdb::setFolder(QString()); }

QString LocalDbFixture::folder() const { return QDir(m_dir.path()).filePath(QStringLiteral("Data")); }

void LocalDbFixture::reset() {
    // The folder comes first because the two paths below are asked for without naming one.
    localdb::setFolder(folder());
    QFile::remove(localdb::adataPath());
    QFile::remove(localdb::bdataPath());
    QString error;
    if (!localdb::createFiles(folder(), &error)) qFatal("local files: %s", qPrintable(error));
}

void LocalDbFixture::execAdata(const QString& sql, const QVariantList& params) {
    QSqlQuery q(localdb::adata());
    q.prepare(sql);
    for (const QVariant& p : params) q.addBindValue(p);
    if (!q.exec())
        QTest::qFail(qPrintable(QStringLiteral("SQL failed: %1: %2").arg(sql, q.lastError().text())), __FILE__, __LINE__);
}

QString LocalDbFixture::settingsRow() {
    QSqlQuery q(localdb::adata());
    q.exec(QStringLiteral("SELECT 文本1, True1, True2, True3, True4 FROM 系统配置数据表 ORDER BY ID"));
    // Only the row with the lowest ID is read. A NULL column becomes an empty piece, so a row
    // always gives four bars.
    if (!q.next()) return QString();
    QStringList parts;
    for (int i = 0; i < 5; ++i) parts << q.value(i).toString();
    return parts.join(QLatin1Char('|'));
}

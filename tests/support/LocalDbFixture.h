#pragma once
// The workstation's local files Adata.db and Bdata.db made fresh in a
// temporary folder from the shipped table scripts, with the client's local
// connections pointed there.
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

class LocalDbFixture {
public:
    LocalDbFixture();
    ~LocalDbFixture();
    LocalDbFixture(const LocalDbFixture&) = delete;
    LocalDbFixture& operator=(const LocalDbFixture&) = delete;

    // Both files anew, as shipped.
    void reset();
    QString folder() const;

    // Runs a statement on Adata.db; fails the test on error.
    void execAdata(const QString& sql, const QVariantList& params = {});
    // The settings row as "文本1|True1|True2|True3|True4"; "" when there is none.
    QString settingsRow();

private:
    QTemporaryDir m_dir;
};

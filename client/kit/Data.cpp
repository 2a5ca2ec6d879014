#include "client/kit/Data.h"

#include <QDateTime>

TTdata* Tdata = nullptr;

TTdata::TTdata(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Tdata"));
    SQLConnection1 = new SqlConnection(this);
    DSProviderConnection1 = new ProviderConnection(SQLConnection1);
    DSProviderConnection1->setServerClassName(QStringLiteral("tServerMethods1"));
    SQLConnection1->setServerClass(DSProviderConnection1->serverClassName());
    GOSQL = new ClientDataSet(DSProviderConnection1, QStringLiteral("GOSQL"), this);
}

void CL_GengXin() {
    Tdata->SQLConnection1->setConnected(false);
    Tdata->SQLConnection1->setConnected(true);
}

ClientDataSet* newFormDataSet(QObject* owner, const QString& provider) {
    return new ClientDataSet(Tdata->DSProviderConnection1, provider, owner);
}

QString fuzzyWhere(const QStringList& columns) {
    QStringList parts;
    for (const QString& c : columns) parts << QStringLiteral("COALESCE(%1,'')").arg(c);
    // Letters match in either case on every engine, as shop staff expect.
    return QStringLiteral("LOWER(") + parts.join(QStringLiteral(" || ")) + QStringLiteral(") LIKE LOWER(?)");
}

QString fuzzyPattern(const QString& text) { return QStringLiteral("%") + text + QStringLiteral("%"); }

bool deleteRowsChecked(const QString& table, const QString& where, const QVariantList& params) {
    ClientDataSet* q = Tdata->GOSQL;
    q->exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where, params);
    q->query(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + where, params);
    return q->recordCount() == 0;
}

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
QString todayText() { return dateText(QDate::currentDate()); }
QString nowText() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
QString XinBianHao(const QString& prefix) {
    return prefix + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

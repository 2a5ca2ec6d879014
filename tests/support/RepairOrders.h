#pragma once
// Repair orders written straight into the database for the tests of the
// windows that list and move them: the master row and its kind's detail row.
#include <QString>

class DbFixture;

struct OrderRow {
    QString number;             // I_YWBH
    QString kind;               // C_YWLB
    QString orderKind;          // C_GDLB
    QString state;              // C_CLQK
    int daysAgo = 0;            // D_CJRQ = today - daysAgo
    bool open = true;           // CTQX "1" or "0"
    QString customer = QStringLiteral("王五");
    QString phone = QStringLiteral("0571-88886666");
    QString mobile = QStringLiteral("13900000000");
    QString category = QStringLiteral("洗衣机");  // C_DQLB
    QString job = QStringLiteral("不通电");       // the detail row's job column
};

// Inserts the master row and the detail row; returns the master row's ID.
qint64 addOrder(DbFixture& fx, const OrderRow& o);

// The customer settlement view over one year of a busy shop, driven as a
// person would, offscreen with the scripted dialogs, through the real server
// core on loopback (SQLite, or PostgreSQL with QV_TEST_PG set).
//
// The shop: 10,000 customers, 1,000,000 cash settlement rows of the customers
// over the last 365 days (about 2,740 a day; one in a hundred belongs to the
// first customer, the one the view opens on, so its sums cover 10,000 rows),
// 50,000 loans and 20,000 ordered sales with two lines each.
//
//   open          a new view shown: the customers counted, page 1, the three
//                 tabs of the first customer for today with their sums, painted
//   row           a customer clicked in the grid: the three tabs again
//   cash 30 days  统计 of the cash tab over the last thirty days
//   cash search   查询 of the cash tab with a document number
//
// Every figure is the median of 5 runs, each ending with the events processed.
#include "Timing.h"
#include "client/finance/FCWGL_KHDZJS.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "server/Database.h"
#include "support/ClientFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr double kGoalMs = 1000.0;
constexpr int kRepeats = 5;
constexpr int kCustomers = 10000;
constexpr int kCashRows = 1000000;
constexpr int kLoans = 50000;
constexpr int kSales = 20000;


ClientFixture* g_fx = nullptr;

QSqlQuery prepared(const QString& sql) {
    QSqlQuery q(g_fx->db());
    if (!q.prepare(sql)) die(sql + QStringLiteral(": ") + sqlErrorText(q.lastError()));
    return q;
}
void run(QSqlQuery& q, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) die(sqlErrorText(q.lastError()));
}

QString cents(int i) { return QStringLiteral("%1.%2").arg(i % 997 + 1).arg(i % 100, 2, 10, QLatin1Char('0')); }

// Rows of `count` in batches, each batch one transaction.
void fill(int count, const std::function<void(int)>& row) {
    QSqlDatabase db = g_fx->db();
    constexpr int kBatch = 50000;
    for (int from = 0; from < count; from += kBatch) {
        if (!db.transaction()) die(sqlErrorText(db.lastError()));
        for (int i = from; i < std::min(count, from + kBatch); ++i) row(i);
        if (!db.commit()) die(sqlErrorText(db.lastError()));
    }
}

std::vector<QString> customerIds() {
    std::vector<QString> ids;
    QSqlQuery q(g_fx->db());
    if (!q.exec(QStringLiteral("SELECT ID FROM KHZL_KeHuZiLiaoXiangXi_SJB ORDER BY ID"))) die(sqlErrorText(q.lastError()));
    while (q.next()) ids.push_back(q.value(0).toString());
    return ids;
}

void fillShop() {
    const auto t0 = Clock::now();
    QSqlQuery customer = prepared(QStringLiteral(
        "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuLeiBie, C_KeHuMingCheng, C_ZhulianXiRen, I_DianHua, "
        "C_XiangXiDiZhi, D_ChuangJianRiQi, C_BeiZhu) VALUES (?, '流动客户', ?, ?, ?, '人民路1号', '2025-01-01', '')"));
    fill(kCustomers, [&](int i) {
        const QString no = QStringLiteral("KH%1").arg(i, 8, 10, QLatin1Char('0'));
        run(customer, {no, QStringLiteral("客户%1").arg(i), QStringLiteral("联系人%1").arg(i),
                       QStringLiteral("0571-%1").arg(10000000 + i)});
    });
    const std::vector<QString> ids = customerIds();
    const QDate today = QDate::currentDate();
    // The customer of row i: every hundredth row the first customer's.
    const auto owner = [&](int i) { return i % 100 == 0 ? ids[0] : ids[size_t((qint64(i) * 7919) % kCustomers)]; };
    QSqlQuery cash = prepared(QStringLiteral(
        "INSERT INTO CWGL_KeHuXianJinJieSuan_SJB (I_KeHuID, C_DH, I_CZY_ID, T_FSRQ, C_XMMC, M_SRJE, M_ZCJE, C_ZY, T_CZSJ, "
        "C_JSFS, C_JSR, C_BZ) VALUES (?, ?, '1', ?, '维修收入', ?, ?, '现金结算', ?, '客户结算', '张丽', '')"));
    fill(kCashRows, [&](int i) {
        const QDate day = today.addDays(-(i % 365));
        const bool in = i % 3 != 0;
        run(cash, {owner(i), QStringLiteral("ZJ%1%2").arg(day.toString(QStringLiteral("yyyyMMdd"))).arg(i, 7, 10, QLatin1Char('0')),
                   dateText(day), in ? cents(i) : QStringLiteral("0"), in ? QStringLiteral("0") : cents(i),
                   dateText(day) + QStringLiteral(" 10:00:00")});
    });
    QSqlQuery loan = prepared(QStringLiteral(
        "INSERT INTO CWGL_KeHuXianJinJieZhi_SJB (I_KeHuID, I_DH, C_JHFS, C_SY, M_JCJE, M_HRJE, T_FSSJ, C_CZYG, D_CJRQ) "
        "VALUES (?, ?, ?, '维修欠款', ?, ?, ?, '张丽', ?)"));
    fill(kLoans, [&](int i) {
        const QDate day = today.addDays(-(i % 365));
        const bool repaid = i % 2 == 1;
        run(loan, {owner(i), QStringLiteral("JZ%1").arg(i, 12, 10, QLatin1Char('0')),
                   repaid ? QStringLiteral("借支还款") : QStringLiteral("借支借款"), repaid ? QStringLiteral("0") : cents(i),
                   repaid ? cents(i) : QStringLiteral("0"), dateText(day) + QStringLiteral(" 10:00:00"), dateText(day)});
    });
    QSqlQuery sale = prepared(QStringLiteral(
        "INSERT INTO CWGL_KeHuDingGouXiaoShouChanPinDan_SJB (I_XSDH, I_KHID, C_KHMC, C_FHFS, M_HJJE, C_ZFFS, C_ZY, M_FSSJ, D_CJRQ) "
        "VALUES (?, ?, '客户', '送货上门', ?, '转账支付', '客户转账购买产品', ?, ?)"));
    QSqlQuery line = prepared(QStringLiteral(
        "INSERT INTO CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB (C_XSDH, I_CPBH, C_CPMC, M_XSDJ, I_XSSL, M_HJJE, C_FHCK) "
        "VALUES (?, ?, '配件', ?, '1', ?, '总仓')"));
    fill(kSales, [&](int i) {
        const QDate day = today.addDays(-(i % 365));
        const QString no = QStringLiteral("XS%1").arg(i, 12, 10, QLatin1Char('0'));
        run(sale, {no, owner(i), cents(i), dateText(day), dateText(day) + QStringLiteral(" 10:00:00")});
        for (int k = 0; k < 2; ++k) run(line, {no, QStringLiteral("CP%1").arg(k), cents(i), cents(i)});
    });
    std::fprintf(stderr, "  the shop filled in %.1f s\n", msSince(t0) / 1000.0);
}

struct Figure {
    QString what;
    double ms;
    int rows;
};

Figure measure(const QString& what, const std::function<int()>& step) {
    std::vector<double> ms;
    int rows = 0;
    for (int r = 0; r < kRepeats; ++r) {
        const auto t0 = Clock::now();
        rows = step();
        QCoreApplication::processEvents();
        ms.push_back(msSince(t0));
    }
    return {what, median(ms), rows};
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ClientFixture fx;
    g_fx = &fx;
    fx.loginAsSuperAdmin();
    fx.dialogs->onQuestion([](const QString&) { return false; });
    std::fprintf(stderr, "filling one year of a busy shop ...\n");
    fillShop();

    std::vector<Figure> figures;
    figures.push_back(measure(QStringLiteral("open"), [] {
        auto* w = new TCWGL_KHDZJS;
        w->resize(1400, 900);
        w->show();
        QCoreApplication::processEvents();
        const int rows = w->TabSheet2->rows->recordCount();
        delete w;
        return rows;
    }));
    auto* w = new TCWGL_KHDZJS;
    w->resize(1400, 900);
    w->show();
    QCoreApplication::processEvents();
    int row = 0;
    figures.push_back(measure(QStringLiteral("row"), [w, &row] {
        row = (row + 1) % 2;
        w->DBGrid1->selectRow(row);
        QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                          w->DBGrid1->visualRect(w->DBGrid1->model()->index(row, 0)).center());
        return w->TabSheet2->rows->recordCount();
    }));
    w->DBGrid1->selectRow(0);
    QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {},
                      w->DBGrid1->visualRect(w->DBGrid1->model()->index(0, 0)).center());
    figures.push_back(measure(QStringLiteral("cash 30 days"), [w] {
        w->TabSheet2->fromPicker->setDate(QDate::currentDate().addDays(-30));
        w->TabSheet2->toPicker->setDate(QDate::currentDate());
        w->TabSheet2->rangeButton->click();
        return w->TabSheet2->rows->recordCount();
    }));
    figures.push_back(measure(QStringLiteral("cash search"), [w] {
        w->TabSheet2->searchBox->setEditText(QStringLiteral("0000020"));
        w->TabSheet2->searchButton->click();
        return w->TabSheet2->rows->recordCount();
    }));
    delete w;

    std::printf("%-40s %10s %8s %8s\n", "step", "median ms", "rows", "goal");
    int over = 0;
    for (const Figure& f : figures) {
        const bool late = f.ms > kGoalMs;
        over += late;
        std::printf("%-40s %10.2f %8d %8.0f%s\n", qPrintable(f.what), f.ms, f.rows, kGoalMs, late ? "  OVER" : "");
    }
    std::printf("%s: %d step(s) over the goal\n", fx.postgres() ? "PostgreSQL" : "SQLite", over);
    return over == 0 ? 0 : 1;
}

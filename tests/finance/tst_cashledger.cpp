// 现金银行, driven as a person would: today's entries at start, a day, a
// date range, the fuzzy and exact searches over the entry texts (also the
// columns the grid does not show), the refusals of the search pane, and the
// reconnect each time the window becomes active again.
#include "client/finance/FCWGL_XJYX.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");

QStringList numbers(ClientDataSet* ds) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QStringLiteral("C_DB")).asString();
    return out;
}

}  // namespace

class TestCashLedger : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    void add(const QString& no, const QString& day, const QString& item, const QVariant& partyKey,
             const QString& partyName, const QString& handler) {
        fx->exec(QStringLiteral("INSERT INTO ") + kLedger +
                     QStringLiteral(" (C_DB, T_FaShengRiQi, C_XMMC, C_SZLB, C_ZY, C_JSFS, C_JSBH, C_JSMC, C_JSF, "
                                    "M_ShouRuJinE, M_ZhiChuJinE, C_SuoShuShouZhi) VALUES (?, ?, ?, '维修收入', '', "
                                    "'客户现金结算', ?, ?, ?, '10', '0', '1')"),
                 {no, day, item, partyKey, partyName, handler});
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() {
        fx->reset();
        const QString today = todayText();
        add(QStringLiteral("ZJ20260301090000"), QStringLiteral("2026-03-01"), QStringLiteral(" 空调维修"), 17,
            QStringLiteral("张三"), QStringLiteral("李四"));
        add(QStringLiteral("ZJ20260302090000"), QStringLiteral("2026-03-02"), QStringLiteral("冰箱维修"), QVariant(),
            QStringLiteral("王五"), QStringLiteral("赵六"));
        add(QStringLiteral("ZJ20260303090000"), QStringLiteral("2026-03-03"), QStringLiteral("配件"), 18,
            QStringLiteral("张三丰"), QStringLiteral("李四"));
        add(QStringLiteral("ZJ1"), today, QStringLiteral("今日"), 19, QStringLiteral("甲"), QStringLiteral("乙"));
    }

    void loads_data();
    void loads();
    void reconnectsWhenActivated();
};

void TestCashLedger::loads_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");  // "" : left as it was
    QTest::addColumn<QString>("message");
    const QStringList all3{"ZJ20260301090000", "ZJ20260302090000", "ZJ20260303090000"};
    // clang-format off
    QTest::newRow("day")             << "day"   << "2026-03-02" << QStringList{"ZJ20260302090000"}
                                     << "系统提示：2026-03-02日共登记 1 条收支记录" << "";
    QTest::newRow("day without rows") << "day"  << "2026-02-28" << QStringList{}
                                     << "系统提示：2026-02-28日共登记 0 条收支记录" << "";
    QTest::newRow("range inclusive") << "range" << "2026-03-01|2026-03-03" << all3
                                     << "系统提示：从2026-03-01到2026-03-03日共登记 3 条收支记录。" << "";
    QTest::newRow("range one day")   << "range" << "2026-03-03|2026-03-03" << QStringList{"ZJ20260303090000"}
                                     << "系统提示：从2026-03-03到2026-03-03日共登记 1 条收支记录。" << "";
    QTest::newRow("range reversed")  << "range" << "2026-03-03|2026-03-01" << QStringList{"ZJ1"}
                                     << "" << "您输入的开始日期大于结束日期";
    QTest::newRow("fuzzy over joined texts") << "fuzzy" << "张三" << QStringList{"ZJ20260301090000", "ZJ20260303090000"}
                                     << "系统提示：系统共查询到 2 条收记录。" << "";
    QTest::newRow("fuzzy ignores blanks around") << "fuzzy" << " 空调" << QStringList{"ZJ20260301090000"}
                                     << "系统提示：系统共查询到 1 条收记录。" << "";
    QTest::newRow("fuzzy with an empty party key") << "fuzzy" << "冰箱" << QStringList{"ZJ20260302090000"}
                                     << "系统提示：系统共查询到 1 条收记录。" << "";
    QTest::newRow("exact by number, trimmed") << "exact" << " ZJ20260302090000 " << QStringList{"ZJ20260302090000"}
                                     << "系统提示：系统共查询到 1 条收记录。" << "";
    QTest::newRow("exact by party key") << "exact" << "17" << QStringList{"ZJ20260301090000"}
                                     << "系统提示：系统共查询到 1 条收记录。" << "";
    QTest::newRow("exact by handler") << "exact" << "李四" << QStringList{"ZJ20260301090000", "ZJ20260303090000"}
                                     << "系统提示：系统共查询到 2 条收记录。" << "";
    QTest::newRow("exact is no part") << "exact" << "张" << QStringList{}
                                     << "系统提示：系统共查询到 0 条收记录。" << "";
    QTest::newRow("empty search")    << "fuzzy" << "" << QStringList{"ZJ1"} << "" << "请输入要查询的信息";
    // clang-format on
}

void TestCashLedger::loads() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);
    QFETCH(QString, message);

    TCWGL_XJYX w;
    w.show();
    const QString first = QStringLiteral("系统提示：") + todayText() + QStringLiteral("日共登记 1 条收支记录");
    QCOMPARE(numbers(w.SQL), QStringList{"ZJ1"});
    QCOMPARE(w.status(), first);

    ClientFixture::searchList(&w, kind, text);
    QCOMPARE(numbers(w.SQL), rows);
    QCOMPARE(w.status(), status.isEmpty() ? first : status);
    QCOMPARE(fx->dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});

    // 更新 goes back to today's entries.
    w.ToolButton28Click();
    QCOMPARE(numbers(w.SQL), QStringList{"ZJ1"});
    QCOMPARE(w.status(), first);
}

// Back from another window, the window's first step is a new server session.
void TestCashLedger::reconnectsWhenActivated() {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto* w = new TCWGL_XJYX;
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->show();
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->show();
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));

    QSignalSpy closed(Tdata->SQLConnection1, &SqlConnection::sessionClosed);
    area.setActiveSubWindow(other);
    const int before = closed.count();
    area.setActiveSubWindow(sub);
    QTRY_COMPARE(closed.count(), before + 1);
    QVERIFY(Tdata->SQLConnection1->connected());
    QVERIFY(fx->dialogs->shown.isEmpty());
}

QTEST_MAIN(TestCashLedger)
#include "tst_cashledger.moc"

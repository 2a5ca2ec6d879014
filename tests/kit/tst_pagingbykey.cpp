// Page moves that read pages by ID: gaps, filters, searches and refreshes in between.
#include "client/frame/FYGJL_CZJLCX.h"
#include "client/kit/Data.h"
#include "client/kit/PagedList.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include <QLineEdit>
#include <QTest>

namespace {
const QString kTable = QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB");
// Adds n rows for employee E1 in one multi-row INSERT, with four bound values per row. Labels are
// padded to three digits (r001, r002), so text order matches insertion order up to r999. Odd and
// even rows differ in C_ChuLiJieGuo, which the filter test uses. n must be at least 1, or nothing
// would follow VALUES.
void addRows(ClientFixture* fx, int n) {
    QStringList values; QVariantList params;
    for (int i = 1; i <= n; ++i) {
        values << QStringLiteral("(?, ?, ?, ?)");
        params << QStringLiteral("E1") << QStringLiteral("分页") << QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'))
               << (i % 2 ? QStringLiteral("odd") : QStringLiteral("even"));
    }
    fx->exec(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (C_YuanGongID, C_CaoZuoLeiBie, C_CaoZuoQingKuang, C_ChuLiJieGuo) VALUES ") + values.join(QLatin1Char(',')), params);
}
// Sums up the loaded rows as first label, last label and count, for example "r031-r060 (30)". An
// empty set returns early because first() and last() need a non-empty list. The walk leaves the
// data set at its end.
QString labels(ClientDataSet* ds) {
    if (ds->recordCount() == 0) return QString();
    QStringList all;
    for (ds->first(); !ds->eof(); ds->next()) all << ds->fieldByName(QStringLiteral("C_CaoZuoQingKuang")).asString();
    return all.first() + QLatin1Char('-') + all.last() + QStringLiteral(" (%1)").arg(all.size());
}
}

// One fixture serves the whole run and is reset before each data row, so each case inserts its own
// rows. The gap cases also count on IDs starting at 1 after a reset: they delete by ID but expect
// results by label.
class TstPagingByKey : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }
    void moves_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("gap");  // "from..to" rows deleted before showing
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("messages");
        // 75 rows make pages of 30, 30 and 15. One step back from r061-r075 must give the full
        // page r031-r060.
        QTest::newRow("尾页 上一页") << 75 << "" << "尾页 上一页" << "r031-r060 (30)" << "2" << QStringList{};
        QTest::newRow("尾页 上一页 上一页") << 75 << "" << "尾页 上一页 上一页" << "r001-r030 (30)" << "1" << QStringList{};
        QTest::newRow("尾页 上一页 x3") << 75 << "" << "尾页 上一页 上一页 上一页" << "r001-r030 (30)" << "1" << QStringList{"当前已到最前一页"};
        // 60 rows fill exactly two pages, so the last page is the second, not an empty third.
        QTest::newRow("尾页 of full pages") << 60 << "" << "尾页" << "r031-r060 (30)" << "2" << QStringList{};
        QTest::newRow("下一页 x3 上一页") << 130 << "" << "下一页 下一页 下一页 上一页" << "r061-r090 (30)" << "3" << QStringList{};
        QTest::newRow("go:3 上一页 下一页") << 130 << "" << "go:3 上一页 下一页" << "r061-r090 (30)" << "3" << QStringList{};
        QTest::newRow("go:3 下一页 下一页") << 130 << "" << "go:3 下一页 下一页" << "r121-r130 (10)" << "5" << QStringList{};
        // With IDs 10 to 19 gone, page one holds r001-r009 and r020-r040, so page two starts at
        // r041.
        QTest::newRow("gap: 下一页") << 100 << "10..19" << "下一页" << "r041-r070 (30)" << "2" << QStringList{};
        QTest::newRow("gap: 尾页 上一页") << 100 << "10..19" << "尾页 上一页" << "r041-r070 (30)" << "2" << QStringList{};
        QTest::newRow("gap: 尾页") << 100 << "10..19" << "尾页" << "r071-r100 (30)" << "3" << QStringList{};
        // 更新 returns from page 3 to page 1, so the next step lands on page 2.
        QTest::newRow("after 更新 下一页") << 70 << "" << "下一页 下一页 更新 下一页" << "r031-r060 (30)" << "2" << QStringList{};
        // The search text must not narrow later moves: one step back from page 3 still shows the
        // whole of page 2.
        QTest::newRow("search then 上一页") << 100 << "" << "下一页 下一页 search:r00 上一页" << "r031-r060 (30)" << "2" << QStringList{};
        QTest::newRow("search then 尾页 上一页") << 100 << "" << "search:r00 尾页 上一页" << "r061-r090 (30)" << "3" << QStringList{};
    }
    void moves() {
        QFETCH(int, rows); QFETCH(QString, gap); QFETCH(QString, steps); QFETCH(QString, shown); QFETCH(QString, box); QFETCH(QStringList, messages);
        addRows(fx, rows);
        if (!gap.isEmpty()) {
            const QStringList e = gap.split(QStringLiteral(".."));
            fx->exec(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE ID >= ? AND ID <= ?"), {e[0].toInt(), e[1].toInt()});
        }
        TYGJL_CZJLCX w;
        w.show();
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (step == QStringLiteral("首页")) w.SpeedButton2Click();
            else if (step == QStringLiteral("上一页")) w.SpeedButton3Click();
            else if (step == QStringLiteral("下一页")) w.SpeedButton4Click();
            else if (step == QStringLiteral("尾页")) w.SpeedButton5Click();
            else if (step == QStringLiteral("更新")) w.ToolButton28Click();
            else if (step.startsWith(QLatin1String("go:"))) { w.paging->Edit1->setText(step.mid(3)); w.SpeedButton6Click(); }
            else if (step.startsWith(QLatin1String("search:"))) { w.Edit2->setText(step.mid(7)); w.SpeedButton7Click(); }
        }
        QCOMPARE(labels(w.SQL), shown);
        QCOMPARE(w.paging->Edit1->text(), box);
        QStringList texts = fx->dialogs->texts();
        // The whole list is compared, so an empty expectation also proves that no message
        // appeared.
        QCOMPARE(texts, messages);
    }
    // A fixed filter joins the key condition.
    void filtered() {
        addRows(fx, 100);
        ClientDataSet ds(Tdata->DSProviderConnection1, QStringLiteral("SQL"));
        QWidget host;
        // p gets pointers to ds and host, so it is declared after both and destroyed before them.
        PagedList p(&ds, kTable, 20, &host);
        p.setFilter(QStringLiteral("C_ChuLiJieGuo = ?"), {QStringLiteral("even")});
        p.recount();
        p.loadPage();
        // 50 of the 100 rows are even, giving pages of 20, 20 and 10. Counting without the filter
        // would give 5 pages.
        QCOMPARE(p.MaxPageCount, 3);
        QCOMPARE(labels(&ds), QStringLiteral("r002-r040 (20)"));
        p.SpeedButton4Click();
        QCOMPARE(labels(&ds), QStringLiteral("r042-r080 (20)"));
        p.SpeedButton5Click();
        QCOMPARE(labels(&ds), QStringLiteral("r082-r100 (10)"));
        p.SpeedButton3Click();
        QCOMPARE(labels(&ds), QStringLiteral("r042-r080 (20)"));
        p.SpeedButton3Click();
        QCOMPARE(labels(&ds), QStringLiteral("r002-r040 (20)"));
        QVERIFY(fx->dialogs->shown.isEmpty());
    }
};
QTEST_MAIN(TstPagingByKey)
#include "tst_pagingbykey.moc"

// 工资发放管理 and 员工奖罚管理, driven as a person would: a month with
// business amounts, sales, loans, rewards and fines for two employees gives
// a wage sheet whose every column is checked against the rows; a run is
// all or nothing; a paid month stays paid; a reward or fine is stored with
// its log row, counted in its month, and keeps its employee from deletion;
// one not stored is told with the server's reason; 确定 again after its
// commit was never heard of stores it once.
#include "client/finance/FCWGL_GZFFGL.h"
#include "client/finance/FCWGL_YGJFGL.h"
#include "client/kit/TreeEditor.h"
#include "client/masterdata/FYGJBZL_GSYGGL.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "client/kit/Data.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"
#include "support/Workstation.h"
#include "server/SessionDb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {

const QString kLines = QStringLiteral("CWGL_YUanGongGongZiShengChengLinShi_SJB");
const QString kPaid = QStringLiteral("CWGL_YuanGongGongZiShengChengQingKuang_SJB");
const QString kRewards = QStringLiteral("CWGL_YuanGongJiangFaXiangXi_SJB");
const QStringList kLineColumns = {"I_YuanGongID", "I_BH",    "C_XM",    "M_GZZE",  "M_JTZE",  "M_BTZE", "M_KCXE",
                                  "M_KGZE",       "M_JKZE",  "M_HKZE",  "M_JLZE",  "M_FKZE",  "C_YWTC1", "C_YWTC2",
                                  "C_YWTC3",      "C_YWTC4", "M_YFGZ",  "M_SFGZ",  "D_GZYF"};

}  // namespace

class TestWages : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;

    struct Employee {
        QString id, number;
    };
    Employee employee(const QString& name) {
        const QString number = fx->addEmployee(name);
        return {fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {number})
                    .toString(),
                number};
    }
    void item(const Employee& e, const QString& kind, const QString& amount) {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongGongZinPeiZhi_SJB (C_YuanGongID, C_FangShi, M_JinE) VALUES (?, ?, ?)"),
                 {e.number, kind, amount});
    }
    void loan(const Employee& e, const QString& day, const QString& lent, const QString& repaid) {
        static int n = 0;
        fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongXianJinJieZhi_SJB (I_YuanGongID, I_DH, D_CJRQ, M_JCJE, M_HRJE) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {e.id, QStringLiteral("JZ%1").arg(++n), day, lent, repaid});
    }
    void rewardRow(const Employee& e, const QString& day, const QString& reward, const QString& fine) {
        static int n = 0;
        fx->exec(QStringLiteral("INSERT INTO ") + kRewards
                     + QStringLiteral(" (I_YuanGongID, I_JFBH, D_CJRQ, M_JLJE, M_FKJE) VALUES (?, ?, ?, ?, ?)"),
                 {e.id, QStringLiteral("GF%1").arg(++n), day, reward, fine});
    }
    void business(const Employee& e, const QString& kind, const QString& day, const QString& share) {
        fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongYeWuJinExiangXi_SJB (I_YuanGongID, C_YWLB, C_YWDH, D_CJRQ, M_FHJE) "
                                "VALUES (?, ?, 'YW1', ?, ?)"),
                 {e.number, kind, day, share});
    }
    void rule(const Employee& e, const QString& kind, const QString& method, const QString& rate) {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongYeWuTiCheng_SJB (C_YuanGongID, C_LB, C_FS, C_TC) VALUES (?, ?, ?, ?)"),
                 {e.number, kind + QStringLiteral("提成"), method, rate});
    }
    // The stored line of an employee and month, column by column.
    QStringList line(const Employee& e, const QString& month) {
        QSqlQuery q(fx->db());
        q.prepare(QStringLiteral("SELECT ") + kLineColumns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + kLines
                  + QStringLiteral(" WHERE I_YuanGongID = ? AND D_GZYF = ?"));
        q.addBindValue(e.id);
        q.addBindValue(month);
        if (!q.exec() || !q.next()) return {};
        QStringList out;
        for (int i = 0; i < kLineColumns.size(); ++i) out << q.value(i).toString();
        return out;
    }
    // The employee chooser of the dialog, as a person picks e in its department.
    void chooseNext(const Employee& e) {
        if (fx->count(QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB")) == 0)
            fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng) VALUES "
                                    "('0000000001', '0000000001', '维修部')"));
        const qint64 department =
            fx->scalar(QStringLiteral("SELECT MAX(ID) FROM YGJBZL_GongSiBuMenXiangXi_SJB")).toLongLong();
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET C_BuMenID = ? WHERE ID = ?"),
                 {QString::number(department), e.id});
        fx->dialogs->onModal([this, department](QDialog* d) {
            auto* c = qobject_cast<TYGJBZL_YGZLXZ*>(d);
            if (!c) return int(QDialog::Rejected);
            c->TreeView1->setCurrentItem(findTreeItem(c->TreeView1, department));
            fx->dialogs->answerQuestions({true});
            c->ToolButton12Click();
            return c->result();
        });
    }
    std::unique_ptr<TCWGL_GZFFGL> open(const QDate& month) {
        auto w = std::make_unique<TCWGL_GZFFGL>();
        w->show();
        w->DateTimePicker3->setDate(month);
        return w;
    }
    void generate(TCWGL_GZFFGL* w, bool yes = true) {
        fx->dialogs->answerQuestions({yes});
        w->operationClick(QStringLiteral("1"));
    }
    void payOut(TCWGL_GZFFGL* w, bool yes = true) {
        fx->dialogs->answerQuestions({yes});
        w->operationClick(QStringLiteral("2"));
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void init() { fx->reset(); }

    void wageSheetOfAMonth();
    void runAllOrNothing();
    void paidMonthStaysPaid();
    void payOutRefusedTellsTheReason();
    void twoGenerationsOfAMonth_data();
    void twoGenerationsOfAMonth();
    void paidBetweenLookAndGeneration();
    void linesSearchAndRights();
    void rewardRefusals_data();
    void rewardRefusals();
    void rewardStoredCountedAndKeepsTheEmployee();
    void rewardAtTheTextBound_data();
    void rewardAtTheTextBound();
    void fineOfNegativeAmountRefused();
    void unconfirmedRewardStoredOnce_data();
    void unconfirmedRewardStoredOnce();
    void preciseRateDoesNotStopTheRun();
};

void TestWages::wageSheetOfAMonth() {
    const Employee a = employee(QStringLiteral("张三"));
    const Employee b = employee(QStringLiteral("李四"));
    const QString adminId = fx->scalar(QStringLiteral("SELECT MIN(ID) FROM YGJBZL_YuanGongJibenXinXi_SJB")).toString();
    // Wage items count in every month.
    item(a, QStringLiteral("工资类型(收入)"), QStringLiteral("3000"));
    item(a, QStringLiteral("津贴类型(收入)"), QStringLiteral("150.50"));
    item(a, QStringLiteral("补贴类型(收入)"), QStringLiteral("20.25"));
    item(a, QStringLiteral("补贴类型(收入)"), QStringLiteral("30"));
    item(a, QStringLiteral("扣除类型(支出)"), QStringLiteral("200"));
    item(b, QStringLiteral("工资类型(收入)"), QStringLiteral("1999.99"));
    // February of a leap year: its first and last day count, the days around it do not.
    loan(a, QStringLiteral("2024-02-01"), QStringLiteral("500"), QStringLiteral("0"));
    loan(a, QStringLiteral("2024-02-29"), QStringLiteral("0"), QStringLiteral("100"));
    loan(a, QStringLiteral("2024-01-31"), QStringLiteral("888"), QStringLiteral("0"));
    loan(a, QStringLiteral("2024-03-01"), QStringLiteral("999"), QStringLiteral("0"));
    rewardRow(a, QStringLiteral("2024-02-10"), QStringLiteral("120.5"), QStringLiteral("0"));
    rewardRow(a, QStringLiteral("2024-02-11"), QStringLiteral("0"), QStringLiteral("50"));
    rewardRow(b, QStringLiteral("2024-02-12"), QStringLiteral("0"), QStringLiteral("0.01"));
    rewardRow(b, QStringLiteral("2024-03-01"), QStringLiteral("77"), QStringLiteral("0"));
    // Orders settled in the month: by percent, by count, a kind without a
    // rule, a rule of an unknown method, and a row of the next month.
    business(a, QStringLiteral("送修维修业务"), QStringLiteral("2024-02-05"), QStringLiteral("100"));
    business(a, QStringLiteral("送修维修业务"), QStringLiteral("2024-02-06"), QStringLiteral("50"));
    business(a, QStringLiteral("送修维修业务"), QStringLiteral("2024-03-01"), QStringLiteral("1000"));
    rule(a, QStringLiteral("送修维修业务"), QStringLiteral("百分比计算法"), QStringLiteral("0.1"));
    business(a, QStringLiteral("预约维修业务"), QStringLiteral("2024-02-07"), QStringLiteral("33.33"));
    rule(a, QStringLiteral("预约维修业务"), QStringLiteral("数量比计算法"), QStringLiteral("20"));
    business(a, QStringLiteral("预约安装业务"), QStringLiteral("2024-02-08"), QStringLiteral("80"));
    business(a, QStringLiteral("预约拆机业务"), QStringLiteral("2024-02-08"), QStringLiteral("80"));
    rule(a, QStringLiteral("预约拆机业务"), QStringLiteral("其它"), QStringLiteral("5"));
    for (int i = 0; i < 3; ++i) business(b, QStringLiteral("预约安装业务"), QStringLiteral("2024-02-15"), QStringLiteral("100.01"));
    rule(b, QStringLiteral("预约安装业务"), QStringLiteral("百分比计算法"), QStringLiteral("0.0333"));
    // A cash sale of the month moves B's settlement rows, not the wage.
    fx->exec(QStringLiteral("INSERT INTO CWGL_YuanGongXianJinJieSuan_SJB (I_YuanGongID, T_FSRQ, C_XMMC, M_SRJE, M_ZCJE) "
                            "VALUES (?, '2024-02-15', '产品销售', '500', '0')"),
             {b.id});

    auto w = open(QDate(2024, 2, 15));
    generate(w.get());
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否生成当前月份工资单"});
    QCOMPARE(w->DateTimePicker1->date(), QDate(2024, 2, 1));
    QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 2, 29));
    const QString month = QStringLiteral("2024年02月");
    QCOMPARE(fx->count(kLines, QStringLiteral("D_GZYF = ?"), {month}), 3);
    QCOMPARE(w->SQL_a->recordCount(), 3);
    QVERIFY(w->ToolButton30->isEnabled());

    // 3000 + 150.5 + 50.25 - 200 - 0 - 500 + 100 + 120.5 - 50 + 15 + 20 + 0 + 0
    QCOMPARE(line(a, month), (QStringList{a.id, a.number, "张三", "3000", "150.5", "50.25", "200", "0", "500", "100",
                                          "120.5", "50", "15", "20", "0", "0", "2706.25", "2706.25", month}));
    // 1999.99 - 0.01 + 0.0333 * 300.03, not rounded
    QCOMPARE(line(b, month), (QStringList{b.id, b.number, "李四", "1999.99", "0", "0", "0", "0", "0", "0", "0", "0.01",
                                          "0", "0", "9.990999", "0", "2009.970999", "2009.970999", month}));
    // Nothing of the month at all: a line of zeros.
    const QStringList admin = line({adminId, QString()}, month);
    QCOMPARE(admin.mid(3, 15), QStringList(15, QStringLiteral("0")));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT D_SCRQ FROM ") + kLines + QStringLiteral(" WHERE I_YuanGongID = ?"), {a.id})
                 .toString(),
             todayText());
    QVERIFY(fx->logRows().isEmpty());

    // A month of 30 days ends on the 30th; no rows: every line is zeros.
    w->DateTimePicker3->setDate(QDate(2024, 4, 1));
    generate(w.get());
    QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 4, 30));
    // Wage items count in every month; nothing else of April.
    const QStringList april = line(a, QStringLiteral("2024年04月"));
    QCOMPARE(april.mid(7, 9), QStringList(9, QStringLiteral("0")));
    QCOMPARE(april.value(16), QStringLiteral("3000.75"));
}

void TestWages::runAllOrNothing() {
    const Employee a = employee(QStringLiteral("张三"));
    item(a, QStringLiteral("工资类型(收入)"), QStringLiteral("3000"));
    auto w = open(QDate(2024, 5, 3));
    generate(w.get());
    const QString month = QStringLiteral("2024年05月");
    QCOMPARE(line(a, month).value(16), QStringLiteral("3000"));

    // Generated again (no paid row): the same question, the lines replaced.
    rewardRow(a, QStringLiteral("2024-05-31"), QStringLiteral("10"), QStringLiteral("0"));
    fx->dialogs->clear();
    generate(w.get());
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否生成当前月份工资单"});
    QCOMPARE(fx->count(kLines, QStringLiteral("D_GZYF = ?"), {month}), 2);
    QCOMPARE(line(a, month).value(16), QStringLiteral("3010"));

    // No: nothing changes.
    rewardRow(a, QStringLiteral("2024-05-30"), QStringLiteral("5"), QStringLiteral("0"));
    generate(w.get(), false);
    QCOMPARE(line(a, month).value(16), QStringLiteral("3010"));

    // A rule whose rate is no number stops the run before anything changed.
    business(a, QStringLiteral("送修维修业务"), QStringLiteral("2024-05-02"), QStringLiteral("100"));
    rule(a, QStringLiteral("送修维修业务"), QStringLiteral("百分比计算法"), QStringLiteral("5%"));
    fx->dialogs->clear();
    generate(w.get());
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否生成当前月份工资单", "员工张三的送修维修业务提成不是数字，工资单没有生成"}));
    QCOMPARE(fx->count(kLines, QStringLiteral("D_GZYF = ?"), {month}), 2);
    QCOMPARE(line(a, month).value(16), QStringLiteral("3010"));

    // A wage item stored as no amount is told by what it is, nothing changed.
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongYeWuTiCheng_SJB"));
    item(a, QStringLiteral("津贴类型(收入)"), QStringLiteral("12元"));
    fx->dialogs->clear();
    generate(w.get());
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否生成当前月份工资单", "工资项目金额“12元”不是有效的金额"}));
    QCOMPARE(line(a, month).value(16), QStringLiteral("3010"));

    // Items of the largest amount whose wage passes it: told, nothing changed.
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongGongZinPeiZhi_SJB WHERE M_JinE = '12元'"));
    item(a, QStringLiteral("津贴类型(收入)"), QStringLiteral("9999999999999.99"));
    fx->dialogs->clear();
    generate(w.get());
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否生成当前月份工资单", "员工张三的应发工资超出范围，工资单没有生成"}));
    QCOMPARE(line(a, month).value(16), QStringLiteral("3010"));

    // Items of one kind stored with and without a blank after it, whose
    // sums together pass what cents hold: told in the kit's words, never a
    // wrapped wage; nothing changed.
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongGongZinPeiZhi_SJB WHERE M_JinE = '9999999999999.99'"));
    for (const char* kind : {"工资类型(收入)", "工资类型(收入) "})
        fx->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9223) "
                                "INSERT INTO YGJBZL_YuanGongGongZinPeiZhi_SJB (C_YuanGongID, C_FangShi, M_JinE) "
                                "SELECT '%1', '%2', '9999999999999.99' FROM n")
                     .arg(a.number, QString::fromUtf8(kind)));
    fx->dialogs->clear();
    generate(w.get());
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否生成当前月份工资单", "工资项目金额超出范围"}));
    QCOMPARE(line(a, month).value(16), QStringLiteral("3010"));
}

void TestWages::paidMonthStaysPaid() {
    const Employee a = employee(QStringLiteral("张三"));
    item(a, QStringLiteral("工资类型(收入)"), QStringLiteral("3000"));
    auto w = open(QDate(2024, 6, 10));
    const QString month = QStringLiteral("2024年06月");

    w->operationClick(QStringLiteral("2"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前工资还没有生成，请先生成工资"});
    QCOMPARE(fx->count(kPaid), 0);

    generate(w.get());
    fx->dialogs->clear();
    payOut(w.get(), false);
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否确定发放当前工资"});
    QCOMPARE(fx->count(kPaid), 0);

    fx->dialogs->clear();
    payOut(w.get());
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否确定发放当前工资"});
    QCOMPARE(fx->count(kPaid, QStringLiteral("C_SCYF = ? AND C_FFQK = '已发放' AND D_CJRQ = ? AND C_CZYG = 'admin'"),
                       {month, todayText()}),
             1);
    QCOMPARE(fx->logRows(), QStringList{"工资发放管理|admin工资发放2024年06月|发放成功"});
    // The paid month stays in the month grid with its lines below.
    QCOMPARE(w->SQL->recordCount(), 1);
    QCOMPARE(w->SQL_a->recordCount(), 2);

    fx->dialogs->clear();
    w->operationClick(QStringLiteral("2"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前月份工资已发放完成，不能再次发放工资"});
    fx->dialogs->clear();
    item(a, QStringLiteral("津贴类型(收入)"), QStringLiteral("1"));
    w->operationClick(QStringLiteral("1"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前月份工资已发放完成，不能再次生成工资单"});
    QCOMPARE(line(a, month).value(16), QStringLiteral("3000"));
    QCOMPARE(fx->count(kPaid), 1);

    // Paid at another workstation after this one looked: told, one row stays.
    w->DateTimePicker3->setDate(QDate(2024, 7, 1));
    fx->dialogs->clear();
    generate(w.get());
    fx->dialogs->onQuestion([this](const QString&) {
        fx->exec(QStringLiteral("INSERT INTO ") + kPaid + QStringLiteral(" (C_SCYF, C_FFQK) VALUES ('2024年07月', '已发放')"));
        return true;
    });
    w->operationClick(QStringLiteral("2"));
    QCOMPARE(fx->dialogs->texts().last(), QStringLiteral("当前月份工资已发放完成，不能再次发放工资"));
    QCOMPARE(fx->count(kPaid, QStringLiteral("C_SCYF = '2024年07月'")), 1);
    QCOMPARE(fx->logRows().size(), 1);
}

// A pay-out the server refuses (an operator name it cannot store): the
// month stays unpaid, told with the server's reason beneath.
void TestWages::payOutRefusedTellsTheReason() {
    const Employee a = employee(QStringLiteral("张三"));
    item(a, QStringLiteral("工资类型(收入)"), QStringLiteral("3000"));
    auto w = open(QDate(2024, 6, 10));
    generate(w.get());
    const QString name(kMaxStoredText / 3 + 1, QChar(0x7EF4));
    fx->loginAs(kSuperAdminRole, name, a.number, a.id);
    fx->dialogs->clear();
    payOut(w.get());
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否确定发放当前工资"),
                                                QStringLiteral("当前月份工资发放失败\n") + storedTextRefusal(name)}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(kPaid), 0);
    QVERIFY(fx->logRows().isEmpty());
}

void TestWages::twoGenerationsOfAMonth_data() {
    QTest::addColumn<QString>("marker");  // the window's statement before which the other generates
    QTest::newRow("after the window looked") << QStringLiteral("SELECT * FROM ") + kLines;
    QTest::newRow("inside the window's run") << QStringLiteral("DELETE FROM ") + kLines;
}

// Another workstation generates the same month while this one does: the
// month ends with one line per employee.
void TestWages::twoGenerationsOfAMonth() {
    QFETCH(QString, marker);
    const Employee a = employee(QStringLiteral("张三"));
    item(a, QStringLiteral("工资类型(收入)"), QStringLiteral("3000"));
    const QString month = QStringLiteral("2024年08月");
    const quint16 port = fx->port();
    auto w = open(QDate(2024, 8, 20));
    {
        Between other(*fx, Tdata->SQLConnection1, marker, [port, month] {
            Workstation ws(port);
            inTransaction(&ws.conn, [&] {
                ws.q.exec(QStringLiteral("DELETE FROM ") + kLines + QStringLiteral(" WHERE D_GZYF = ?"), {month});
                ws.q.exec(QStringLiteral("INSERT INTO ") + kLines
                              + QStringLiteral(" (I_YuanGongID, D_GZYF, M_SFGZ) SELECT ID, ?, '1' FROM "
                                               "YGJBZL_YuanGongJibenXinXi_SJB"),
                          {month});
            });
        });
        generate(w.get());
        QVERIFY(other.started());
        QCOMPARE(other.join(), QString());
    }
    QCOMPARE(fx->count(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB")), 2);
    QCOMPARE(fx->count(kLines, QStringLiteral("D_GZYF = ?"), {month}), 2);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT COUNT(DISTINCT I_YuanGongID) FROM ") + kLines).toInt(), 2);
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否生成当前月份工资单"});
}

// The month is paid at another workstation after this one looked and
// before its run: the run is refused and the paid lines stay as they were.
void TestWages::paidBetweenLookAndGeneration() {
    const Employee a = employee(QStringLiteral("张三"));
    item(a, QStringLiteral("工资类型(收入)"), QStringLiteral("3000"));
    const QString month = QStringLiteral("2024年09月");
    auto w = open(QDate(2024, 9, 5));
    generate(w.get());
    QCOMPARE(line(a, month).value(16), QStringLiteral("3000"));
    item(a, QStringLiteral("津贴类型(收入)"), QStringLiteral("100"));
    const quint16 port = fx->port();
    fx->dialogs->clear();
    {
        Between payer(*fx, Tdata->SQLConnection1, QStringLiteral("SELECT * FROM ") + kLines, [port, month] {
            Workstation ws(port);
            inTransaction(&ws.conn, [&] {
                ws.q.exec(QStringLiteral("INSERT INTO ") + kPaid + QStringLiteral(" (C_SCYF, C_FFQK) VALUES (?, '已发放')"),
                          {month});
            });
        });
        generate(w.get());
        QVERIFY(payer.started());
        QCOMPARE(payer.join(), QString());
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否生成当前月份工资单", "当前月份工资已发放完成，不能再次生成工资单"}));
    QCOMPARE(fx->count(kLines, QStringLiteral("D_GZYF = ?"), {month}), 2);
    QCOMPARE(line(a, month).value(16), QStringLiteral("3000"));
    QCOMPARE(fx->count(kPaid), 1);
}

void TestWages::linesSearchAndRights() {
    employee(QStringLiteral("张三"));
    employee(QStringLiteral("李四"));
    fx->exec(QStringLiteral("INSERT INTO ") + kPaid + QStringLiteral(" (C_SCYF, C_FFQK, D_CJRQ) VALUES ('2024年06月', '已发放', '2024-07-01')"));
    auto w = open(QDate(2024, 6, 10));
    // Lines of an old month written before: the month grid lists paid months.
    fx->exec(QStringLiteral("INSERT INTO ") + kLines + QStringLiteral(" (I_BH, C_XM, D_GZYF) VALUES ('E1', '张三', '2024年06月')"));
    fx->exec(QStringLiteral("INSERT INTO ") + kLines + QStringLiteral(" (I_BH, C_XM, D_GZYF) VALUES ('E2', '李四', '2024年06月')"));
    w->ToolButton28Click();
    QCOMPARE(w->SQL->recordCount(), 1);
    QCOMPARE(w->SQL_a->recordCount(), 2);

    w->ComboBox1->setCurrentText(QStringLiteral(" 李 "));
    w->ToolButton4->click();
    QCOMPARE(w->SQL_a->recordCount(), 1);
    QCOMPARE(w->SQL_a->fieldByName(QStringLiteral("C_XM")).asString(), QStringLiteral("李四"));
    w->ComboBox1->setCurrentText(QString());
    w->ToolButton4->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"请输入相关信息"});

    // Rights: a missing row and a cleared flag in the ASCII spelling; flag 5
    // with its own words; 打印 answers with its issue.
    const QString clerk = fx->addEmployee(QStringLiteral("王五"));
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("王五"), clerk);
    fx->dialogs->clear();
    w->operationClick(QStringLiteral("1"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"您没有当前权限,请与超级管理员联系"});
    fx->grant(clerk, QStringLiteral("工资发放管理"), QStringLiteral("011100000"));
    fx->dialogs->clear();
    w->operationClick(QStringLiteral("1"));
    w->ComboBox1->setCurrentText(QStringLiteral("李"));
    w->ToolButton4->click();
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"您没有当前权限,请与超级管理员联系",
                                                 "您没有当前员工资生成情况管理权限，请与超级管理员联系",
                                                 "您没有当前权限，请与超级管理员联系，问题：#4"}));
    QCOMPARE(fx->count(kLines), 2);
}

void TestWages::rewardRefusals_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("message");
    QTest::newRow("no employee") << false << "10" << "迟到" << "一次" << "请选择奖罚员工";
    QTest::newRow("amount 0") << true << "0" << "迟到" << "一次" << "奖罚金额不能为空或O，请输入奖罚金额";
    QTest::newRow("amount empty") << true << " " << "迟到" << "一次" << "奖罚金额不能为空或O，请输入奖罚金额";
    QTest::newRow("no reason") << true << "10" << " " << "一次" << "请输入奖罚事由";
    QTest::newRow("no summary") << true << "10" << "迟到" << "" << "请奖罚摘要";
    QTest::newRow("amount no number") << true << "十元" << "迟到" << "一次" << "奖罚金额“十元”不是有效的金额";
    QTest::newRow("amount malformed") << true << "1.2.3" << "迟到" << "一次" << "奖罚金额“1.2.3”不是有效的金额";
    QTest::newRow("amount negative") << true << "-50" << "迟到" << "一次" << "奖罚金额“-50”不是有效的金额：不能带正负号";
    QTest::newRow("amount too precise") << true << "1.005" << "迟到" << "一次"
                                        << "奖罚金额“1.005”不是有效的金额：最多两位小数";
    QTest::newRow("amount 14 digits") << true << "12345678901234" << "迟到" << "一次"
                                      << "奖罚金额“12345678901234”不是有效的金额：最多13位整数";
}

void TestWages::rewardRefusals() {
    QFETCH(bool, chosen);
    QFETCH(QString, amount);
    QFETCH(QString, reason);
    QFETCH(QString, summary);
    QFETCH(QString, message);
    const Employee a = employee(QStringLiteral("张三"));
    TCWGL_YGJFGL d;
    d.show();
    if (chosen) {
        chooseNext(a);
        d.SpeedButton1->click();
        QCOMPARE(d.KHID, a.id);
    }
    d.Edit3->setText(amount);
    d.ComboBox1->setCurrentText(reason);
    d.Memo1->setPlainText(summary);
    fx->dialogs->clear();
    fx->dialogs->onQuestion([](const QString&) { return true; });
    d.SpeedButton2->click();
    QCOMPARE(fx->dialogs->texts().last(), message);
    QVERIFY(d.isVisible());
    QCOMPARE(fx->count(kRewards), 0);
    QVERIFY(fx->logRows().isEmpty());
}

// A reward not stored is told with the server's reason below the window's
// words; a name that fills its column is quoted by the log row as far as a
// stored text holds, and the reward is stored.
void TestWages::rewardAtTheTextBound_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("stored");
    const QString han(1, QChar(0x7EF4));
    QTest::newRow("summary over the bound") << QStringLiteral("张三") << han.repeated(kMaxStoredText / 3 + 1) << false;
    QTest::newRow("name at the bound") << han.repeated(kMaxStoredText / 3) << QStringLiteral("二月") << true;
}

void TestWages::rewardAtTheTextBound() {
    QFETCH(QString, name);
    QFETCH(QString, summary);
    QFETCH(bool, stored);
    const Employee a = employee(name);
    TCWGL_YGJFGL d;
    d.show();
    chooseNext(a);
    d.SpeedButton1->click();
    QCOMPARE(d.Edit2->text(), name);
    d.Edit3->setText(QStringLiteral("10"));
    d.ComboBox1->setCurrentText(QStringLiteral("全勤"));
    d.Memo1->setPlainText(summary);
    fx->dialogs->clear();
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    d.SpeedButton2->click();
    if (!stored) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否对当前员工进行奖励"),
                                                    QStringLiteral("员工奖励失败\n") + storedTextRefusal(summary)}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QVERIFY(d.isVisible());
        QCOMPARE(fx->count(kRewards), 0);
        QVERIFY(fx->logRows().isEmpty());
        return;
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否对当前员工进行奖励", "员工奖励成功，是否打印奖励单"}));
    QCOMPARE(fx->count(kRewards), 1);
    QSqlQuery q(fx->db());
    QVERIFY(q.exec(QStringLiteral("SELECT C_CaoZuoLeiBie, C_CaoZuoQingKuang, C_ChuLiJieGuo FROM YGJL_YuanGongCaoZuoJiLu_SJB")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("员工奖罚管理"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("奖励成功"));
    // The start of the quote, cut between two characters within the bound.
    const QString quoted = q.value(1).toString();
    const QString whole = QStringLiteral("admin奖励员工") + name;
    QVERIFY(whole.startsWith(quoted));
    QVERIFY(quoted.toUtf8().size() <= kMaxStoredText);
    QVERIFY(quoted.toUtf8().size() + 3 > kMaxStoredText);
    QVERIFY(!q.next());
}

// 确定 told that the connection broke at the commit ("…未能确认…"), the
// commit carried out or not, then pressed again: one reward, one log row.
void TestWages::unconfirmedRewardStoredOnce_data() {
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::newRow("stored") << true;
    QTest::newRow("lost") << false;
}

void TestWages::unconfirmedRewardStoredOnce() {
    QFETCH(bool, stored);
    const Employee a = employee(QStringLiteral("张三"));
    TCWGL_YGJFGL d;
    d.show();
    chooseNext(a);
    d.SpeedButton1->click();
    d.Edit3->setText(QStringLiteral("10"));
    d.ComboBox1->setCurrentText(QStringLiteral("全勤"));
    d.Memo1->setPlainText(QStringLiteral("二月"));
    const QString number = d.Label2->text();
    fx->dialogs->clear();
    fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
    {
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        d.SpeedButton2->click();
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{"是否对当前员工进行奖励",
                              "员工奖励失败\n与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"}));
        fx->dialogs->clear();
        d.SpeedButton2->click();
    }
    fx->dialogs->onQuestion({});
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否对当前员工进行奖励", stored ? "当前单据已保存，单号：" + number + "，不能重复保存"
                                                                            : QStringLiteral("员工奖励成功，是否打印奖励单")}));
    QCOMPARE(d.Label2->text(), number);
    QCOMPARE(fx->count(kRewards), 1);
    QCOMPARE(fx->count(kRewards, QStringLiteral("I_JFBH = ?"), {number}), 1);
    QCOMPARE(fx->logRows().size(), 1);
}

// A fine of "-50" would raise the wage: refused before the question.
void TestWages::fineOfNegativeAmountRefused() {
    const Employee a = employee(QStringLiteral("张三"));
    TCWGL_YGJFGL d;
    d.show();
    chooseNext(a);
    d.SpeedButton1->click();
    d.RadioButton2->click();
    QCOMPARE(d.SpeedButton2->text(), QStringLiteral("罚款"));
    d.Edit3->setText(QStringLiteral("-50"));
    d.ComboBox1->setCurrentText(QStringLiteral("迟到"));
    d.Memo1->setPlainText(QStringLiteral("一次"));
    fx->dialogs->clear();
    d.SpeedButton2->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"奖罚金额“-50”不是有效的金额：不能带正负号"});
    QCOMPARE(fx->count(kRewards), 0);
    QVERIFY(fx->logRows().isEmpty());
}

// A rate stored with more decimals than the run computes with (before the
// entry bounded them) is rounded half up, never stopping the month's run.
void TestWages::preciseRateDoesNotStopTheRun() {
    const Employee a = employee(QStringLiteral("张三"));
    item(a, QStringLiteral("工资类型(收入)"), QStringLiteral("3000"));
    business(a, QStringLiteral("送修维修业务"), QStringLiteral("2024-05-02"), QStringLiteral("100"));
    rule(a, QStringLiteral("送修维修业务"), QStringLiteral("百分比计算法"), QStringLiteral("0.123456789"));
    auto w = open(QDate(2024, 5, 3));
    generate(w.get());
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否生成当前月份工资单"});
    const QString month = QStringLiteral("2024年05月");
    QCOMPARE(line(a, month).value(12), QStringLiteral("12.345679"));
    QCOMPARE(line(a, month).value(16), QStringLiteral("3012.345679"));
}

void TestWages::rewardStoredCountedAndKeepsTheEmployee() {
    const Employee a = employee(QStringLiteral("张三"));
    for (const bool reward : {true, false}) {
        TCWGL_YGJFGL d;
        d.show();
        QVERIFY(d.Label2->text().startsWith(QStringLiteral("GF")));
        QCOMPARE(d.Edit3->text(), QStringLiteral("0"));
        chooseNext(a);
        d.SpeedButton1->click();
        QCOMPARE(d.Edit1->text(), a.number);
        QCOMPARE(d.Edit2->text(), QStringLiteral("张三"));
        d.Edit3->setText(reward ? QStringLiteral(" 0.00 ") : QStringLiteral("20.5"));
        // The radio chosen last decides the kind.
        d.RadioButton2->click();
        if (reward) d.RadioButton1->click();
        QCOMPARE(d.SpeedButton2->text(), reward ? QStringLiteral("奖励") : QStringLiteral("罚款"));
        d.ComboBox1->setCurrentText(QStringLiteral("全勤"));
        d.Memo1->setPlainText(QStringLiteral("二月"));
        fx->dialogs->clear();
        // Yes to the kind's question, no to the slip.
        fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
        d.SpeedButton2->click();
        QCOMPARE(fx->dialogs->texts(),
                 reward ? (QStringList{"是否对当前员工进行奖励", "员工奖励成功，是否打印奖励单"})
                        : (QStringList{"是否对当前员工进行罚款", "员工罚款成功，是否打印罚款单"}));
        QVERIFY(!d.isVisible());
    }
    QSqlQuery q(fx->db());
    QVERIFY(q.exec(QStringLiteral("SELECT I_YuanGongID, C_SY, C_ZY, D_CJRQ, C_CZYID, M_JLJE, M_FKJE, C_JFLB, I_JFBH FROM ")
                   + kRewards + QStringLiteral(" ORDER BY ID")));
    QStringList rows;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 8; ++i) r << q.value(i).toString();
        rows << r.join(QLatin1Char('|'));
        QVERIFY(q.value(8).toString().startsWith(QStringLiteral("GF")));
    }
    const QString day = todayText();
    QCOMPARE(rows, (QStringList{a.id + "|全勤|二月|" + day + "|admin|0.00|0|奖励",
                                a.id + "|全勤|二月|" + day + "|admin|0|20.5|罚款"}));
    QCOMPARE(fx->logRows(), (QStringList{"员工奖罚管理|admin奖励员工张三|奖励成功", "员工奖罚管理|admin罚款员工张三|罚款成功"}));

    // The fine lowers the wage of its month.
    auto w = open(QDate::currentDate());
    generate(w.get());
    QCOMPARE(line(a, QDate::currentDate().toString(QStringLiteral("yyyy年MM月"))).value(11), QStringLiteral("20.5"));

    // The employee list refuses to delete an employee with rewards or fines.
    TYGJBZL_GSYGGL list;
    list.show();
    QVERIFY(list.SQL->locate(QStringLiteral("C_YuanGongID"), a.number));
    QTest::mouseRelease(list.DBGrid1->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QVERIFY(list.SQL->locate(QStringLiteral("C_YuanGongID"), a.number));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    list.operationClick(QStringLiteral("3"));
    QCOMPARE(fx->dialogs->texts().last(), QStringLiteral("当前员工还有奖罚金额，请先处理"));
    QCOMPARE(fx->count(QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB"), QStringLiteral("C_YuanGongID = ?"), {a.number}), 1);
}

QTEST_MAIN(TestWages)
#include "tst_wages.moc"

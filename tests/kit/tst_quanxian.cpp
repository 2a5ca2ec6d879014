// The permission gate against the real server core (ClientFixture is a
// DbFixture underneath): module entry, operation flags, refusal spellings,
// sub-operations and the answers of operations a window does not carry out.
#include "client/kit/Data.h"
#include "client/kit/QuanXian.h"
#include "client/kit/Session.h"
#include "support/ClientFixture.h"

#include <QTest>

namespace {

const QString kNone = QStringLiteral("<none>");  // no permission row at all
const QString kUnset = QStringLiteral("<unset>");  // ZiXiangQuanXian not touched
// This text and the next differ only in the comma, full-width here and ASCII below, so comparing
// them exactly shows which spelling the gate used.
const QString kFull = QStringLiteral("您没有当前权限，请与超级管理员联系");
const QString kAscii = QStringLiteral("您没有当前权限,请与超级管理员联系");

// The gates of three kinds of window.
PermissionGate makeGate(const QString& kind) {
    using R = PermissionGate::Refusal;
    // Codes 1 to 7 are plain operations, 8 is answered with an issue message instead of being run,
    // and 9 only reports whether the sub-operation is allowed. Without a position entry, a code
    // reads the flag at its own place counted from 1, so code 3 reads the third character.
    if (kind == QLatin1String("employee"))
        return PermissionGate(QStringLiteral("公司员工管理"))
            .operations(7)
            .issue(QStringLiteral("8"), 8)
            .subOperation(QStringLiteral("9"), QStringLiteral("联系方式管理"));
    // Code 3 is mapped to the fifth flag here, so its own third flag has no say.
    if (kind == QLatin1String("merchant"))
        return PermissionGate(QStringLiteral("往来商家管理"))
            .operations(7)
            .position(QStringLiteral("3"), 5)
            .subOperation(QStringLiteral("8"), QStringLiteral("商家员工管理"));
    // The list frame: ASCII comma for a missing row, full-width for a cleared flag.
    return PermissionGate(QStringLiteral("公司账户管理")).refusal(R::Ascii, R::FullWidth);
}

}  // namespace

// Each data row sets up a session and perhaps a permission row, asks the gate once, then compares
// what was dispatched, what was told and what ZiXiangQuanXian holds. The two separate tests cover
// a gate kept open across changes and the check that shows no dialog.
class TestQuanXian : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    void check_data();
    void check();
    void rowDeletedWhileOpenRefusesNextCheck();
    void quietCheckTellsNothing();
};

void TestQuanXian::check_data() {
    QTest::addColumn<QString>("gate");     // "module" runs the module entry check
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<QString>("flags");    // the row's C_QuanXianID, or kNone
    QTest::addColumn<QString>("code");     // operation code, or the module name
    QTest::addColumn<QString>("ran");      // code handed to the dispatcher ("open" for a module)
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("ziXiang");

    const QString zeros(18, QLatin1Char('0'));
    // clang-format off
    QTest::newRow("super admin, no row: operation")  << "employee" << true  << kNone << "3" << "3" << "" << kUnset;
    // A sub-operation is not dispatched even when allowed; the answer is left in ZiXiangQuanXian
    // as YES or NO.
    QTest::newRow("super admin, no row: sub")        << "employee" << true  << kNone << "9" << "" << "" << "YES";
    QTest::newRow("super admin ignores a cleared row") << "employee" << true << zeros << "3" << "3" << "" << kUnset;
    // The issue text is shown to those who hold the permission, the super administrator included.
    // Without it, the plain refusal appears, as in the all-zero issue case below.
    QTest::newRow("super admin: issue answered")     << "employee" << true  << kNone << "8" << "" << kFull + "，问题#8" << kUnset;
    // A code the gate does not list is neither run nor refused, even for the super administrator.
    QTest::newRow("super admin: unlisted code")      << "employee" << true  << kNone << "10" << "" << "" << kUnset;
    QTest::newRow("all zero: operation refused")     << "employee" << false << zeros << "1" << "" << kFull << kUnset;
    QTest::newRow("all zero: sub refused by name")   << "employee" << false << zeros << "9" << "" << "您没有当前联系方式管理权限，请与超级管理员联系" << "NO";
    QTest::newRow("all zero: issue refused plainly") << "employee" << false << zeros << "8" << "" << kFull << kUnset;
    QTest::newRow("flag set: operation runs")        << "employee" << false << "0010000" << "3" << "3" << "" << kUnset;
    QTest::newRow("flag set: sub allowed")           << "employee" << false << "000000001" << "9" << "" << "" << "YES";
    QTest::newRow("flag set: issue answered")        << "employee" << false << "00000001" << "8" << "" << kFull + "，问题#8" << kUnset;
    // The string has two flags, so the third is past its end and counts as cleared.
    QTest::newRow("short string refuses")            << "employee" << false << "11" << "3" << "" << kFull << kUnset;
    QTest::newRow("no row: operation")               << "employee" << false << kNone << "2" << "" << kFull << kUnset;
    // The refusal names the sub-operation only when a row exists with its flag cleared. With no
    // row the plain text is used, but ZiXiangQuanXian still becomes NO.
    QTest::newRow("no row: sub gets plain refusal")  << "employee" << false << kNone << "9" << "" << kFull << "NO";
    QTest::newRow("unlisted code, all flags")        << "merchant" << false << "111111111111111111" << "9" << "" << "" << kUnset;
    // The third flag is 0 and the fifth is 1, so code 3 runs. The next row swaps the two and is
    // refused.
    QTest::newRow("position map: mapped flag set")   << "merchant" << false << "1101100" << "3" << "3" << "" << kUnset;
    QTest::newRow("position map: own flag ignored")  << "merchant" << false << "1111011" << "3" << "" << kFull << kUnset;
    QTest::newRow("ascii: no row")                   << "frame" << false << kNone << "1" << "" << kAscii << kUnset;
    QTest::newRow("ascii: flag cleared is full")     << "frame" << false << "0" << "1" << "" << kFull << kUnset;
    QTest::newRow("module: super admin, no row")     << "module" << true  << kNone << "公司员工管理" << "open" << "" << kUnset;
    // Entry to a module depends on the row being there, not on its flags.
    QTest::newRow("module: all-zero row opens")      << "module" << false << zeros << "公司员工管理" << "open" << "" << kUnset;
    QTest::newRow("module: name trimmed")            << "module" << false << zeros << " 公司员工管理 " << "open" << "" << kUnset;
    QTest::newRow("module: no row")                  << "module" << false << kNone << " 公司员工管理 " << "" << "您没有当前《公司员工管理》权限，请与超级管理员联系" << kUnset;
    // clang-format on
}

void TestQuanXian::check() {
    QFETCH(QString, gate);
    QFETCH(bool, superAdmin);
    QFETCH(QString, flags);
    QFETCH(QString, code);
    QFETCH(QString, ran);
    QFETCH(QString, message);
    QFETCH(QString, ziXiang);

    const QString no = fx->addEmployee(QStringLiteral("张三"), QStringLiteral("店员"));
    // Without a login the session after a reset is the super administrator's, so only the other
    // cases log in.
    if (!superAdmin) fx->loginAs(QStringLiteral("店员"), QStringLiteral("张三"), no);
    // The module case grants under the trimmed name, so a code with spaces around it matches only
    // if the check trims it.
    const QString module = gate == QLatin1String("module") ? QStringLiteral("公司员工管理") : makeGate(gate).module();
    // This has to follow the login, because the row goes to whoever the session names at that
    // moment.
    if (flags != kNone) fx->grant(session::employeeNo(), module, flags);

    QStringList dispatched;
    QString sub = kUnset;
    if (gate == QLatin1String("module")) {
        if (CL_MoKuaiQuanXianCheck(code)) dispatched << QStringLiteral("open");
    } else {
        PermissionGate g = makeGate(gate);
        // Seeded with a marker so that a value the gate never wrote can be told from YES, NO or an
        // empty string.
        g.ZiXiangQuanXian = kUnset;
        g.CL_QuanXian(code, [&](const QString& c) { dispatched << c; });
        sub = g.ZiXiangQuanXian;
    }

    // Comparing lists also catches a code that is dispatched twice.
    QCOMPARE(dispatched, ran.isEmpty() ? QStringList() : QStringList{ran});
    QCOMPARE(fx->dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    }
    QCOMPARE(sub, ziXiang);
    QVERIFY(fx->logRows().isEmpty());  // checks never log
}

// Nothing is cached: a row removed in the editor counts at the next check.
void TestQuanXian::rowDeletedWhileOpenRefusesNextCheck() {
    const QString no = fx->addEmployee(QStringLiteral("李四"));
    fx->loginAs(QString(), QStringLiteral("李四"), no);
    fx->grant(no, QStringLiteral("公司员工管理"));
    // The same gate object is used before and after the delete, so an answer kept inside it would
    // show as a second run.
    PermissionGate gate = makeGate(QStringLiteral("employee"));
    int runs = 0;
    gate.CL_QuanXian(QStringLiteral("1"), [&](const QString&) { ++runs; });
    QCOMPARE(runs, 1);

    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongCaoZuoQuanXian_SJB WHERE C_YuanGongID = ?"), {no});
    gate.CL_QuanXian(QStringLiteral("1"), [&](const QString&) { ++runs; });
    QCOMPARE(runs, 1);
    QCOMPARE(fx->dialogs->texts(), QStringList{kFull});
}

void TestQuanXian::quietCheckTellsNothing() {
    const QString no = fx->addEmployee(QStringLiteral("王五"));
    // The gate is built before the login and kept throughout, so each allows() call must look at
    // the current session and the current row.
    const PermissionGate gate(QStringLiteral("系统基本设置"));
    QVERIFY(gate.allows(1));  // super administrator
    fx->loginAs(QString(), QStringLiteral("王五"), no);
    QVERIFY(!gate.allows(1));
    // "01" clears the first flag and sets the second; the third is past the end and counts as
    // refused.
    fx->grant(no, QStringLiteral("系统基本设置"), QStringLiteral("01"));
    QVERIFY(!gate.allows(1));
    QVERIFY(gate.allows(2));
    QVERIFY(!gate.allows(3));
    QVERIFY(fx->dialogs->shown.isEmpty());
}

QTEST_MAIN(TestQuanXian)
#include "tst_quanxian.moc"

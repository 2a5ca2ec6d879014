// The employee chooser against the real server core: departments as a tree,
// the department's employees and the chosen one's contact numbers, the
// choice written into the window that opened it by its caller code (two
// openers of different classes), the assignment to a repair order with its
// duplicate test and the opener's reload, and the permission of 详细.
#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_YGJFGL.h"
#include "client/finance/FCWGL_ZJDBGL.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/TreeEditor.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/office/FBGZX_GSZJXX.h"
#include "client/repair/FWXYW_PCYGGL.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_YGQJGL.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {

// Holds the employees assigned to repair orders, one row for each pair of I_YWBH, the order, and
// C_YGBH, the employee number.
const QString kStaff = QStringLiteral("WXYW_WeiXiuYuanGongXiangXi_SJB");

// The repair forms' reloads, counted.
class WorkForm : public TWXYW_SXYWJX {
public:
    int reloads = 0;
    // The override counts and does not call the base, so the form's own query is not run. The
    // chooser has to go through the virtual method for the count to move.
    void CL_TongJiSQL_e() override { ++reloads; }
};
// The dispatch form reloads through a different method than the repair form, so each caller code
// has to reach the reload of its own class.
class DispatchForm : public TWXYW_PCYGGL {
public:
    int reloads = 0;
    void CL_DaKaiSQL() override { ++reloads; }
};

}  // namespace

// init() lays down the same departments and employees for each test. A test then follows one path:
// choose() opens the chooser for a caller code, select() sets the department and the employee, and
// pick() presses 选择 and reports whether the window closed. What was written is checked in the
// opener or in the table.
class TestEmployeeChooser : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Holds the current chooser. choose() replaces it, so a pointer to an earlier chooser must not
    // be used after the next call.
    std::unique_ptr<TYGJBZL_YGZLXZ> c;
    qint64 top = 0, repair = 0, empty = 0;
    // These are the row IDs as text, not the employee numbers E1 and E2. Some openers receive the
    // one and some the other.
    QString id1, id2;

    // Each level adds ten digits to the code, and the first ten are stored as the parent's.
    // 00000000010000000001 goes under 0000000001, while a ten-digit code names itself and is a
    // root. This fits trees of two levels.
    qint64 addDepartment(const QString& code, const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng) "
                                "VALUES (?, ?, ?, ?)"),
                 {code, code.left(10), name, name});
        return fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_GongSiBuMenXiangXi_SJB WHERE C_ZhuID = ?"), {code}).toLongLong();
    }
    // The employee refers to the department by row ID, not by code, so the department has to be
    // inserted first. The identity number and the address are built from the name, 甲证 and 甲户, so
    // that a value found in an opener can be traced to its employee.
    QString addEmployee(const QString& no, const QString& name, qint64 department) {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID, C_XingMing, C_BuMenID, "
                                "C_ShenFenZhengHao, C_HuKouSuoZaiDi, T_ChuangJianRiQi) VALUES (?, ?, ?, ?, ?, '2025-01-01')"),
                 {no, name, QString::number(department), name + QStringLiteral("证"), name + QStringLiteral("户")});
        return fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {no}).toString();
    }
    // A chooser as an opener makes it, shown without a modal loop.
    TYGJBZL_YGZLXZ* choose(QObject* opener, const QString& code, const QString& order = QString()) {
        c.reset(new TYGJBZL_YGZLXZ);
        // The opener, its code and the order are set before the window is shown, as they decide
        // where the choice goes.
        c->setOpener(opener, code);
        c->ID = order;
        c->show();
        return c.get();
    }
    void select(qint64 department, int employee = 0) {
        c->TreeView1->setCurrentItem(findTreeItem(c->TreeView1, department));
        // Records count from 0. The guard lets a test select a department without employees, where
        // there is no record to move to.
        if (c->SQL_a->recordCount() > employee) c->SQL_a->setRecNo(employee);
    }
    // 选择 answered Yes: whether the chooser closed.
    bool pick() {
        // One Yes is queued for the one question. A warning that follows it, as for a duplicate,
        // needs no answer, and the chooser then stays open and the result is false.
        fx->dialogs->answerQuestions({true});
        c->ToolButton12Click();
        return !c->isVisible();
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() {
        c.reset();
        delete fx;
    }
    // The order matters: the employees need the department IDs, and id1 and id2 are read back
    // after the inserts. 仓库 stays without employees on purpose.
    void init() {
        fx->reset();
        top = addDepartment(QStringLiteral("0000000001"), QStringLiteral("总部"));
        repair = addDepartment(QStringLiteral("00000000010000000001"), QStringLiteral("维修部"));
        empty = addDepartment(QStringLiteral("0000000002"), QStringLiteral("仓库"));
        id1 = addEmployee(QStringLiteral("E1"), QStringLiteral("甲"), repair);
        id2 = addEmployee(QStringLiteral("E2"), QStringLiteral("乙"), repair);
        addEmployee(QStringLiteral("E3"), QStringLiteral("丙"), top);
        // Both numbers belong to E1, entered under the employee number and not the row ID. 222 is
        // the second one, so tests that select row 1 expect it, and E2 has none.
        for (const char* number : {"111", "222"})
            fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongLianXiFangShi_SJB (C_YuanGongID, I_LianXiHaoMa, C_LianXiFangShi) "
                                    "VALUES ('E1', ?, '手机')"),
                     {QLatin1String(number)});
    }
    // The chooser goes first, then the employee record window, which is global and would carry
    // over into the next test.
    void cleanup() {
        c.reset();
        delete YGJBZL_YGXXXX;
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    void departmentsAndTheirEmployees();
    void photosAndPasswordsStayOnTheServer();
    void writesIntoItsOpener_data();
    void writesIntoItsOpener();
    void twoOpenersEachGetTheirChoice();
    void assignmentToAnOrder();
    void detailNeedsItsFlag_data();
    void detailNeedsItsFlag();
};

void TestEmployeeChooser::departmentsAndTheirEmployees() {
    // Browsing needs no opener, so a null one is enough here.
    choose(nullptr, QStringLiteral("0"));
    QCOMPARE(c->windowTitle(), QStringLiteral("员工资料选择"));
    QTreeWidgetItem* root = findTreeItem(c->TreeView1, top);
    QVERIFY(root);
    // The caption joins the name and the row ID with a hyphen, which keeps departments of the same
    // name apart.
    QCOMPARE(root->text(0), QStringLiteral("总部-%1").arg(top));
    QCOMPARE(treeItemId(root->child(0)), repair);
    // No department has been selected yet, so there is no employee to choose.
    QVERIFY(!c->ToolButton12->isEnabled());
    // 添加, 修改 and 删除 are never shown.
    QVERIFY(!c->ToolButton13->isVisible() && !c->ToolButton14->isVisible() && !c->ToolButton16->isVisible());
    QVERIFY(c->ToolButton30->isVisible());

    select(repair);
    QCOMPARE(c->SQL_a->recordCount(), 2);
    QCOMPARE(c->status(), QStringLiteral("系统提示：当前部门共用 2 位员工信息"));
    QVERIFY(c->ToolButton12->isEnabled() && c->ToolButton30->isEnabled());
    // The first employee becomes current on selecting the department, and the lower grid follows
    // without a further step.
    QCOMPARE(c->SQL_b->recordCount(), 2);  // E1's numbers
    c->SQL_a->setRecNo(1);
    QCOMPARE(c->SQL_b->recordCount(), 0);  // E2 has none

    select(empty);
    QCOMPARE(c->status(), QStringLiteral("系统提示：当前部门共用 0 位员工信息"));
    QVERIFY(!c->ToolButton12->isEnabled() && !c->ToolButton30->isEnabled());
    // A double click chooses as the button does. The button is disabled here, but the grid still
    // takes the double click, so the handler has to test for an employee itself.
    c->DBGrid1DblClick();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("没有员工资料选择")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
}

// The chooser reads what it shows and writes, never a photo or a password hash.
void TestEmployeeChooser::photosAndPasswordsStayOnTheServer() {
    // No WHERE: all the employees get a photo of one megabyte, so reading the column would be
    // costly for every row.
    fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET V_XiangPian = ?, C_MiMa = 'hash'"),
             {QByteArray(1024 * 1024, 'p')});
    choose(nullptr, QStringLiteral("2"));
    select(repair);
    QCOMPARE(c->SQL_a->recordCount(), 2);
    // An index of -1 means the column is not in the result at all, as opposed to being there and
    // empty.
    QCOMPARE(c->SQL_a->fieldIndex(QStringLiteral("V_XiangPian")), -1);
    QCOMPARE(c->SQL_a->fieldIndex(QStringLiteral("C_MiMa")), -1);
    // The address has to stay among the columns read, because the rental window takes it over.
    QCOMPARE(c->SQL_a->fieldByName(QStringLiteral("C_HuKouSuoZaiDi")).asString(), QStringLiteral("甲户"));
    QVERIFY(fx->dialogs->texts().isEmpty());
}

void TestEmployeeChooser::writesIntoItsOpener_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<QStringList>("expected");  // field=value, in the opener's terms
    // #1 stands for the row ID of E1, which is not known until init() has inserted it. Nothing
    // after the equals sign means the field has to be empty.
    QTest::newRow("0 cash entry") << "0" << "TCWGL_ZJSZ" << QStringList{"KeHuID=#1", "ComboBox3=甲"};
    QTest::newRow("1 affair note") << "1" << "TBGZX_GSSWSJ" << QStringList{"ShiWuID=E1", "ComboBox3=甲"};
    QTest::newRow("2 rental") << "2" << "TBGZX_GSZJXX"
                              << QStringList{"KeHuID=E1", "ComboBox1=甲", "ComboBox3=身份证", "ComboBox4=甲证", "ComboBox5=甲户"};
    QTest::newRow("3 debt") << "3" << "TCWGL_GSJZGL" << QStringList{"JieZhiID=#1", "Edit2=甲"};
    // Codes 4 and 5 open from the same class and differ in the side they fill. Each row also
    // checks that the ID of the other side stays empty.
    QTest::newRow("4 allocation from") << "4" << "TCWGL_ZJDBGL" << QStringList{"a_ID=#1", "Edit1=E1", "Edit2=甲", "b_ID="};
    QTest::newRow("5 allocation to") << "5" << "TCWGL_ZJDBGL" << QStringList{"b_ID=#1", "Edit4=E1", "Edit5=甲", "a_ID="};
    QTest::newRow("7 pick-up") << "7" << "TWXYW_YGQJGL" << QStringList{"KHID=#1", "ComboBox1=E1", "ComboBox2=甲", "ComboBox3=222"};
    QTest::newRow("9 reward or fine") << "9" << "TCWGL_YGJFGL" << QStringList{"KHID=#1", "Edit1=E1", "Edit2=甲"};
    // Code 3 belongs to TCWGL_GSJZGL. The code alone must not decide the target type, or a window
    // of another class would be written to as if it were that one.
    QTest::newRow("code of another opener") << "3" << "TCWGL_ZJSZ" << QStringList{"KeHuID=", "ComboBox3="};
    QTest::newRow("code outside the table") << "99" << "TCWGL_ZJSZ" << QStringList{"KeHuID=", "ComboBox3="};
}

// The chosen employee (E1, its second number current) lands in the opener's
// fields and boxes by the caller code; anything else writes nothing and
// still closes.
void TestEmployeeChooser::writesIntoItsOpener() {
    QFETCH(QString, code);
    QFETCH(QString, opener);
    QFETCH(QStringList, expected);
    std::unique_ptr<QWidget> w;
    // The class is built from its name in the row, and the casts further down rely on the same
    // name, so a new opener needs a branch here too.
    if (opener == QLatin1String("TCWGL_ZJSZ")) w.reset(new TCWGL_ZJSZ);
    else if (opener == QLatin1String("TBGZX_GSSWSJ")) w.reset(new TBGZX_GSSWSJ);
    else if (opener == QLatin1String("TBGZX_GSZJXX")) w.reset(new TBGZX_GSZJXX);
    else if (opener == QLatin1String("TCWGL_GSJZGL")) w.reset(new TCWGL_GSJZGL);
    else if (opener == QLatin1String("TCWGL_ZJDBGL")) w.reset(new TCWGL_ZJDBGL);
    else if (opener == QLatin1String("TWXYW_YGQJGL")) w.reset(new TWXYW_YGQJGL);
    else w.reset(new TCWGL_YGJFGL);

    choose(w.get(), code);
    select(repair);
    c->DBGrid2->selectRow(1);
    // The check proves that selecting the row in the grid moved the data set, so that 222 and not
    // 111 is the current number.
    QCOMPARE(c->SQL_b->recNo(), 1);
    QVERIFY(pick());
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("是否选择当前员工")});
    for (const QString& e : expected) {
        const QString field = e.section(QLatin1Char('='), 0, 0);
        // Takes everything after the first equals sign, so KeHuID= gives an empty text to compare
        // with.
        QString want = e.section(QLatin1Char('='), 1);
        if (want == QLatin1String("#1")) want = id1;
        QString got;
        // Boxes and edits are found by object name. Names that match neither are plain members and
        // need the casts below. A name known to no branch leaves the result empty, which fails
        // unless empty was expected.
        if (auto* box = w->findChild<QComboBox*>(field))
            got = box->currentText();
        else if (auto* edit = w->findChild<QLineEdit*>(field))
            got = edit->text();
        else if (field == QLatin1String("KeHuID"))
            got = opener == QLatin1String("TCWGL_ZJSZ") ? static_cast<TCWGL_ZJSZ*>(w.get())->KeHuID
                                                         : static_cast<TBGZX_GSZJXX*>(w.get())->KeHuID;
        else if (field == QLatin1String("ShiWuID"))
            got = static_cast<TBGZX_GSSWSJ*>(w.get())->ShiWuID;
        else if (field == QLatin1String("JieZhiID"))
            got = static_cast<TCWGL_GSJZGL*>(w.get())->JieZhiID;
        else if (field == QLatin1String("a_ID"))
            got = static_cast<TCWGL_ZJDBGL*>(w.get())->a_ID;
        else if (field == QLatin1String("b_ID"))
            got = static_cast<TCWGL_ZJDBGL*>(w.get())->b_ID;
        else if (field == QLatin1String("KHID"))
            got = opener == QLatin1String("TWXYW_YGQJGL") ? static_cast<TWXYW_YGQJGL*>(w.get())->KHID
                                                           : static_cast<TCWGL_YGJFGL*>(w.get())->KHID;
        // The message names the field and the value found, since a single data row checks several
        // fields.
        QVERIFY2(got == want, qPrintable(field + QStringLiteral(": ") + got));
    }
}

// Two windows of different classes, each with its own chooser: each gets
// its own choice, neither the other's.
void TestEmployeeChooser::twoOpenersEachGetTheirChoice() {
    // The two openers live side by side for the whole test, so a choice that went to the wrong
    // window would be noticed.
    TCWGL_ZJSZ cash;
    TCWGL_GSJZGL debt;
    choose(&cash, QStringLiteral("0"));
    select(repair, 0);
    QVERIFY(pick());
    // This destroys the first chooser and makes one for the other window, with its own code.
    choose(&debt, QStringLiteral("3"));
    select(repair, 1);
    QVERIFY(pick());
    QCOMPARE(cash.KeHuID, id1);
    QCOMPARE(cash.ComboBox3->currentText(), QStringLiteral("甲"));
    QCOMPARE(debt.JieZhiID, id2);
    QCOMPARE(debt.Edit2->text(), QStringLiteral("乙"));

    // Closing without a choice leaves the opener as it was.
    choose(&cash, QStringLiteral("0"));
    select(repair, 1);
    // Leaves without choosing. Employee 乙 was current, so if leaving wrote anything, the ID below
    // would be id2.
    c->ToolButton1Click();
    QCOMPARE(cash.KeHuID, id1);
}

// An order gets each employee once, with the contact number current in the
// lower grid; the chooser stays for another choice after a duplicate.
void TestEmployeeChooser::assignmentToAnOrder() {
    // CTQX 1 makes an order open. The last part of the test sets it to 0 for a settled one.
    for (const char* order : {"KH1", "KH2", "KH3"})
        fx->exec(QStringLiteral("INSERT INTO WXYW_WeiXiuanZhungYeWuXiangXi_SJB (I_YWBH, CTQX) VALUES (?, '1')"),
                 {QLatin1String(order)});
    WorkForm work;
    // The spaces around the order number are trimmed: the lookups below find the row under KH1.
    choose(&work, QStringLiteral("6"), QStringLiteral(" KH1 "));
    select(repair, 0);
    c->DBGrid2->selectRow(1);
    QVERIFY(pick());
    QCOMPARE(work.reloads, 1);
    QCOMPARE(fx->count(kStaff), 1);
    // Reads one column of one employee on order KH1. The column is joined into the SQL and the
    // employee number is bound.
    const auto staff = [this](const QString& column, const QString& no) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + kStaff +
                              QStringLiteral(" WHERE I_YWBH = 'KH1' AND C_YGBH = ?"),
                          {no})
            .toString();
    };
    QCOMPARE(staff(QStringLiteral("C_YGXM"), QStringLiteral("E1")), QStringLiteral("甲"));
    QCOMPARE(staff(QStringLiteral("C_LXFS"), QStringLiteral("E1")), QStringLiteral("222"));
    // A new assignment starts with an amount of 0.
    QCOMPARE(staff(QStringLiteral("M_YWJE"), QStringLiteral("E1")), QStringLiteral("0"));
    // The remark stays empty for code 6, while the dispatch, code 10, fills it further down.
    QCOMPARE(staff(QStringLiteral("C_XGSM"), QStringLiteral("E1")), QString());

    fx->dialogs->clear();
    choose(&work, QStringLiteral("6"), QStringLiteral("KH1"));
    select(repair, 0);
    // The question comes first and the duplicate is reported after the Yes, so both texts are
    // expected and the chooser remains open.
    QVERIFY(!pick());
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否选择当前员工"), QStringLiteral("当前员工已存在，请选择其它员工")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(kStaff), 1);
    // A refused choice must not reload the form, so the count stays at 1.
    QCOMPARE(work.reloads, 1);
    // Another one, without numbers, from the same chooser.
    c->SQL_a->setRecNo(1);
    QVERIFY(pick());
    // E2 has no contact number, and that does not stop the assignment; the column stays empty.
    QCOMPARE(staff(QStringLiteral("C_LXFS"), QStringLiteral("E2")), QString());
    QCOMPARE(work.reloads, 2);

    // The dispatch marks its employees as being dispatched.
    DispatchForm dispatch;
    // Only 丙 works in the top department, so record 0 is E3.
    choose(&dispatch, QStringLiteral("10"), QStringLiteral("KH2"));
    select(top, 0);
    QVERIFY(pick());
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_XGSM FROM ") + kStaff + QStringLiteral(" WHERE I_YWBH = 'KH2'")).toString(),
             QStringLiteral("正在派工"));
    QCOMPARE(dispatch.reloads, 1);

    // The row belongs to the order: it is written also when the form has gone.
    auto* gone = new WorkForm;
    choose(gone, QStringLiteral("6"), QStringLiteral("KH3"));
    select(repair, 0);
    // The form is destroyed while the chooser is still open. The choice then has to write its row
    // without touching the form.
    delete gone;
    QVERIFY(pick());
    QCOMPARE(fx->count(kStaff, QStringLiteral("I_YWBH = 'KH3'")), 1);

    // Only an open order takes an employee: one settled meanwhile, or none
    // at all, is told and gets none; the chooser stays.
    fx->exec(QStringLiteral("UPDATE WXYW_WeiXiuanZhungYeWuXiangXi_SJB SET CTQX = '0' WHERE I_YWBH = 'KH1'"));
    // KH1 has just been settled and KH9 was never inserted. Both get the same message.
    for (const QString& order : {QStringLiteral("KH1"), QStringLiteral("KH9")}) {
        fx->dialogs->clear();
        choose(&work, QStringLiteral("6"), order);
        // E3 is not on KH1 yet, so the refusal comes from the state of the order and not from the
        // duplicate test.
        select(top, 0);
        QVERIFY(!pick());
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否选择当前员工"), QStringLiteral("当前工单不存在或已处理完成")}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QVERIFY(c->isVisible());
    }
    // The two rows are E1 and E2, assigned to KH1 while it was open.
    QCOMPARE(fx->count(kStaff, QStringLiteral("I_YWBH IN ('KH1', 'KH9')")), 2);
    QCOMPARE(work.reloads, 2);
}

void TestEmployeeChooser::detailNeedsItsFlag_data() {
    // The flags are a string read by position. 1110 has everything but the fourth and 0001 has
    // nothing else, so together the two rows show that the fourth alone decides.
    QTest::addColumn<QString>("flags");  // "" without a row; "admin" the super administrator
    QTest::addColumn<bool>("opens");
    QTest::newRow("super administrator") << "admin" << true;
    QTest::newRow("no row") << "" << false;
    QTest::newRow("flag 4 cleared") << "1110" << false;
    QTest::newRow("flag 4 set") << "0001" << true;
}

// 详细 takes the flag the permission editor shows as 详细 of 公司员工管理
// (the fourth) and shows the employee record
// (the long-lived window) with the current employee.
void TestEmployeeChooser::detailNeedsItsFlag() {
    QFETCH(QString, flags);
    QFETCH(bool, opens);
    // The admin row skips this block and keeps the login the fixture has after a reset.
    if (flags != QLatin1String("admin")) {
        const QString no = fx->addEmployee(QStringLiteral("操作员"));
        // With empty flags no permission row is written at all, which has to refuse just as a
        // cleared flag does.
        if (!flags.isEmpty()) fx->grant(no, QStringLiteral("公司员工管理"), flags);
        fx->loginAs(QString(), QStringLiteral("操作员"), no);
    }
    choose(nullptr, QStringLiteral("0"));
    // The second employee is chosen, so the name checked at the end shows that the record follows
    // the current row and not the first one.
    select(repair, 1);
    c->ToolButton30Click();
    if (!opens) {
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有当前权限,请与超级管理员联系")});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        // The window is created on demand, so the pointer may still be null and is tested before
        // it is used.
        QVERIFY(!YGJBZL_YGXXXX || !YGJBZL_YGXXXX->isVisible());
        return;
    }
    QVERIFY(fx->dialogs->shown.isEmpty());
    QVERIFY(YGJBZL_YGXXXX && YGJBZL_YGXXXX->isVisible());
    QCOMPARE(YGJBZL_YGXXXX->windowTitle(), QStringLiteral("公司员工详细"));
    // The function code 0 goes with the caption 公司员工详细.
    QCOMPARE(YGJBZL_YGXXXX->Var_GongNeng, QStringLiteral("0"));
    QCOMPARE(YGJBZL_YGXXXX->var_YinYong, QStringLiteral("1"));
    // 乙 is the name of E2, the employee that was current in the chooser.
    QCOMPARE(YGJBZL_YGXXXX->Edit2->text(), QStringLiteral("乙"));
}

// Generates main() for this test. The .moc include below is needed because the class with Q_OBJECT
// is declared in this .cpp file.
QTEST_MAIN(TestEmployeeChooser)
#include "tst_employeechooser.moc"

// The permission editor against the real server core: its tree drawn from
// the module table, the boxes of a module, saving only the boxes the module
// shows, a stored row shown in the boxes, delete, log rows, a fresh start
// for each employee, and the rights a saved row gives in a list window.
#include "client/frame/FYGJBZL_YGQXGL.h"
#include "client/frame/ModuleTable.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/QuanXian.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/kit/SubList.h"
#include "client/masterdata/FKHZL_KHZLGL.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <thread>

namespace {

// Spliced into the SQL text by the helpers and tests below, because a table name cannot be bound
// as a parameter; the values go in through placeholders.
const QString kTable = QStringLiteral("YGJBZL_YuanGongCaoZuoQuanXian_SJB");

// Counts the item itself and everything below it, so a leaf gives 1 and a root with two leaves
// gives 3. The item must not be null.
int countNodes(QTreeWidgetItem* item) {
    int n = 1;
    for (int i = 0; i < item->childCount(); ++i) n += countNodes(item->child(i));
    return n;
}

}  // namespace

// One fixture serves the whole run, while the data and the editor window are made anew for each
// test function and each data row. No test may therefore rely on rows or marks left by another.
class TestPermissionEditor : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Made in init after the reset and deleted in cleanup. The tests use it without owning it.
    TYGJBZL_YGQXGL* e = nullptr;
    // Number of the employee that init adds, for whom the editor is first shown. The stored()
    // helper looks up this employee's rows and nobody else's.
    QString no;

    // Selecting the item in code sends no click signal, so the click handler is called by hand
    // afterwards; it must come second because the current item is what was clicked. A failed check
    // returns from this helper alone, and the calling test runs on with the failure recorded.
    void choose(const QString& node) {
        QTreeWidgetItem* item = e->findNode(node);
        QVERIFY2(item, qPrintable(node));
        e->TreeView1->setCurrentItem(item);
        e->TreeView1Click();
    }
    // Texts of the boxes not hidden, in the order of CheckBoxes, so a comparison checks the order
    // too. It asks isHidden and not isVisible, since isVisible is also false for a box whose
    // parent window is not on screen.
    QStringList shownBoxes() const {
        QStringList out;
        for (QCheckBox* b : e->CheckBoxes)
            if (!b->isHidden()) out << b->text();
        return out;
    }
    // Reads the flag string of one module for the employee in no. Tests that save for a second
    // employee have to query the table themselves.
    QString stored(const QString& module) {
        return fx->scalar(QStringLiteral("SELECT C_QuanXianID FROM ") + kTable +
                              QStringLiteral(" WHERE C_YuanGongID = ? AND C_CaoZuoMingCheng = ?"),
                          {no, module})
            .toString();
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // The order matters: the reset comes first so that the added employee survives it, and the
    // window is shown last because it needs his number.
    void init() {
        fx->reset();
        no = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("店员"));
        e = new TYGJBZL_YGQXGL;
        e->showFor(no, QStringLiteral("李四"));
    }
    // The window goes first, so that a box raised while it is destroyed is still caught by the
    // checks below. A leftover answer means that a question the test expected was not asked; an
    // unexpected text means one came that nobody had scripted.
    void cleanup() {
        delete e;
        e = nullptr;
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
        // Drops the handler a test may have installed. The one in hiddenBoxesSaveAsZero refers to
        // a local list that is gone once the test returns.
        fx->dialogs->onModal({});
    }

    // The tree is the module table: 9 roots, 10 sub-groups, 64 modules and
    // three further leaves; the dispatcher's module without a node has none.
    void treeFromModuleTable() {
        QStringList roots;
        int nodes = 0;
        for (int i = 0; i < e->TreeView1->topLevelItemCount(); ++i) {
            roots << e->TreeView1->topLevelItem(i)->text(0);
            // Adds the whole subtree of the root, the root included.
            nodes += countNodes(e->TreeView1->topLevelItem(i));
        }
        QCOMPARE(roots, (QStringList{"【系统维护】", "【办公中心】", "【销售业务】", "【维修业务】", "【财务管理】",
                                     "【查询中心】", "【决策分析】", "【基本资料】", "【其它权限】"}));
        // 9 roots + 10 sub-groups + 64 modules + 3 further leaves = 86.
        QCOMPARE(nodes, 86);
        int modules = 0, longest = 0;
        for (const ModuleEntry& m : moduleTable()) {
            // An entry with an empty root has no place in the tree. It is left out of both the
            // count and the lookup below.
            if (m.root.isEmpty()) continue;
            ++modules;
            // The cast gives both arguments of std::max the same type, which the template needs to
            // compile.
            longest = std::max(longest, int(m.operations.size()));
            QTreeWidgetItem* leaf = e->findNode(m.module);
            QVERIFY2(leaf, qPrintable(m.module));
            QTreeWidgetItem* parent = leaf->parent();
            // A module hangs under its sub-group when it names one, otherwise directly under its
            // root.
            QCOMPARE(parent->text(0), m.group.isEmpty() ? m.root : m.group);
        }
        QCOMPARE(modules, 64);
        QCOMPARE(longest, 14);
        // Absent from the tree yet present in the table: findNode searches the tree, findModule
        // the table, and both answers are needed to show the entry was left out on purpose.
        QVERIFY(!e->findNode(QStringLiteral("通信平台配置")));
        QVERIFY(findModule(QStringLiteral("通信平台配置")));
        QCOMPARE(e->findNode(QStringLiteral("公司账户管理"))->parent()->text(0), QStringLiteral("公司财务"));
        // Index 4 counts from 0, so this is the fifth root, 【财务管理】.
        QVERIFY(e->TreeView1->topLevelItem(4)->isExpanded());
        QCOMPARE(e->panel(2), no);
        QCOMPARE(e->panel(4), QStringLiteral("李四"));
    }

    // Follows the flag string through four kinds of node: a module with 14 operations, one without
    // operations, a group, and a leaf that selects no module. Nothing is saved on the way.
    void boxesOfAModule() {
        choose(QStringLiteral("公司员工管理"));
        QCOMPARE(shownBoxes(), (QStringList{"添加", "修改", "删除", "详细", "权限", "通信", "导出", "打印", "联系方式管理",
                                            "居住地址管理", "教育培训管理", "工作履历管理", "工资配置管理", "业务提成管理"}));
        QCOMPARE(e->panel(6), QStringLiteral("公司员工管理"));
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("添加权限"));
        QVERIFY(!e->SpeedButton2->isEnabled());
        // click() sends the clicked signal as a person's press does, which setChecked would not.
        e->CheckBox(2)->click();
        e->CheckBox(14)->click();
        // The string has 18 characters, and box n stands at position n counted from 1. Boxes 2 and
        // 14 therefore put a 1 in the second and the fourteenth place.
        QCOMPARE(e->panel(0), QStringLiteral("010000000000010000"));
        QCOMPARE(e->Label2->text(), QStringLiteral("<修改><业务提成管理>"));

        // A module without operations shows no box; a group node resets.
        choose(QStringLiteral("现金银行"));
        QVERIFY(shownBoxes().isEmpty());
        // Boxes 2 and 14 were checked a moment ago, but this module shows neither, so they read as
        // 0.
        QCOMPARE(e->panel(0), QStringLiteral("000000000000000000"));
        choose(QStringLiteral("员工基本资料"));
        QVERIFY(e->panel(6).isEmpty());
        QVERIFY(shownBoxes().isEmpty());
        // With no module in panel 6 the save stops at an error box before any question, so no
        // answer is scripted here.
        e->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{"请选择系统功能"});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        // This node exists, as choose verifies, yet choosing it leaves the module panel empty just
        // as a group does.
        choose(QStringLiteral("来电详细信息"));
        QVERIFY(e->panel(6).isEmpty());
        QCOMPARE(fx->count(kTable), 0);
    }

    // Boxes checked for one module and hidden for the next are saved as
    // "0"; the row then grants exactly what was shown checked.
    void hiddenBoxesSaveAsZero() {
        choose(QStringLiteral("公司员工管理"));
        // Of these three, boxes 1 and 6 are among the 8 that the next module shows; box 14 is not.
        for (int i : {1, 6, 14}) e->CheckBox(i)->click();
        choose(QStringLiteral("客户资料管理"));
        QCOMPARE(shownBoxes().size(), 8);
        QVERIFY(e->CheckBox(14)->isChecked());  // kept, but not shown
        // Answers must be queued before the press, because the handler asks its question before it
        // returns.
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工权限", "员工权限添加成功"}));
        // Positions 1 and 6 are 1. Position 14 is 0 although its box is still checked.
        QCOMPARE(stored(QStringLiteral("客户资料管理")), QStringLiteral("100001000000000000"));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_QuanXianMingCheng FROM ") + kTable).toString(),
                 QStringLiteral("<添加><导出>"));
        QCOMPARE(fx->logRows(), QStringList{"员工权限管理|admin添加公司员工权限|添加成功"});
        // The stored row is loaded: the next save modifies it.
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("修改权限"));
        QVERIFY(e->SpeedButton2->isEnabled());
        // One record shows that the window ran its query again after the insert.
        QCOMPARE(e->SQL->recordCount(), 1);

        // Logged in as that employee, the customer list passes 添加 and 导出 only.
        fx->loginAs(QStringLiteral("店员"), QStringLiteral("李四"), no);
        auto* list = new TKHZL_KHZLGL;
        list->show();
        // Tries all 18 positions, so a flag shifted by one place would show up here.
        for (int p = 1; p <= 18; ++p) QCOMPARE(list->gate.allows(p), p == 1 || p == 6);
        QStringList opened;
        // Stands in for the person at a modal window: it notes the class of the window and closes
        // it as cancelled, so the test does not wait.
        fx->dialogs->onModal([&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
        // Drops the two texts of the save, leaving just the refusals to compare below.
        fx->dialogs->clear();
        list->operationClick(QStringLiteral("1"));
        list->operationClick(QStringLiteral("2"));
        list->contacts->addClick();  // a contact: operation 8
        // Operation 1 opens its window. Operation 2 and the contact are refused before one is
        // made, so a single name is listed.
        QCOMPARE(opened, QStringList{"TKHZL_KHXXXX"});
        QCOMPARE(fx->dialogs->texts(), (QStringList{"您没有当前权限，请与超级管理员联系",
                                                    "您没有当前联系人管理权限，请与超级管理员联系"}));
        delete list;
    }

    // A stored row shows its own flags; saving changes only what the person changed.
    void storedFlagsShownInBoxes() {
        // Position 1 is 0 and the other 17 are 1, more than this module has boxes for.
        fx->grant(no, QStringLiteral("客户类别管理"), QStringLiteral("011111111111111111"));
        choose(QStringLiteral("公司员工管理"));
        // Leaves a mark on box 1 under another module. The stored 0 has to win over it when the
        // row is loaded.
        e->CheckBox(1)->click();
        choose(QStringLiteral("客户类别管理"));
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("修改权限"));
        QVERIFY(!e->CheckBox(1)->isChecked());
        QVERIFY(e->CheckBox(2)->isChecked());
        QVERIFY(e->CheckBox(3)->isChecked());
        e->CheckBox(3)->click();
        // Flags 4 to 18 are still 1 in the row but have no name here, because the module shows no
        // boxes for them.
        QCOMPARE(e->Label2->text(), QStringLiteral("<修改>"));
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前员工权限", "员工权限修改成功"}));
        // Position 3 went with the click, and positions 4 to 18 are written as 0 because their
        // boxes are not shown.
        QCOMPARE(stored(QStringLiteral("客户类别管理")), QStringLiteral("010000000000000000"));
        QCOMPARE(fx->count(kTable), 1);
        QCOMPARE(fx->logRows(), QStringList{"员工权限管理|admin修改公司员工权限|修改成功"});

        // Saved twice in a row: still the one row.
        fx->dialogs->clear();
        // Each question uses up one answer, so the second save needs its own.
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前员工权限", "员工权限修改成功"}));
        QCOMPARE(fx->count(kTable), 1);

        // No: nothing is written.
        fx->dialogs->clear();
        // The changed box makes a wrongly written row visible: it would begin with 11 instead of
        // 01.
        e->CheckBox(1)->click();
        fx->dialogs->answerQuestions({false});
        e->SpeedButton1Click();
        QCOMPARE(stored(QStringLiteral("客户类别管理")), QStringLiteral("010000000000000000"));
    }

    // Two rows are granted so that a delete reaching beyond the chosen module would be noticed.
    void deleteRow() {
        fx->grant(no, QStringLiteral("客户类别管理"), QStringLiteral("111000000000000000"));
        fx->grant(no, QStringLiteral("电器类别管理"), QStringLiteral("111000000000000000"));
        choose(QStringLiteral("客户类别管理"));
        // The first press is answered no and must leave both rows; the second is answered yes.
        fx->dialogs->answerQuestions({false, true});
        e->SpeedButton2Click();
        QCOMPARE(fx->count(kTable), 2);
        e->SpeedButton2Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前员工权限", "是否删除当前员工权限", "权限删除成功"}));
        QCOMPARE(fx->count(kTable, QStringLiteral("C_CaoZuoMingCheng = ?"), {QStringLiteral("客户类别管理")}), 0);
        QCOMPARE(fx->count(kTable), 1);
        QCOMPARE(fx->logRows(), QStringList{"员工权限管理|admin删除公司员工权限|删除成功"});
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("添加权限"));
        QVERIFY(!e->SpeedButton2->isEnabled());
        // The query was run again after the delete and finds nothing, which is why the button is
        // back to adding.
        QCOMPARE(e->SQL->recordCount(), 0);
    }

    // A first save of the same employee and module at another workstation:
    // one row stays, whoever saved first.
    void twoFirstSaves_data() {
        QTest::addColumn<bool>("during");  // while this one saves, else after it looked
        QTest::addColumn<bool>("looks");   // the other looks for the row first, as this window does
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("flags");  // stored in the end
        QTest::addColumn<bool>("otherStored");
        // This window marks boxes 1 and 2, so its flags begin with 110; the other station writes
        // 001. Here the other has finished first, so the save finds its row and updates it, and
        // 110 stays.
        QTest::newRow("after this one looked") << false << true << "员工权限修改成功" << "110000000000000000" << true;
        // The other station looks, finds the row this window has just stored, and updates it, so
        // its 001 is the last word.
        QTest::newRow("while this one saves") << true << true << "员工权限添加成功" << "001000000000000000" << true;
        QTest::newRow("a plain insert while this one saves")
            << true << false << "员工权限添加成功" << "110000000000000000" << false;
    }
    void twoFirstSaves() {
        QFETCH(bool, during);
        QFETCH(bool, looks);
        QFETCH(QString, told);
        QFETCH(QString, flags);
        QFETCH(bool, otherStored);
        const QString module = QStringLiteral("客户类别管理");
        // Port and number are copied into locals so that the lambda, which runs on another thread,
        // touches neither the fixture nor this object.
        const quint16 port = fx->port();
        const QString employee = no;
        auto other = [port, employee, module, looks] {
            // Built inside the lambda, so the second connection is opened on the thread that uses
            // it.
            Workstation ws(port);
            const auto save = [&] {
                const QString other = QStringLiteral("001000000000000000");
                if (looks) {
                    ws.q.query(QStringLiteral("SELECT ID FROM ") + kTable
                                   + QStringLiteral(" WHERE C_YuanGongID = ? AND C_CaoZuoMingCheng = ?"),
                               {employee, module});
                    if (ws.q.recordCount() > 0) {
                        ws.q.exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET C_QuanXianID = ? WHERE ID = ?"),
                                  {other, ws.q.fieldByName(QStringLiteral("ID")).value()});
                        return;
                    }
                }
                ws.q.exec(QStringLiteral("INSERT INTO ") + kTable
                              + QStringLiteral(" (C_YuanGongID, C_CaoZuoMingCheng, C_QuanXianID) VALUES (?, ?, ?)"),
                          {employee, module, other});
            };
            // Puts the look and the write into one transaction. The plain insert runs without one.
            if (looks)
                inTransaction(&ws.conn, save);
            else
                save();
        };
        choose(module);
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("添加权限"));
        e->CheckBox(1)->click();
        e->CheckBox(2)->click();
        fx->dialogs->answerQuestions({true});
        if (during) {
            // Once this one has stored its row, before its log row and commit.
            Between b(*fx, Tdata->SQLConnection1, QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB"), other);
            e->SpeedButton1Click();
            // Without this check the case could succeed even if the two saves had not overlapped.
            QVERIFY(b.started());
            // A plain insert meets the stored row's key and is refused.
            QCOMPARE(b.join().isEmpty(), otherStored);
        } else {
            // The other station runs to its end between this window's look and its save. The
            // button still says 添加权限, so the question asks about adding although a row exists by
            // then.
            std::thread t(other);
            t.join();
            e->SpeedButton1Click();
        }
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工权限", told}));
        QCOMPARE(fx->count(kTable), 1);
        QCOMPARE(stored(module), flags);
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("修改权限"));
    }

    // 删除权限 takes the module away; a row already removed elsewhere since
    // it was shown is nothing removed here, and not told as success.
    void deleteThenModuleNoLongerOpens_data() {
        QTest::addColumn<bool>("removedElsewhere");
        QTest::newRow("removed here") << false;
        QTest::newRow("removed at another workstation first") << true;
    }
    void deleteThenModuleNoLongerOpens() {
        QFETCH(bool, removedElsewhere);
        const QString module = QStringLiteral("客户类别管理");
        fx->grant(no, module, QStringLiteral("111000000000000000"));
        choose(module);
        QVERIFY(e->SpeedButton2->isEnabled());
        if (removedElsewhere) {
            const quint16 port = fx->port();
            std::thread t([port] {
                Workstation ws(port);
                // No condition is needed: the table holds just the row granted above.
                ws.q.exec(QStringLiteral("DELETE FROM ") + kTable);
            });
            t.join();
        }
        fx->dialogs->answerQuestions({true});
        e->SpeedButton2Click();
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{"是否删除当前员工权限", removedElsewhere ? "权限删除失败" : "权限删除成功"}));
        QCOMPARE(fx->logRows(), removedElsewhere ? QStringList() : QStringList{"员工权限管理|admin删除公司员工权限|删除成功"});
        QCOMPARE(fx->count(kTable), 0);
        // Holds in both cases, so the window looks at the table again even when its delete removed
        // nothing.
        QVERIFY(!e->SpeedButton2->isEnabled());

        fx->loginAs(QStringLiteral("店员"), QStringLiteral("李四"), no);
        fx->dialogs->clear();
        // The rights check has to notice the missing row, not merely the editor's own display. It
        // returns false and names the module in its message.
        QVERIFY(!CL_MoKuaiQuanXianCheck(module));
        QCOMPARE(fx->dialogs->texts(), QStringList{"您没有当前《客户类别管理》权限，请与超级管理员联系"});
    }

    void marksDoNotPassToTheNextEmployee_data() {
        QTest::addColumn<bool>("closedBetween");
        QTest::newRow("asked while shown") << false;
        QTest::newRow("closed and shown again") << true;
    }
    // Boxes checked for one employee are gone for the next: 添加权限 grants
    // him nothing he was not given.
    void marksDoNotPassToTheNextEmployee() {
        QFETCH(bool, closedBetween);
        const QString other = fx->addEmployee(QStringLiteral("王五"), QStringLiteral("店员"));
        choose(QStringLiteral("公司员工管理"));
        for (int i : {1, 2, 5}) e->CheckBox(i)->click();
        QCOMPARE(e->Label2->text(), QStringLiteral("<添加><修改><权限>"));
        // Without the close, showFor meets a window still on screen. Both ways have to clear the
        // marks.
        if (closedBetween) e->close();
        e->showFor(other, QStringLiteral("王五"));
        choose(QStringLiteral("公司员工管理"));
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("添加权限"));
        for (QCheckBox* b : e->CheckBoxes) QVERIFY(!b->isChecked());
        QVERIFY(e->Label2->text().isEmpty());
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前员工权限", "员工权限添加成功"}));
        // Queried directly because stored() would read the first employee's row. Eighteen zeros
        // mean that a row was added which grants nothing.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_QuanXianID FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = ?"),
                            {other})
                     .toString(),
                 QStringLiteral("000000000000000000"));
        QCOMPARE(fx->count(kTable, QStringLiteral("C_YuanGongID = ?"), {no}), 0);
    }

    // Asked for another employee while shown, the editor starts afresh:
    // nothing of the employee shown before can be changed.
    void anotherEmployeeStartsAfresh() {
        const QString other = fx->addEmployee(QStringLiteral("王五"), QStringLiteral("店员"));
        fx->grant(no, QStringLiteral("客户类别管理"), QStringLiteral("111000000000000000"));
        choose(QStringLiteral("客户类别管理"));
        QVERIFY(e->SpeedButton2->isEnabled());
        e->showFor(other, QStringLiteral("王五"));
        QVERIFY(e->panel(6).isEmpty());
        QVERIFY(!e->SpeedButton2->isEnabled());
        QVERIFY(shownBoxes().isEmpty());
        // The query of the first employee is closed, so no record of his is left for a save or
        // delete to act on.
        QCOMPARE(e->SQL->active(), false);
        e->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{"请选择系统功能"});

        choose(QStringLiteral("客户类别管理"));
        QCOMPARE(e->SpeedButton1->text(), QStringLiteral("添加权限"));
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        QCOMPARE(fx->count(kTable, QStringLiteral("C_YuanGongID = ?"), {other}), 1);
        // The save for the second employee has left the first one's 111 as it was.
        QCOMPARE(stored(QStringLiteral("客户类别管理")), QStringLiteral("111000000000000000"));
    }
};

// Creates the application object, which must exist before a widget is made, and runs the slots.
// The moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestPermissionEditor)
#include "tst_permissioneditor.moc"

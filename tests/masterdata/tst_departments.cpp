// Departments and the custom-field titles against the real server core: the
// department tree with its numbers and detail columns (a modify changes the
// selected node whatever the number box says), the department record, and
// the titles edited in 数据扩展配置 as the department and employee windows
// read them; 确定 again after an add whose commit was never heard of adds
// the department once.
#include "client/frame/FSJZD_SJKZPZ.h"
#include "client/kit/CustomFieldArea.h"
#include "client/kit/Data.h"
#include "client/kit/RecordDialog.h"
#include "client/masterdata/FYGJBZL_GSBMGL.h"
#include "client/masterdata/FYGJBZL_GSBMXX.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {
// Both the tree window and the record window write this table. The tree tests find rows by ID, the
// record test by C_BuMenID.
const QString kTable = QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB");
// One row per kind with saved titles: two kinds saved give a count of 2, and 初始 on one of them
// brings it back to 1.
const QString kTitles = QStringLiteral("SJZD_ShuJuKuoZhanPeiZhi_SJB");
// The anchors make this exactly fourteen digits, so a number typed by hand such as BM1, or one
// with a suffix such as -001, does not match.
const QRegularExpression kProposed(QStringLiteral("^\\d{14}$"));
}  // namespace

// Each test gets emptied data and a newly built tree window from init(). The tests call the click
// handlers directly, so an answer has to be queued before the handler that asks the question. The
// recorded dialog texts, the log rows and the table are then compared, and the texts accumulate
// until clear() is called.
class TestDepartments : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // The window works on the fixture's data, so it has to be destroyed before fx is deleted.
    std::unique_ptr<TYGJBZL_GSBMGL> tree;

    // The column name is joined into the SQL and takes only literals from the tests, while the ID
    // is bound. A NULL comes back as an empty string, which equals "" in QCOMPARE.
    QString col(qint64 id, const char* column) {
        return fx->scalar(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ") + kTable +
                              QStringLiteral(" WHERE ID = ?"),
                          {id})
            .toString();
    }
    // Making the item current is what loads the node's details into the boxes, so a test that
    // types values has to select first and type afterwards.
    void select(qint64 id) { tree->TreeView1->setCurrentItem(findTreeItem(tree->TreeView1, id)); }
    // Adds through the tree as a person would; returns the new row's ID.
    qint64 add(qint64 selected, bool child, const QString& number, const QString& name) {
        // An ID of 0 means no selection is made, which is how the first department is added to an
        // empty tree.
        if (selected) select(selected);
        // The button comes before the typing: a same-level add puts a proposed number into Edit1,
        // and a child add clears detail boxes.
        child ? tree->SpeedButton2Click() : tree->SpeedButton1Click();
        tree->Edit1->setText(number);
        tree->Edit2->setText(name);
        fx->dialogs->answerQuestions({true});
        tree->SpeedButton4Click();
        // The lookup goes by number because two departments may share a name. The number is bound
        // as given, so callers pass it without surrounding spaces.
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kTable + QStringLiteral(" WHERE C_BuMenID = ?"), {number})
            .toLongLong();
    }
    // The order of the columns here is the order of the expected list in treeAddsWithDetails. The
    // same list also serves as a before and after snapshot in the modify test.
    QStringList row(qint64 id) {
        QStringList out;
        for (const char* c : {"C_BuMenID", "C_ZhuID", "C_ZiID", "C_ZhuMingCheng", "C_ZiMingCheng", "C_MuMingCheng",
                              "C_DianHua", "C_DiZhi", "I_LingDao", "T_ChuangJianRiQi", "C_ZiDing1", "C_BeiZhu"})
            out << col(id, c);
        return out;
    }

private slots:
    // One fixture serves the whole run. Qt Test calls this once before the first test and
    // cleanupTestCase once after the last.
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() {
        tree.reset();
        delete fx;
    }
    // The data is reset before the window is built, so the tree does not start from rows of the
    // previous test. It is shown because isVisible() on a child is false while its window is
    // hidden.
    void init() {
        fx->reset();
        tree.reset(new TYGJBZL_GSBMGL);
        tree->show();
    }
    // The two record windows are reached through global pointers and would outlast the test that
    // opened them, so they are deleted here. Deleting a null pointer does nothing.
    void cleanup() {
        tree.reset();
        delete YGJBZL_GSBMXX;
        delete YGJBZL_YGXXXX;
        // An answer left over means an expected question was not asked, and it would otherwise
        // answer a question of the next test.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    void treeAddsWithDetails();
    void numberTakenKeepsTheAdd();
    void proposedNumberTakenMeanwhile();
    void unconfirmedAddStoresOnce_data();
    void unconfirmedAddStoresOnce();
    void depthLimit();
    void modifyChangesTheSelectedNodeOnly();
    void recordKeepsItsSuperior();
    void titlesEditedAndRead();
};

void TestDepartments::treeAddsWithDetails() {
    QCOMPARE(tree->windowTitle(), QStringLiteral("公司部门管理"));
    // This is the width with the custom fields folded away; titlesEditedAndRead compares it with
    // the unfolded width.
    QCOMPARE(tree->width(), 682);
    tree->SpeedButton1Click();
    QCOMPARE(tree->windowTitle(), QStringLiteral("添加>>>>同级部门"));
    QVERIFY(kProposed.match(tree->Edit1->text()).hasMatch());
    QCOMPARE(tree->DateTimePicker1->date(), QDate::currentDate());
    tree->Edit1->setText(QStringLiteral("BM1"));
    tree->Edit2->setText(QStringLiteral("总部"));
    // The spaces around the number are there to be trimmed: the row below holds 0571-1.
    tree->ComboBox1->setEditText(QStringLiteral(" 0571-1 "));
    tree->Edit3->setText(QStringLiteral("文三路"));
    tree->ComboBox5->setEditText(QStringLiteral("张经理"));
    tree->DateTimePicker1->setDate(QDate(2024, 6, 1));
    // The first custom box is stored in C_ZiDing1, even though no titles are saved and the strip
    // has not been opened.
    RecordDialog::setTextOf(tree->customFields->boxes()[0], QStringLiteral("自定一"));
    tree->Memo1->setPlainText(QStringLiteral("总部备注"));
    fx->dialogs->answerQuestions({true});
    tree->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前公司部门"), QStringLiteral("公司部门添加成功")}));
    // No WHERE is needed, since the table holds just this one row here.
    const qint64 root = fx->scalar(QStringLiteral("SELECT ID FROM ") + kTable).toLongLong();
    // The first department has the same code in C_ZhuID and C_ZiID, its plain name as the path in
    // C_ZiMingCheng, and no parent path in C_MuMingCheng.
    QCOMPARE(row(root), (QStringList{"BM1", "0000000001", "0000000001", "总部", "总部", "", "0571-1", "文三路", "张经理",
                                     "2024-06-01", "自定一", "总部备注"}));
    // A log row joins three parts with a bar. The first is the caption the window had during the
    // add, so it differs between a same-level add, a child add and a modify.
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("添加>>>>同级部门|admin添加部门信息总部|添加成功")});
    QCOMPARE(tree->windowTitle(), QStringLiteral("公司部门管理"));

    // A child; its details start empty but the leader and the number box stay.
    fx->dialogs->clear();
    select(root);
    // Selecting the node reads its stored details back into the boxes, which gives the emptying
    // below something to clear.
    QCOMPARE(tree->ComboBox1->currentText(), QStringLiteral("0571-1"));
    QCOMPARE(tree->DateTimePicker1->date(), QDate(2024, 6, 1));
    tree->SpeedButton2Click();
    QVERIFY(tree->ComboBox1->currentText().isEmpty() && tree->Edit3->text().isEmpty());
    QCOMPARE(tree->ComboBox5->currentText(), QStringLiteral("张经理"));
    tree->Edit1->setText(QStringLiteral("BM2"));
    tree->Edit2->setText(QStringLiteral("维修部"));
    fx->dialogs->answerQuestions({true});
    tree->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加公司下级部门"), QStringLiteral("公司下级部门添加成功")}));
    const qint64 child = fx->scalar(QStringLiteral("SELECT ID FROM ") + kTable + QStringLiteral(" WHERE C_BuMenID = 'BM2'")).toLongLong();
    // The path is the parent's path, a slash and the child's own name: 总部 and 维修部 give 总部/维修部.
    QCOMPARE(col(child, "C_ZiMingCheng"), QStringLiteral("总部/维修部"));
    // A child's C_ZiID holds the code of its parent, here the root's 0000000001.
    QCOMPARE(col(child, "C_ZiID"), QStringLiteral("0000000001"));
    QCOMPARE(fx->logRows().last(), QStringLiteral("添加>>总部>>下级部门|admin添加部门信息维修部|添加成功"));

    // The leader list is the employees' names.
    tree->ComboBox5DropDown();
    QCOMPARE(tree->ComboBox5->count(), 1);
    QCOMPARE(tree->ComboBox5->itemText(0), QStringLiteral("admin"));
}

void TestDepartments::numberTakenKeepsTheAdd() {
    add(0, false, QStringLiteral("BM1"), QStringLiteral("总部"));
    fx->dialogs->clear();
    tree->SpeedButton1Click();
    // The spaces show that the number is trimmed before it is compared; otherwise " BM1 " would
    // pass as a new number.
    tree->Edit1->setText(QStringLiteral(" BM1 "));
    tree->Edit2->setText(QStringLiteral("分部"));
    // No answer is queued, because the taken number is refused before the question whether to add
    // is asked.
    tree->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前部门编号或名称存在")});
    // Mode 1 is the running add and 0 the idle state. Since the add goes on, the corrected number
    // below is saved without pressing SpeedButton1 again.
    QCOMPARE(tree->mode(), QStringLiteral("1"));
    // The same name under another number is a department of its own.
    tree->Edit1->setText(QStringLiteral("BM9"));
    tree->Edit2->setText(QStringLiteral("总部"));
    fx->dialogs->answerQuestions({true});
    tree->SpeedButton4Click();
    // The message speaks of number or name, but only the number decides: a second 总部 under BM9 is
    // stored.
    QCOMPARE(fx->count(kTable), 2);
}

// A child is refused once the selected node's parent path has 16 characters.
// Another workstation stored the proposed number since it was shown: the
// department is stored in that second past it, told as added, and its
// number box shows the number stored.
void TestDepartments::proposedNumberTakenMeanwhile() {
    tree->SpeedButton1Click();
    const QString proposed = tree->Edit1->text();
    QVERIFY(kProposed.match(proposed).hasMatch());
    tree->Edit2->setText(QStringLiteral("分部"));
    // The row is written past the window, which still shows the number as free. It has a code of
    // its own, 0000000009, so the collision is on the number alone.
    fx->exec(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (C_BuMenID, C_ZhuID, C_ZiID, C_ZhuMingCheng) "
                                                                      "VALUES (?, '0000000009', '0000000009', '他部')"),
             {proposed});
    fx->dialogs->answerQuestions({true});
    tree->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前公司部门"), QStringLiteral("公司部门添加成功")}));
    // A proposed number that is taken gets a suffix instead of the refusal a typed one meets:
    // 20240601120000 would become 20240601120000-001.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_ZhuMingCheng FROM ") + kTable + QStringLiteral(" WHERE C_BuMenID = ?"),
                        {proposed + QStringLiteral("-001")})
                 .toString(),
             QStringLiteral("分部"));
    QCOMPARE(tree->Edit1->text(), proposed + QStringLiteral("-001"));
    QCOMPARE(fx->count(kTable), 2);
    // The direct INSERT writes no log, so the single row comes from the add through the window.
    QCOMPARE(fx->logRows().size(), 1);
}

// 确定 told that the connection broke at the add's commit ("…未能确认…"),
// the commit carried out or not, then pressed again: one department under
// the proposed number, one log row.
void TestDepartments::unconfirmedAddStoresOnce_data() {
    // Qt Test runs the test once per row of this function, which it finds by the _data suffix,
    // with init() and cleanup() around each run.
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::newRow("stored") << true;
    QTest::newRow("lost") << false;
}

void TestDepartments::unconfirmedAddStoresOnce() {
    QFETCH(bool, stored);
    tree->SpeedButton1Click();
    const QString proposed = tree->Edit1->text();
    tree->Edit2->setText(QStringLiteral("分部"));
    {
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        // With Stored the server has the row although the client saw a broken connection; with
        // Lost it has none. The window gets the same message for both, so it cannot tell them
        // apart from that.
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        fx->dialogs->answerQuestions({true});
        // click() does nothing on a disabled button, so the second press also shows that the
        // failed first one left the button usable.
        tree->SpeedButton4->click();
        // Without this check the test could pass with no commit cut at all.
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->last().text,
                 QStringLiteral("与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"));
        // Clearing here limits the text comparison below to the second press.
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        tree->SpeedButton4->click();
    }
    // The question is asked again in both cases. If the first commit was stored, the second press
    // finds the department and names its number; if it was lost, the second press is an ordinary
    // add.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前公司部门", stored ? "当前单据已保存，单号：" + proposed + "，不能重复保存"
                                                                          : QStringLiteral("公司部门添加成功")}));
    // The number has no -001 suffix, so the window's own stored row was not taken for another
    // workstation's.
    QCOMPARE(tree->Edit1->text(), proposed);
    QCOMPARE(fx->count(kTable), 1);
    QCOMPARE(fx->count(kTable, QStringLiteral("C_BuMenID = ? AND C_ZhuMingCheng = '分部'"), {proposed}), 1);
    QCOMPARE(fx->logRows().size(), 1);
}

void TestDepartments::depthLimit() {
    // The names are chosen for their lengths, 6, 6, 3 and 2 characters, since the limit depends on
    // the length of the parent path and not on the number of levels.
    const qint64 a = add(0, false, QStringLiteral("A"), QStringLiteral("一二三四五六"));
    const qint64 b = add(a, true, QStringLiteral("B"), QStringLiteral("七八九十一二"));
    const qint64 c = add(b, true, QStringLiteral("C"), QStringLiteral("三四五"));
    // The parent path of C is 6 + 1 + 6 = 13 characters, still below 16, so C may have a child.
    QCOMPARE(col(c, "C_MuMingCheng").size(), 13);
    const qint64 d = add(c, true, QStringLiteral("D"), QStringLiteral("六七"));
    // The parent path of D is 13 + 1 + 3 = 17 characters, past the limit, so the next child is
    // refused.
    QCOMPARE(col(d, "C_MuMingCheng").size(), 17);
    fx->dialogs->clear();
    select(d);
    tree->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您输入的树层已到最大")});
    // The refusal comes at the button, before a mode is entered, so nothing is left to cancel.
    QCOMPARE(tree->mode(), QStringLiteral("0"));
}

// A number typed into the box of a selected department does not redirect
// the modify: the selected node changes, and no other.
void TestDepartments::modifyChangesTheSelectedNodeOnly() {
    const qint64 root = add(0, false, QStringLiteral("BM1"), QStringLiteral("总部"));
    const qint64 child = add(root, true, QStringLiteral("BM2"), QStringLiteral("维修部"));
    // The whole row is kept, so a change to any of its twelve columns shows up below.
    const QStringList rootBefore = row(root);

    fx->dialogs->clear();
    select(child);
    QCOMPARE(tree->Edit1->text(), QStringLiteral("BM2"));
    // BM1 is the number of the root. A modify that looked its row up by the number box would
    // overwrite the root.
    tree->Edit1->setText(QStringLiteral("BM1"));
    tree->Edit2->setText(QStringLiteral("售后部"));
    tree->Edit3->setText(QStringLiteral("新地址"));
    fx->dialogs->answerQuestions({true});
    // With neither add button pressed, the same save button modifies the selected node.
    tree->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前公司部门"), QStringLiteral("公司部门修改成功")}));
    QCOMPARE(row(root), rootBefore);
    QCOMPARE(col(child, "C_ZhuMingCheng"), QStringLiteral("售后部"));
    // The path is rebuilt from the parent's path and the new name, so 总部/维修部 becomes 总部/售后部.
    QCOMPARE(col(child, "C_ZiMingCheng"), QStringLiteral("总部/售后部"));
    QCOMPARE(col(child, "C_DiZhi"), QStringLiteral("新地址"));
    // The typed number is dropped, and the department keeps the one it was added with.
    QCOMPARE(col(child, "C_BuMenID"), QStringLiteral("BM2"));
    QCOMPARE(fx->logRows().last(), QStringLiteral("公司部门管理|admin修改部门信息售后部|修改成功"));
}

// The record shows the superior of CTQX and writes superior + "/" + name,
// so a modify keeps the superior; the view caption leaves without asking.
void TestDepartments::recordKeepsItsSuperior() {
    // The second argument picks the mode: 1 adds, 2 modifies, 0 views. An add passes an empty
    // number, because there is no row to load.
    auto* d = TYGJBZL_GSBMXX::open(nullptr, QStringLiteral("1"), QString(), QStringLiteral("公司部门添加"));
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    QVERIFY(d->CheckBox1->isChecked());
    // This row has only a number and C_MingCheng, which is enough for it to appear in the list of
    // superiors. It has to exist before the drop-down fills that list.
    fx->exec(QStringLiteral("INSERT INTO ") + kTable + QStringLiteral(" (C_BuMenID, C_MingCheng) VALUES ('BM0', '总部')"));
    d->ComboBox6DropDown();
    // The choice goes through the index of an entry in the filled list, so this depends on the
    // drop-down call above.
    d->ComboBox6->setCurrentIndex(d->ComboBox6->findText(QStringLiteral("总部")));
    d->Edit1->setText(QStringLiteral("BM5"));
    d->Edit2->setText(QStringLiteral("销售部"));
    d->Edit3->setText(QStringLiteral("一楼"));
    d->ComboBox5->setEditText(QStringLiteral("李主管"));
    d->DateTimePicker1->setDate(QDate(2023, 3, 3));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前部门信息"), QStringLiteral("公司部门添加成功")}));
    // Rows of this window are read by number, since the test holds no ID for BM5.
    const auto stored = [this](const char* column) {
        return fx->scalar(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ") + kTable +
                          QStringLiteral(" WHERE C_BuMenID = 'BM5'"))
            .toString();
    };
    QCOMPARE(stored("CTQX"), QStringLiteral("总部/销售部"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司部门添加|admin添加公司部门销售部|添加成功")});
    // 连续添加 keeps the superior, the head and the date.
    QVERIFY(d->isVisible());
    QVERIFY(d->Edit2->text().isEmpty() && d->Edit3->text().isEmpty());
    QCOMPARE(d->ComboBox6->currentText(), QStringLiteral("总部"));
    QCOMPARE(d->ComboBox5->currentText(), QStringLiteral("李主管"));
    QCOMPARE(d->DateTimePicker1->date(), QDate(2023, 3, 3));

    fx->dialogs->clear();
    d = TYGJBZL_GSBMXX::open(nullptr, QStringLiteral("2"), QStringLiteral("BM5"), QStringLiteral("公司部门修改"));
    // CTQX holds 总部/销售部, and the box shows the part before the department's own name.
    QCOMPARE(d->ComboBox6->currentText(), QStringLiteral("总部"));
    QVERIFY(!d->Edit1->isEnabled() && !d->CheckBox1->isEnabled());
    d->ComboBox1->setEditText(QStringLiteral("8888"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前部门信息"), QStringLiteral("公司部门修改成功")}));
    // If the whole CTQX had gone into the box, saving would have appended the name once more and
    // given 总部/销售部/销售部.
    QCOMPARE(stored("CTQX"), QStringLiteral("总部/销售部"));
    QCOMPARE(stored("C_DianHua"), QStringLiteral("8888"));

    fx->dialogs->clear();
    d = TYGJBZL_GSBMXX::open(nullptr, QStringLiteral("0"), QStringLiteral("BM5"), QStringLiteral("公司部门详细"));
    QVERIFY(!d->GroupBox1->isEnabled() && !d->SpeedButton2->isVisible());
    // No answer is queued, so a question asked on leaving would show up in the dialog list checked
    // below.
    d->SpeedButton3Click();
    QVERIFY(!d->isVisible());
    QVERIFY(fx->dialogs->shown.isEmpty());
}

// Titles saved for a kind are what its windows show; after 初始 they
// refuse to open their custom fields.
void TestDepartments::titlesEditedAndRead() {
    TSJZD_SJKZPZ titles;
    titles.show();
    QCOMPARE(titles.Edit1->text(), QStringLiteral("自定标题"));
    // ToolButton2 is 初始, and with nothing saved for the current kind there is nothing to reset.
    QVERIFY(!titles.ToolButton2->isEnabled());

    // A group node has no titles.
    titles.TreeView1->setCurrentItem(titles.TreeView1->topLevelItem(0));
    // The group is refused before the question to modify, so no answer is queued here either.
    titles.ToolButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请选择扩展项目")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);

    // Without titles the tree's strip refuses and the width stays.
    fx->dialogs->clear();
    tree->Panel1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有设置公司部门数据扩展")});
    QCOMPARE(tree->width(), 682);

    fx->dialogs->clear();
    // The kinds are taken by position. The caption check confirms the first, and the second log
    // row below confirms the employees.
    QTreeWidgetItem* departments = titles.TreeView1->topLevelItem(2)->child(0);
    QTreeWidgetItem* employees = titles.TreeView1->topLevelItem(2)->child(1);
    QCOMPARE(departments->text(0), QStringLiteral("公司部门数据扩展"));
    for (QTreeWidgetItem* kind : {departments, employees}) {
        titles.TreeView1->setCurrentItem(kind);
        // The click handler loads the titles of the current kind into the boxes, so it has to run
        // before the typing or it would replace what was typed.
        titles.TreeView1Click();
        titles.Edit1->setText(kind == departments ? QStringLiteral(" 负责区域 ") : QStringLiteral("血型"));
        titles.Edit5->setText(QStringLiteral("说明"));
        fx->dialogs->answerQuestions({true});
        titles.ToolButton1Click();
    }
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前项目数据扩展"), QStringLiteral("修改扩展数据成功"),
                                                QStringLiteral("是否修改当前项目数据扩展"), QStringLiteral("修改扩展数据成功")}));
    QCOMPARE(fx->count(kTitles), 2);
    QCOMPARE(fx->logRows(), (QStringList{QStringLiteral("数据扩展配置|admin修改公司部门数据扩展|修改成功"),
                                         QStringLiteral("数据扩展配置|admin修改员工信息数据扩展|修改成功")}));

    fx->dialogs->clear();
    // The tree window has been open since before the titles were saved, so this shows that the
    // titles are read when the strip is clicked and not when the window is built.
    tree->Panel1Click();
    QVERIFY(fx->dialogs->shown.isEmpty());
    // The window grows by 312, from 682 to 994, to make room for the custom fields.
    QCOMPARE(tree->width(), 994);
    QCOMPARE(tree->customFields->titles()[0]->text(), QStringLiteral("负责区域"));
    QVERIFY(tree->GroupBox2->isVisible());
    auto* employee = TYGJBZL_YGXXXX::open(nullptr, QStringLiteral("1"), QString(), QStringLiteral("公司员工添加"));
    employee->Panel1Click();
    QCOMPARE(employee->width(), 848);
    QCOMPARE(employee->customTitles()[0]->text(), QStringLiteral("血型"));
    // The boxes count from 1 and the titles from 0, so the text typed into Edit5 is title 4.
    QCOMPARE(employee->customTitles()[4]->text(), QStringLiteral("说明"));

    // 初始 removes the kind's titles; its readers then refuse.
    titles.TreeView1->setCurrentItem(departments);
    titles.TreeView1Click();
    QCOMPARE(titles.Edit1->text(), QStringLiteral("负责区域"));
    QVERIFY(titles.ToolButton2->isEnabled());
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    titles.ToolButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否初始当前扩展配置"), QStringLiteral("初始扩展数据成功")}));
    // Only the selected kind loses its row; the titles of the employees stay.
    QCOMPARE(fx->count(kTitles), 1);
    QCOMPARE(titles.Edit1->text(), QStringLiteral("自定标题"));
    QVERIFY(!titles.ToolButton2->isEnabled());
    fx->dialogs->clear();
    tree->Panel1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("您没有设置公司部门数据扩展")});
    // The strip was already unfolded, and the refusal does not fold it back.
    QCOMPARE(tree->width(), 994);
}

// This generates main() with the application object the widgets need. The class is declared in a
// .cpp file, so the .moc include below is what brings in its meta-object code.
QTEST_MAIN(TestDepartments)
#include "tst_departments.moc"

// The shared tree editor, driven through its two windows (income/expense
// categories and customer regions) against the real server core: path codes,
// the depth limit, adds, renames and deletes by row ID, the children test in
// the database, log rows and the permission check before each change.
#include "client/kit/Data.h"
#include "client/frame/FSJZD_SZLBGL.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHQYGL.h"
#include "platform/data/ClientDataSet.h"
#include "support/Between.h"
#include "support/ClientFixture.h"
#include "support/Workstation.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {

// What differs between the two windows, as the person reads it.
struct Window {
    // Goes into the SQL of the helpers as it stands, since a table name cannot be a bound
    // parameter.
    QString table;
    QString caption;
    // The window title during an add is "添加>>", then a name path, then this text or childCaption.
    // The same title becomes the category of the log row.
    QString siblingCaption;
    QString childCaption;
    QString askAdd;
    // Kept apart from askAdd because the regions window words the question for a child
    // differently; the categories use one wording for both.
    QString askAddChild;
    QString added;
    QString childAdded;
    QString askModify;
    QString modified;
    // Told when the row has vanished by the time the change is confirmed. A delete that finds no
    // row is worded differently, see deleteOfNodeGoneMeanwhile().
    QString modifyGone;
    QString askDelete;
    QString deleted;
    // Empty for the categories; the test then checks the warning's icon and leaves its wording
    // unchecked.
    QString hasChildren;
    // Stands in the log row right after the user name and before the node name, as in admin name +
    // "添加收支类别" + "华东".
    QString logAdd;
    QString logModify;
    // Longest name used for this window. It sets how fast the name paths grow, and so at which
    // level the depth limit is met.
    int nameMax;
};

const Window kCategories{QStringLiteral("SJZD_ShouZhiLeiBie_SJB"), QStringLiteral("收支类别管理"),
                         QStringLiteral(">>同级类别"), QStringLiteral(">>下级类别"),
                         QStringLiteral("是否添加当前收支类别"), QStringLiteral("是否添加当前收支类别"),
                         QStringLiteral("收支类别添加成功"), QStringLiteral("收支类别添加成功"),
                         QStringLiteral("是否修改当前收支类别"), QStringLiteral("收支类别修改成功"),
                         QStringLiteral("收支类别不存在或已删除"), QStringLiteral("是否删除当前收支类别"),
                         QStringLiteral("当前收支删除成功"), QString(), QStringLiteral("添加收支类别"),
                         QStringLiteral("修改收支类别"), 8};

const Window kRegions{QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB"), QStringLiteral("客户区域管理"),
                      QStringLiteral(">>同级客户区域"), QStringLiteral(">>下级区域"),
                      QStringLiteral("是否添加当前客户区域"), QStringLiteral("是否添加客户下级区域"),
                      QStringLiteral("客户区域添加成功"), QStringLiteral("客户下级区域添加成功"),
                      QStringLiteral("是否修改当前客户区域"), QStringLiteral("客户区域修改成功"),
                      QStringLiteral("当前客户区域不存在或已删除"), QStringLiteral("是否删除当前区域"),
                      QStringLiteral("当前区域删除成功"), QStringLiteral("当前区域还有子区域存在，请先删除子区域"),
                      QStringLiteral("添加客户区域"), QStringLiteral("修改客户区域"), 6};

// A tree whose changes are guarded by operation flags: add 1, modify 2, delete 3.
class FlaggedEditor : public TreeEditor {
public:
    // Static because the result is passed to the base constructor, before this object exists. The
    // positions count from 1 into the flag string of the employee's permission row.
    static TreeEditorConfig flagged() {
        TreeEditorConfig c;
        c.table = QStringLiteral("SJZD_ShouZhiLeiBie_SJB");
        c.module = QStringLiteral("收支类别管理");
        // The permission row is looked up under this module name, so the test has to grant under
        // the same text, which it takes from the window caption.
        c.addPosition = 1;
        c.modifyPosition = 2;
        c.deletePosition = 3;
        c.texts.caption = c.module;
        c.texts.askAdd = QStringLiteral("是否添加");
        c.texts.askModify = QStringLiteral("是否修改");
        c.texts.askDelete = QStringLiteral("是否删除");
        c.texts.added = QStringLiteral("添加成功");
        c.texts.modified = QStringLiteral("修改成功");
        c.texts.deleted = QStringLiteral("删除成功");
        return c;
    }
    // The base constructor has run by now, so GroupBox1 exists and, as Qt parent, owns the two
    // boxes. No number box is set, as this tree needs none.
    FlaggedEditor() : TreeEditor(flagged(), nullptr) {
        setNameBox(new QLineEdit(GroupBox1));
        setRemarkBox(new QPlainTextEdit(GroupBox1));
    }
};

// Any text other than "regions" gives the categories, so a misspelt row value would quietly test
// that window.
const Window& windowOf(const QString& which) { return which == QLatin1String("regions") ? kRegions : kCategories; }

const QString kDepth = QStringLiteral("您输入的树层已到最大");
const QString kAdmin = QString::fromLatin1(DbFixture::kAdminName);

}  // namespace

// The fixture lives for the whole run, the window for one data row at a time. The helpers read the
// table and the texts from win, so it has to be set before they are called; open() does that.
class TestTreeEditor : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Held by the base type so that the same steps drive both windows. It has to be gone before
    // the fixture is deleted.
    std::unique_ptr<TreeEditor> w;
    Window win;
    // Never set back, so numbers run on as Q1, Q2, Q3 over all tests and two typed regions never
    // share one by accident.
    int numbers = 0;

    // Replaces an earlier window, which also drops its selection. FormShow() loads the tree, so
    // rows written straight to the table afterwards show up only after another load.
    void open(const QString& which) {
        win = windowOf(which);
        if (which == QLatin1String("regions"))
            w.reset(new TKHZL_KHQYGL);
        else
            w.reset(new TSJZD_SZLBGL);
        w->FormShow();
    }
    // Finds the node by its ID and makes it current, which fills the detail boxes as a click
    // would. A failed QVERIFY leaves just this helper, so the calling test goes on after it.
    void select(qint64 id) {
        QTreeWidgetItem* item = findTreeItem(w->TreeView1, id);
        QVERIFY(item);
        w->TreeView1->setCurrentItem(item);
    }
    // Fills the detail boxes of an add in progress; regions get a number of their own.
    void type(const QString& name, const QString& remark = QString()) {
        // Setting the boxes overwrites what a selection has put there; without a remark argument
        // the remark is cleared.
        w->nameBox()->setText(name);
        w->remarkBox()->setPlainText(remark);
        if (w->numberBox()) w->numberBox()->setText(QStringLiteral("Q%1").arg(++numbers));
    }
    // Adds through the window as a person would: select, add, type, confirm, Yes.
    qint64 add(qint64 selected, bool child, const QString& name) {
        // An ID of 0 means that nothing is selected here, not that a selection is cleared. A node
        // left selected by an earlier step would still decide where the new one goes.
        if (selected) select(selected);
        // The second button starts a child of the selected node, the first a sibling on the same
        // level.
        child ? w->SpeedButton2Click() : w->SpeedButton1Click();
        type(name);
        // The answer has to be waiting before the click, because the question is asked and
        // answered inside SpeedButton4Click().
        fx->dialogs->answerQuestions({true});
        w->SpeedButton4Click();
        // Takes the highest ID as that of the new row. If the add was refused this is the ID of an
        // older row, or 0 for an empty table, so callers check the row count or the columns as
        // well.
        return fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + win.table).toLongLong();
    }
    QString col(qint64 id, const QString& column) {
        // The column name is joined into the SQL, so pass fixed names; the ID is bound.
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + win.table +
                              QStringLiteral(" WHERE ID = ?"),
                          {id})
            .toString();
    }
    int rows() { return fx->count(win.table); }
    qint64 insertRow(const QString& code, const QString& parent, const QString& name, const QString& mu) {
        // Writes past the window: no permission check, no log row, and an open tree does not
        // notice. C_ZhuID is the node's own code and C_ZiID its parent's, which for a top-level
        // node is its own. With name 天津 and mu 华北 the stored path is 华北/天津; with an empty mu it is
        // the name alone.
        fx->exec(QStringLiteral("INSERT INTO ") + win.table +
                     QStringLiteral(" (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng, C_MuMingCheng) VALUES (?, ?, ?, ?, ?)"),
                 {code, parent, name, mu.isEmpty() ? name : mu + QLatin1Char('/') + name, mu});
        return fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + win.table).toLongLong();
    }
    // The state outside an add: mode "0", the plain caption, a button that closes and a usable
    // tree. During an add the same button reads 放弃 and the tree is disabled.
    void assertIdle() {
        QCOMPARE(w->mode(), QStringLiteral("0"));
        QCOMPARE(w->windowTitle(), win.caption);
        QCOMPARE(w->SpeedButton5->text(), QStringLiteral("关闭"));
        QVERIFY(w->TreeView1->isEnabled());
    }
    // Shared data for the tests that run once per window. It is not a slot, so QTest does not take
    // it for a test of its own.
    static void windows() {
        QTest::addColumn<QString>("which");
        QTest::newRow("categories") << QStringLiteral("categories");
        QTest::newRow("regions") << QStringLiteral("regions");
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() {
        // The window goes first, as it still uses what the fixture provides.
        w.reset();
        delete fx;
    }
    // Runs before each data row, so a row starts with fresh data and without a window, and no test
    // depends on the one before it.
    void init() {
        fx->reset();
        w.reset();
    }

    void depthLimitAtTheBoundary_data();
    void depthLimitAtTheBoundary();
    void depthLimitThroughTheWindow_data() { windows(); }
    void depthLimitThroughTheWindow();
    void childAddedAndDeleted_data() { windows(); }
    void childAddedAndDeleted();
    void nodeWithChildrenIsKept_data() { windows(); }
    void nodeWithChildrenIsKept();
    void sameNamesKeepTheirOwnCodes_data() { windows(); }
    void sameNamesKeepTheirOwnCodes();
    void nodeFoundByItsIdNotItsText_data() { windows(); }
    void nodeFoundByItsIdNotItsText();
    void renameChangesOnlyTheNode_data() { windows(); }
    void renameChangesOnlyTheNode();
    void noLogWithoutAChange_data();
    void noLogWithoutAChange();
    void refusedUserChangesNothing_data();
    void refusedUserChangesNothing();
    void operationFlagsGuardEachChange_data();
    void operationFlagsGuardEachChange();
    void categoryKindFollowsTheRow();
    void deleteOfNodeGoneMeanwhile_data() { windows(); }
    void deleteOfNodeGoneMeanwhile();
    void regionRowsForTheCustomerWindows();
};

// The parent's name path of the selected node decides: 17 characters pass,
// 18 are refused before anything else; nothing selected passes the depth test
// and asks for a parent.
void TestTreeEditor::depthLimitAtTheBoundary_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("muLength");  // -1: nothing selected
    QTest::addColumn<QString>("message");
    for (const QString& which : {QStringLiteral("categories"), QStringLiteral("regions")}) {
        // Hides the member w inside the loop: here it is just the prefix of the row names.
        const QByteArray w = which.toLatin1();
        QTest::newRow(w + ", 17 characters") << which << 17 << QString();
        QTest::newRow(w + ", 18 characters") << which << 18 << kDepth;
        QTest::newRow(w + ", 30 characters") << which << 30 << kDepth;
        QTest::newRow(w + ", nothing selected") << which << -1 << QStringLiteral("请选择上级类别");
    }
}

void TestTreeEditor::depthLimitAtTheBoundary() {
    QFETCH(QString, which);
    QFETCH(int, muLength);
    QFETCH(QString, message);
    open(which);
    // For -1 the table stays empty and nothing can be selected, which leads to the request for a
    // parent.
    if (muLength >= 0) {
        insertRow(QStringLiteral("0000000001"), QStringLiteral("0000000001"), QStringLiteral("顶"), QString());
        // Only the parent's path is made to measure. With muLength 17 the node's own path has 17 +
        // 1 + 1 = 19 characters and a child is still allowed, so the test also shows which of the
        // two paths is measured.
        const qint64 id = insertRow(QStringLiteral("00000000010000000001"), QStringLiteral("0000000001"),
                                    QStringLiteral("深"), QString(muLength, QChar(0x533A)));
        // The rows went straight into the table, so the tree has to be loaded again before the
        // node can be found.
        w->FormShow();
        select(id);
    }
    w->SpeedButton2Click();
    // A passed depth test shows as an add in progress without any message: mode "2" stands for a
    // child, and the title carries the selected node's path.
    if (message.isEmpty()) {
        QVERIFY(fx->dialogs->texts().isEmpty());
        QCOMPARE(w->mode(), QStringLiteral("2"));
        QCOMPARE(w->windowTitle(), QStringLiteral("添加>>") + w->EC_ZiMingCheng + win.childCaption);
        QCOMPARE(w->SpeedButton5->text(), QStringLiteral("放弃"));
        QVERIFY(!w->TreeView1->isEnabled());
    } else {
        // A single message and an idle window: the refusal comes before the add mode is entered,
        // so there is nothing to abandon.
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().caption, QStringLiteral("您好"));
        QCOMPARE(int(fx->dialogs->last().icon), int(ui::Icon::Information));
        assertIdle();
    }
}

// Names of the longest length: the third level below the top can be added,
// a fourth below it is refused; the paths grow as the levels do.
void TestTreeEditor::depthLimitThroughTheWindow() {
    QFETCH(QString, which);
    open(which);
    QList<qint64> ids;
    // 0 on the first round makes a top-level node; after that each new node is the parent of the
    // next.
    qint64 parent = 0;
    QString path;
    // Categories with 8 characters give paths of 8, 17, 26 and 35. The fourth node goes under the
    // third, whose parent path has 17 characters and just passes; a fifth would go under the
    // fourth, whose parent path has 26. With 6 characters the paths are 6, 13, 20 and 27, so the
    // values tested are 13 and 20.
    for (QChar c : {QChar(u'甲'), QChar(u'乙'), QChar(u'丙'), QChar(u'丁')}) {
        const QString name(win.nameMax, c);
        parent = add(parent, parent != 0, name);
        ids << parent;
        // The path before this round is the parent's path of the new node, so it is saved before
        // path grows.
        const QString mu = path;
        path = path.isEmpty() ? name : path + QLatin1Char('/') + name;
        QCOMPARE(col(parent, "C_ZiMingCheng"), path);
        QCOMPARE(col(parent, "C_MuMingCheng"), mu);
        // A code gains ten digits with each level: 10, 20, 30 and 40 characters here.
        QCOMPARE(col(parent, "C_ZhuID").size(), 10 * ids.size());
    }
    QCOMPARE(rows(), 4);
    // Drops the questions and confirmations of the four adds, so the refusal must be the one text
    // left.
    fx->dialogs->clear();
    select(ids.last());
    w->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{kDepth});
    QCOMPARE(w->mode(), QStringLiteral("0"));
}

// An empty table gets a top-level node, a child under it and a sibling of the
// child under the same parent; the child's delete leaves the others.
void TestTreeEditor::childAddedAndDeleted() {
    QFETCH(QString, which);
    open(which);
    QCOMPARE(w->TreeView1->topLevelItemCount(), 0);

    // With nothing selected a sibling is a top-level node, and the title has no name path between
    // its two parts.
    w->SpeedButton1Click();
    QCOMPARE(w->windowTitle(), QStringLiteral("添加>>") + win.siblingCaption);
    type(QStringLiteral("华东"), QStringLiteral("东部"));
    fx->dialogs->answerQuestions({true});
    w->SpeedButton4Click();
    // Question and confirmation are recorded in the order they appeared, so one comparison checks
    // both wording and order.
    QCOMPARE(fx->dialogs->texts(), (QStringList{win.askAdd, win.added}));
    const qint64 root = fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + win.table).toLongLong();
    const QString rootCode = col(root, "C_ZhuID");
    QVERIFY(QRegularExpression(QStringLiteral("^\\d{10}$")).match(rootCode).hasMatch());
    // A top-level node names itself as its parent, and its parent path stays empty.
    QCOMPARE(col(root, "C_ZiID"), rootCode);
    QCOMPARE(col(root, "C_MuMingCheng"), QString());
    QCOMPARE(col(root, "C_ZiMingCheng"), QStringLiteral("华东"));
    QCOMPARE(col(root, "C_BeiZhu"), QStringLiteral("东部"));
    assertIdle();
    // A finished add leaves nothing selected, so the next one has to select its parent again.
    QVERIFY(w->EID.isEmpty());

    fx->dialogs->clear();
    const qint64 child = add(root, true, QStringLiteral("上海"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{win.askAddChild, win.childAdded}));
    // The child's code is the parent's ten digits followed by ten of its own.
    QCOMPARE(col(child, "C_ZhuID").left(10), rootCode);
    QCOMPARE(col(child, "C_ZhuID").size(), 20);
    QCOMPARE(col(child, "C_ZiID"), rootCode);
    QCOMPARE(col(child, "C_MuMingCheng"), QStringLiteral("华东"));
    QCOMPARE(col(child, "C_ZiMingCheng"), QStringLiteral("华东/上海"));

    // The child is selected, yet the new node goes under the child's parent. The title in the log
    // row below likewise shows 华东, the parent's path, and not 华东/上海.
    const qint64 sibling = add(child, false, QStringLiteral("南京"));
    QCOMPARE(col(sibling, "C_ZiID"), rootCode);
    QCOMPARE(col(sibling, "C_ZiMingCheng"), QStringLiteral("华东/南京"));
    QVERIFY(col(sibling, "C_ZhuID") != col(child, "C_ZhuID"));

    QTreeWidgetItem* top = findTreeItem(w->TreeView1, root);
    QCOMPARE(w->TreeView1->topLevelItemCount(), 1);
    QCOMPARE(top->childCount(), 2);
    // The node text is the name, a dash and the row ID.
    QCOMPARE(top->child(0)->text(0), QStringLiteral("上海-%1").arg(child));

    // Category = the caption at that moment: the add captions.
    QCOMPARE(fx->logRows(),
             (QStringList{QStringLiteral("添加>>") + win.siblingCaption + "|" + kAdmin + win.logAdd + "华东|添加成功",
                          QStringLiteral("添加>>华东") + win.childCaption + "|" + kAdmin + win.logAdd + "上海|添加成功",
                          QStringLiteral("添加>>华东") + win.siblingCaption + "|" + kAdmin + win.logAdd + "南京|添加成功"}));

    fx->dialogs->clear();
    select(child);
    fx->dialogs->answerQuestions({true});
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{win.askDelete, win.deleted}));
    QCOMPARE(rows(), 2);
    QCOMPARE(fx->count(win.table, QStringLiteral("ID = ?"), {child}), 0);
    // The deleted row's ID and name must leave the window too, or a second click would aim at a
    // row that no longer exists.
    QVERIFY(w->EID.isEmpty() && w->nameBox()->text().isEmpty());
    QVERIFY(!findTreeItem(w->TreeView1, child));
    QCOMPARE(findTreeItem(w->TreeView1, root)->childCount(), 1);
    QCOMPARE(fx->logRows().size(), 3);  // deletes write no log row
}

// The children test asks the table: a child added elsewhere after the tree
// was loaded keeps its parent, also when no node is selected any more.
void TestTreeEditor::nodeWithChildrenIsKept() {
    QFETCH(QString, which);
    open(which);
    const qint64 root = add(0, false, QStringLiteral("华北"));
    // The selection fills the window's own values for the node, which the delete further down
    // still works with.
    select(root);
    const QString code = col(root, "C_ZhuID");
    insertRow(code + QStringLiteral("0000000009"), code, QStringLiteral("天津"), QStringLiteral("华北"));
    w->N2Click();  // 更新树形: the selection values stay
    QVERIFY(!w->TreeView1->currentItem());
    // Added after the reload, so the tree knows of one child and the table holds two.
    insertRow(code + QStringLiteral("0000000010"), code, QStringLiteral("北京"), QStringLiteral("华北"));

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->SpeedButton3Click();
    // The question comes first, then the warning: the children test is made after the Yes.
    QCOMPARE(fx->dialogs->texts().size(), 2);
    QCOMPARE(int(fx->dialogs->last().icon), int(ui::Icon::Warning));
    if (!win.hasChildren.isEmpty()) QCOMPARE(fx->dialogs->last().text, win.hasChildren);
    QCOMPARE(rows(), 3);
    QCOMPARE(w->TreeView1->topLevelItemCount(), 1);
    // The tree showed one child before the click. Two now prove that it was loaded again after the
    // refusal.
    QCOMPARE(w->TreeView1->topLevelItem(0)->childCount(), 2);
}

// Codes never repeat: a row with a time-made segment from an older system and
// a new node of the same name, and same-named children under each, keep their
// own codes; deleting one never touches the other.
void TestTreeEditor::sameNamesKeepTheirOwnCodes() {
    QFETCH(QString, which);
    open(which);
    // Added on the 15th at 14:30:12 of some month of 2026.
    const qint64 old = insertRow(QStringLiteral("2615143012"), QStringLiteral("2615143012"), QStringLiteral("维修"), QString());
    w->FormShow();
    const qint64 fresh = add(0, false, QStringLiteral("维修"));
    const qint64 oldChild = add(old, true, QStringLiteral("配件"));
    const qint64 freshChild = add(fresh, true, QStringLiteral("配件"));
    // The same name under the same parent a second time: the add is accepted and is told apart by
    // its code alone.
    const qint64 freshSecond = add(fresh, true, QStringLiteral("配件"));
    QCOMPARE(rows(), 5);
    // Five rows with five different codes; a repeated code would lower the distinct count.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT COUNT(DISTINCT C_ZhuID) FROM ") + win.table).toInt(), 5);
    QVERIFY(col(fresh, "C_ZhuID") != col(old, "C_ZhuID"));
    // The child of the older row carries that row's code as its parent, so codes of both origins
    // can have children.
    QCOMPARE(col(oldChild, "C_ZiID"), QStringLiteral("2615143012"));

    fx->dialogs->clear();
    select(freshChild);
    fx->dialogs->answerQuestions({true});
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, win.deleted);
    QCOMPARE(rows(), 4);
    QCOMPARE(col(oldChild, "C_ZhuMingCheng"), QStringLiteral("配件"));
    QCOMPARE(col(freshSecond, "C_ZhuMingCheng"), QStringLiteral("配件"));

    // Two answers for two deletes. The last child has to go first, since a node with children is
    // kept; the delete of its parent then passes and leaves the older pair.
    select(freshSecond);
    fx->dialogs->answerQuestions({true, true});
    w->SpeedButton3Click();
    select(fresh);
    w->SpeedButton3Click();
    QCOMPARE(rows(), 2);
    QCOMPARE(col(old, "C_ZhuMingCheng"), QStringLiteral("维修"));
    QCOMPARE(col(oldChild, "C_ZhuMingCheng"), QStringLiteral("配件"));
}

// A name holding "-" (stored by another program) still selects its own row.
void TestTreeEditor::nodeFoundByItsIdNotItsText() {
    QFETCH(QString, which);
    open(which);
    const qint64 first = insertRow(QStringLiteral("0000000001"), QStringLiteral("0000000001"), QStringLiteral("甲"), QString());
    // The name imitates a node text. With IDs 1 and 2 the name is 乙-1 and the node reads 乙-1-2, so
    // code that took the ID from behind the first dash would come upon the other row.
    const qint64 odd = insertRow(QStringLiteral("0000000002"), QStringLiteral("0000000002"),
                                 QStringLiteral("乙-%1").arg(first), QString());
    w->FormShow();
    QCOMPARE(findTreeItem(w->TreeView1, odd)->text(0), QStringLiteral("乙-%1-%2").arg(first).arg(odd));
    select(odd);
    QCOMPARE(w->EID, QString::number(odd));
    QCOMPARE(w->nameBox()->text(), QStringLiteral("乙-%1").arg(first));

    fx->dialogs->answerQuestions({true});
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, win.deleted);
    // The row whose ID stands inside the name must survive the delete.
    QCOMPARE(fx->count(win.table, QStringLiteral("ID = ?"), {first}), 1);
    QCOMPARE(rows(), 1);
}

// A rename rewrites the node's own name and name path; the codes stay, and
// the children keep the old name inside their stored paths.
void TestTreeEditor::renameChangesOnlyTheNode() {
    QFETCH(QString, which);
    open(which);
    const qint64 root = add(0, false, QStringLiteral("华东"));
    const qint64 child = add(root, true, QStringLiteral("上海"));
    const QString rootCode = col(root, "C_ZhuID"), childCode = col(child, "C_ZhuID");
    const int logs = fx->logRows().size();

    fx->dialogs->clear();
    select(root);
    // No add button was pressed, so the window is in mode "0" and the confirm button changes the
    // selected row.
    w->nameBox()->setText(QStringLiteral("华南"));
    // Typed with spaces around it; the check below expects the stored remark without them.
    w->remarkBox()->setPlainText(QStringLiteral("  南部 "));
    fx->dialogs->answerQuestions({true});
    w->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{win.askModify, win.modified}));
    QCOMPARE(col(root, "C_ZhuMingCheng"), QStringLiteral("华南"));
    QCOMPARE(col(root, "C_ZiMingCheng"), QStringLiteral("华南"));
    QCOMPARE(col(root, "C_BeiZhu"), QStringLiteral("南部"));
    QCOMPARE(col(root, "C_ZhuID"), rootCode);
    QCOMPARE(col(child, "C_MuMingCheng"), QStringLiteral("华东"));
    QCOMPARE(col(child, "C_ZiMingCheng"), QStringLiteral("华东/上海"));
    QCOMPARE(fx->logRows().size(), logs + 1);
    // Outside an add the title is the plain caption, so that is the category of the log row.
    QCOMPARE(fx->logRows().last(), win.caption + "|" + kAdmin + win.logModify + "华南|修改成功");
    assertIdle();
    QVERIFY(w->EID.isEmpty());
    // Looked up again by ID, since the change reloads the tree and an item pointer from before
    // could be stale.
    QTreeWidgetItem* top = findTreeItem(w->TreeView1, root);
    QCOMPARE(top->text(0), QStringLiteral("华南-%1").arg(root));
    QCOMPARE(treeItemId(top->child(0)), child);

    select(child);
    w->nameBox()->setText(QStringLiteral("杭州"));
    fx->dialogs->answerQuestions({true});
    w->SpeedButton4Click();
    // The new path is built from the parent path stored in the child's row, which still says 华东
    // although the parent is now called 华南.
    QCOMPARE(col(child, "C_ZiMingCheng"), QStringLiteral("华东/杭州"));
    QCOMPARE(col(child, "C_ZhuID"), childCode);
    QCOMPARE(col(child, "C_ZiID"), rootCode);
}

// Refusals, missing input, a No, a node gone meanwhile and "放弃" change no
// row and write no log row.
void TestTreeEditor::noLogWithoutAChange_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("step");
    for (const QString& which : {QStringLiteral("categories"), QStringLiteral("regions")}) {
        const QByteArray w = which.toLatin1();
        for (const char* step : {"empty name", "add answered No", "modify answered No", "modified node gone",
                                 "delete answered No", "modify without selection", "abandon"})
            QTest::newRow(w + ", " + step) << which << QString::fromLatin1(step);
    }
    // Regions alone have a number box, so these two steps have no row for the categories.
    QTest::newRow("regions, number in use") << QStringLiteral("regions") << QStringLiteral("number in use");
    QTest::newRow("regions, empty number") << QStringLiteral("regions") << QStringLiteral("empty number");
}

void TestTreeEditor::noLogWithoutAChange() {
    QFETCH(QString, which);
    QFETCH(QString, step);
    open(which);
    const qint64 root = add(0, false, QStringLiteral("华东"));
    const QString number = w->numberBox() ? col(root, "C_BuMenID") : QString();
    // The add above has written its own log row, so the test compares with the count from here.
    const int logs = fx->logRows().size();
    fx->dialogs->clear();
    select(root);

    QStringList expected;
    // The mode expected at the end. Steps whose input is turned down set it to "1" or "2", as the
    // add stays open for correction.
    QString mode = QStringLiteral("0");
    if (step == QLatin1String("empty name")) {
        w->SpeedButton1Click();
        // Spaces alone count as an empty name.
        type(QStringLiteral("  "));
        w->SpeedButton4Click();
        expected << (which == QLatin1String("regions") ? QStringLiteral("请输入区域名称") : QStringLiteral("请输入收支类别"));
        mode = QStringLiteral("1");
    } else if (step == QLatin1String("empty number")) {
        w->SpeedButton2Click();
        type(QStringLiteral("上海"));
        // type() has just filled in a number, so it is cleared afterwards.
        w->numberBox()->clear();
        w->SpeedButton4Click();
        expected << QStringLiteral("请输入区域编号");
        mode = QStringLiteral("2");
    } else if (step == QLatin1String("number in use")) {
        w->SpeedButton2Click();
        type(QStringLiteral("华东"));
        // The number is that of the existing region with a space on each side, so it has to be
        // trimmed before the comparison. Equal names with different numbers are accepted in
        // sameNamesKeepTheirOwnCodes(), so here it is the number that causes the refusal.
        w->numberBox()->setText(QStringLiteral(" %1 ").arg(number));
        w->SpeedButton4Click();
        expected << QStringLiteral("当前区域编号或名称存在");
        mode = QStringLiteral("2");
    } else if (step == QLatin1String("add answered No")) {
        w->SpeedButton2Click();
        type(QStringLiteral("上海"));
        // A No ends the add altogether: the expected mode stays "0", unlike after missing input.
        fx->dialogs->answerQuestions({false});
        w->SpeedButton4Click();
        expected << win.askAddChild;
    } else if (step == QLatin1String("modify answered No")) {
        w->nameBox()->setText(QStringLiteral("华南"));
        fx->dialogs->answerQuestions({false});
        w->SpeedButton4Click();
        expected << win.askModify;
    } else if (step == QLatin1String("modified node gone")) {
        w->nameBox()->setText(QStringLiteral("华南"));
        // The row is deleted while the question is open, after the selection and before the
        // update, so the update finds nothing to change.
        fx->dialogs->onQuestion([&](const QString&) {
            fx->exec(QStringLiteral("DELETE FROM ") + win.table);
            return true;
        });
        w->SpeedButton4Click();
        fx->dialogs->onQuestion({});
        expected << win.askModify << win.modifyGone;
        // The tree is loaded again after the message, so the vanished node is no longer offered.
        QVERIFY(!findTreeItem(w->TreeView1, root));
    } else if (step == QLatin1String("delete answered No")) {
        fx->dialogs->answerQuestions({false});
        w->SpeedButton3Click();
        expected << win.askDelete;
    } else if (step == QLatin1String("modify without selection")) {
        // A new window has nothing selected, while the one used above still holds the root.
        open(which);
        type(QStringLiteral("华南"));
        w->SpeedButton4Click();
        expected << (which == QLatin1String("regions") ? QStringLiteral("请选择修改区域") : QStringLiteral("请选择修改类别"));
    } else if (step == QLatin1String("abandon")) {
        w->SpeedButton1Click();
        type(QStringLiteral("上海"));
        // During an add this button abandons it: no question is asked, the boxes are emptied and
        // the window is idle again.
        w->SpeedButton5Click();
        QVERIFY(w->nameBox()->text().isEmpty());
        if (w->numberBox()) QVERIFY(w->numberBox()->text().isEmpty());
    }
    QCOMPARE(fx->dialogs->texts(), expected);
    QCOMPARE(fx->logRows().size(), logs);
    QCOMPARE(w->mode(), mode);
    if (mode == QLatin1String("0")) assertIdle();
    // In that step the test itself emptied the table, so there is no row left to compare.
    if (step != QLatin1String("modified node gone")) {
        QCOMPARE(rows(), 1);
        QCOMPARE(col(root, "C_ZhuMingCheng"), QStringLiteral("华东"));
    }
}

// Each change asks the permission rule again: an employee without the
// module's row is refused add, modify and delete; with the row they pass.
void TestTreeEditor::refusedUserChangesNothing_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("granted");
    QTest::newRow("categories, no row") << QStringLiteral("categories") << false;
    QTest::newRow("categories, row") << QStringLiteral("categories") << true;
    QTest::newRow("regions, no row") << QStringLiteral("regions") << false;
    QTest::newRow("regions, row") << QStringLiteral("regions") << true;
}

void TestTreeEditor::refusedUserChangesNothing() {
    QFETCH(QString, which);
    QFETCH(bool, granted);
    open(which);
    // Added while the administrator is still logged in, so there is a node to change whatever the
    // employee may do.
    const qint64 root = add(0, false, QStringLiteral("华东"));
    const QString no = fx->addEmployee(QStringLiteral("张三"), QStringLiteral("员工"));
    fx->grant(no, QStringLiteral("客户资料管理"));  // another module does not count
    // The flags are all 0 and the add still passes: for these two windows the row itself decides,
    // not a flag in it.
    if (granted) fx->grant(no, win.caption, QStringLiteral("000000000000000000"));
    // The window was opened before the login changed and stays open, so a refusal below shows that
    // the right is looked up at the change and not just on opening.
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("张三"), no);
    const int logs = fx->logRows().size();
    fx->dialogs->clear();
    const QString refusal = QStringLiteral("您没有当前《") + win.caption + QStringLiteral("》权限，请与超级管理员联系");

    select(root);
    w->SpeedButton2Click();
    type(QStringLiteral("上海"));
    if (granted) fx->dialogs->answerQuestions({true});
    w->SpeedButton4Click();
    if (granted) {
        QCOMPARE(fx->dialogs->last().text, win.childAdded);
        QCOMPARE(rows(), 2);
        QCOMPARE(fx->logRows().size(), logs + 1);
        QVERIFY(fx->logRows().last().contains(QStringLiteral("|张三") + win.logAdd + QStringLiteral("上海|")));
        return;
    }
    // The refusal is the only text, so the permission is checked before the question is asked.
    QCOMPARE(fx->dialogs->texts(), QStringList{refusal});
    // The add stays open after a refusal and has to be abandoned before the next step.
    QCOMPARE(w->mode(), QStringLiteral("2"));
    w->SpeedButton5Click();  // 放弃
    w->FormShow();

    select(root);
    w->nameBox()->setText(QStringLiteral("华南"));
    // Both buttons work on the same selected node, since a refused change keeps the selection.
    // With the add before, that makes three refusals and no question.
    w->SpeedButton4Click();
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{refusal, refusal, refusal}));
    QCOMPARE(rows(), 1);
    QCOMPARE(col(root, "C_ZhuMingCheng"), QStringLiteral("华东"));
    QCOMPARE(fx->logRows().size(), logs);
}

// A tree configured with flag positions reads the flag of each change.
void TestTreeEditor::operationFlagsGuardEachChange_data() {
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("outcome");  // add, modify, delete: + passed, - refused
    QTest::newRow("add only") << QStringLiteral("100") << QStringLiteral("+--");
    QTest::newRow("modify and delete") << QStringLiteral("011") << QStringLiteral("-++");
    // The positions for modify and delete lie beyond the end of this string and count as refused.
    QTest::newRow("short flag string") << QStringLiteral("1") << QStringLiteral("+--");
}

void TestTreeEditor::operationFlagsGuardEachChange() {
    QFETCH(QString, flags);
    QFETCH(QString, outcome);
    // Set by hand because open() is not used here; rows(), col() and insertRow() need the table
    // name.
    win = kCategories;
    const qint64 root = insertRow(QStringLiteral("0000000001"), QStringLiteral("0000000001"), QStringLiteral("甲"), QString());
    const QString no = fx->addEmployee(QStringLiteral("张三"), QStringLiteral("员工"));
    // Granted under the caption, which is the same text as the module name in flagged().
    fx->grant(no, win.caption, flags);
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("张三"), no);
    w.reset(new FlaggedEditor);
    w->FormShow();
    const QString refusal = QStringLiteral("您没有当前权限，请与超级管理员联系");
    // Yes to whatever is asked, so the outcome depends on the flags alone and no answers need
    // counting.
    fx->dialogs->onQuestion([](const QString&) { return true; });

    w->SpeedButton1Click();
    w->nameBox()->setText(QStringLiteral("乙"));
    w->SpeedButton4Click();
    QCOMPARE(fx->dialogs->last().text, outcome[0] == u'+' ? QStringLiteral("添加成功") : refusal);
    // The row count backs up the message: two rows after an accepted add, one after a refusal.
    QCOMPARE(rows(), outcome[0] == u'+' ? 2 : 1);
    // A refused add leaves the window in add mode with the tree disabled, so it is abandoned
    // before a node is selected.
    if (outcome[0] == u'-') w->SpeedButton5Click();

    // Each part starts from a freshly loaded tree and selects the root anew, independent of how
    // the part before ended.
    w->FormShow();
    select(root);
    w->nameBox()->setText(QStringLiteral("丙"));
    w->SpeedButton4Click();
    QCOMPARE(fx->dialogs->last().text, outcome[1] == u'+' ? QStringLiteral("修改成功") : refusal);
    QCOMPARE(col(root, "C_ZhuMingCheng"), outcome[1] == u'+' ? QStringLiteral("丙") : QStringLiteral("甲"));

    w->FormShow();
    select(root);
    w->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, outcome[2] == u'+' ? QStringLiteral("删除成功") : refusal);
    QCOMPARE(fx->count(win.table, QStringLiteral("ID = ?"), {root}), outcome[2] == u'+' ? 0 : 1);
    fx->dialogs->onQuestion({});
}

// The kind is written from the radio buttons and shown again on selection.
void TestTreeEditor::categoryKindFollowsTheRow() {
    open(QStringLiteral("categories"));
    // open() has just created this very type for the categories; the radio buttons are reached
    // through it, not through the base class.
    auto* c = static_cast<TSJZD_SZLBGL*>(w.get());
    QVERIFY(c->RadioButton1->isChecked());
    const qint64 income = add(0, false, QStringLiteral("营业收入"));
    // Done by hand and not through add(), because the radio button has to be set between typing
    // and confirming.
    c->SpeedButton1Click();
    type(QStringLiteral("房租"));
    c->RadioButton2->setChecked(true);
    fx->dialogs->answerQuestions({true});
    c->SpeedButton4Click();
    const qint64 expense = fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + win.table).toLongLong();
    QCOMPARE(col(income, "C_LeiBie"), QStringLiteral("收入"));
    QCOMPARE(col(expense, "C_LeiBie"), QStringLiteral("支出"));
    // Selecting one row after the other makes the buttons change both ways, so a button left over
    // from the add cannot pass the check.
    select(income);
    QVERIFY(c->RadioButton1->isChecked());
    select(expense);
    QVERIFY(c->RadioButton2->isChecked());
}

// The customer record, list and chooser read the regions in path order and
// find a region's ID in the node.
void TestTreeEditor::regionRowsForTheCustomerWindows() {
    open(QStringLiteral("regions"));
    // Added so that the order of the IDs is not the expected order: 北京 comes last but must be
    // listed right after its parent 华北.
    const qint64 b = add(0, false, QStringLiteral("华北"));
    const qint64 a = add(0, false, QStringLiteral("华东"));
    const qint64 a1 = add(a, true, QStringLiteral("上海"));
    const qint64 b1 = add(b, true, QStringLiteral("北京"));
    const QVector<TreeRow> list = regionRows();
    QStringList paths;
    for (const TreeRow& r : list) paths << r.ziMingCheng + QLatin1Char('#') + QString::number(r.id);
    QCOMPARE(paths, (QStringList{QStringLiteral("华北#%1").arg(b), QStringLiteral("华北/北京#%1").arg(b1),
                                 QStringLiteral("华东#%1").arg(a), QStringLiteral("华东/上海#%1").arg(a1)}));
    // A plain tree widget, not a tree editor: the customer windows fill trees of their own with
    // the same rows.
    QTreeWidget tree;
    fillRegionTree(&tree);
    QCOMPARE(tree.topLevelItemCount(), 2);
    // The second top-level node is 华东 and its one child 上海, whose ID is read back from the node.
    QCOMPARE(treeItemId(tree.topLevelItem(1)->child(0)), a1);
    QVERIFY(tree.topLevelItem(1)->isExpanded());
}

// Another workstation deletes the node between this one's look at it and
// its delete: told as gone, not as deleted here.
void TestTreeEditor::deleteOfNodeGoneMeanwhile() {
    QFETCH(QString, which);
    open(which);
    const qint64 root = add(0, false, QStringLiteral("华东"));
    fx->dialogs->clear();
    select(root);
    fx->dialogs->answerQuestions({true});
    // Port and table are copied into locals so that the lambda holds its own values and does not
    // reach into the test object while the click is running.
    const quint16 port = fx->port();
    const QString table = win.table;
    {
        // The last arguments name the statement at which the other workstation steps in and what
        // it does there. It uses a connection of its own through the fixture's port, as a second
        // computer would.
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("DELETE FROM ") + table, [port, table, root] {
            Workstation ws(port);
            ws.q.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID = ?"), {root});
        });
        w->SpeedButton3Click();
        // Confirms that the other delete really ran in between, and the join that it ended without
        // an error; otherwise the messages below would prove nothing.
        QVERIFY(b.started());
        QCOMPARE(b.join(), QString());
    }
    // Not taken from win, because modifyGone has a different wording in both windows.
    const QString gone = which == QLatin1String("regions") ? QStringLiteral("当前区域不存在或已删除")
                                                           : QStringLiteral("当前收支类别不存在或已删除");
    QCOMPARE(fx->dialogs->texts(), (QStringList{win.askDelete, gone}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(rows(), 0);
}

QTEST_MAIN(TestTreeEditor)
#include "tst_treeeditor.moc"

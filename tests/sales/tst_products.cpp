// Products through their windows against the real server core: the
// category tree, the product record with its category and custom entries,
// and the products list (paging, searches, category filter, delete).
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/sales/EntryPane.h"
#include "client/sales/FXSYW_CPJBXXZL.h"
#include "client/sales/FXSYW_CPJBZLGL.h"
#include "client/sales/FXSYW_CPLBPZGL.h"
#include "client/sales/FXSYW_CPZLZDXX.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

namespace {
// Fourteen digits from start to end, the shape of a code the record window proposes by itself. A
// code such as P9 or "gone" does not match, so a match shows that the window filled Edit1.
const QRegularExpression kTimeStamp(QStringLiteral("^\\d{14}$"));
}

// Products, their categories and their custom entries, checked through the windows that edit them.
// A test seeds rows by SQL, queues the answers and the handler for a modal window, and then calls
// the click that opens it, since that call returns after the dialogs are done. What it checks
// afterwards are the texts shown, the stored rows and the log rows. The fixture is shared by all
// tests, so init() resets it and cleanup() closes the windows and checks that no answer is left
// over.
class TestProducts : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // QPointer, so a window destroyed before cleanup() reads as null here and is not deleted
    // twice.
    QList<QPointer<QWidget>> windows;

    // Returns the new row's ID, found again by zhuId, so zhuId must be unique within a test. ziId
    // is the parent's zhuId, or the category's own zhuId for a root.
    qint64 addCategory(const QString& name, const QString& zhuId, const QString& ziId) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kCategories +
                     QStringLiteral(" (C_ZhuID, C_ZiID, C_ZhuMingCheng) VALUES (?, ?, ?)"),
                 {zhuId, ziId, name});
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + sales::kCategories + QStringLiteral(" WHERE C_ZhuID = ?"),
                          {zhuId})
            .toLongLong();
    }
    // Category 0 binds a null string in place of the text 0, which files the product under no
    // category. The date is a yyyy-MM-dd text, the form in which the day search is given its day.
    void addProduct(const QString& code, const QString& name, qint64 category = 0,
                    const QString& date = QStringLiteral("2025-03-01")) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kProducts +
                     QStringLiteral(" (C_BianHao, I_PinZhongID, C_MingCheng, C_DanWei, M_jinhuoJia, M_JinJinJia, M_PiFaJia, "
                                    "M_XiaoShouJia, C_ShangXian, C_XiaXian, T_ZhiBaoShiJian, D_ChuangJianRiQi) "
                                    "VALUES (?, ?, ?, '台', '8', '8', '10', '12', '0', '0', '30', ?)"),
                 {code, category ? QString::number(category) : QString(), name, date});
    }
    // The entry hangs on the product by its code, not by a row ID. Only the value in C_FangShi
    // varies, so a test can tell two entries apart by it.
    void addEntry(const QString& owner, const QString& way) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kProductEntries +
                     QStringLiteral(" (C_BianHaoID, C_LeiBie, C_MingCheng, C_FangShi, C_ShuoMing) "
                                    "VALUES (?, '账户类别', '中国银行', ?, '货款')"),
                 {owner, way});
    }
    // The column name is spliced into the statement and must be a literal from the test; the code
    // is bound.
    QString product(const QString& column, const QString& code) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + sales::kProducts +
                              QStringLiteral(" WHERE C_BianHao = ?"),
                          {code})
            .toString();
    }
    // Registers a window for cleanup() and hands it back, so it can wrap the new. A failed check
    // leaves the test at once, and the window is still deleted.
    template<class T>
    T* keep(T* w) {
        windows << w;
        return w;
    }
    TXSYW_CPJBZLGL* openList() {
        auto* w = keep(new TXSYW_CPJBZLGL);
        w->show();
        return w;
    }
    // Mode and code go in before show(), because the product is looked up by the time show()
    // returns: missingProductTurnsIntoAdd finds the warning and the switched mode straight after
    // this call. Modes used here are 0 for view, 1 for add and 2 for modify. The window is shown
    // without blocking, so no modal handler is needed.
    TXSYW_CPJBXXZL* record(const QString& mode, const QString& code = QString()) {
        auto* d = keep(new TXSYW_CPJBXXZL);
        d->Var_GongNeng = mode;
        d->Edit1->setText(code);
        d->setWindowTitle(TXSYW_CPJBXXZL::captionFor(mode));
        d->show();
        return d;
    }
    // Picks the category as a user does: the button opens the tree, and selecting the item fills
    // Edit2. A failed check here returns from this helper alone, and the calling test goes on.
    static void chooseCategory(TXSYW_CPJBXXZL* d, qint64 id) {
        d->SpeedButton3Click();
        QVERIFY(d->TreeView1->isVisible());
        d->TreeView1->setCurrentItem(findTreeItem(d->TreeView1, id));
    }
    // Sets what is done in the record window when a click opens it modally. Any other dialog is
    // rejected. fn is copied into the handler, but what fn captures by reference must still be
    // alive when the window opens. The result handed back is the one the window's own buttons set.
    void onRecord(const std::function<void(TXSYW_CPJBXXZL*)>& fn) {
        fx->dialogs->onModal([fn](QDialog* d) {
            auto* r = qobject_cast<TXSYW_CPJBXXZL*>(d);
            if (!r) return int(QDialog::Rejected);
            fn(r);
            return r->result();
        });
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // Qt Test runs this before each data row too, so the row counts in the paging test start from
    // an empty table.
    void init() { fx->reset(); }
    void cleanup() {
        // The windows go first, so a dialog raised while they close is still counted by the checks
        // below.
        qDeleteAll(windows);
        windows.clear();
        // An answer left in the queue means a question the test expected was not asked.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join(QLatin1Char('\n'))));
        // Drops the last handler, since it may hold references to locals of the test that has just
        // ended.
        fx->dialogs->onModal({});
    }

    void categoryTree();
    void productAddedTwiceInARow();
    void productModifyKeepsCategory();
    void pricesAndLimitsAreAmounts_data();
    void pricesAndLimitsAreAmounts();
    void missingProductTurnsIntoAdd_data();
    void missingProductTurnsIntoAdd();
    void customEntriesOfASavedProduct();
    void paging_data();
    void paging();
    void searchesAndCategoryFilter();
    void deleteTakesEntriesLeavesStock();
    void deleteQuestionQuotesWhatACellShows();
};

// --- category tree ---------------------------------------------------------------

void TestProducts::categoryTree() {
    auto* t = keep(new TXSYW_CPLBPZGL);
    t->show();
    // Matches the part of an item's label before the first dash, so whatever follows a dash does
    // not matter. If no label matches, the selection stays as it was.
    const auto select = [t](const QString& name) {
        for (QTreeWidgetItemIterator it(t->TreeView1); *it; ++it)
            if ((*it)->text(0).section(QLatin1Char('-'), 0, 0) == name) t->TreeView1->setCurrentItem(*it);
    };
    // Looks a category up by name, so the names used in this test must differ from one another.
    const auto column = [this](const char* col, const QString& name) {
        return fx->scalar(QStringLiteral("SELECT ") + QLatin1String(col) + QStringLiteral(" FROM ") + sales::kCategories +
                              QStringLiteral(" WHERE C_ZhuMingCheng = ?"),
                          {name})
            .toString();
    };

    // An empty table: 添加品种 makes a root whose two codes are one segment.
    t->SpeedButton1Click();
    // The title tells which action SpeedButton4 will carry out: adding beside, adding below, or,
    // with the plain title, renaming the selection.
    QCOMPARE(t->windowTitle(), QStringLiteral("添加>>>>同级类别"));
    QCOMPARE(t->SpeedButton5->text(), QStringLiteral("放弃"));
    // Sent as key strokes, as a person types: the dash and the slash are dropped and six keys
    // leave four letters. A dash in a name would also split the tree label that select() reads.
    QTest::keyClicks(t->Edit1, QStringLiteral("ab-c/d"));
    QCOMPARE(t->Edit1->text(), QStringLiteral("abcd"));
    t->Edit1->setText(QStringLiteral("空调器"));
    // Queued before the click, because the question is put and answered inside the call.
    fx->dialogs->answerQuestions({true});
    t->SpeedButton4Click();
    const QString root = column("C_ZhuID", QStringLiteral("空调器"));
    // One code segment is 10 characters. A root names itself as its parent, which is why both
    // columns hold the same code.
    QCOMPARE(root.size(), 10);
    QCOMPARE(column("C_ZiID", QStringLiteral("空调器")), root);
    QCOMPARE(t->windowTitle(), QStringLiteral("类别品种管理"));

    // A child needs a selection.
    fx->dialogs->clear();
    // No answer is queued: this is a message, not a question, and no add is begun.
    t->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"请选择上级类别"});

    // Below the root, then a sibling of that child under the same parent.
    select(QStringLiteral("空调器"));
    t->SpeedButton2Click();
    QCOMPARE(t->windowTitle(), QStringLiteral("添加>>>>下级类别"));
    t->Edit1->setText(QStringLiteral("挂机"));
    fx->dialogs->answerQuestions({true});
    t->SpeedButton4Click();
    select(QStringLiteral("挂机"));
    // With 挂机 selected, the new category goes beside it, so its parent is 空调器 and not 挂机.
    t->SpeedButton1Click();
    t->Edit1->setText(QStringLiteral("柜机"));
    t->Memo1->setPlainText(QStringLiteral(" 立式 "));
    fx->dialogs->answerQuestions({true});
    t->SpeedButton4Click();
    for (const QString& child : {QStringLiteral("挂机"), QStringLiteral("柜机")}) {
        // Parent segment plus own segment, 10 + 10 = 20 characters, while C_ZiID holds the
        // parent's 10-character code.
        QCOMPARE(column("C_ZhuID", child).size(), 20);
        QCOMPARE(column("C_ZiID", child), root);
        QVERIFY(column("C_ZiMingCheng", child).isEmpty());
        QVERIFY(column("C_MuMingCheng", child).isEmpty());
    }
    // Two siblings share the first 10 characters, so the difference must lie in their own segment.
    QVERIFY(column("C_ZhuID", QStringLiteral("挂机")) != column("C_ZhuID", QStringLiteral("柜机")));
    QCOMPARE(column("C_BeiZhu", QStringLiteral("柜机")), QStringLiteral("立式"));
    QCOMPARE(t->TreeView1->topLevelItemCount(), 1);
    QCOMPARE(t->TreeView1->topLevelItem(0)->childCount(), 2);

    // A category with children stays; a leaf goes, without a log row.
    fx->dialogs->clear();
    select(QStringLiteral("空调器"));
    // The answer is needed even though the delete is refused: the question comes first and the
    // children are looked for after the yes.
    fx->dialogs->answerQuestions({true});
    t->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前品种", "当前品种还有下级品种存在，请先删除下级品种"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    select(QStringLiteral("柜机"));
    fx->dialogs->answerQuestions({true});
    t->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前品种删除成功"));
    // Three categories were added and one leaf deleted, which leaves 空调器 and 挂机.
    QCOMPARE(fx->count(sales::kCategories), 2);

    // Rename.
    fx->dialogs->clear();
    select(QStringLiteral("挂机"));
    // No add button was pressed before this, so the same SpeedButton4 that stored the new
    // categories now changes the selected one.
    t->Edit1->setText(QStringLiteral("壁挂机"));
    fx->dialogs->answerQuestions({true});
    t->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前品种", "品种修改成功"}));
    QCOMPARE(fx->count(sales::kCategories, QStringLiteral("C_ZhuMingCheng = '壁挂机'")), 1);

    // Four rows for three adds and one rename. The first part of a row is the window title at the
    // time of the action, and neither the refused delete nor the successful one appears.
    QCOMPARE(fx->logRows(), (QStringList{"添加>>>>同级类别|admin添加类别品种信息空调器|添加成功",
                                         "添加>>>>下级类别|admin添加类别品种信息挂机|添加成功",
                                         "添加>>>>同级类别|admin添加类别品种信息柜机|添加成功",
                                         "类别品种管理|admin修改类别品种信息壁挂机|修改成功"}));
}

// --- product record ------------------------------------------------------------------

void TestProducts::productAddedTwiceInARow() {
    const qint64 cat = addCategory(QStringLiteral("空调"), QStringLiteral("0000000001"), QStringLiteral("0000000001"));
    TXSYW_CPJBZLGL* w = openList();
    QStringList codes;
    // Runs while operationClick below is blocked in the record window. The codes are collected by
    // reference for the checks after it closes.
    onRecord([&](TXSYW_CPJBXXZL* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("产品资料添加"));
        QVERIFY(kTimeStamp.match(d->Edit1->text()).hasMatch());
        QVERIFY(!d->CheckBox1->isChecked());
        QVERIFY(!d->TreeView1->isVisible());
        for (QLineEdit* e : {d->Edit5, d->Edit6, d->Edit7, d->Edit8, d->Edit9, d->Edit10, d->Edit11})
            QCOMPARE(e->text(), QStringLiteral("0"));
        // Without a category, then without a name.
        d->SpeedButton1Click();
        // The first click was refused for want of a category. With one chosen, the next click gets
        // as far as the missing name and puts the focus there.
        chooseCategory(d, cat);
        QCOMPARE(d->Edit2->text(), QStringLiteral("空调"));
        d->SpeedButton1Click();
        QCOMPARE(d->focusWidget(), d->Edit3);
        d->Edit3->setText(QStringLiteral(" 格力1.5匹 "));
        d->ComboBox1->setEditText(QStringLiteral("台"));
        d->Edit8->setText(QStringLiteral("2999.5"));
        d->Edit11->setText(QStringLiteral("365"));
        d->DateTimePicker1->setDate(QDate(2025, 3, 1));
        // Checked, the window stays open after storing and is made ready for another product;
        // unchecked further down, it closes after the second one.
        d->CheckBox1->setChecked(true);
        // Read before the store, since the window then proposes a new code in the same box.
        codes << d->Edit1->text();
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1Click();
        // Open again for the next one, with the same category; the code
        // proposed within the same second moves on as it is stored.
        QVERIFY(d->isVisible());
        QVERIFY(d->Edit1->isEnabled());
        QCOMPARE(d->Edit2->text(), QStringLiteral("空调"));
        QVERIFY(d->Edit3->text().isEmpty());
        d->Edit3->setText(QStringLiteral("格力2匹"));
        d->CheckBox1->setChecked(false);
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1Click();
        // Read after the store, unlike the first: the proposed code may move on while it is
        // stored, and with CheckBox1 off the box is not refilled. The lookups below need the code
        // the row really has.
        codes << d->Edit1->text();
    });
    w->operationClick(QStringLiteral("1"));
    QCOMPARE(codes.size(), 2);
    QVERIFY(codes.at(1) != codes.at(0));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"请选择产品品种", "请输入产品名称", "是否添加当前品种", "产品资料添加成功",
                                                "是否添加当前品种", "产品资料添加成功"}));
    QCOMPARE(product(QStringLiteral("C_MingCheng"), codes.at(0)), QStringLiteral("格力1.5匹"));
    QCOMPARE(product(QStringLiteral("M_XiaoShouJia"), codes.at(0)), QStringLiteral("2999.5"));
    // Edit7 was not touched, so the proposed 0 is stored as it stands.
    QCOMPARE(product(QStringLiteral("M_PiFaJia"), codes.at(0)), QStringLiteral("0"));
    QCOMPARE(product(QStringLiteral("T_ZhiBaoShiJian"), codes.at(0)), QStringLiteral("365"));
    QCOMPARE(product(QStringLiteral("D_ChuangJianRiQi"), codes.at(0)), QStringLiteral("2025-03-01"));
    for (const QString& code : codes) QCOMPARE(product(QStringLiteral("I_PinZhongID"), code), QString::number(cat));
    // The date box went back to today after the first store; otherwise the second product would
    // carry 2025-03-01 too.
    QCOMPARE(product(QStringLiteral("D_ChuangJianRiQi"), codes.at(1)), todayText());
    // The list was refreshed as the window closed.
    QCOMPARE(w->SQL->recordCount(), 2);

    // A code typed that is in use is refused.
    addProduct(QStringLiteral("P9"), QStringLiteral("旧"));
    auto* d = record(QStringLiteral("1"));
    // Typed over the proposed code after the window is shown, since showing it in add mode fills
    // this box.
    d->Edit1->setText(QStringLiteral("P9"));
    chooseCategory(d, cat);
    d->Edit3->setText(QStringLiteral("重复"));
    fx->dialogs->clear();
    // No answer is queued: the code is refused before the question whether to add is put.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前品种编号存在,请更改其它编号"});
    QCOMPARE(d->focusWidget(), d->Edit1);
    // Still the two successful adds; the refused code leaves no row.
    QCOMPARE(fx->logRows(), (QStringList{"产品资料添加|admin添加产品资料格力1.5匹|添加成功",
                                         "产品资料添加|admin添加产品资料格力2匹|添加成功"}));
}

// Prices are amounts and the stock limits whole counts: a refusal names
// the box and nothing is stored.
void TestProducts::pricesAndLimitsAreAmounts_data() {
    QTest::addColumn<int>("box");  // 5..8 prices, 9..10 limits, 11 warranty
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // A refusal names the box, quotes the text as typed and, where there is a more exact reason,
    // adds it after a colon. Two decimal points make no number at all, so this row has none.
    QTest::newRow("sale price malformed") << 8 << "1.2.3" << "销售价“1.2.3”不是有效的金额";
    QTest::newRow("wholesale too precise") << 7 << "1.005" << "批发价“1.005”不是有效的金额：最多两位小数";
    // One digit over the 13 allowed before the decimal point.
    QTest::newRow("purchase price 14 digits") << 5 << "12345678901234" << "进货价“12345678901234”不是有效的金额：最多13位整数";
    QTest::newRow("upper limit a fraction") << 9 << "2.5" << "上限“2.5”不是有效的数量：数量必须是整数";
    // The warranty is whole days.
    QTest::newRow("warranty a fraction") << 11 << "365.5" << "质保时间“365.5”不是有效的数量：数量必须是整数";
    QTest::newRow("warranty negative") << 11 << "-1" << "质保时间“-1”不是有效的数量：数量不能带正负号";
}

void TestProducts::pricesAndLimitsAreAmounts() {
    QFETCH(int, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const qint64 cat = addCategory(QStringLiteral("空调"), QStringLiteral("0000000001"), QStringLiteral("0000000001"));
    auto* d = record(QStringLiteral("1"));
    chooseCategory(d, cat);
    d->Edit3->setText(QStringLiteral("格力"));
    d->ComboBox1->setEditText(QStringLiteral("台"));
    // The row's box number is the number in the field's name, so box - 5 is the index: 8 gives
    // boxes[3], which is Edit8, and 11 gives boxes[6], which is Edit11. Values outside 5 to 11
    // would run off the array.
    QLineEdit* boxes[] = {d->Edit5, d->Edit6, d->Edit7, d->Edit8, d->Edit9, d->Edit10, d->Edit11};
    boxes[box - 5]->setText(text);
    fx->dialogs->clear();
    // Category, name and unit are filled in, so the one bad box is all that can stop the store.
    // The refusal comes before the question, hence no queued answer.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(d->focusWidget(), boxes[box - 5]);
    QCOMPARE(fx->count(sales::kProducts), 0);
    QVERIFY(fx->logRows().isEmpty());
}

void TestProducts::productModifyKeepsCategory() {
    const qint64 cat = addCategory(QStringLiteral("冰箱"), QStringLiteral("0000000001"), QStringLiteral("0000000001"));
    addProduct(QStringLiteral("P1"), QStringLiteral("海尔"), cat);
    TXSYW_CPJBZLGL* w = openList();
    onRecord([&](TXSYW_CPJBXXZL* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("产品资料修改"));
        // The code identifies the row being changed, so it cannot be edited in this mode.
        QVERIFY(!d->Edit1->isEnabled());
        // The name is resolved from the category ID stored with the product. The category is not
        // chosen again below, so the unchanged ID at the end shows that a modify writes back what
        // it loaded.
        QCOMPARE(d->Edit2->text(), QStringLiteral("冰箱"));
        d->Edit3->setText(QStringLiteral("海尔双门"));
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1Click();
    });
    w->operationClick(QStringLiteral("2"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前产品", "产品资料修改成功"}));
    QCOMPARE(product(QStringLiteral("C_MingCheng"), QStringLiteral("P1")), QStringLiteral("海尔双门"));
    QCOMPARE(product(QStringLiteral("I_PinZhongID"), QStringLiteral("P1")), QString::number(cat));
    // Read from the list's own data, which must have been reloaded as the record window closed.
    QCOMPARE(w->SQL->fieldByName(QStringLiteral("C_MingCheng")).asString(), QStringLiteral("海尔双门"));

    // 详细: read-only, 确定 hidden, closes without a question.
    fx->dialogs->clear();
    // Starts false, so the check below also fails if the double click opened no record window.
    bool locked = false;
    onRecord([&](TXSYW_CPJBXXZL* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("产品资料详细"));
        // isHidden() tells that the button itself was hidden, whether or not its window is on
        // screen.
        locked = !d->GroupBox1->isEnabled() && d->SpeedButton1->isHidden();
        d->SpeedButton2Click();
    });
    w->DBGrid1DblClick();
    QVERIFY(locked);
    QVERIFY(fx->dialogs->texts().isEmpty());
}

void TestProducts::missingProductTurnsIntoAdd_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("warning");
    QTest::newRow("view") << "0" << "当前是品不存在或已删除，系统自动进入产品添加";
    QTest::newRow("modify") << "2" << "当前产品不存在或已删除，系统自动进入产品添加";
}

void TestProducts::missingProductTurnsIntoAdd() {
    QFETCH(QString, mode);
    QFETCH(QString, warning);
    // No product has this code, and the table is empty after the reset.
    auto* d = record(mode, QStringLiteral("gone"));
    QCOMPARE(fx->dialogs->texts(), QStringList{warning});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("产品资料添加"));
    // View mode locks the group and modify mode locks the code; the switch to add has to undo
    // both.
    QVERIFY(d->Edit1->isEnabled() && d->GroupBox1->isEnabled());
    // The code that was not found is replaced by a proposed one, not kept for the new product.
    QVERIFY(kTimeStamp.match(d->Edit1->text()).hasMatch());
}

void TestProducts::customEntriesOfASavedProduct() {
    // A product still being added has no entries to manage.
    auto* a = record(QStringLiteral("1"));
    // The second tab holds the custom entries. They are stored under the product's code, so adding
    // is disabled until the product itself is stored.
    a->PageControl1->setCurrentIndex(1);
    QVERIFY(!a->ZiDingXinXi->ToolButton2->isEnabled());
    QCOMPARE(a->ZiDingXinXi->StatusBar1->text(),
             QStringLiteral("系统提示：当前您没有添加此品种信息,可添加品种信息后添加自定项目。"));

    addProduct(QStringLiteral("P1"), QStringLiteral("海尔"));
    // Opened in view mode, yet entries can still be added: the lock on the product's fields does
    // not reach this page.
    auto* d = record(QStringLiteral("0"), QStringLiteral("P1"));
    d->PageControl1->setCurrentIndex(1);
    CustomEntryPage* page = d->ZiDingXinXi;
    QVERIFY(page->ToolButton2->isEnabled());
    QCOMPARE(page->StatusBar1->text(), QStringLiteral("系统提示：如您添加的品种信息项目不存在,可在品种自定里面添加您要的项目。"));
    fx->dialogs->onModal([this](QDialog* dlg) {
        auto* e = qobject_cast<TXSYW_CPZLZDXX*>(dlg);
        if (!e) return int(QDialog::Rejected);
        // The checks sit in an inner lambda that returns nothing, because a failing QCOMPARE does
        // a bare return, which the outer handler, returning int, cannot contain. After a failure
        // the outer handler still returns the window's result.
        [&] {
            QCOMPARE(e->windowTitle(), QStringLiteral("产品自定详细信息添加"));
            QCOMPARE(e->Edit1->text(), QStringLiteral("P1"));
            e->ComboBox1->setEditText(QStringLiteral("账户类别"));
            // The second box's choices depend on the first, so the change handler runs before they
            // are counted.
            e->ComboBox1Change();
            QCOMPARE(e->ComboBox2->count(), 5);
            e->ComboBox2->setEditText(QStringLiteral("中国银行"));
            e->ComboBox3->setEditText(QStringLiteral(" 6222 "));
            e->CheckBox1->setChecked(false);
            fx->dialogs->answerQuestions({true});
            e->SpeedButton1Click();
        }();
        return e->result();
    });
    page->ToolButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前自定信息", "产品自定信息添加成功"}));
    // The value was typed with a blank on either side and is stored trimmed, which the exact
    // search below relies on.
    QCOMPARE(fx->count(sales::kProductEntries, QStringLiteral("C_BianHaoID = 'P1' AND C_FangShi = '6222'")), 1);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT T_ChuangJianRiQi FROM ") + sales::kProductEntries).toString(), todayText());
    QCOMPARE(page->SQL_a->recordCount(), 1);

    // The search matches the value exactly.
    fx->dialogs->clear();
    // The first three characters of the stored 6222: a search by prefix or by part would find the
    // entry, this one must not.
    page->SearchBox->setText(QStringLiteral("622"));
    page->ToolButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"没有查询到您要查询的信息"});
    page->SearchBox->setText(QStringLiteral("6222"));
    page->ToolButton1Click();
    QCOMPARE(page->SQL_a->recordCount(), 1);
    QCOMPARE(fx->logRows(), QStringList{"产品自定详细信息添加|admin添加产品自定信息中国银行|添加成功"});
}

// --- products list ---------------------------------------------------------------------

void TestProducts::paging_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    // Thirty rows fill one page to the last line and must not open an empty second one; the next
    // row does open it.
    QTest::newRow("30") << 30 << 1;
    QTest::newRow("31") << 31 << 2;
}

void TestProducts::paging() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    // Codes are padded to three digits, from P000 up to P030 for 31 rows, so no two are alike.
    for (int i = 0; i < rows; ++i) addProduct(QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("品"));
    TXSYW_CPJBZLGL* w = openList();
    QCOMPARE(w->status(), QStringLiteral("系统提示：产品基本资料共有 %1 条，合计：%2 页，每页30条记录。").arg(rows).arg(pages));
    QCOMPARE(w->SQL->recordCount(), 30);
    w->SpeedButton5Click();  // 尾页
    // What the last page holds: 30 - 30 × 0 = 30 for one page, 31 - 30 × 1 = 1 for two.
    QCOMPARE(w->SQL->recordCount(), rows - 30 * (pages - 1));
}

void TestProducts::searchesAndCategoryFilter() {
    const qint64 parent = addCategory(QStringLiteral("家电"), QStringLiteral("0000000001"), QStringLiteral("0000000001"));
    // The child's code is the parent's 10 characters followed by its own 10, and its last value
    // names the parent.
    const qint64 child = addCategory(QStringLiteral("空调"), QStringLiteral("00000000010000000001"), QStringLiteral("0000000001"));
    // The apostrophe would end a quoted SQL text early if the search word were pasted into the
    // statement; the fuzzy search below has to find this name with it.
    addProduct(QStringLiteral("P1"), QStringLiteral("格力'大1匹"), child);
    addProduct(QStringLiteral("P2"), QStringLiteral("美的"), parent, QStringLiteral("2025-03-02"));
    addEntry(QStringLiteral("P1"), QStringLiteral("6222"));
    TXSYW_CPJBZLGL* w = openList();
    // The pane shows the first product's entries, and only while it has some.
    QVERIFY(w->ZiDingXinXi->isVisibleTo(w));
    QCOMPARE(w->ZiDingXinXi->count(), 1);
    // Leaves P2 as the current product. It has no entries, so the pane goes away.
    ClientFixture::searchList(w, QStringLiteral("fuzzy"), QStringLiteral("美的"));
    QVERIFY(!w->ZiDingXinXi->isVisibleTo(w));

    ClientFixture::searchList(w, QStringLiteral("fuzzy"), QStringLiteral("格力'大"));
    QCOMPARE(w->SQL->recordCount(), 1);
    QCOMPARE(w->status(), QStringLiteral("系统提示：系统共查询到 1  条产品基本资料"));
    // P1 keeps the default date of 2025-03-01, so one product is left for this day.
    ClientFixture::searchList(w, QStringLiteral("day"), QStringLiteral("2025-03-02"));
    QCOMPARE(w->status(), QStringLiteral("系统提示：2025-03-02日共登记 1 条产品基本资料"));

    // A parent category lists only what is filed directly under it.
    w->TreeView1->setCurrentItem(findTreeItem(w->TreeView1, parent));
    // P1 is filed under the child category and is not listed here.
    QCOMPARE(w->SQL->recordCount(), 1);
    QCOMPARE(w->SQL->fieldByName(QStringLiteral("C_BianHao")).asString(), QStringLiteral("P2"));
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有1 条产品基本资料。"));

    fx->dialogs->clear();
    w->Edit2->clear();
    w->SpeedButton7Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"请输入要查询的信息"});
}

void TestProducts::deleteTakesEntriesLeavesStock() {
    addProduct(QStringLiteral("P1"), QStringLiteral("海尔"));
    addProduct(QStringLiteral("P2"), QStringLiteral("美的"));
    // Both products get an entry, so the count of one afterwards shows that P1's went and P2's
    // stayed.
    addEntry(QStringLiteral("P1"), QStringLiteral("6222"));
    addEntry(QStringLiteral("P2"), QStringLiteral("6333"));
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kStock +
             QStringLiteral(" (C_CangKuID, C_BianHao, C_MingCheng, I_KunShuLiang) VALUES ('1', 'P1', '海尔', '5')"));
    TXSYW_CPJBZLGL* w = openList();
    fx->dialogs->answerQuestions({true});
    // Acts on the current row, which is P1 as the list opens; the question quotes its code and
    // name.
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"是否确定删除产品《编号：P1    名称：海尔》的资料吗?", "产品资料删除成功"}));
    QCOMPARE(fx->count(sales::kProducts), 1);
    QCOMPARE(fx->count(sales::kProductEntries), 1);
    // The stock row outlives the product: a delete takes the entries along but leaves what the
    // warehouse holds.
    QCOMPARE(fx->count(sales::kStock, QStringLiteral("C_BianHao = 'P1'")), 1);
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有1 条产品基本资料。"));
    QCOMPARE(fx->logRows(), QStringList{"产品基本资料管理|admin删除产品资料P1|删除成功"});

    // 打印 prints nothing and says so.
    fx->dialogs->clear();
    w->operationClick(QStringLiteral("6"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"您没有当前权限,请与超级管理员联系，问题#6"});
}

// A name of 5,000 characters: the delete's question quotes what its grid
// cell shows (200 characters and "…"); answered no, nothing is deleted.
void TestProducts::deleteQuestionQuotesWhatACellShows() {
    // Far longer than the 200 characters quoted, so an uncut name in the question would show at
    // once.
    const QString name(5000, QChar(0x673A));  // 机
    addProduct(QStringLiteral("P1"), name);
    TXSYW_CPJBZLGL* w = openList();
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->dialogs->texts(),
             QStringList{"是否确定删除产品《编号：P1    名称：" + name.left(200) + QChar(0x2026) + "》的资料吗?"});
    QCOMPARE(fx->count(sales::kProducts), 1);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file;
// the private slots run as tests in the order of their declaration.
QTEST_MAIN(TestProducts)
#include "tst_products.moc"

// Warehouses through their windows against the real server core: the
// warehouse record, the list with its delete and its stock page, and the
// picker writing into the slip that opened it.
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/sales/EntryPane.h"
#include "client/sales/FXSYW_CKXXXX.h"
#include "client/sales/FXSYW_CPJBXXZL.h"
#include "client/sales/FXSYW_CPZLZDXX.h"
#include "client/sales/FXSYW_GSCPCKGL.h"
#include "client/sales/FXSLB_CPCGKD.h"
#include "client/sales/FXSLB_CPRKKD.h"
#include "client/sales/FXSLB_KHTHGL.h"
#include "client/sales/FXSYW_GSCPCKXZ.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

// Plays warehouse windows through scripts: a test puts rows into the database, opens a window,
// calls its button handlers, and compares the texts shown, the rows left and the log written. A
// modal dialog blocks its caller, so its script is handed to onModal before the call that opens
// it, and yes/no answers are queued before the click that asks for them. The fixture is reset
// before a test, and cleanup afterwards deletes the windows and fails the test if an answer was
// left over or an unexpected dialog came up.
class TestWarehouses : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Guarded pointers: a window destroyed before cleanup turns to null here, and deleting null
    // does nothing, so no window is deleted twice.
    QList<QPointer<QWidget>> windows;

    // Gives back the new row's ID as text, found again by its code, so a test must not use one
    // code twice. The ID is needed because stock rows point to their warehouse by ID, not by code.
    QString addWarehouse(const QString& code, const QString& name, const QString& phone = QStringLiteral("0571-1")) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kWarehouses +
                     QStringLiteral(" (C_CangKuBianBao, C_CangKuMingCheng, C_ZhuFuZeRen, I_YeWuDianHua, C_XiangXiDiZhi, "
                                    "D_ChuangJianRiQi) VALUES (?, ?, '张三', ?, '文三路1号', '2025-03-01')"),
                 {code, name, phone});
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + sales::kWarehouses +
                              QStringLiteral(" WHERE C_CangKuBianBao = ?"),
                          {code})
            .toString();
    }
    // The quantity is fixed at 5; what matters is the day, since the stock page opens on today's
    // rows and leaves older ones out.
    void addStock(const QString& warehouseId, const QString& code, const QString& name, const QString& day) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kStock +
                     QStringLiteral(" (C_CangKuID, C_BianHao, C_MingCheng, I_KunShuLiang, T_GengXinRiQi) "
                                    "VALUES (?, ?, ?, '5', ?)"),
                 {warehouseId, code, name, day});
    }
    // Hands the window over to cleanup and returns it with its own type, so that it can wrap a new
    // expression directly.
    template<class T>
    T* keep(T* w) {
        windows << w;
        return w;
    }
    // Rows that a test wants listed at once have to be stored before this call.
    TXSYW_GSCPCKGL* openList() {
        auto* w = keep(new TXSYW_GSCPCKGL);
        w->show();
        return w;
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }
    // Windows go first, so that a dialog raised while one is destroyed is still caught by the
    // checks below.
    void cleanup() {
        qDeleteAll(windows);
        windows.clear();
        // A queued answer that nobody asked for means that an expected question was not shown.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join(QLatin1Char('\n'))));
        // The handlers capture a test's local variables by reference; an empty one takes their
        // place before the next test runs.
        fx->dialogs->onModal({});
    }

    void addStaysOpenModifyThroughTheList();
    void deleteRefusedWhileStockedTakesEntries();
    void deleteQuestionQuotesWhatACellShows();
    void stockPage();
    void stockPageFlag();
    void pickerWritesIntoItsOpener();
    void pickerFillsTheSlips();
};

// Saves again and again with one more field filled each time, so the list of texts further down
// also fixes the order of the checks: name, person, address, then the question.
void TestWarehouses::addStaysOpenModifyThroughTheList() {
    fx->addEmployee(QStringLiteral("李四"));
    TXSYW_GSCPCKGL* w = openList();
    QString code;
    fx->dialogs->onModal([&](QDialog* dlg) {
        auto* d = qobject_cast<TXSYW_CKXXXX*>(dlg);
        if (!d) return int(QDialog::Rejected);
        // QCOMPARE and QVERIFY leave a failing function with a bare return, which a lambda
        // returning int cannot have. The inner lambda takes that return, and the outer one still
        // hands back the dialog's result.
        [&] {
            QCOMPARE(d->windowTitle(), QStringLiteral("公司仓库添加"));
            // The dialog proposes the code itself, so it is kept for finding the stored row later.
            code = d->Edit1->text();
            QCOMPARE(code.size(), 14);
            d->SpeedButton1Click();
            // The blanks must not be stored: the count below looks for 总库 without them.
            d->Edit2->setText(QStringLiteral(" 总库 "));
            d->SpeedButton1Click();
            // The person box offers the employees' names as it drops down.
            d->ComboBox1->showPopup();
            QVERIFY(d->ComboBox1->findText(QStringLiteral("李四")) >= 0);
            d->ComboBox1->hidePopup();
            d->ComboBox1->setEditText(QStringLiteral("李四"));
            d->SpeedButton1Click();
            d->Edit4->setText(QStringLiteral("电话 0571"));
            d->Edit6->setText(QStringLiteral("文三路1号"));
            // One answer is enough here: the question whether to add takes it, and the success
            // notice needs none.
            fx->dialogs->answerQuestions({true});
            d->SpeedButton1Click();
            QVERIFY(d->isVisible());
            // The same code is now taken, so this save is refused before any question; an answer
            // queued for it would be left over in cleanup.
            d->SpeedButton1Click();
            fx->dialogs->answerQuestions({true});
            d->SpeedButton2Click();
        }();
        return d->result();
    });
    w->operationClick(QStringLiteral("1"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"请输入仓库名称", "请输入主负责人", "请输入仓库地址", "是否添加当前仓库",
                                                "公司仓库添加成功", "当前仓库编号存在,请更改其它编号",
                                                "当前正在公司仓库添加中，是否退出"}));
    QCOMPARE(fx->count(sales::kWarehouses, QStringLiteral("C_CangKuBianBao = ? AND C_CangKuMingCheng = '总库' AND "
                                                          "I_YeWuDianHua = '电话 0571' AND C_ZhuFuZeRen = '李四'"),
                       {code}),
             1);
    // The list was opened empty, so one record shows that it was read again once the dialog
    // closed.
    QCOMPARE(w->SQL->recordCount(), 1);

    // 修改 stays open too; closing refreshes the list.
    fx->dialogs->clear();
    fx->dialogs->onModal([&](QDialog* dlg) {
        auto* d = qobject_cast<TXSYW_CKXXXX*>(dlg);
        if (!d) return int(QDialog::Rejected);
        [&] {
            QCOMPARE(d->windowTitle(), QStringLiteral("公司仓库修改"));
            QVERIFY(!d->Edit1->isEnabled());
            d->Edit2->setText(QStringLiteral("一号库"));
            // Two answers in the order they are used: the first confirms the change, the second
            // confirms leaving the dialog.
            fx->dialogs->answerQuestions({true, true});
            d->SpeedButton1Click();
            QVERIFY(d->isVisible());
            d->SpeedButton2Click();
        }();
        return d->result();
    });
    w->operationClick(QStringLiteral("2"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前仓库", "公司仓库修改成功", "当前正在公司仓库修改中，是否退出"}));
    // The new name is read from the list's current row, not from the database, which proves the
    // refresh.
    QCOMPARE(w->SQL->fieldByName(QStringLiteral("C_CangKuMingCheng")).asString(), QStringLiteral("一号库"));
    QCOMPARE(fx->logRows(), (QStringList{"公司仓库添加|admin添加公司仓库总库|添加成功",
                                         "公司仓库修改|admin修改公司仓库一号库|修改成功"}));
}

// Tries the same delete twice, with a stock row and without it, and counts the warehouse and its
// custom entries after each try. The entries refer to the warehouse by its code W1, the stock row
// by its ID.
void TestWarehouses::deleteRefusedWhileStockedTakesEntries() {
    const QString id = addWarehouse(QStringLiteral("W1"), QStringLiteral("总库"));
    fx->exec(QStringLiteral("INSERT INTO ") + sales::kWarehouseEntries +
             QStringLiteral(" (C_BianHaoID, C_LeiBie, C_MingCheng, C_FangShi, C_ShuoMing) VALUES ('W1', '通信类别', "
                            "'办公电话', '88886666', '前台')"));
    addStock(id, QStringLiteral("P1"), QStringLiteral("海尔"), QStringLiteral("2025-01-01"));
    TXSYW_GSCPCKGL* w = openList();
    QVERIFY(w->ZiDingXinXi->isVisibleTo(w));

    // Stock rows from before today are not shown, but still keep the warehouse.
    QCOMPARE(w->SQL_a->recordCount(), 0);
    // The question comes before the stock is looked at, so an answer is used up even though the
    // delete is then refused.
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定删除仓库《编号：W1    名称：总库》的资料吗?",
                                                "当前仓库存在产品存在，请先处理"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // The refusal has to leave the entries as well; a delete that removed them before finding the
    // stock would show 0 here.
    QCOMPARE(fx->count(sales::kWarehouseEntries), 1);
    QCOMPARE(fx->count(sales::kWarehouses), 1);

    // Without stock: the entries and the warehouse go at the first attempt.
    fx->exec(QStringLiteral("DELETE FROM ") + sales::kStock);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("仓库资料删除成功"));
    QCOMPARE(fx->count(sales::kWarehouseEntries), 0);
    QCOMPARE(fx->count(sales::kWarehouses), 0);
    QCOMPARE(w->SQL->recordCount(), 0);
    QCOMPARE(fx->logRows(), QStringList{"公司仓库管理|admin删除仓库资料W1|删除成功"});
}

// Three products tell the filters apart: P1 is dated today in W1, P2 is old in W1, and P3 is dated
// today in W2. A wrong date or warehouse condition therefore changes a count.
void TestWarehouses::stockPage() {
    const QString id = addWarehouse(QStringLiteral("W1"), QStringLiteral("总库"));
    const QString other = addWarehouse(QStringLiteral("W2"), QStringLiteral("分库"));
    addStock(id, QStringLiteral("P1"), QStringLiteral("海尔新"), todayText());
    addStock(id, QStringLiteral("P2"), QStringLiteral("美的旧"), QStringLiteral("2025-01-01"));
    addStock(other, QStringLiteral("P3"), QStringLiteral("格力"), todayText());
    TXSYW_GSCPCKGL* w = openList();
    // P1 alone: P2 is too old for the opening range and P3 lies in the other warehouse.
    QCOMPARE(w->SQL_a->recordCount(), 1);
    QVERIFY(w->ToolButton15->isEnabled());

    // A wider range shows the older row; a start after the end is refused.
    w->DateTimePicker3->setDate(QDate(2025, 1, 1));
    w->ToolButton12Click();
    QCOMPARE(w->SQL_a->recordCount(), 2);
    w->DateTimePicker3->setDate(QDate::currentDate().addDays(1));
    w->ToolButton12Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"您输入的开始日期大于结束日期"});
    // The refused range leaves the earlier two rows on the page instead of emptying it.
    QCOMPARE(w->SQL_a->recordCount(), 2);

    // The search ignores the range and stays in the warehouse.
    w->DateTimePicker3->setDate(QDate::currentDate());
    // P2 is outside the range again, so finding it proves that the dates play no part; the blanks
    // around the text are dropped and the rest matches inside 美的旧.
    w->ComboBox1->setEditText(QStringLiteral(" 旧 "));
    w->ToolButton13Click();
    QCOMPARE(w->SQL_a->recordCount(), 1);
    QCOMPARE(w->SQL_a->fieldByName(QStringLiteral("C_BianHao")).asString(), QStringLiteral("P2"));
    // 格力 is in stock today, but in W2, so nothing is found here and the delete button goes grey.
    w->ComboBox1->setEditText(QStringLiteral("格力"));
    w->ToolButton13Click();
    QCOMPARE(w->SQL_a->recordCount(), 0);
    QVERIFY(!w->ToolButton15->isEnabled());

    // 删除 takes the whole row; nothing else changes.
    w->ToolButton12Click();
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->ToolButton15Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前库存产品", "删除库存产品成功"}));
    // Three rows less P1 leaves P2 and P3. The page itself is empty, because P2 is older than the
    // range and P3 is in W2.
    QCOMPARE(fx->count(sales::kStock), 2);
    QCOMPARE(fx->count(sales::kStock, QStringLiteral("C_BianHao = 'P1'")), 0);
    QCOMPARE(w->SQL_a->recordCount(), 0);
    QCOMPARE(fx->logRows(), QStringList{"公司仓库管理|admin删除库存产品P1|删除成功"});
}

// Without the flag 库存情况管理 the page can still be narrowed, but not opened,
// deleted or exported.
void TestWarehouses::stockPageFlag() {
    const QString id = addWarehouse(QStringLiteral("W1"), QStringLiteral("总库"));
    addStock(id, QStringLiteral("P1"), QStringLiteral("海尔"), todayText());
    const QString clerk = fx->addEmployee(QStringLiteral("王五"));
    fx->grant(clerk, QStringLiteral("公司仓库管理"), QStringLiteral("1111110"));
    // The clerk logs in before the window is made, so it does not open with the rights of the
    // admin the other tests run as.
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("王五"), clerk);
    TXSYW_GSCPCKGL* w = openList();
    w->ToolButton12Click();
    w->ComboBox1->setEditText(QStringLiteral("海尔"));
    w->ToolButton13Click();
    QCOMPARE(w->SQL_a->recordCount(), 1);
    QVERIFY(fx->dialogs->texts().isEmpty());
    // No answer is queued: the missing right is reported before the delete question would be
    // asked.
    w->ToolButton15Click();
    w->ToolButton16Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"您没有当前库存管理权限，请与超级管理员联系",
                                                "您没有当前库存管理权限，请与超级管理员联系"}));
    QCOMPARE(fx->count(sales::kStock), 1);
}

void TestWarehouses::pickerWritesIntoItsOpener() {
    // With no warehouse there is nothing to choose.
    QLabel empty;
    fx->dialogs->onModal([&](QDialog* dlg) {
        auto* c = qobject_cast<TXSYW_GSCPCKXZ*>(dlg);
        if (!c) return int(QDialog::Rejected);
        [&] {
            QCOMPARE(c->status(), QStringLiteral("系统提示：当前没有仓库信息"));
            c->ToolButton12Click();
        }();
        return c->result();
    });
    TXSYW_GSCPCKXZ::open(&empty, QStringLiteral("0"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前没有仓库可选"});

    // W1 and W3 share the name 总库 and differ in ID and phone, so a choice made by name alone would
    // be noticed.
    const QString first = addWarehouse(QStringLiteral("W1"), QStringLiteral("总库"), QStringLiteral("0571-1"));
    addWarehouse(QStringLiteral("W2"), QStringLiteral("分库"), QStringLiteral("0571-2"));
    const QString last = addWarehouse(QStringLiteral("W3"), QStringLiteral("总库"), QStringLiteral("0571-3"));

    // Two slips open at once, each receiving its own choice.
    QLabel slipA, slipB;
    // The handler refers to script by reference, which is valid while this call is running; the
    // next pick puts its own handler in place. The chosen row is written into the label as ID and
    // phone, so the label tells exactly which warehouse arrived.
    const auto pick = [&](QLabel* slip, const std::function<void(TXSYW_GSCPCKXZ*)>& script) {
        fx->dialogs->onModal([&](QDialog* dlg) {
            auto* c = qobject_cast<TXSYW_GSCPCKXZ*>(dlg);
            if (!c) return int(QDialog::Rejected);
            script(c);
            return c->result();
        });
        Chooser::open<TXSYW_GSCPCKXZ>(slip, QStringLiteral("9"), QString(), [](TXSYW_GSCPCKXZ& c) {
            c.writesInto<QLabel>(QStringLiteral("9"), [](QLabel& l, ClientDataSet& row) {
                l.setText(row.fieldByName(QStringLiteral("ID")).asString() + QLatin1Char('|') +
                          row.fieldByName(QStringLiteral("I_YeWuDianHua")).asString());
            });
        });
    };
    fx->dialogs->clear();
    pick(&slipA, [&](TXSYW_GSCPCKXZ* c) {
        // Opening proposes the last warehouse; the tree has one node per warehouse.
        QCOMPARE(c->status(), QStringLiteral("系统提示：当前共有3 条仓库信息"));
        // Three warehouses and the node for all of them, which comes first at index 0.
        QCOMPARE(c->TreeView1->topLevelItemCount(), 4);
        QCOMPARE(c->TreeView1->topLevelItem(0)->text(0), QStringLiteral("全部仓库资料"));
        fx->dialogs->answerQuestions({true});
        c->ToolButton12Click();
    });
    pick(&slipB, [&](TXSYW_GSCPCKXZ* c) {
        // Either 总库 node lists both of that name.
        c->TreeView1->setCurrentItem(c->TreeView1->topLevelItem(3));
        QCOMPARE(c->SQL->recordCount(), 2);
        // An empty search is answered with a message and keeps the two rows found through the
        // tree.
        c->ComboBox1->setCurrentText(QString());
        c->ToolButton2Click();
        QCOMPARE(c->SQL->recordCount(), 2);
        // Blanks are no search; blanks around a text do not count.
        c->ComboBox1->setCurrentText(QStringLiteral("   "));
        c->ToolButton2Click();
        QCOMPARE(c->SQL->recordCount(), 2);
        // Without its blanks the text matches the phone of W1, which cuts the two 总库 rows down to
        // one.
        c->ComboBox1->setCurrentText(QStringLiteral(" 0571-1 "));
        c->ToolButton2Click();
        QCOMPARE(c->SQL->recordCount(), 1);
        // The first double click is answered no and must leave the picker open; the second is
        // answered yes and makes the choice.
        fx->dialogs->answerQuestions({false, true});
        c->DBGrid1DblClick();
        QVERIFY(c->isVisible());
        c->DBGrid1DblClick();
    });
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否选择仓库总库", "请输入要查询的信息", "请输入要查询的信息", "是否选择仓库总库",
                                                "是否选择仓库总库"}));
    // Slip A still holds W3 after slip B received W1, so the second choice did not reach the first
    // opener.
    QCOMPARE(slipA.text(), last + QStringLiteral("|0571-3"));
    QCOMPARE(slipB.text(), first + QStringLiteral("|0571-1"));
}

// The purchase, stock-in and return slips each open the picker from their
// warehouse button and get the warehouse chosen there.
void TestWarehouses::pickerFillsTheSlips() {
    addWarehouse(QStringLiteral("W1"), QStringLiteral("分库"), QStringLiteral("0571-1"));
    const QString last = addWarehouse(QStringLiteral("W2"), QStringLiteral("总库"), QStringLiteral("0571-2"));
    // Accepts what the picker proposes on opening, the last warehouse. It must run before the
    // button is clicked, because the click returns only after the picker has closed.
    const auto chooseProposed = [this] {
        fx->dialogs->onModal([this](QDialog* dlg) {
            auto* c = qobject_cast<TXSYW_GSCPCKXZ*>(dlg);
            if (!c) return int(QDialog::Rejected);
            fx->dialogs->answerQuestions({true});
            c->ToolButton12Click();
            return c->result();
        });
    };
    auto* purchase = keep(new TXSLB_CPCGKD);
    auto* stockIn = keep(new TXSLB_CPRKKD);
    // The casts give both slips one type for the list, so that purchase and stock-in run through
    // the same checks on their shared base.
    for (PurchaseSlip* slip : {static_cast<PurchaseSlip*>(purchase), static_cast<PurchaseSlip*>(stockIn)}) {
        chooseProposed();
        slip->SpeedButton1->click();
        QCOMPARE(slip->I_CKID, last);
        QCOMPARE(slip->Edit1->text(), QStringLiteral("总库"));
        QCOMPARE(slip->Edit2->text(), QStringLiteral("0571-2"));
    }
    // The return slip has its own layout: the picker hangs on SpeedButton2, and name and phone go
    // to Edit2 and Edit3 instead of Edit1 and Edit2.
    auto* returns = keep(new TXSLB_KHTHGL);
    chooseProposed();
    returns->SpeedButton2->click();
    QCOMPARE(returns->I_CKID, last);
    QCOMPARE(returns->Edit2->text(), QStringLiteral("总库"));
    QCOMPARE(returns->Edit3->text(), QStringLiteral("0571-2"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否选择仓库总库", "是否选择仓库总库", "是否选择仓库总库"}));
}

// A name of 5,000 characters: the delete's question quotes what its grid
// cell shows (200 characters and "…"); answered no, nothing is deleted.
void TestWarehouses::deleteQuestionQuotesWhatACellShows() {
    const QString name(5000, QChar(0x5E93));  // 库
    addWarehouse(QStringLiteral("W1"), name);
    TXSYW_GSCPCKGL* w = openList();
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("4"));
    // The quoted name is 201 characters long, 200 of the name and the ellipsis, instead of 5,000.
    QCOMPARE(fx->dialogs->texts(),
             QStringList{"是否确定删除仓库《编号：W1    名称：" + name.left(200) + QChar(0x2026) + "》的资料吗?"});
    QCOMPARE(fx->count(sales::kWarehouses), 1);
}

QTEST_MAIN(TestWarehouses)
#include "tst_warehouses.moc"

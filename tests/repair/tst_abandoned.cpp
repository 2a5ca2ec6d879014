// Abandoned appliances through their windows against the real server core:
// the editor from the list and from the order desk (the payment booked with
// the save or not at all, the order closed only while open, a payment added
// to what was paid before), the sale (the
// income, the entry's removal and the order's state together), the return,
// the customer and the missing row; 确定 again after a commit whose end
// was never heard stores the entry and its payment once.
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/RecordDialog.h"
#include "client/repair/FWXYW_QJDQGL.h"
#include "client/repair/FWXYW_QJDQXX.h"
#include "client/repair/OrderKinds.h"
#include "platform/wire/Protocol.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"
#include "support/RepairOrders.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

// The entry's number is in I_YWBH. It is either a number starting with QJ that the editor
// proposes, or the number of the repair order the appliance came from; an equal number is what
// ties an entry to its order.
const QString kTable = QStringLiteral("WXYW_KeHuQiJiDianQi_SJB");
// Payments of both directions land here. The tests find them by C_FPHM, which carries the entry's
// number, and by the wording in C_XMMC.
const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
// init() stores one order under this number. An entry added with the same number belongs to that
// order, one with a QJ number to none.
const QString kOrderNo = QStringLiteral("KH20250301100000");

}  // namespace

// Each test opens a real window, presses its buttons by calling their handlers, and then compares
// three places: the dialogs told, the rows in the database, and the clerk's cash. fx is declared
// before the windows, so it is destroyed after them.
class TestAbandoned : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    // One editor at a time: opening another through openEditor() or openFromDesk() destroys the
    // one before, and a pointer returned earlier must not be used after that.
    std::unique_ptr<TWXYW_QJDQXX> editor;
    std::unique_ptr<TWXYW_QJDQGL> list;
    QString clerk;

    // The clerk's cash as stored text. It starts at 100.00 in init(), so an expense of 30 reads
    // 70.00 and an income of 150 reads 250.00.
    QString cash() {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"),
                          {clerk})
            .toString();
    }
    // The column name is joined into the SQL, since a placeholder can stand for a value but not
    // for a column; pass fixed names here. The order number itself is bound.
    QString order(const QString& column) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + repair::kOrders
                              + QStringLiteral(" WHERE I_YWBH = ?"),
                          {kOrderNo})
            .toString();
    }
    // Reads one column of the entry with this number. An empty text and a null QString compare
    // equal, so comparing with QString() covers both.
    QString entry(const QString& number, const QString& column) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + kTable
                              + QStringLiteral(" WHERE I_YWBH = ?"),
                          {number})
            .toString();
    }
    // The payment dialog confirmed with amount in the category given; an
    // empty amount closes it without confirming. then runs before it returns.
    void payment(const QString& amount, const QString& category, std::function<void()> then = {}) {
        // This installs the handler and returns; the dialog comes up later, when the window under
        // test opens it. The arguments are therefore captured by value, as this call has ended by
        // then.
        fx->dialogs->onModal([this, amount, category, then](QDialog* d) {
            // A modal dialog of another type is turned away with Rejected, so a wrong window shows
            // up as a payment not made.
            auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
            if (!p) return int(QDialog::Rejected);
            if (amount.isEmpty()) {
                // The answer must be queued before the click, because a question would come up
                // inside SpeedButton2Click().
                fx->dialogs->answerQuestions({true});
                p->SpeedButton2Click();
            } else {
                // The buyer of a sale is typed there.
                if (p->ComboBox3->currentText().isEmpty()) p->ComboBox3->setEditText(QStringLiteral("张三"));
                p->Edit1->setText(amount);
                p->Edit2->setText(amount);
                // The order matters: findText() gives -1 while the category is not in the list,
                // and setCurrentIndex(-1) would leave nothing chosen. The categories are the two
                // rows that init() inserts.
                p->ComboBox2DropDown();
                p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(category));
                p->ComboBox2Change();
                // Says yes to whatever the payment dialog asks. unconfirmedCommitStoresOnce()
                // takes this handler away again before it queues its own answers.
                fx->dialogs->onQuestion([](const QString&) { return true; });
                p->SpeedButton1Click();
            }
            // At this point the payment is confirmed but the window that asked for it has not got
            // control back. sale() uses the gap to delete the entry as another workstation would.
            if (then) then();
            return p->result();
        });
    }
    // Mode and caller are set before show(), because the editor loads or proposes its number as it
    // comes up. The tests use mode 0 to view, 1 to add and 2 to modify, and caller 1 for the list
    // and 2 for the order desk.
    TWXYW_QJDQXX* openEditor(const QString& mode, const QString& caller, const QString& number = QString()) {
        editor = std::make_unique<TWXYW_QJDQXX>();
        editor->Var_GongNeng = mode;
        editor->Var_YinYong = caller;
        editor->Edit1->setText(number);
        editor->show();
        return editor.get();
    }
    // The order desk's preset of an open order.
    TWXYW_QJDQXX* openFromDesk() {
        editor = std::make_unique<TWXYW_QJDQXX>();
        editor->setWindowTitle(QStringLiteral("客户弃机电器详细"));
        editor->Var_GongNeng = QStringLiteral("1");
        editor->Var_YinYong = QStringLiteral("2");
        // The customer travels in this field and not in a box; deskClosesTheOpenOrder() finds it
        // again in the stored entry's I_KHID.
        editor->I_KHID = QStringLiteral("KH20250101000000");
        // The desk hands over the order's number, so the entry is stored under it and no QJ number
        // is proposed.
        editor->Edit1->setText(kOrderNo);
        editor->ComboBox1->setEditText(QStringLiteral("送修维修业务"));
        editor->ComboBox2->setEditText(QStringLiteral("DA001"));
        editor->ComboBox3->setEditText(QStringLiteral("洗衣机"));
        editor->show();
        return editor.get();
    }
    // Apart from number and customer the row is fixed. Several checks lean on its values: the
    // amount 0 and the empty note show that a row was left untouched, and 滚筒 turns up in the log
    // of a return.
    void addEntry(const QString& number, const QString& customer) {
        fx->exec(QStringLiteral("INSERT INTO ") + kTable
                     + QStringLiteral(" (I_YWBH, I_KHID, C_YWLB, C_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_QJFS, C_XJZT, "
                                      "C_QJSM, M_QJJE, T_FSSJ, D_CJRQ) VALUES (?, ?, '送修维修业务', 'DA001', '洗衣机', "
                                      "'滚筒', 'XQG60', '客户确定弃机', '一般', '', '0', '2025-03-01 10:00:00', "
                                      "'2025-03-01')"),
                 {number, customer});
    }
    // The list reads its rows as it is shown, so entries must be added before this call.
    TWXYW_QJDQGL* openList() {
        list = std::make_unique<TWXYW_QJDQGL>();
        list->show();
        return list.get();
    }

private slots:
    // One fixture serves the whole class; init() resets its data before each test row, so no row
    // sees what another stored.
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    // Leaves a clerk with 100.00 in cash who is logged in, two payment categories and one open
    // order. The sums and row counts in the tests start from exactly this.
    void init() {
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        const QString id = fx->scalar(QStringLiteral("SELECT ID FROM ") + kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"),
                                      {clerk})
                               .toString();
        // A round base for the cash checks. It has to be in place before a test books anything, as
        // cash() reads the same column afterwards.
        fx->exec(QStringLiteral("UPDATE ") + kEmployees + QStringLiteral(" SET M_YeWuJinE = '100.00' WHERE C_YuanGongID = ?"),
                 {clerk});
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk, id);
        // The clerk logs in as an ordinary 员工, so the right to manage abandoned appliances is
        // given by name.
        fx->grant(clerk, QStringLiteral("弃机电器管理"));
        // payment() looks its category up by these names: 弃机支出 for an expense, 弃机收入 for a sale.
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '弃机收入', '收入'), ('0000000002', '弃机支出', '支出')"));
        OrderRow o;
        o.number = kOrderNo;
        o.kind = QStringLiteral("送修维修业务");
        o.state = repair::state::DengDaiJianXiu;
        addOrder(*fx, o);
    }
    // The windows go first, for two reasons: a dialog raised while they are destroyed is still
    // counted, and a failing QCOMPARE returns at once, which would otherwise leave them standing
    // for the next test.
    void cleanup() {
        editor.reset();
        list.reset();
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    // An entry of the list: the expense is booked with the save, and only then.
    void paymentGoesWithTheSave_data() {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("takenMeanwhile");  // another workstation stored the proposed number
        QTest::newRow("saved") << true << false;
        QTest::newRow("closed unsaved") << false << false;
        QTest::newRow("saved, its number taken meanwhile") << true << true;
    }
    // Follows one expense of 30 from the payment dialog to the ledger. Until the save it exists in
    // the editor alone, so closing the editor must leave ledger and cash as they were.
    void paymentGoesWithTheSave() {
        QFETCH(bool, save);
        QFETCH(bool, takenMeanwhile);
        TWXYW_QJDQXX* w = openEditor(QStringLiteral("1"), QStringLiteral("1"));
        const QString proposed = w->Edit1->text();
        // The other row goes in after the editor has made its proposal. With QJ20250301100000
        // proposed and taken, the entry is expected under QJ20250301100000-001.
        if (takenMeanwhile) addEntry(proposed, QStringLiteral("KH1"));
        // Stored in the proposed number's second, past the one taken.
        const QString number = takenMeanwhile ? proposed + QStringLiteral("-001") : proposed;
        QVERIFY(number.startsWith(QLatin1String("QJ")));
        QCOMPARE(w->ComboBox6->currentText(), QString());  // the way must be chosen from the list
        w->ComboBox1->setEditText(QStringLiteral("其它"));
        w->ComboBox3->setEditText(QStringLiteral("电视"));
        // The dialog does not open here but in SpeedButton3Click() on the next line.
        payment(QStringLiteral("30"), QStringLiteral("弃机支出"));
        w->SpeedButton3Click();
        QCOMPARE(w->Edit2->text(), QStringLiteral("30"));
        QCOMPARE(fx->count(kLedger), 0);  // nothing paid before the entry is stored
        // Closing without the save names the amount that was not booked. The one row that may be
        // in the table is the other workstation's.
        if (!save) {
            w->SpeedButton2Click();
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前弃机信息没有保存，支出金额30元没有入账"));
            QCOMPARE(fx->count(kLedger), 0);
            QCOMPARE(cash(), QStringLiteral("100.00"));
            QCOMPARE(fx->count(kTable), takenMeanwhile ? 1 : 0);
            return;
        }
        // The first try fails because no way of abandoning is chosen yet. The entry and its
        // payment are kept in the editor, so the second press below can store both.
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("请输入或选择弃机方式"));
        QCOMPARE(fx->count(kTable), takenMeanwhile ? 1 : 0);
        // Index 1 is 客户确定弃机, as the stored C_QJFS shows further down.
        w->ComboBox6->setCurrentIndex(1);
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("添加弃机电器成功"));
        // The box now shows the number really stored, which differs from the proposal when that
        // was taken.
        QCOMPARE(w->Edit1->text(), number);
        QCOMPARE(fx->count(kTable), takenMeanwhile ? 2 : 1);
        QCOMPARE(entry(number, QStringLiteral("M_QJJE")), QStringLiteral("30"));
        if (takenMeanwhile) QCOMPARE(entry(proposed, QStringLiteral("M_QJJE")), QStringLiteral("0"));  // the other's, untouched
        QCOMPARE(entry(number, QStringLiteral("C_QJFS")), QStringLiteral("客户确定弃机"));
        QCOMPARE(entry(number, QStringLiteral("I_KHID")), QString());
        // The payment is filed under the final number. Had it kept the proposed one, the expense
        // would hang on the other workstation's entry.
        QCOMPARE(fx->count(kLedger, QStringLiteral("C_FPHM = ? AND C_XMMC = '弃机电器支出'"), {number}), 1);
        // 100.00 less the 30 paid.
        QCOMPARE(cash(), QStringLiteral("70.00"));
        QVERIFY(fx->logRows().contains(QStringLiteral("弃机电器详细|李四添加弃机电器电视|添加成功")));
        QCOMPARE(order(QStringLiteral("C_CLQK")), repair::state::DengDaiJianXiu);  // a list entry closes no order
    }

    // 确定 told that the connection broke at the commit ("…未能确认…"), the
    // commit carried out or not, then pressed again: one entry, its
    // payment booked once.
    void unconfirmedCommitStoresOnce_data() {
        QTest::addColumn<bool>("stored");  // the first commit carried out
        QTest::newRow("stored") << true;
        QTest::newRow("lost") << false;
    }
    // The client hears the same failure whether or not the commit was carried out, so the second
    // press must find out by itself. Entry, ledger and cash have to end up equal in both rows;
    // just the last message differs.
    void unconfirmedCommitStoresOnce() {
        QFETCH(bool, stored);
        TWXYW_QJDQXX* w = openEditor(QStringLiteral("1"), QStringLiteral("1"));
        const QString number = w->Edit1->text();
        w->ComboBox1->setEditText(QStringLiteral("其它"));
        w->ComboBox3->setEditText(QStringLiteral("电视"));
        w->ComboBox6->setCurrentIndex(1);
        payment(QStringLiteral("30"), QStringLiteral("弃机支出"));
        w->SpeedButton3Click();
        // Removes the handler payment() left behind, so that the answers queued below are used.
        // Clearing the dialogs makes texts() begin with the first save.
        fx->dialogs->onQuestion({});
        fx->dialogs->clear();
        {
            // The cut hits one commit, and the second press inside the same block goes through.
            // The block ends the life of the cut before the results are compared.
            CommitCut cut(fx->port(), Tdata->SQLConnection1);
            cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
            fx->dialogs->answerQuestions({true});
            w->SpeedButton1Click();
            QCOMPARE(cut.cuts(), 1);
            // The question and the failure are identical for both rows: at this moment nobody at
            // the client can tell a stored commit from a lost one.
            QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定当前客户弃机",
                                                        "添加弃机电器失败\n与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"}));
            fx->dialogs->clear();
            fx->dialogs->answerQuestions({true});
            w->SpeedButton1Click();
        }
        // The person confirms again in both cases. After a stored commit the editor then reports
        // the number it was saved under; after a lost one the save runs as if for the first time.
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定当前客户弃机", stored ? "当前单据已保存，单号：" + number + "，不能重复保存"
                                                                                : QStringLiteral("添加弃机电器成功")}));
        QCOMPARE(w->Edit1->text(), number);
        QCOMPARE(fx->count(kTable), 1);
        QCOMPARE(entry(number, QStringLiteral("M_QJJE")), QStringLiteral("30"));
        // One ledger row and 70.00 in cash: a second booking would show as two rows and 40.00.
        QCOMPARE(fx->count(kLedger), 1);
        QCOMPARE(cash(), QStringLiteral("70.00"));
        if (stored) {
            // Its payment was booked with it: closing tells of nothing unbooked.
            fx->dialogs->clear();
            w->SpeedButton2Click();
            QCOMPARE(fx->dialogs->texts(), QStringList());
        }
    }

    // From the desk: the entry, the payment and the order's close hold
    // together; an order closed meanwhile is not given up.
    void deskClosesTheOpenOrder_data() {
        // What happens to the order while the editor is open: empty leaves it open, entry stores
        // another entry under its number, and other text is written as its new state.
        QTest::addColumn<QString>("before");
        QTest::newRow("open") << QString();
        QTest::newRow("cancelled meanwhile") << QStringLiteral("业务作废");
        QTest::newRow("given up before") << QStringLiteral("entry");
    }
    // The change is made after the editor is open and the payment confirmed, so a check on opening
    // could not catch it. The save itself has to look at the order again.
    void deskClosesTheOpenOrder() {
        QFETCH(QString, before);
        TWXYW_QJDQXX* w = openFromDesk();
        QCOMPARE(w->ComboBox6->currentText(), QStringLiteral("电器过期弃机"));  // preselected for the desk
        payment(QStringLiteral("20"), QStringLiteral("弃机支出"));
        w->SpeedButton3Click();
        // An entry under the same number and an order already closed are two different obstacles,
        // each with its own message. The update names no order, as init() stores just one.
        if (before == QLatin1String("entry"))
            addEntry(kOrderNo, QString());
        else if (!before.isEmpty())
            fx->exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET C_CLQK = ?, CTQX = '0'"), {before});
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        if (before.isEmpty()) {
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("添加弃机电器成功"));
            // Giving up the appliance changes two columns of the order together: C_CLQK gets the
            // state and CTQX the closed mark.
            QCOMPARE(order(QStringLiteral("C_CLQK")), repair::state::KeHuQiJi);
            QCOMPARE(order(QStringLiteral("CTQX")), repair::kClosed);
            QCOMPARE(entry(kOrderNo, QStringLiteral("I_KHID")), QStringLiteral("KH20250101000000"));
            QCOMPARE(entry(kOrderNo, QStringLiteral("M_QJJE")), QStringLiteral("20"));
            QCOMPARE(cash(), QStringLiteral("80.00"));
            return;
        }
        QCOMPARE(fx->dialogs->last().text, before == QLatin1String("entry")
                                               ? QStringLiteral("当前业务编号存在，请更改其它编号")
                                               : QStringLiteral("当前业务已处理，不能弃机"));
        // The row counted here is the one put in beforehand. Entry, payment and order stand or
        // fall together, so the 20 confirmed earlier is not booked either.
        QCOMPARE(fx->count(kTable), before == QLatin1String("entry") ? 1 : 0);
        QCOMPARE(fx->count(kLedger), 0);
        QCOMPARE(cash(), QStringLiteral("100.00"));
        QVERIFY(editor->isVisible());  // still open: closing it tells the payment was not made
    }

    // The sale: booked income, entry removed and order relabelled together.
    // An entry paid 30.00 before, modified: a payment dialog closed leaves
    // the 30.00 paid, and a further payment adds to it.
    void modifyAddsToWhatWasPaid_data() {
        QTest::addColumn<QString>("paid");    // in the payment dialog; empty: closed without
        QTest::addColumn<QString>("shown");   // 支付金额 then
        QTest::addColumn<QString>("stored");  // M_QJJE after the save
        QTest::newRow("payment closed") << "" << "30.00" << "30.00";
        QTest::newRow("20 more paid") << "20" << "50.00" << "50.00";
    }
    // Opens a stored entry that already has 30.00 paid and saves it with a new note. The box must
    // show the total, while the ledger gets just what was paid this time.
    void modifyAddsToWhatWasPaid() {
        QFETCH(QString, paid);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        addEntry(kOrderNo, QStringLiteral("KH1"));
        fx->exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET M_QJJE = '30.00'"));
        TWXYW_QJDQXX* w = openEditor(QStringLiteral("2"), QStringLiteral("1"), kOrderNo);
        QCOMPARE(w->Edit2->text(), QStringLiteral("30.00"));
        payment(paid, QStringLiteral("弃机支出"));
        w->SpeedButton3Click();
        // The sum is formed when the payment dialog closes, before the save: 30.00 and 20 give
        // 50.00, and a dialog closed without confirming leaves 30.00.
        QCOMPARE(w->Edit2->text(), shown);
        w->Memo1->setPlainText(QStringLiteral("外壳破损"));
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("修改弃机电器成功"));
        QCOMPARE(entry(kOrderNo, QStringLiteral("M_QJJE")), stored);
        QCOMPARE(entry(kOrderNo, QStringLiteral("C_QJSM")), QStringLiteral("外壳破损"));
        // The ledger row is for the 20 added and not for the total of 50.00; the earlier 30.00 was
        // written straight into the entry and has no ledger row here.
        QCOMPARE(fx->count(kLedger, QStringLiteral("C_FPHM = ? AND C_XMMC = '弃机电器支出' AND M_ZhiChuJinE = '20'"),
                           {kOrderNo}),
                 paid.isEmpty() ? 0 : 1);
        QCOMPARE(cash(), paid.isEmpty() ? QStringLiteral("100.00") : QStringLiteral("80.00"));
    }

    // A stored 弃机金额 that is no amount: a payment added at the save is
    // told in the kit's words; nothing is stored or paid.
    void modifyOntoStoredNoAmount() {
        // The amount column holds text, so it can contain something like 12元 to which 20 cannot be
        // added.
        addEntry(kOrderNo, QStringLiteral("KH1"));
        fx->exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET M_QJJE = '12元'"));
        TWXYW_QJDQXX* w = openEditor(QStringLiteral("2"), QStringLiteral("1"), kOrderNo);
        payment(QStringLiteral("20"), QStringLiteral("弃机支出"));
        w->SpeedButton3Click();
        w->Memo1->setPlainText(QStringLiteral("外壳破损"));
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        // Pressed through the button's own signal here, where the neighbouring tests call the
        // handler directly.
        w->SpeedButton1->click();
        // The question comes first, so the amount is found unusable after the person has
        // confirmed. The message quotes the stored text.
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定修改当前弃机信息", "修改弃机电器失败\n弃机金额“12元”不是有效的金额"}));
        QCOMPARE(entry(kOrderNo, QStringLiteral("M_QJJE")), QStringLiteral("12元"));
        QCOMPARE(entry(kOrderNo, QStringLiteral("C_QJSM")), QString());
        QCOMPARE(fx->count(kLedger), 0);
        QCOMPARE(cash(), QStringLiteral("100.00"));
    }

    // A save the server refuses (a note over what it stores): nothing is
    // stored or paid, told with the server's reason under the editor's own
    // failure, and the payment still waits for the save.
    void refusedSaveTellsTheReason_data() {
        QTest::addColumn<bool>("adding");
        QTest::newRow("added with its payment") << true;
        QTest::newRow("modified with its payment") << false;
    }
    // Runs the same refusal through both paths of the save. What must hold afterwards is the state
    // before it: the row count, the note, the ledger and the cash.
    void refusedSaveTellsTheReason() {
        QFETCH(bool, adding);
        if (!adding) addEntry(kOrderNo, QStringLiteral("KH1"));
        TWXYW_QJDQXX* w = adding ? openEditor(QStringLiteral("1"), QStringLiteral("1"))
                                 : openEditor(QStringLiteral("2"), QStringLiteral("1"), kOrderNo);
        if (adding) {
            w->ComboBox1->setEditText(QStringLiteral("其它"));
            w->ComboBox3->setEditText(QStringLiteral("电视"));
            w->ComboBox6->setCurrentIndex(1);
        }
        payment(QStringLiteral("30"), QStringLiteral("弃机支出"));
        w->SpeedButton3Click();
        // This character takes three bytes in UTF-8, so a third of the limit plus one is just over
        // it. With a limit of 300 bytes it would be 101 characters, or 303 bytes.
        w->Memo1->setPlainText(QString(wire::kStoredTextLimit / 3 + 1, QChar(0x7EF4)));
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        // Two dialogs: the question and the failure. A third would mean that the refusal was told
        // twice.
        QCOMPARE(fx->dialogs->texts().size(), 2);
        QCOMPARE(fx->dialogs->last().text,
                 (adding ? QStringLiteral("添加弃机电器失败\n") : QStringLiteral("修改弃机电器失败\n"))
                     + wire::storedTextTooLong());
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QVERIFY(w->isVisible());
        QCOMPARE(fx->count(kTable), adding ? 0 : 1);
        if (!adding) QCOMPARE(entry(kOrderNo, QStringLiteral("C_QJSM")), QString());
        QCOMPARE(fx->count(kLedger), 0);
        QCOMPARE(cash(), QStringLiteral("100.00"));
        // A refused save leaves no log row, not even one about the failure.
        QVERIFY(fx->logRows().isEmpty());
        // Closing shows that the 30 is still waiting in the editor: it was neither booked nor
        // dropped by the refusal.
        w->SpeedButton2Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前弃机信息没有保存，支出金额30元没有入账"));
    }

    void sale_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("booked") << QStringLiteral("booked");
        QTest::newRow("dialog closed") << QStringLiteral("cancelled");
        QTest::newRow("returned meanwhile") << QStringLiteral("gone");
        QTest::newRow("list entry") << QStringLiteral("list");
    }
    // Sells the selected entry under four conditions. Income, removal of the entry and the order's
    // new state must come together, so each branch checks that the parts it does not expect are
    // absent.
    void sale() {
        QFETCH(QString, how);
        // The list entry gets a number that matches no order, while the order of init() exists
        // beside it and must stay as it is.
        const QString number = how == QLatin1String("list") ? QStringLiteral("QJ20250301100000") : kOrderNo;
        // An order whose appliance is given up is the usual state before a sale; the sale is to
        // move it on from here.
        fx->exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET C_CLQK = ?, CTQX = '0'"),
                 {repair::state::KeHuQiJi});
        addEntry(number, QString());
        TWXYW_QJDQGL* l = openList();
        QCOMPARE(l->status(), QStringLiteral("系统提示：当前共有 1 条弃机电器。"));
        fx->dialogs->answerQuestions({true});
        if (how == QLatin1String("cancelled"))
            payment(QString(), QString());
        else
            payment(QStringLiteral("150"), QStringLiteral("弃机收入"), [&] {
                // Deletes the entry after the income is confirmed and before the sale is written.
                // The click below runs to its end within this test, so capturing by reference
                // holds.
                if (how == QLatin1String("gone")) fx->exec(QStringLiteral("DELETE FROM ") + kTable);
            });
        l->toolButton(QStringLiteral("5"))->click();
        // Without a confirmed payment there is no sale: the entry stays and the order keeps its
        // state.
        if (how == QLatin1String("cancelled")) {
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("现金收支失败不能出售当前弃机产品"));
            QCOMPARE(fx->count(kTable), 1);
            QCOMPARE(order(QStringLiteral("C_CLQK")), repair::state::KeHuQiJi);
            return;
        }
        if (how == QLatin1String("gone")) {
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前弃机电器不存在或已处理"));
            // The income was confirmed in the dialog, yet the ledger is empty, because the booking
            // depends on the entry still being there to remove.
            QCOMPARE(fx->count(kLedger), 0);
            QCOMPARE(order(QStringLiteral("C_CLQK")), repair::state::KeHuQiJi);
            return;
        }
        QCOMPARE(fx->count(kTable), 0);
        QCOMPARE(fx->count(kLedger, QStringLiteral("C_FPHM = ? AND C_XMMC = '弃机电器出售' AND M_ShouRuJinE = '150'"),
                           {number}),
                 1);
        QCOMPARE(cash(), QStringLiteral("250.00"));
        // The order is found through the entry's number. An entry with a QJ number finds none, so
        // the order keeps KeHuQiJi.
        QCOMPARE(order(QStringLiteral("C_CLQK")),
                 how == QLatin1String("list") ? repair::state::KeHuQiJi : repair::state::QiJiChuShou);
        // The list has read its rows again after the sale, without the test asking for it.
        QCOMPARE(l->SQL->recordCount(), 0);
    }

    // A return takes the entry out of the table but, unlike a sale, leaves the order as given up.
    // The log names the appliance by its kind, 滚筒, from addEntry().
    void returnKeepsTheOrder() {
        fx->exec(QStringLiteral("UPDATE ") + repair::kOrders + QStringLiteral(" SET C_CLQK = ?, CTQX = '0'"),
                 {repair::state::KeHuQiJi});
        addEntry(kOrderNo, QStringLiteral("KH1"));
        TWXYW_QJDQGL* l = openList();
        fx->dialogs->answerQuestions({true});
        l->toolButton(QStringLiteral("6"))->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("弃机电器退机成功"));
        QCOMPARE(fx->count(kTable), 0);
        QCOMPARE(order(QStringLiteral("C_CLQK")), repair::state::KeHuQiJi);
        QVERIFY(fx->logRows().contains(QStringLiteral("弃机电器管理|李四退机滚筒|退机成功")));
    }

    // The entry is stored without a customer, so the lookup ends in a message and no customer
    // window opens.
    void customerOfAListEntry() {
        addEntry(QStringLiteral("QJ20250301100000"), QString());
        TWXYW_QJDQGL* l = openList();
        l->toolButton(QStringLiteral("4"))->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前弃机电器的客户不存在或已删除"));
    }

    // A row gone before the editor shows it becomes an add; one gone before
    // the modify is saved is not written.
    void missingRows() {
        // Takes three openings in turn: a row that is not there, a normal modify, and a row
        // deleted while its modify stands open.
        TWXYW_QJDQXX* w = nullptr;
        fx->dialogs->clear();
        w = openEditor(QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("QJ1"));
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前弃机信息不存在或已删除，系统自动进入弃机添加"));
        QCOMPARE(w->Var_GongNeng, QStringLiteral("1"));
        // The requested QJ1 does not begin with QJ20, so this shows that the editor made a new
        // number and did not keep the old one.
        QVERIFY(w->Edit1->text().startsWith(QLatin1String("QJ20")));

        addEntry(kOrderNo, QStringLiteral("KH1"));
        w = openEditor(QStringLiteral("2"), QStringLiteral("1"), kOrderNo);
        // The number is the key the update goes by, and it cannot be edited in a modify.
        QVERIFY(!w->Edit1->isEnabled());
        w->Memo1->setPlainText(QStringLiteral("外壳破损"));
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("修改弃机电器成功"));
        QCOMPARE(entry(kOrderNo, QStringLiteral("C_QJSM")), QStringLiteral("外壳破损"));
        QCOMPARE(entry(kOrderNo, QStringLiteral("I_KHID")), QStringLiteral("KH1"));  // the customer stays

        w = openEditor(QStringLiteral("2"), QStringLiteral("1"), kOrderNo);
        // The editor has loaded the row by now, so its boxes are full and the save is tried. It
        // finds no row to update and must not insert one.
        fx->exec(QStringLiteral("DELETE FROM ") + kTable);
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("修改弃机电器失败"));
        QCOMPARE(fx->count(kTable), 0);
    }
};

// Supplies main() with an application object for the windows. The moc include after it is needed
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestAbandoned)
#include "tst_abandoned.moc"

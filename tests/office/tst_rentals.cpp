// Rentals through their windows against the real server core: the editor
// (add with and without a deposit, the deposit booked with the rental or
// not at all, rent time and amount as numbers, modify keeping the renter
// and a deposit booked meanwhile elsewhere, the kind radios) and the list
// (rent due, voiding, export).
#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/office/FBGZX_GSZJGL.h"
#include "client/office/FBGZX_GSZJXX.h"
#include "platform/data/ClientDataSet.h"
#include "support/Between.h"
#include "support/DeskFixture.h"
#include "support/Workstation.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Table names cannot be bound as SQL parameters, so this constant is joined into the statement
// text while values go through placeholders wherever they vary.
const QString kTable = QStringLiteral("BGZX_GongSiZuJieXiangXi_SJB");

// A negative offset gives a past day. rentDue() passes -startedDaysAgo, so 3 means three days ago
// and -2 becomes the day after tomorrow. The format has to match the date text the table stores,
// as rows are compared and searched by it.
QString dayText(int fromToday) {
    return QDate::currentDate().addDays(fromToday).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

// Each test starts from the data init() sets up, drives a real editor or list window by its
// buttons, then compares the dialogs shown with the rows stored. Dialogs run inside the click that
// raises them, so their answers are queued before that click and read back after it. Recorded
// dialogs are cleared between stages, so that each comparison sees its own stage alone.
class TestRentals : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    // Both windows are members so that cleanup() can destroy them even when a failed check leaves
    // a test early. The callback in payment() also compares the dialog's parent with this editor.
    std::unique_ptr<TBGZX_GSZJXX> editor;
    std::unique_ptr<TBGZX_GSZJGL> list;

    // Writes the row directly, past the editor, so it leaves no dialog, log row or ledger row for
    // a test to discount. The start date is also used as end date and registration date. Rent and
    // deposit are bound as text, which lets rentDue() store a rent such as "abc" that the editor
    // would refuse.
    QString addRental(const QString& start, const QString& rent, const QString& deposit = QStringLiteral("50")) {
        fx->exec(QStringLiteral("INSERT INTO ") + kTable
                     + QStringLiteral(" (C_ZuJieLeiBie, C_KeHuBianHao, C_KeHuMingCheng, C_LianXiFangShi, "
                                      "C_ZhengJiMingCheng, C_ZhengJianBaoma, C_XiangXiDiZhi, C_ZujiePinZhong, "
                                      "C_XiangGuanFuJian, C_ZuJieFangShi, T_ZuJieShiJian, M_ZujieJinE, M_ZuJieDingJin, "
                                      "T_KaiShiShiJian, T_JieShuShhiJian, C_BeiZhu, C_ShiFouTiXing, C_CaoZuoYuan, "
                                      "T_FaShengShiJian, D_DengJiRiQi) VALUES ('客户租借', 'KH1', '王五', '13900000000', "
                                      "'身份证', '110', '解放路1号', '梯子', '', '按天', '7', ?, ?, ?, ?, '', 'False', "
                                      "'admin', '2025-01-01 08:00:00', ?)"),
                 {rent, deposit, start, start, start});
        // The highest ID is the row just inserted, as nothing else adds rentals at this point. It
        // is returned as text because the editor takes its ID that way.
        return fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + kTable).toString();
    }
    // Gives the value as stored text, so "50" and "50.00" count as different results. The id must
    // be numeric text: toLongLong() turns anything else into 0.
    QString column(const QString& id, const QString& name) {
        return fx->field(kTable, name, QStringLiteral("ID"), id.toLongLong());
    }
    // Reads the signed-in operator's row, the one init() sets to 10.00. The comparison is by text,
    // so the two decimals matter.
    QString cashInHand() {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"),
                          {session::employeeNo()})
            .toString();
    }
    // Mode "1" adds, "2" modifies and "0" views. Mode and ID are set before show(), because
    // nothing is called afterwards to load the rental and the tests read its fields as soon as
    // this returns. Opening another editor destroys the previous one, so pointers from earlier
    // calls must not be used again.
    TBGZX_GSZJXX* openEditor(const QString& mode, const QString& id = QString()) {
        editor = std::make_unique<TBGZX_GSZJXX>();
        editor->setWindowTitle(mode == QLatin1String("1")   ? QStringLiteral("公司租借添加")
                               : mode == QLatin1String("2") ? QStringLiteral("公司租借修改")
                                                            : QStringLiteral("公司租借详细"));
        editor->Var_GongNeng = mode;
        editor->Var_YinYong = QStringLiteral("0");
        editor->ID = id;
        editor->show();
        return editor.get();
    }
    // Gives the editor a complete rental that passes its checks, leaving the kind and the deposit
    // as they are. The values differ from those in addRental(), so a mix-up between typed and
    // stored data would show. The time of 3 and the rent of 12.5 come back in the payment summary
    // that deposit() compares.
    void fill(TBGZX_GSZJXX* e) {
        e->ComboBox1->setEditText(QStringLiteral("张三"));
        e->ComboBox2->setEditText(QStringLiteral("13800000000"));
        e->ComboBox3->setEditText(QStringLiteral("驾驶证"));
        e->ComboBox4->setEditText(QStringLiteral("D123"));
        e->ComboBox5->setEditText(QStringLiteral("人民路2号"));
        e->ComboBox6->setEditText(QStringLiteral("电钻"));
        e->ComboBox7->setEditText(QStringLiteral("按天"));
        e->Edit1->setText(QStringLiteral("3"));
        e->Edit2->setText(QStringLiteral("12.5"));
        e->DateTimePicker1->setDate(QDate(2025, 5, 6));
    }
    // The payment dialog as the person fills it in and confirms it (or, with
    // an empty amount, closes it); what it showed is kept.
    struct PaymentSeen {
        // The flags start false and are set in the payment() callback alone, so a payment dialog
        // that never opened leaves shown false and fails the test's check.
        bool shown = false, modal = false, overEditor = false, expenseOff = false, auditOff = false;
        QString caption, item, summary, party, code;
    };
    // Only registers the callback; it runs later, inside the click that opens the dialog. The
    // amount is copied, but seen is kept as a pointer and must still exist when the dialog runs.
    void payment(PaymentSeen* seen, const QString& amount) {
        fx->dialogs->onModal([this, seen, amount](QDialog* d) {
            auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
            // A modal dialog of another class is dismissed here and leaves seen untouched.
            if (!p) return int(QDialog::Rejected);
            seen->shown = true;
            seen->modal = p->isModal();
            seen->overEditor = p->parentWidget() == editor.get() && editor->isVisible();
            // Looks at both radios: the first must be chosen and the second disabled, so the
            // person cannot switch the deposit to the other direction.
            seen->expenseOff = p->RadioButton1->isChecked() && !p->RadioButton2->isEnabled();
            seen->auditOff = !p->RadioButton8->isEnabled();
            seen->caption = p->windowTitle();
            seen->item = p->ComboBox1->currentText();
            seen->summary = p->Memo1->toPlainText();
            seen->party = p->ComboBox3->currentText();
            seen->code = p->Var_YinYong;
            // Closing asks for confirmation, so the yes is queued first. The handler has then set
            // the dialog's result, which is passed on as the outcome of the modal run.
            if (amount.isEmpty()) {
                fx->dialogs->answerQuestions({true});
                p->SpeedButton2Click();
                return p->result();
            }
            p->Edit1->setText(amount);
            p->Edit2->setText(amount);
            // The drop-down handler comes first because findText() returns -1 for an item not yet
            // in the list, which would leave no category chosen. The item looked for is the one
            // init() inserts. The change handler is then called by hand, as a person's choice
            // would do.
            p->ComboBox2DropDown();
            p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(QStringLiteral("租借收入")));
            p->ComboBox2Change();
            fx->dialogs->answerQuestions({true});
            p->SpeedButton1Click();
            return p->result();
        });
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        fx.reset();
    }
    // The reset comes first, as it would undo the rows set here. The cash of 10.00 is the base for
    // the expected totals, and the income category is the one payment() selects. The UPDATE needs
    // the operator's row to exist already.
    void init() {
        fx->reset();
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = '10.00' WHERE C_YuanGongID = ?"),
                 {session::employeeNo()});
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '租借收入', '收入')"));
    }
    // The windows are destroyed before the check, so a dialog raised while they go away is counted
    // too.
    void cleanup() {
        editor.reset();
        list.reset();
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    void addsWithoutDeposit();
    void deposit_data();
    void deposit();
    void depositRefusedStoresNoRental();
    void numbersChecked_data();
    void numbersChecked();
    void modifyKeepsTheRenter();
    void depositBookedMeanwhile_data();
    void depositBookedMeanwhile();
    void depositOntoStoredNoAmount();
    void kindRadios();
    void rentDue_data();
    void rentDue();
    void voidAndExport();
};

// Without a deposit booked the rental stores "0"; it is registered on its start date.
void TestRentals::addsWithoutDeposit() {
    auto* e = openEditor(QStringLiteral("1"));
    // The deposit box is disabled, so an amount gets there through the payment dialog and not by
    // typing.
    QCOMPARE(e->Edit3->text(), QStringLiteral("0"));
    QVERIFY(!e->Edit3->isEnabled());
    fill(e);
    e->Memo1->setPlainText(QStringLiteral(" 电池两块 "));
    // Answers are used in the order asked: yes to adding the rental, no to printing it.
    fx->dialogs->answerQuestions({true, false});
    e->SpeedButton3->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加公司租借"),
                                                QStringLiteral("现金公司租借添加成功，是否打印当前租借单")}));
    QVERIFY(!e->isVisible());
    const QString id = fx->scalar(QStringLiteral("SELECT ID FROM ") + kTable).toString();
    QCOMPARE(column(id, QStringLiteral("M_ZuJieDingJin")), QStringLiteral("0"));
    QCOMPARE(column(id, QStringLiteral("C_ZuJieLeiBie")), QStringLiteral("客户租借"));
    QCOMPARE(column(id, QStringLiteral("C_ZhengJiMingCheng")), QStringLiteral("驾驶证"));
    // The note is stored with its outer spaces, untrimmed.
    QCOMPARE(column(id, QStringLiteral("C_XiangGuanFuJian")), QStringLiteral(" 电池两块 "));
    QCOMPARE(column(id, QStringLiteral("M_ZujieJinE")), QStringLiteral("12.5"));
    // The registration date follows the chosen start date and not the day of entry, which is why
    // the list search below finds the rental under 2025-05-06.
    QCOMPARE(column(id, QStringLiteral("D_DengJiRiQi")), QStringLiteral("2025-05-06"));
    QCOMPARE(column(id, QStringLiteral("T_KaiShiShiJian")), QStringLiteral("2025-05-06"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司租借添加|admin添加公司租借电钻|添加成功")});
    QCOMPARE(fx->count(cashbook::kLedger), 0);

    // The day of the start date finds it, today's does not.
    list = std::make_unique<TBGZX_GSZJGL>();
    list->show();
    ClientFixture::searchList(list.get(), QStringLiteral("day"), QStringLiteral("2025-05-06"));
    QCOMPARE(list->SQL->recordCount(), 1);
    ClientFixture::searchList(list.get(), QStringLiteral("day"), dayText(0));
    QCOMPARE(list->SQL->recordCount(), 0);
}

// The cash starts at 10.00, so a booked deposit of 200 gives 210.00 and every other row leaves
// 10.00. The abandoned row shows 200 in the editor yet stores nothing: the editor holds the
// deposit until the rental is saved.
void TestRentals::deposit_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("shown");   // Edit3 after the payment dialog
    QTest::addColumn<QString>("stored");  // the rental's deposit; empty: no rental
    QTest::addColumn<int>("ledger");
    QTest::addColumn<QString>("cash");
    QTest::newRow("booked with the rental") << "saved" << "200" << "200" << 1 << "210.00";
    QTest::newRow("dialog closed") << "cancelled" << "0" << "0" << 0 << "10.00";
    QTest::newRow("rental not saved") << "abandoned" << "200" << "" << 0 << "10.00";
}

// The deposit is taken in the payment dialog opened modally over the editor
// and booked only with the rental, in one transaction.
void TestRentals::deposit() {
    QFETCH(QString, how);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(int, ledger);
    QFETCH(QString, cash);
    auto* e = openEditor(QStringLiteral("1"));
    fill(e);
    PaymentSeen seen;
    // An empty amount makes payment() close the dialog instead of confirming it.
    payment(&seen, how == QLatin1String("cancelled") ? QString() : QStringLiteral("200"));
    // The dialog opens and ends within this click, so seen is filled when it returns.
    e->SpeedButton2->click();
    QVERIFY(seen.shown && seen.modal && seen.overEditor && seen.expenseOff && seen.auditOff);
    QCOMPARE(seen.code, QStringLiteral("8"));
    QCOMPARE(seen.caption, QStringLiteral("租借压金添加"));
    QCOMPARE(seen.item, QStringLiteral("张三客户租借电钻"));
    QCOMPARE(seen.summary, QStringLiteral("张三客户租借电钻，租借方式：按天，租借时间：3天，租借金额：12.5每天。"));
    QCOMPARE(seen.party, QStringLiteral("张三"));
    QCOMPARE(e->Edit3->text(), shown);
    QCOMPARE(fx->count(cashbook::kLedger), 0);  // nothing booked before the rental is stored
    fx->dialogs->clear();

    // One answer is enough for two dialogs: leaving is a question, while the notice that the 200
    // was not booked only informs.
    if (how == QLatin1String("abandoned")) {
        fx->dialogs->answerQuestions({true});
        e->SpeedButton4->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("当前正在登记客户租借中，是否退出"),
                                                    QStringLiteral("当前租借没有保存，租借压金200元没有入账")}));
        QCOMPARE(fx->count(kTable), 0);
    } else {
        fx->dialogs->answerQuestions({true, false});
        e->SpeedButton3->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加公司租借"),
                                                    QStringLiteral("现金公司租借添加成功，是否打印当前租借单")}));
        // No WHERE is needed, as the test stores a single rental. After a closed payment dialog
        // this is "0", the same as when no deposit was ever tried.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ZuJieDingJin FROM ") + kTable).toString(), stored);
    }
    QCOMPARE(fx->count(cashbook::kLedger), ledger);
    QCOMPARE(cashInHand(), cash);
}

// A booking refused inside the save (no cash-in-hand row for the operator)
// leaves neither the rental nor any money row.
void TestRentals::depositRefusedStoresNoRental() {
    auto* e = openEditor(QStringLiteral("1"));
    fill(e);
    PaymentSeen seen;
    payment(&seen, QStringLiteral("200"));
    e->SpeedButton2->click();
    QCOMPARE(e->Edit3->text(), QStringLiteral("200"));
    fx->dialogs->clear();
    // The operator's row is removed only after the payment dialog has accepted the deposit, so the
    // refusal comes from the save itself. Removed earlier, it could stop the dialog and the
    // rollback would not be tested.
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"), {session::employeeNo()});
    // Only the first question gets an answer, because the refusal comes before the offer to print.
    fx->dialogs->answerQuestions({true});
    e->SpeedButton3->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加公司租借"),
                                                QStringLiteral("您的账户不存在或已锁定，系统不能进行收支管理")}));
    QVERIFY(e->isVisible());
    QCOMPARE(fx->count(kTable), 0);
    QCOMPARE(fx->count(cashbook::kLedger), 0);
    QVERIFY(fx->logRows().isEmpty());
    // The failed save does not use up the deposit: the editor stays open and still holds it for
    // another attempt.
    QVERIFY(e->depositPending());
}

// The time may have a fraction, as 2.5 does, but must be one number. The rent is held to two
// decimals, so 12.50 passes and 1.234 fails. An empty box has its own message, apart from that for
// a malformed number.
void TestRentals::numbersChecked_data() {
    QTest::addColumn<QString>("days");
    QTest::addColumn<QString>("rent");
    QTest::addColumn<QString>("message");  // empty: stored
    QTest::newRow("numbers") << "2.5" << "12.50" << "";
    QTest::newRow("two points in the time") << "1.2.3" << "10" << "请输入正确的租借时间";
    QTest::newRow("a point for a time") << "." << "10" << "请输入正确的租借时间";
    QTest::newRow("no time") << "" << "10" << "请输入租借时间";
    QTest::newRow("three decimals") << "3" << "1.234" << "租借金额“1.234”不是有效的金额：最多两位小数";
    QTest::newRow("two points in the amount") << "3" << "1..2" << "租借金额“1..2”不是有效的金额";
    QTest::newRow("no amount") << "3" << "" << "请输入租借金额";
}

void TestRentals::numbersChecked() {
    QFETCH(QString, days);
    QFETCH(QString, rent);
    QFETCH(QString, message);
    auto* e = openEditor(QStringLiteral("1"));
    fill(e);
    e->Edit1->setText(days);
    e->Edit2->setText(rent);
    // Only the valid row queues answers. The other rows must stop at the number check, before the
    // question whether to add, so their message is the sole dialog.
    if (message.isEmpty()) fx->dialogs->answerQuestions({true, false});
    e->SpeedButton3->click();
    if (message.isEmpty()) {
        QCOMPARE(fx->count(kTable), 1);
        return;
    }
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(fx->count(kTable), 0);
}

// Modify cannot change the renter, keeps the registration date and the
// deposit; view shows everything read-only without 确定.
void TestRentals::modifyKeepsTheRenter() {
    const QString id = addRental(QStringLiteral("2025-01-02"), QStringLiteral("10"));
    auto* e = openEditor(QStringLiteral("2"), id);
    QVERIFY(e->RadioButton1->isChecked());
    // These widgets hold the renter's identity and the kind of rental, all fixed once the rental
    // exists.
    for (QWidget* w : std::initializer_list<QWidget*>{e->ComboBox1, e->ComboBox2, e->ComboBox3, e->ComboBox4,
                                                      e->ComboBox5, e->RadioButton1, e->RadioButton2, e->RadioButton3})
        QVERIFY(!w->isEnabled());
    QVERIFY(!e->SpeedButton1->isVisible());
    QCOMPARE(e->KeHuID, QStringLiteral("KH1"));
    QCOMPARE(e->Edit3->text(), QStringLiteral("50"));
    e->ComboBox6->setEditText(QStringLiteral("梯子二"));
    // Moves the start date away from the registration date. When adding, the two are equal; after
    // this save the start is 2025-02-01 and the registration stays 2025-01-02.
    e->DateTimePicker1->setDate(QDate(2025, 2, 1));
    // Modifying asks one question and, unlike adding, does not offer to print.
    fx->dialogs->answerQuestions({true});
    e->SpeedButton3->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前公司租借"), QStringLiteral("公司租借修改成功")}));
    QCOMPARE(column(id, QStringLiteral("C_ZujiePinZhong")), QStringLiteral("梯子二"));
    QCOMPARE(column(id, QStringLiteral("C_KeHuMingCheng")), QStringLiteral("王五"));
    QCOMPARE(column(id, QStringLiteral("C_KeHuBianHao")), QStringLiteral("KH1"));
    QCOMPARE(column(id, QStringLiteral("M_ZuJieDingJin")), QStringLiteral("50"));
    QCOMPARE(column(id, QStringLiteral("T_KaiShiShiJian")), QStringLiteral("2025-02-01"));
    QCOMPARE(column(id, QStringLiteral("D_DengJiRiQi")), QStringLiteral("2025-01-02"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司租借修改|admin修改公司租借梯子二|修改成功")});

    fx->dialogs->clear();
    auto* v = openEditor(QStringLiteral("0"), id);
    QVERIFY(!v->GroupBox1->isEnabled());
    QVERIFY(!v->SpeedButton3->isVisible());
    QCOMPARE(v->ComboBox6->currentText(), QStringLiteral("梯子二"));
    // The view is closed with no answer queued, whereas in add mode the same button asks before
    // leaving.
    v->SpeedButton4->click();
    QVERIFY(!v->isVisible());

    fx->dialogs->clear();
    // Opening with the ID of a deleted rental tells the person and falls back to add mode, with
    // the renter unlocked and the deposit at 0.
    fx->exec(QStringLiteral("DELETE FROM ") + kTable);
    auto* gone = openEditor(QStringLiteral("2"), id);
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前租借不存在或已删除，系统自动进入事务添加")});
    QCOMPARE(gone->Var_GongNeng, QStringLiteral("1"));
    QVERIFY(gone->ComboBox1->isEnabled());
    QCOMPARE(gone->Edit3->text(), QStringLiteral("0"));
}

// The stored deposit is 50 and the other workstation adds 30, giving 80.00; with the editor's own
// 20 it is 100.00. A save that wrote back the amount it had shown would give 50 or 70 and lose the
// 30.
void TestRentals::depositBookedMeanwhile_data() {
    QTest::addColumn<bool>("inside");    // the other workstation books while the save runs
    QTest::addColumn<QString>("booked");  // what the editor books with its save; empty: nothing
    QTest::addColumn<QString>("stored");
    QTest::newRow("before the save") << false << "" << "80.00";
    QTest::newRow("while the save runs") << true << "" << "80.00";
    QTest::newRow("before the save, the editor books too") << false << "20" << "100.00";
    QTest::newRow("while the save runs, the editor books too") << true << "20" << "100.00";
}

// Another workstation books 30 to the deposit of 50 after the editor showed
// it: the editor's save keeps it, adding only what it booked itself.
void TestRentals::depositBookedMeanwhile() {
    QFETCH(bool, inside);
    QFETCH(QString, booked);
    QFETCH(QString, stored);
    const QString id = addRental(QStringLiteral("2025-01-02"), QStringLiteral("10"));
    auto* e = openEditor(QStringLiteral("2"), id);
    QCOMPARE(e->Edit3->text(), QStringLiteral("50"));
    // The editor takes its 20 before the other workstation books, so it works from a deposit that
    // is out of date by the time it saves.
    if (!booked.isEmpty()) {
        PaymentSeen seen;
        payment(&seen, booked);
        e->SpeedButton2->click();
        QVERIFY(seen.shown);
        fx->dialogs->clear();
    }
    const quint16 port = fx->port();
    const qint64 key = id.toLongLong();
    // Port and key are captured by value and the workstation opens its own connection, so the
    // booking shares neither the editor's connection nor its transaction.
    auto other = [port, key] {
        Workstation ws(port);
        inTransaction(&ws.conn, [&] {
            // The amount is in cents: 3000 is the 30.00 that takes 50 to 80.00. Any result but 1
            // means that the rental was not updated, and the exception keeps the transaction from
            // completing.
            if (money::addToBalance(&ws.q, kTable, QStringLiteral("M_ZuJieDingJin"), QStringLiteral("租借压金"),
                                    QStringLiteral("ID"), key, 3000, false) != 1)
                throw std::runtime_error("no rental");
        });
    };
    if (!inside) other();
    // Set up once the editor is open, so that the save's reading of the rental is meant and not
    // the loading. For the "before" rows the booking has already been made, so an empty function
    // is passed and the 30 is added only once.
    Between b(*fx, Tdata->SQLConnection1, QStringLiteral("select * from ") + kTable + QStringLiteral(" where ID"),
              inside ? std::function<void()>(other) : [] {});
    e->ComboBox6->setEditText(QStringLiteral("梯子二"));
    fx->dialogs->answerQuestions({true});
    e->SpeedButton3->click();
    // Joining comes before the columns are read, so the other booking has finished by then. An
    // empty text means it met no error.
    QCOMPARE(b.join(), QString());
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前公司租借"), QStringLiteral("公司租借修改成功")}));
    QCOMPARE(column(id, QStringLiteral("M_ZuJieDingJin")), stored);
    QCOMPARE(column(id, QStringLiteral("C_ZujiePinZhong")), QStringLiteral("梯子二"));
    // The other workstation raises the balance without writing a ledger row, so only the editor's
    // own deposit counts here.
    QCOMPARE(fx->count(cashbook::kLedger), booked.isEmpty() ? 0 : 1);
}

// A stored deposit that is no amount: a deposit booked onto it is told in
// the kit's words, and neither the rental nor the till changes.
void TestRentals::depositOntoStoredNoAmount() {
    const QString id = addRental(QStringLiteral("2025-01-02"), QStringLiteral("10"));
    fx->exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET M_ZuJieDingJin = '12元'"));
    // The editor and the payment dialog both open despite the unreadable deposit. It matters only
    // in the save, when 20 has to be added to it.
    auto* e = openEditor(QStringLiteral("2"), id);
    PaymentSeen seen;
    payment(&seen, QStringLiteral("20"));
    e->SpeedButton2->click();
    QVERIFY(seen.shown);
    e->ComboBox6->setEditText(QStringLiteral("梯子二"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    e->SpeedButton3->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前公司租借"), QStringLiteral("租借压金“12元”不是有效的金额")}));
    QCOMPARE(column(id, QStringLiteral("M_ZuJieDingJin")), QStringLiteral("12元"));
    // The new item name was part of the same save, so finding the old one shows that the whole
    // change was dropped and not just the deposit.
    QCOMPARE(column(id, QStringLiteral("C_ZujiePinZhong")), QStringLiteral("梯子"));
    QCOMPARE(fx->count(cashbook::kLedger), 0);
}

// Another kind clears renter, contact and document but keeps the address.
void TestRentals::kindRadios() {
    auto* e = openEditor(QStringLiteral("1"));
    fill(e);
    // Set by hand because fill() leaves it empty, and the check that another kind clears it would
    // then prove nothing.
    e->KeHuID = QStringLiteral("KH1");
    e->RadioButton3->click();
    QCOMPARE(e->kind(), QStringLiteral("其它租借"));
    QCOMPARE(e->Label1->text(), QStringLiteral("其它名称"));
    QVERIFY(!e->SpeedButton1->isVisible());
    QCOMPARE(e->KeHuID, QString());
    for (QComboBox* box : {e->ComboBox1, e->ComboBox2, e->ComboBox3, e->ComboBox4}) QCOMPARE(box->currentText(), QString());
    QCOMPARE(e->ComboBox5->currentText(), QStringLiteral("人民路2号"));
    e->RadioButton2->click();
    QCOMPARE(e->Label1->text(), QStringLiteral("员工名称"));
    QVERIFY(e->SpeedButton1->isVisible());
    // The question names the kind now chosen, here the employee one, where deposit() sees the
    // customer one. With no deposit taken, no second notice follows.
    fx->dialogs->answerQuestions({true});
    e->SpeedButton4->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前正在登记员工租借中，是否退出")});
}

// The amount due is days times rent, shown with two decimals: 3 × 12.5 gives 37.50, and a start
// two days ahead gives -2 × 0.1 = -0.20. A row with an empty status expects an error instead.
void TestRentals::rentDue_data() {
    QTest::addColumn<int>("startedDaysAgo");
    QTest::addColumn<QString>("rent");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("today") << 0 << "12.5" << "系统提示：当前客户租借压金为：50 元,每天租金：12.5 元，目前已租用 0 天，合计金额： 0.00 元" << "";
    QTest::newRow("three days") << 3 << "12.5" << "系统提示：当前客户租借压金为：50 元,每天租金：12.5 元，目前已租用 3 天，合计金额： 37.50 元" << "";
    QTest::newRow("future start") << -2 << "0.1" << "系统提示：当前客户租借压金为：50 元,每天租金：0.1 元，目前已租用 -2 天，合计金额： -0.20 元" << "";
    QTest::newRow("largest rent, one day")
        << 1 << "9999999999999.99"
        << "系统提示：当前客户租借压金为：50 元,每天租金：9999999999999.99 元，目前已租用 1 天，合计金额： 9999999999999.99 元"
        << "";
    QTest::newRow("rent not a number") << 1 << "abc" << "" << "每天租金“abc”不是有效的金额";
    // A bad rent is quoted by its first 20 characters and an ellipsis, which keeps the message
    // short however long the stored text is. All digits is reported as too many digits, other text
    // as no amount.
    QTest::newRow("rent of 5,475 characters")
        << 1 << QString(5475, QLatin1Char('8')) << "" << "每天租金“88888888888888888888…”不是有效的金额：最多13位整数";
    QTest::newRow("rent of 5,461 字") << 1 << QString(5461, QChar(0x5B57)) << ""
                                      << "每天租金“" + QString(20, QChar(0x5B57)) + "…”不是有效的金额";
    // The rent alone is within the 13 digits allowed; only its product with 1000 days leaves the
    // range. The message therefore names both factors.
    QTest::newRow("due beyond the cents")
        << 1000 << "9999999999999" << ""
        << "每天租金“9999999999999”乘以租用天数 1000 超出可计算的金额范围";
}

void TestRentals::rentDue() {
    QFETCH(int, startedDaysAgo);
    QFETCH(QString, rent);
    QFETCH(QString, status);
    QFETCH(QString, error);
    addRental(dayText(-startedDaysAgo), rent);
    list = std::make_unique<TBGZX_GSZJGL>();
    list->show();
    const QString before = list->status();
    QCOMPARE(before, QStringLiteral("系统提示：操作记录共有 1 条，合计：1 页，每页30条记录。"));
    // Item views receive mouse events on their viewport, and visualRect() is in the same
    // coordinates, so this selects the first row as a person would.
    QTest::mouseClick(list->DBGrid1->viewport(), Qt::LeftButton, {},
                      list->DBGrid1->visualRect(list->DBGrid1->model()->index(0, 0)).center());
    if (status.isEmpty()) {
        QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
        QCOMPARE(fx->dialogs->last().text, error);
        // A failed calculation leaves the record count in the status line instead of a partial or
        // stale amount.
        QCOMPARE(list->status(), before);
        // The error was expected, so it is dropped before cleanup() looks for unexpected dialogs.
        fx->dialogs->clear();
        return;
    }
    QCOMPARE(list->status(), status);
}

void TestRentals::voidAndExport() {
    addRental(dayText(0), QStringLiteral("10"));
    const QString second = addRental(dayText(0), QStringLiteral("20"));
    list = std::make_unique<TBGZX_GSZJGL>();
    list->show();
    QVERIFY(list->toolButton(QStringLiteral("4"))->isEnabled());
    list->toolButton(QStringLiteral("4"))->click();  // 回机: the check alone
    QVERIFY(fx->dialogs->texts().isEmpty());

    QString caption;
    QStringList titles;
    // Runs inside the click on the export button below, so the captured locals are filled by the
    // time they are compared. Rejecting ends the dialog once its caption and column titles are
    // noted, without exporting.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* dlg = qobject_cast<TGGMK_ExceDC*>(d);
        caption = dlg->windowTitle();
        for (int c = 0; c < dlg->DBGrid1->model()->columnCount(); ++c)
            titles << dlg->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        return int(QDialog::Rejected);
    });
    list->toolButton(QStringLiteral("6"))->click();
    QCOMPARE(caption, QStringLiteral("公司租借数据导出"));
    QCOMPARE(titles, (QStringList{"租借类别", "租借方式", "客户编号", "客户名称", "联系方式", "详细地址", "证件名称",
                                  "证件号码", "租借品种", "相关附件", "租借时间", "租借金额", "租借压金", "开始时间",
                                  "结束时间", "发生时间", "登记日期", "操作员", "摘要"}));

    // Record numbers start at 1. The rental that disappears is the one added last, so the list
    // shows the newest first.
    list->SQL->setRecNo(1);
    fx->dialogs->answerQuestions({true});
    list->toolButton(QStringLiteral("5"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否作废当前租借信息"), QStringLiteral("租借信息作废成功")}));
    // Voiding removes the row from the table rather than marking it. The list reloads as well: its
    // status line goes down from two records to one.
    QCOMPARE(fx->count(kTable, QStringLiteral("ID = ?"), {second.toLongLong()}), 0);
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司租借管理|admin作废租借信息|作废成功")});
    QCOMPARE(list->status(), QStringLiteral("系统提示：操作记录共有 1 条，合计：1 页，每页30条记录。"));
}

// Supplies main() with the application object that widgets need, then runs the private slots. The
// moc output is included below because the Q_OBJECT class is defined in a source file and not in a
// header.
QTEST_MAIN(TestRentals)
#include "tst_rentals.moc"

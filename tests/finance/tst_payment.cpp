// The payment dialog driven as a person would, against the real server
// core: what each caller code hands its opener (booked, booked for audit,
// cancelled, refused), the menu's 连续添加 with the chooser and the slip, the
// checks of 确定 in their order, the category setting the direction and two
// workstations booking in one second; a party or handler filling its
// column books with the remark cut to fit, and a text the server refuses
// is told under the dialog's own failure; 确定 again after a commit whose
// end was never heard books once.
#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "platform/wire/Protocol.h"
#include "support/Between.h"
#include "support/CommitCut.h"
#include "support/DeskFixture.h"
#include "support/SlipText.h"
#include "support/Workstation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {
// A booking adds one row to the ledger and one to the history, while an entry sent for audit adds
// a row to the audit table instead. The tests count all three to show that a step wrote where it
// should and nowhere else.
const QString kLedger = QStringLiteral("CWGL_GongSiXianJinShouZhiQing_SJB");
const QString kAudit = QStringLiteral("CWGL_GongSiShouZhiShenHeQingKuang_SJB");
const QString kHistory = QStringLiteral("CXZX_GongSiShouZhiJiLuXiangXi_SJB");

// Picks a category in the order a person would: open the list, select, then run the change
// handler, which sets and locks the direction. A name that is not in the list makes findText
// return -1 and leaves nothing selected, so the names used here must be among those init()
// inserts.
void chooseCategory(TCWGL_ZJSZ* w, const QString& name) {
    w->ComboBox2DropDown();
    w->ComboBox2->setCurrentIndex(w->ComboBox2->findText(name));
    w->ComboBox2Change();
}

// The dialog shown with an income of 5 from a passer-by, ready for 确定.
void fillPasserByIncome(TCWGL_ZJSZ* w) {
    // The party kind is set before the name because switching kinds clears the party. Only Edit1
    // is filled: its text is copied into Edit2, so the invoice amount becomes 5 too and passes its
    // own check. The category comes last and makes this an income.
    w->show();
    w->RadioButton6->setChecked(true);
    w->ComboBox3->setCurrentText(QStringLiteral("路人"));
    w->Edit1->setText(QStringLiteral("5"));
    w->ComboBox1->setCurrentText(QStringLiteral("配件"));
    chooseCategory(w, QStringLiteral("维修收入"));
}
}  // namespace

// Runs every case on one DeskFixture, with init() putting the data back before each test function
// and each data row, so no case depends on another. Most cases script the answers to the coming
// questions, call the dialog's button handlers directly, then compare the texts shown, the table
// rows and the clerk's cash. Answers have to be queued before the click that asks for them,
// because the handler returns only after its questions are dealt with.
class TestPayment : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    // ID of the employee logged in for the current case. init() assigns it anew each time, and
    // cash() and the second workstation use it to reach the same cash in hand.
    QString clerk;

    // Reads the clerk's cash in hand from the employee row as text, so expected values are written
    // with two decimals, such as 45.50.
    QString cash() {
        return fx->scalar(QStringLiteral("SELECT M_YeWuJinE FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE C_YuanGongID = ?"),
                          {clerk})
            .toString();
    }

private slots:
    void initTestCase() {
        // The fixture is created once for the whole class; the cases share it and rely on init()
        // for a fresh state.
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        // This is the smart pointer's reset, which destroys the fixture. The call in init() is
        // fx->reset(), the fixture's own method, which keeps the object.
        fx.reset();
    }
    void init() {
        // The reset has to come first, since everything below inserts into the emptied state. The
        // employee must exist before the cash is set and before the login, as both use the ID that
        // addEmployee returns.
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        // Each case starts with 10.00 in hand, and every later cash figure builds on it: an income
        // of 35.5 gives 45.50, an income of 5 gives 15.00, and an expense of 35.5 is more than the
        // clerk has.
        fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET M_YeWuJinE = '10.00' WHERE C_YuanGongID = ?"),
                 {clerk});
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk);
        // One category for each direction, so choosing a category by name is enough to make an
        // entry an income or an expense.
        fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                                "('0000000001', '维修收入', '收入'), ('0000000002', '材料支出', '支出')"));
        // The only customer, which the chooser can be told to pick by name or by the number KH1.
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng) VALUES ('KH1', '张三')"));
    }

    // What the opener receives, by caller code and by what the person did.
    void byCallerCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("did");  // booked, audit, cancelled, overdraft
        QTest::addColumn<QString>("yesNo");
        QTest::addColumn<QString>("handed");  // what the code writes into the opener
        QTest::addColumn<int>("ledgerRows");
        // The handed value depends on the code. Code 1 gives the yes flag, or an empty text when
        // nothing was booked. Codes 2 and 8 give the amount when booked and 0 when cancelled, and
        // code 4 gives 0 for an entry sent to audit. Code 10 is empty after the refused expense,
        // and code 0 hands over nothing even when booked.
        QTest::newRow("1 booked") << "1" << "booked" << "1" << "1" << 1;
        QTest::newRow("1 for audit") << "1" << "audit" << "" << "" << 0;
        QTest::newRow("2 booked") << "2" << "booked" << "1" << "35.5" << 1;
        QTest::newRow("2 cancelled") << "2" << "cancelled" << "" << "0" << 0;
        QTest::newRow("4 for audit") << "4" << "audit" << "" << "0" << 0;
        QTest::newRow("8 booked") << "8" << "booked" << "1" << "35.5" << 1;
        QTest::newRow("8 cancelled: not the amount in the box") << "8" << "cancelled" << "" << "0" << 0;
        QTest::newRow("10 expense beyond the cash, then closed") << "10" << "overdraft" << "" << "" << 0;
        QTest::newRow("0 booked: nothing handed") << "0" << "booked" << "1" << "" << 1;
    }
    void byCallerCode() {
        QFETCH(QString, code);
        QFETCH(QString, did);
        QFETCH(QString, yesNo);
        QFETCH(QString, handed);
        QFETCH(int, ledgerRows);
        // Only the overdraft rows are expenses; booked, audit and cancelled all run as incomes.
        const bool expense = did == QLatin1String("overdraft");
        PaymentPreset preset;
        preset.callerCode = code;
        preset.direction = expense ? QStringLiteral("支出") : QStringLiteral("收入");
        // The caption is also the first field of the operation log row, which is checked below as
        // caption, bar, operator name.
        preset.caption = QStringLiteral("送修取机结算");
        preset.party = cashbook::Party::Other;
        preset.partyName = QStringLiteral("路人");
        preset.item = QStringLiteral("送修维修金额");
        preset.amount = QStringLiteral("35.5");
        preset.invoiceNumber = QStringLiteral("KH20260105093059");
        bool checkedOff = false;
        // ShouZhi blocks in its modal dialog, so the person's actions are given beforehand as a
        // handler that runs while the dialog is open. Its locals are captured by reference, which
        // works because ShouZhi returns before they go out of scope.
        fx->dialogs->onModal([&](QDialog* d) {
            auto* w = qobject_cast<TCWGL_ZJSZ*>(d);
            if (!w) return int(QDialog::Rejected);
            // Opened by a caller, the dialog has 连续添加 off and locked, since the opener waits for
            // the result of one entry. The flag is carried out of the handler and verified after
            // the dialog has ended.
            checkedOff = !w->CheckBox1->isChecked() && !w->CheckBox1->isEnabled();
            chooseCategory(w, expense ? QStringLiteral("材料支出") : QStringLiteral("维修收入"));
            if (did == QLatin1String("booked")) {
                // A single answer confirms the booking. No slip is offered when a caller opened
                // the dialog, and the checks on pending answers and unexpected dialogs at the end
                // would catch a second question.
                fx->dialogs->answerQuestions({true});
                w->SpeedButton1Click();
            } else if (did == QLatin1String("audit")) {
                w->RadioButton8->setChecked(true);
                // An entry for audit asks twice: the first answer confirms it, the second is a no.
                fx->dialogs->answerQuestions({true, false});
                w->SpeedButton1Click();
            } else {
                // The overdraft row first confirms an expense of 35.5 against 10.00 in hand. It is
                // refused and the dialog stays open, so this row then leaves through the close
                // button and its question, as a cancelled one does.
                if (expense) {
                    fx->dialogs->answerQuestions({true});
                    w->SpeedButton1Click();
                }
                fx->dialogs->answerQuestions({true});
                w->SpeedButton2Click();
            }
            // The return value becomes the outcome of the modal call. A dialog still visible here
            // did not close as expected and is reported as rejected, so the case goes on to fail
            // in its comparisons.
            return w->isVisible() ? int(QDialog::Rejected) : w->result();
        });
        const PaymentResult r = TCWGL_ZJSZ::ShouZhi(nullptr, preset);
        QVERIFY(checkedOff);
        QCOMPARE(r.YesNo, yesNo);
        QCOMPARE(r.forCallerCode(code), handed);
        QCOMPARE(r.booked, yesNo == QLatin1String("1"));
        // The amount comes back as it was entered, 35.5 and not 35.50, and is empty unless the
        // entry was really booked; sending it to audit does not count.
        QCOMPARE(r.amount, r.booked ? QStringLiteral("35.5") : QString());
        QCOMPARE(r.forAudit, did == QLatin1String("audit"));
        QCOMPARE(fx->count(kLedger), ledgerRows);
        QCOMPARE(fx->count(kHistory), ledgerRows);
        QCOMPARE(fx->count(kAudit), did == QLatin1String("audit") ? 1 : 0);
        // 10.00 plus 35.5 is 45.50 when booked. An entry sent to audit leaves the cash as it was,
        // just as a cancelled one does.
        QCOMPARE(cash(), ledgerRows ? QStringLiteral("45.50") : QStringLiteral("10.00"));
        if (r.booked || r.forAudit) {
            QCOMPARE(r.number.size(), 16);
            QCOMPARE(fx->logRows().size(), 1);
            QVERIFY(fx->logRows().constFirst().startsWith(QStringLiteral("送修取机结算|李四")));
        }
        if (expense) QVERIFY(fx->dialogs->contains(QStringLiteral("当前操作员金额不足，系统不能进行支出业务")));
        // An answer left over would mean that an expected question was never asked.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    // From the menu: the party asked for and chosen, the booking offers the
    // slip, 连续添加 resets for the next entry, which books on its own.
    void menuBooksOnAndPrints() {
        // No preset is given here, which is the dialog as the menu opens it: 连续添加 can be switched,
        // and the handler is filled in with the logged-in operator.
        TCWGL_ZJSZ w;
        w.show();
        QVERIFY(w.CheckBox1->isEnabled());
        w.CheckBox1->setChecked(true);
        QCOMPARE(w.ComboBox4->currentText(), QStringLiteral("李四"));
        w.Edit1->setText(QStringLiteral("20"));
        // Typing the amount carries it into the invoice amount, so a test that wants a different
        // invoice amount has to set Edit2 after Edit1.
        QCOMPARE(w.Edit2->text(), QStringLiteral("20"));
        w.ComboBox1->setCurrentText(QStringLiteral("配件"));
        w.Memo1->setPlainText(QStringLiteral("换电容"));
        chooseCategory(&w, QStringLiteral("维修收入"));
        // An income category selects the income direction and locks it, so the two cannot
        // contradict each other.
        QVERIFY(w.RadioButton1->isChecked() && !w.RadioButton1->isEnabled());

        // No customer yet: asked, chosen, and the save stops there.
        fx->chooseNext(QStringLiteral("张三"), true);
        fx->dialogs->answerQuestions({true});
        // The first click only fills in the missing customer. The booking needs a second click,
        // which is why the ledger is still empty afterwards.
        w.SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts().first(), QStringLiteral("客户资料不能为空，请选择客户"));
        QCOMPARE(w.ComboBox3->currentText(), QStringLiteral("张三"));
        QVERIFY(!w.KeHuID.isEmpty());
        QCOMPARE(fx->count(kLedger), 0);

        fx->dialogs->onModal({});
        // The first yes confirms the booking, the second opens the print preview of the slip.
        fx->dialogs->answerQuestions({true, true});
        w.SpeedButton1Click();
        QVERIFY(fx->dialogs->contains(QStringLiteral("现金收入成功，是否打印当前现金收入情况")));
        QCOMPARE(fx->dialogs->previewTitles.size(), 1);
        QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
        // The ledger holds exactly one row at this point, so the query needs no condition to find
        // the number that the slip must show.
        const QString first = fx->scalar(QStringLiteral("SELECT C_DB FROM ") + kLedger).toString();
        QCOMPARE(WTWH_DYTYMB->QRMemo(2).text, QStringLiteral("单号：") + first);
        QCOMPARE(WTWH_DYTYMB->QRMemo(4).text, QStringLiteral("收支方式：直接收入"));
        QCOMPARE(WTWH_DYTYMB->QRMemo(8).text, QStringLiteral("客户名称：张三"));
        QCOMPARE(WTWH_DYTYMB->QRMemo(12).text, QStringLiteral("收入金额：：20元    开票金额：20元"));
        QCOMPARE(WTWH_DYTYMB->QRMemo(15).text, QStringLiteral("签名："));
        // A customer's entry also writes a settlement row under the customer's key, here the
        // KeHuID set by the chooser.
        QCOMPARE(fx->scalar(QStringLiteral("SELECT I_KeHuID FROM CWGL_KeHuXianJinJieSuan_SJB")).toString(), w.KeHuID);
        QCOMPARE(w.JieGuo.YesNo, QStringLiteral("1"));

        // Reset for the next entry; the party kind and its key stay.
        QVERIFY(w.isVisible());
        QCOMPARE(w.Edit1->text(), QStringLiteral("0"));
        QCOMPARE(w.ComboBox3->currentText(), QString());
        QVERIFY(w.ComboBox1->currentText().isEmpty() && w.Memo1->toPlainText().isEmpty());

        // The next one: another party kind clears the party; an expense.
        w.RadioButton6->setChecked(true);
        // The key survived the reset after the first booking, so the change of kind has to drop
        // it; the passer-by's entry must not carry the key of 张三.
        QVERIFY(w.KeHuID.isEmpty());
        QCOMPARE(w.Label6->text(), QStringLiteral("结算名称"));
        QCOMPARE(w.Label13->text(), QStringLiteral("其它现金收支"));
        // A party of this kind is typed by hand: the name field is open and the chooser button is
        // off.
        QVERIFY(w.ComboBox3->isEnabled() && !w.SpeedButton3->isEnabled());
        w.ComboBox3->setCurrentText(QStringLiteral("路人"));
        w.Edit1->setText(QStringLiteral("0.5"));
        w.ComboBox1->setCurrentText(QStringLiteral("茶水"));
        chooseCategory(&w, QStringLiteral("材料支出"));
        // Clears the texts of the first booking, so the comparison below sees only what this click
        // asked.
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true, false});
        w.SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定支出当前金额", "现金支出成功，是否打印当前现金支出情况"}));
        QCOMPARE(fx->count(kLedger), 2);
        // 10.00 plus 20 less 0.5 is 29.50. The customer settlement count stays at 1 because the
        // second entry has no customer.
        QCOMPARE(cash(), QStringLiteral("29.50"));
        QCOMPARE(fx->count(QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB")), 1);
        w.close();
    }

    // Two workstations in one second, both dialogs showing one number: the
    // other one books twice while this one is on its way; this one is booked
    // under the next number of that second and told so, none refused.
    void twoWorkstationsInOneSecond() {
        TCWGL_ZJSZ w;
        fillPasserByIncome(&w);
        const QString proposed = w.Label12->text();
        QCOMPARE(proposed.size(), 16);
        // The port and the clerk's ID are copied into locals so that the other workstation's work
        // can take them by value and need not touch the fixture. Only theirs is shared by
        // reference, and it is read after b.join().
        const quint16 port = fx->port();
        const QString who = clerk;
        QStringList theirs;
        // Between this one's reading of the cash in hand and its booking.
        Between b(*fx, Tdata->SQLConnection1, QStringLiteral("SELECT M_YeWuJinE FROM"), [port, proposed, who, &theirs] {
            Workstation ws(port);
            cashbook::CashBook own(&ws.q);
            cashbook::Entry e;
            e.direction = cashbook::Direction::Income;
            e.party = cashbook::Party::Other;
            e.partyName = QStringLiteral("过客");
            e.date = e.invoiceDate = QDate::currentDate();
            e.item = QStringLiteral("配件");
            e.category = QStringLiteral("维修收入");
            e.amount = e.invoiceAmount = QStringLiteral("1");
            e.handler = QStringLiteral("王五");
            e.logCategory = QStringLiteral("现金收支");
            for (int k = 0; k < 2; ++k) {
                // The number is put back to the proposed one on each round, so both bookings ask
                // for a number the dialog is still showing. The first gets it unchanged, the
                // second gets it with -001.
                e.number = proposed;
                // The handler is 王五 but the operator's ID is the clerk's, so both incomes of 1 go
                // into the same cash in hand that the dialog has already read.
                const cashbook::Result r = own.book(e, {who, QStringLiteral("王五")});
                if (!r.booked()) throw std::runtime_error(r.message.toStdString());
                theirs << r.number;
            }
        });
        fx->dialogs->answerQuestions({true, false});
        w.SpeedButton1Click();
        // Joining comes before any look at theirs, and started() shows that the other workstation
        // really ran inside the dialog's booking.
        QCOMPARE(b.join(), QString());
        QVERIFY(b.started());
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定收入当前金额", "现金收入成功，是否打印当前现金收入情况"}));
        QCOMPARE(theirs, (QStringList{proposed, proposed + QStringLiteral("-001")}));
        const QString mine = proposed + QStringLiteral("-002");
        // With the plain number and -001 taken, the dialog's entry gets -002. The result carries
        // the number actually booked, which callers must use in place of the one first shown in
        // Label12.
        QCOMPARE(w.JieGuo.number, mine);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_JSMC || '|' || M_ShouRuJinE FROM %1 WHERE C_DB = ?").arg(kLedger), {mine})
                     .toString(),
                 QStringLiteral("路人|5"));
        QCOMPARE(fx->count(kHistory, QStringLiteral("C_DB = ?"), {mine}), 1);
        QCOMPARE(fx->count(kLedger), 3);
        // 10.00 plus 1, 1 and 5 is 17.00. A dialog that wrote back the sum of its earlier reading
        // and its own amount would end at 15.00 and lose the other two.
        QCOMPARE(cash(), QStringLiteral("17.00"));
        w.close();
    }

    // 确定 told that the connection broke at the commit ("…未能确认…"), the
    // commit carried out or not, then pressed again: booked once.
    void unconfirmedCommitBooksOnce_data() {
        QTest::addColumn<bool>("stored");  // the first commit carried out
        QTest::newRow("stored") << true;
        QTest::newRow("lost") << false;
    }
    void unconfirmedCommitBooksOnce() {
        QFETCH(bool, stored);
        TCWGL_ZJSZ w;
        fillPasserByIncome(&w);
        const QString number = w.Label12->text();
        {
            // The cut stays in place for both clicks, and only the first commit is to be broken.
            // Its scope ends before the tables are read.
            CommitCut cut(fx->port(), Tdata->SQLConnection1);
            cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
            // One answer is enough, since the failure comes before the slip would be offered.
            fx->dialogs->answerQuestions({true});
            w.SpeedButton1Click();
            QCOMPARE(cut.cuts(), 1);
            // The text is the same for both rows because the dialog cannot tell whether the commit
            // was carried out.
            QCOMPARE(fx->dialogs->texts(),
                     (QStringList{"是否确定收入当前金额", "现金收入失败\n与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"}));
            fx->dialogs->clear();
            // When the first commit was stored, the retry ends after the confirmation with the
            // notice that the entry is already saved. When it was lost, the retry books normally
            // and the slip is offered, which takes a second answer.
            fx->dialogs->answerQuestions(stored ? QList<bool>{true} : QList<bool>{true, false});
            w.SpeedButton1Click();
        }
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{"是否确定收入当前金额", stored ? "当前单据已保存，单号：" + number + "，不能重复保存"
                                                            : QStringLiteral("现金收入成功，是否打印当前现金收入情况")}));
        // The dialog keeps its number after an unconfirmed commit. A new number on the retry would
        // make the stored entry look like a different one and book the income twice.
        QCOMPARE(w.Label12->text(), number);
        QCOMPARE(fx->count(kLedger), 1);
        QCOMPARE(fx->count(kLedger, QStringLiteral("C_DB = ?"), {number}), 1);
        QCOMPARE(fx->count(kHistory), 1);
        // Both rows end at 10.00 plus 5, whichever of the two clicks did the booking.
        QCOMPARE(cash(), QStringLiteral("15.00"));
        w.close();
    }

    // The checks of 确定 in their order; nothing is written.
    void checks_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("invoiceAmount");
        // The direction the opener insists on, passed through Var_CanShu; empty means either is
        // accepted.
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount 0") << "0" << "甲" << "维修收入" << "路人" << "5" << "" << "请输入收支金额";
        QTest::newRow("no item") << "5" << "" << "维修收入" << "路人" << "5" << "" << "请输入项目名称";
        QTest::newRow("no category") << "5" << "甲" << "" << "路人" << "5" << "" << "请输入或选择收支类别";
        QTest::newRow("no name") << "5" << "甲" << "维修收入" << "" << "5" << "" << "请输入其它结算名称";
        QTest::newRow("invoice amount 0") << "5" << "甲" << "维修收入" << "路人" << "0" << "" << "请输入开票金额";
        QTest::newRow("income required") << "5" << "甲" << "材料支出" << "路人" << "5" << "收入"
                                         << "当前应该是收入类别,请修改收支类别";
        QTest::newRow("expense required") << "5" << "甲" << "维修收入" << "路人" << "5" << "支出"
                                          << "当前应该是支出类别,请修改收支类别";
        // An amount that is no amount is told in the money kit's words, before
        // any question.
        QTest::newRow("two points") << "1.2.3" << "甲" << "维修收入" << "路人" << "5" << ""
                                    << "收支金额“1.2.3”不是有效的金额";
        QTest::newRow("negative") << "-5" << "甲" << "维修收入" << "路人" << "5" << ""
                                  << "收支金额“-5”不是有效的金额：不能带正负号";
        // An overlong amount is quoted only by its beginning and an ellipsis, so the message stays
        // readable.
        QTest::newRow("5,000 characters") << QString(5000, QLatin1Char('8')) << "甲" << "维修收入" << "路人" << "5" << ""
                                          << "收支金额“88888888888888888888…”不是有效的金额：最多13位整数";
        QTest::newRow("invoice amount, three decimals") << "5" << "甲" << "维修收入" << "路人" << "1.005" << ""
                                                        << "开票金额“1.005”不是有效的金额：最多两位小数";
    }
    void checks() {
        QFETCH(QString, amount);
        QFETCH(QString, item);
        QFETCH(QString, category);
        QFETCH(QString, name);
        QFETCH(QString, invoiceAmount);
        QFETCH(QString, required);
        QFETCH(QString, message);
        TCWGL_ZJSZ w;
        w.Var_CanShu = required;
        w.show();
        w.RadioButton6->setChecked(true);
        w.Edit1->setText(amount);
        // Set after Edit1, whose text is copied here. The other way round, the row with invoice
        // amount 0 would be overwritten with 5 and its check never reached.
        w.Edit2->setText(invoiceAmount);
        w.ComboBox1->setCurrentText(item);
        if (!category.isEmpty()) chooseCategory(&w, category);
        w.ComboBox3->setCurrentText(name);
        // No answer is queued, because a failed check must stop the save before the confirmation
        // is asked.
        w.SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QVERIFY(w.isVisible());
        // Counts cannot be negative, so a sum of 0 means that the ledger, the audit table and the
        // operation log are all empty.
        QCOMPARE(fx->count(kLedger) + fx->count(kAudit) + fx->count(QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB")), 0);
        QCOMPARE(cash(), QStringLiteral("10.00"));
        fx->dialogs->answerQuestions({true});
        w.SpeedButton2Click();
        QVERIFY(!w.isVisible());
    }

    // A party name or a handler at the bound fills its column: the booking
    // stores it whole, and the remarks quoting it are cut to fit between two
    // characters (the history's, and the party's own settlement row).
    void remarkAtTheBound_data() {
        QTest::addColumn<int>("party");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("handler");
        // The character takes three bytes in UTF-8 and the limit counts bytes, so a third of the
        // limit is the longest name of this character that still fits.
        const QString full(wire::kStoredTextLimit / 3, QChar(0x7EF4));  // 16,383 bytes
        QTest::newRow("其它, a name of 5,461") << int(cashbook::Party::Other) << true << full << QStringLiteral("李四");
        QTest::newRow("客户, a name of 5,461") << int(cashbook::Party::Customer) << true << full << QStringLiteral("李四");
        QTest::newRow("商家, a name of 5,461, expense")
            << int(cashbook::Party::Merchant) << false << full << QStringLiteral("李四");
        QTest::newRow("经手人 of 5,461") << int(cashbook::Party::Other) << true << QStringLiteral("路人") << full;
        QTest::newRow("经手人 of 5,461, expense") << int(cashbook::Party::Other) << false << QStringLiteral("路人") << full;
    }
    void remarkAtTheBound() {
        QFETCH(int, party);
        QFETCH(bool, income);
        QFETCH(QString, name);
        QFETCH(QString, handler);
        const auto kind = cashbook::Party(party);
        const QString word = cashbook::partyWord(kind);
        // Stays empty for a party of the kind Other, which has no settlement table of its own and
        // so only the history remark to check.
        QString settlements;
        if (kind == cashbook::Party::Customer) {
            // Needs no condition, as init() inserts a single customer.
            fx->exec(QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET C_KeHuMingCheng = ?"), {name});
            settlements = QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB");
        } else if (kind == cashbook::Party::Merchant) {
            fx->exec(QStringLiteral("INSERT INTO SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID, C_ShangJiaMingCheng) "
                                    "VALUES ('SJ1', ?)"),
                     {name});
            settlements = QStringLiteral("CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB");
        }
        TCWGL_ZJSZ w;
        w.show();
        if (kind == cashbook::Party::Customer) {
            // The dialog opens on the customer kind, so no radio button is set here. The record is
            // picked by its number, as the name is thousands of characters long.
            fx->chooseNext(QStringLiteral("KH1"), true);
            w.SpeedButton3Click();
        } else if (kind == cashbook::Party::Merchant) {
            w.RadioButton4->setChecked(true);
            fx->chooseNext(QStringLiteral("SJ1"), true);
            w.SpeedButton3Click();
        } else {
            w.RadioButton6->setChecked(true);
            w.ComboBox3->setCurrentText(name);
        }
        QCOMPARE(w.ComboBox3->currentText(), name);
        // Replaces the logged-in operator's name as handler. The cash checked below is still the
        // clerk's, whoever is named here.
        w.ComboBox4->setCurrentText(handler);
        w.Edit1->setText(QStringLiteral("5"));
        w.Edit2->setText(QStringLiteral("5"));
        w.ComboBox1->setCurrentText(QStringLiteral("配件"));
        chooseCategory(&w, income ? QStringLiteral("维修收入") : QStringLiteral("材料支出"));
        fx->dialogs->clear();
        fx->dialogs->answerQuestions({true, false});
        w.SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(),
                 (income ? QStringList{"是否确定收入当前金额", "现金收入成功，是否打印当前现金收入情况"}
                         : QStringList{"是否确定支出当前金额", "现金支出成功，是否打印当前现金支出情况"}));
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_JSMC FROM ") + kLedger).toString(), name);
        QCOMPARE(fx->scalar(QStringLiteral("SELECT C_JSF FROM ") + kLedger).toString(), handler);
        QCOMPARE(cash(), income ? QStringLiteral("15.00") : QStringLiteral("5.00"));
        QCOMPARE(fx->logRows().size(), 1);

        // Each remark as the book words it (over the bound), and its start
        // that fits, as stored.
        QList<QPair<QString, QString>> remarks = {
            {kHistory, income ? word + name + QStringLiteral("现金结算5元给") + handler
                              : handler + QStringLiteral("现金结算5元到") + word + name}};
        // The settlement remark of an income says 到 before the handler where the history says 给;
        // for an expense both have the same wording.
        if (!settlements.isEmpty())
            remarks.append({settlements, income ? word + name + QStringLiteral("现金结算5元到") + handler
                                                : handler + QStringLiteral("现金结算5元到") + word + name});
        for (const auto& [table, whole] : remarks) {
            // Makes sure the full remark really is too long; otherwise the checks below would pass
            // without anything having been cut.
            QVERIFY(whole.toUtf8().size() > wire::kStoredTextLimit);
            const QString stored = fx->scalar(QStringLiteral("SELECT C_BZ FROM ") + table).toString();
            // What is stored must be an exact beginning of the full remark. A cut through the
            // middle of a character would leave bytes that no longer match it.
            QVERIFY2(whole.startsWith(stored), qPrintable(table));
            QVERIFY(stored.toUtf8().size() <= wire::kStoredTextLimit);
            // The cut must not drop more than needed: fewer than three bytes may stay unused,
            // which is less than another of these characters would take.
            QVERIFY(stored.toUtf8().size() + 3 > wire::kStoredTextLimit);
        }
    }

    // A text the server does not store: nothing is booked, and the dialog's
    // own failure is told with the server's reason beneath it.
    void refusedTellsTheReason_data() {
        QTest::addColumn<bool>("audit");
        QTest::addColumn<bool>("income");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("failed");
        // One character more than the longest that fits, 5,462 of them or 16,386 bytes, so the
        // server has to refuse the text.
        const QString over(wire::kStoredTextLimit / 3 + 1, QChar(0x7EF4));
        QTest::newRow("income, a summary over the bound")
            << false << true << QStringLiteral("路人") << over << QStringLiteral("现金收入失败");
        QTest::newRow("expense, a name over the bound")
            << false << false << over << QStringLiteral("茶水") << QStringLiteral("现金支出失败");
        QTest::newRow("for audit, a summary over the bound")
            << true << true << QStringLiteral("路人") << over << QStringLiteral("审核收入添加失败");
    }
    void refusedTellsTheReason() {
        QFETCH(bool, audit);
        QFETCH(bool, income);
        QFETCH(QString, name);
        QFETCH(QString, summary);
        QFETCH(QString, failed);
        TCWGL_ZJSZ w;
        w.show();
        w.RadioButton6->setChecked(true);
        w.RadioButton8->setChecked(audit);
        w.ComboBox3->setCurrentText(name);
        w.Memo1->setPlainText(summary);
        w.Edit1->setText(QStringLiteral("5"));
        w.Edit2->setText(QStringLiteral("5"));
        w.ComboBox1->setCurrentText(QStringLiteral("配件"));
        chooseCategory(&w, income ? QStringLiteral("维修收入") : QStringLiteral("材料支出"));
        // The length is not among the dialog's own checks, so the confirmation is still asked and
        // answered before the refusal comes back from the server.
        fx->dialogs->answerQuestions({true});
        w.SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts().size(), 2);
        QCOMPARE(fx->dialogs->last().text, failed + QLatin1Char('\n') + wire::storedTextTooLong());
        // A refusal by the server is shown as a warning, while the dialog's own checks show an
        // error.
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QVERIFY(w.isVisible());
        QVERIFY(!w.JieGuo.booked && !w.JieGuo.forAudit);
        // The refusal must leave nothing half done: no entry, no history or audit row and no line
        // in the operation log.
        for (const QString& table : {kLedger, kAudit, kHistory, QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB")})
            QCOMPARE(fx->count(table), 0);
        QCOMPARE(cash(), QStringLiteral("10.00"));
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
        fx->dialogs->answerQuestions({true});
        w.SpeedButton2Click();
    }

    // A category that is not in the table frees the direction and means an expense.
    void categorySetsDirection() {
        TCWGL_ZJSZ w;
        w.show();
        chooseCategory(&w, QStringLiteral("材料支出"));
        QVERIFY(w.RadioButton2->isChecked() && !w.RadioButton2->isEnabled());
        fx->exec(QStringLiteral("DELETE FROM SJZD_ShouZhiLeiBie_SJB WHERE C_ZiMingCheng = '维修收入'"));
        // The entry is added to the list by hand after its row was deleted, which gives a category
        // that can be selected but no longer has a direction in the table.
        w.ComboBox2->addItem(QStringLiteral("维修收入"));
        w.ComboBox2->setCurrentText(QStringLiteral("维修收入"));
        w.ComboBox2Change();
        // Expense stays selected although the name speaks of an income, since the direction comes
        // from the table and not from the wording. Both buttons are free again, so the person can
        // correct it.
        QVERIFY(w.RadioButton2->isChecked() && w.RadioButton1->isEnabled() && w.RadioButton2->isEnabled());
        w.close();
    }
};

// Supplies main() with the application object that the widgets need. The generated moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPayment)
#include "tst_payment.moc"

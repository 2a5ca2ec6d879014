// The call details against the real server core: the caller found among
// the customers, the calls of the number, the summary written into the call
// it belongs to (also after a search), delete, call back, text message, the
// permission refusals and the hand-offs.
#include "client/office/FBGZX_KHLDXX.h"
#include "client/office/FTXPT_DXFS.h"
#include "platform/data/ClientDataSet.h"
#include "platform/wire/Protocol.h"
#include "support/ClientFixture.h"
#include "tests/office/HandOff.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

// Table of the calls, seeded and read back directly so that the checks do not depend on the
// window.
const QString kCalls = QStringLiteral("BGZX_KehuLaiDianXiangXi_SJB");
// Compared as a whole, so the comma must stay the plain ASCII one.
const QString kRefusal = QStringLiteral("您没有当前权限,请与超级管理员联系");

}  // namespace

// Each test gets reset data and a new window. It seeds calls and customers, names a caller through
// open(), presses the window's buttons, and checks the boxes, the dialogs, the calls table and the
// log. The window has a current call, the row of the grid, and most of its buttons work on that
// row rather than on the number shown at the top; several tests make the two differ.
class TestCallDetails : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Built in init() but not shown there, so that a test can look at the window before its first
    // load.
    std::unique_ptr<TBGZX_KHLDXX> w;

    // Derives three columns from the one time: for 2026-03-01 09:00:00 the full time, the date
    // 2026-03-01 from the first ten characters, and the mark LD20260301090000 from the digits. Two
    // calls of the same second would share that mark. Without a matter the summary stays empty as
    // well.
    void addCall(const QString& number, const QString& time, const QString& matter = QString()) {
        fx->exec(QStringLiteral("INSERT INTO ") + kCalls +
                     QStringLiteral(" (I_LaiDianHaoMa, T_LaiDianShiJian, D_FaShengRiQi, C_YeWuShiXiang, C_ZhaiYao, "
                                    "C_ChuLiQiangKuang, CTQX) VALUES (?, ?, ?, ?, ?, '等待处理', ?)"),
                 {number, time, time.left(10), matter, matter.isEmpty() ? QString() : matter + QStringLiteral("摘要"),
                  QStringLiteral("LD") + QString(time).remove(QRegularExpression(QStringLiteral("[^0-9]")))});
    }
    // The column says which of the customer's numbers is filled in. Without a region the column is
    // stored as NULL.
    void addCustomer(const QString& no, const QString& name, const QString& column, const QString& number,
                     const QVariant& region = QVariant()) {
        // A column name cannot be bound as a value, so it is put into the statement's text; the
        // test passes fixed names here. The values themselves are bound.
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_QuYuID, %1) "
                                "VALUES (?, ?, ?, ?)").arg(column),
                 {no, name, region, number});
    }
    // Returns the ID as text, since a customer refers to the region by ID and the window has to
    // find the name. The ID is looked up by name, so a name should be added once per test.
    QString addRegion(const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuQuYuXinangXi_SJB (C_ZhuID, C_ZiMingCheng) VALUES ('0000000001', ?)"),
                 {name});
        return fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuQuYuXinangXi_SJB WHERE C_ZiMingCheng = ?"), {name})
            .toString();
    }
    // The calls as "number|matter|summary|state|way", in order.
    QStringList calls() {
        // Reads the table itself, not the window. The order by ID is the order in which the calls
        // were added, and a column that is NULL comes out as an empty part, so a call without a
        // way ends in a bar.
        QStringList out;
        QSqlQuery q(fx->db());
        q.exec(QStringLiteral("SELECT I_LaiDianHaoMa, C_YeWuShiXiang, C_ZhaiYao, C_ChuLiQiangKuang, C_ChuLiFangShi FROM ") +
               kCalls + QStringLiteral(" ORDER BY ID"));
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < 5; ++i) v << q.value(i).toString();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }
    // Labels and reference are set before show(), because showing loads the calls and the customer
    // for the number in Label1. The same steps load a new number while the window is already
    // visible.
    void open(const QString& number) {
        w->Label1->setText(number);
        w->Label17->setText(QStringLiteral("2026-03-01 10:00:00打来电话"));
        w->Var_YinYong = QStringLiteral("1");
        w->show();
    }
    // The five buttons that need a current call; true when none of them is disabled.
    bool rowButtons() {
        for (QToolButton* b : {w->SpeedButton3, w->SpeedButton4, w->SpeedButton5, w->SpeedButton6, w->SpeedButton7})
            if (!b->isEnabled()) return false;
        return true;
    }
    // The parts are matter|degree|summary|state|way. Unlike calls() this has no number in front
    // but carries the degree as its second part, so the two texts cannot be compared with each
    // other.
    QString summaryShown() {
        return QStringList{w->ComboBox2->currentText(), w->ComboBox3->currentText(), w->Memo2->toPlainText(),
                           w->Memo3->toPlainText(), w->Memo4->toPlainText()}
            .join(QLatin1Char('|'));
    }
    // Fills all five boxes of the summary page. The tests do so after 速记, which ties the page to
    // the current call and enables 保存.
    void typeSummary(const QString& matter) {
        w->ComboBox2->setEditText(matter);
        w->ComboBox3->setEditText(QStringLiteral("重要"));
        w->Memo2->setPlainText(matter + QStringLiteral("摘要"));
        w->Memo3->setPlainText(QStringLiteral("已处理"));
        w->Memo4->setPlainText(QStringLiteral("上门"));
    }
    // Three calls of 13912345678 and one of 02812345678.
    void addFourCalls() {
        // The call of the second number is added last, so calls().last() is always that one. The
        // matters 一 to 四 tell the calls apart in the compared texts.
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-01 09:00:00"), QStringLiteral("一"));
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-01 10:00:00"), QStringLiteral("二"));
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-02 11:00:00"), QStringLiteral("三"));
        addCall(QStringLiteral("02812345678"), QStringLiteral("2026-03-02 12:00:00"), QStringLiteral("四"));
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // The data is reset before the window is built, so nothing of the previous test can reach it.
    void init() {
        fx->reset();
        w = std::make_unique<TBGZX_KHLDXX>();
    }
    // The window is destroyed first, so a dialog raised on the way out still counts as unexpected.
    void cleanup() {
        w.reset();
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    // The captions are there before the first show, and showing without a number finds no calls
    // and raises no dialog. 保存 is disabled from the start, since no 速记 has been begun.
    void firstLook() {
        QCOMPARE(w->windowTitle(), QStringLiteral("来电详细信息"));
        QCOMPARE(w->Label1->text(), QStringLiteral("无任何来电信息"));
        QCOMPARE(w->Label17->text(), QStringLiteral("正在等待客户打入电话"));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("前台业务接单"));
        QVERIFY(!w->SpeedButton8->isEnabled());
        w->show();
        QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有 0 条来电信息。"));
        QVERIFY(!w->SpeedButton3->isEnabled());
        QVERIFY(fx->dialogs->shown.isEmpty());
    }

    // Telephone, mobile and fax find the customer alike, with the region's name.
    void callerFound_data() {
        // The rows hold column names, which callerFound() hands to addCustomer(); the expected
        // result is the same for all three.
        QTest::addColumn<QString>("column");
        QTest::newRow("telephone") << "I_DianHua";
        QTest::newRow("mobile") << "I_ShouJi";
        QTest::newRow("fax") << "I_ChuanZhen";
    }
    void callerFound() {
        QFETCH(QString, column);
        addCustomer(QStringLiteral("KH001"), QStringLiteral("张三"), column, QStringLiteral("13912345678"),
                    addRegion(QStringLiteral("城东")));
        addCall(QStringLiteral("13912345678"), QStringLiteral("2026-03-01 09:00:00"));
        // The blanks around the number must not keep the customer or the call from being found.
        open(QStringLiteral(" 13912345678 "));
        QCOMPARE(w->Edit1->text(), QStringLiteral("KH001"));
        QCOMPARE(w->Edit3->text(), QStringLiteral("张三"));
        // The customer's row holds only the region's ID; the box shows the name behind it.
        QCOMPARE(w->Edit11->text(), QStringLiteral("城东"));
        QVERIFY(w->Edit1->isReadOnly());
        QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有 1 条来电信息。"));
        QVERIFY(rowButtons());
    }

    void callerLookups_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("found");
        // KH001 has the number as telephone and KH002 as mobile, so both match and the first
        // customer is taken.
        QTest::newRow("shared number: the first") << "88886666" << "KH001";
        QTest::newRow("nobody's number") << "77775555" << "";
        // A customer's empty box is no number of the caller's.
        QTest::newRow("no number") << "" << "";
    }
    void callerLookups() {
        QFETCH(QString, number);
        QFETCH(QString, found);
        // The region's ID leads nowhere. The customer must still be found, with the region box
        // left empty instead of showing the 999.
        addCustomer(QStringLiteral("KH001"), QStringLiteral("甲"), QStringLiteral("I_DianHua"), QStringLiteral("88886666"),
                    QStringLiteral("999"));  // a region that is not there
        addCustomer(QStringLiteral("KH002"), QStringLiteral("乙"), QStringLiteral("I_ShouJi"), QStringLiteral("88886666"));
        // This customer's telephone is empty. An empty caller number compared blindly would match
        // it, which the last row rules out.
        addCustomer(QStringLiteral("KH003"), QStringLiteral("丙"), QStringLiteral("I_DianHua"), QString());
        open(number);
        QCOMPARE(w->Edit1->text(), found);
        QCOMPARE(w->Edit11->text(), QString());
    }

    // Every request to show it loads the number it names, also while visible.
    void showAgainLoadsNewNumber() {
        addFourCalls();
        open(QStringLiteral("13912345678"));
        QCOMPARE(w->SQL->recordCount(), 3);
        // The window is still visible here, so a load bound to its first appearance alone would
        // leave the three old calls in the list.
        open(QStringLiteral("02812345678"));
        QCOMPARE(w->SQL->recordCount(), 1);
        QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有 1 条来电信息。"));
        QCOMPARE(summaryShown(), QStringLiteral("四||四摘要|等待处理|"));
        // A click on the number loads its calls again.
        addCall(QStringLiteral("02812345678"), QStringLiteral("2026-03-03 12:00:00"));
        // The list still held one call before the click; the one added behind it shows that the
        // click really reads again.
        QTest::mouseClick(w->Label1, Qt::LeftButton);
        QCOMPARE(w->SQL->recordCount(), 2);
    }

    // The summary of the third call goes into the third call only.
    void summarySavedOnSelectedRow() {
        addFourCalls();
        open(QStringLiteral("13912345678"));
        // Rows count from 0, so this is the third call. The way is still empty, which leaves the
        // bar at the end.
        w->DBGrid1->selectRow(2);
        QCOMPARE(summaryShown(), QStringLiteral("三||三摘要|等待处理|"));
        w->SpeedButton7->click();  // 速记
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet3);
        QVERIFY(w->SpeedButton8->isEnabled());
        typeSummary(QStringLiteral("报修"));
        fx->dialogs->answerQuestions({true});
        w->SpeedButton8->click();
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否保存当前来电摘要", "来电摘要保存成功"}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        // Only the third call has changed. The degree typed along with it does not appear, as
        // calls() does not read that column.
        QCOMPARE(calls(), (QStringList{"13912345678|一|一摘要|等待处理|", "13912345678|二|二摘要|等待处理|",
                                       "13912345678|报修|报修摘要|已处理|上门", "02812345678|四|四摘要|等待处理|"}));
        QCOMPARE(fx->logRows(), QStringList{"来电详细信息|admin修改来电摘要|修改成功"});
        // A save ends the 速记; another one has to be begun before 保存 works again.
        QVERIFY(!w->SpeedButton8->isEnabled());
        // The list keeps its place on the saved call and shows the new matter, instead of falling
        // back to the first row.
        QCOMPARE(w->SQL->recNo(), 2);
        QCOMPARE(w->SQL->fieldByName(QStringLiteral("C_YeWuShiXiang")).asString(), QStringLiteral("报修"));
    }

    // 速记 begun on one call, then a search: the summary page shows the
    // current call of the found list, 保存 waits for a new 速记, and what
    // is saved then goes into that call; the first call keeps its summary.
    void summaryFollowsRowAfterSearch() {
        addFourCalls();
        open(QStringLiteral("13912345678"));
        w->DBGrid1->selectRow(1);
        w->SpeedButton7->click();
        typeSummary(QStringLiteral("投诉"));
        // Part of a number is enough for the search: 0281 finds the call of 02812345678.
        w->ComboBox4->setEditText(QStringLiteral("0281"));
        w->SpeedButton2->click();  // 查询
        QCOMPARE(w->status(), QStringLiteral("系统提示：当前共查询到 1 条来电信息。"));
        // What was typed for the earlier call is dropped, and the boxes show the call now current.
        // Had they kept the text, 保存 could have written it into the wrong call.
        QCOMPARE(summaryShown(), QStringLiteral("四||四摘要|等待处理|"));
        QVERIFY(!w->SpeedButton8->isEnabled());
        // Qt ignores click() on a disabled button.
        w->SpeedButton8->click();  // disabled: nothing asked, nothing written
        QVERIFY(fx->dialogs->shown.isEmpty());

        w->SpeedButton7->click();
        typeSummary(QStringLiteral("咨询"));
        fx->dialogs->answerQuestions({true});
        w->SpeedButton8->click();
        QCOMPARE(calls(), (QStringList{"13912345678|一|一摘要|等待处理|", "13912345678|二|二摘要|等待处理|",
                                       "13912345678|三|三摘要|等待处理|", "02812345678|咨询|咨询摘要|已处理|上门"}));
        // The search's list is read again, on the same call.
        QCOMPARE(w->SQL->recordCount(), 1);
        // The degree is filled now, which shows that it was stored with the call, although calls()
        // leaves it out.
        QCOMPARE(summaryShown(), QStringLiteral("咨询|重要|咨询摘要|已处理|上门"));
    }

    // Two saves from a single 速记: the first is answered no, the second meets a call deleted in
    // between. Neither ends the 速记, so the typed text stays in the boxes.
    void saveAnsweredNoOrRowGone() {
        addFourCalls();
        open(QStringLiteral("02812345678"));
        w->SpeedButton7->click();
        typeSummary(QStringLiteral("咨询"));
        // Both answers are queued at once and used up in order, one for each click on 保存.
        fx->dialogs->answerQuestions({false, true});
        w->SpeedButton8->click();
        QCOMPARE(calls().last(), QStringLiteral("02812345678|四|四摘要|等待处理|"));
        // Deletes the call behind the window, which still shows it and still offers to save.
        fx->exec(QStringLiteral("DELETE FROM ") + kCalls + QStringLiteral(" WHERE I_LaiDianHaoMa = '02812345678'"));
        w->SpeedButton8->click();
        // With the row gone the failure stands alone; a reason follows on the next line only when
        // the server refuses the text.
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否保存当前来电摘要", "是否保存当前来电摘要", "来电摘要保存失败"}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QCOMPARE(summaryShown(), QStringLiteral("咨询|重要|咨询摘要|已处理|上门"));
        QVERIFY(fx->logRows().isEmpty());
    }

    // A summary the server does not store: the call keeps its summary, the
    // boxes what was typed, told with the server's reason beneath.
    void summaryRefusedTellsTheReason() {
        addFourCalls();
        open(QStringLiteral("02812345678"));
        w->SpeedButton7->click();
        typeSummary(QStringLiteral("咨询"));
        // The shortest such text that goes over the limit, at three bytes a character in UTF-8.
        // With a limit of 16384 the division gives 5461; those take 16383 bytes and would still
        // fit, while 5462 take 16386.
        const QString over(wire::kStoredTextLimit / 3 + 1, QChar(0x7EF4));
        w->Memo2->setPlainText(over);
        fx->dialogs->answerQuestions({true});
        w->SpeedButton8->click();
        // The reason is taken from the same function of the protocol, so a change of its wording
        // does not break this test.
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否保存当前来电摘要"),
                                                    QStringLiteral("来电摘要保存失败\n") + wire::storedTextTooLong()}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QCOMPARE(calls().last(), QStringLiteral("02812345678|四|四摘要|等待处理|"));
        QCOMPARE(summaryShown(), QStringLiteral("咨询|重要|") + over + QStringLiteral("|已处理|上门"));
        // 保存 stays enabled, unlike after a success, so the text can be shortened and saved again.
        QVERIFY(w->SpeedButton8->isEnabled());
        QVERIFY(fx->logRows().isEmpty());
    }

    // Answers no and then yes to the same question. The second round removes the only call of the
    // number, so the list, the boxes and the buttons must all fall back to having no current call.
    void deleteCalls() {
        addFourCalls();
        open(QStringLiteral("02812345678"));
        fx->dialogs->answerQuestions({false});
        w->SpeedButton4->click();
        QCOMPARE(calls().size(), 4);

        fx->dialogs->answerQuestions({true});
        w->SpeedButton4->click();
        // The dialogs are not cleared between the rounds, so the question appears twice.
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前来电信息", "是否删除当前来电信息", "删除来电信息成功"}));
        QCOMPARE(calls().size(), 3);
        QCOMPARE(fx->logRows(), QStringList{"来电详细信息|admin删除来电信息02812345678|删除成功"});
        // The number's last call is gone: nothing to work on.
        QCOMPARE(w->SQL->recordCount(), 0);
        QVERIFY(!w->SpeedButton3->isEnabled() && !w->SpeedButton7->isEnabled());
        QCOMPARE(summaryShown(), QStringLiteral("||||"));
        QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有 0 条来电信息。"));
    }

    void searchNeedsText() {
        w->show();
        // Nothing was typed into the search box, so the search stops with an error before any list
        // is read.
        w->SpeedButton2->click();
        QCOMPARE(fx->dialogs->texts(), QStringList{"请输入来电号码"});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    }

    void detailsOfCaller() {
        addFourCalls();
        // Only the second number belongs to a customer; the number the window is opened with has
        // none.
        addCustomer(QStringLiteral("KH009"), QStringLiteral("丁"), QStringLiteral("I_DianHua"), QStringLiteral("02812345678"));
        open(QStringLiteral("13912345678"));
        // Leaves the customer page first, so that the last check proves the double click turned
        // back to it.
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        w->SpeedButton3->click();  // 详细
        QCOMPARE(fx->dialogs->texts(), QStringList{"当前客户没有登记信息"});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        w->ComboBox4->setEditText(QStringLiteral("02812345678"));
        w->SpeedButton2->click();
        // Calls the grid's handler directly. The row is now a call of 02812345678 while the window
        // was opened for 13912345678, so finding KH009 shows that the row's number is looked up.
        w->DBGrid1DblClick();  // a double click on the row
        QCOMPARE(w->Edit1->text(), QStringLiteral("KH009"));
        QCOMPARE(w->PageControl1->currentWidget(), w->TabSheet1);
    }

    void textMessageAndCallBack() {
        addFourCalls();
        open(QStringLiteral("02812345678"));
        QStringList sent;
        // Stands for the user in any modal dialog. It notes the recipient when the dialog is the
        // text message one and rejects it, so nothing is sent.
        fx->dialogs->onModal([&](QDialog* d) {
            if (auto* s = qobject_cast<TTXPT_DXFS*>(d)) sent << s->emobno->toPlainText();
            return int(QDialog::Rejected);
        });
        w->SpeedButton6->click();
        QCOMPARE(sent, QStringList{"02812345678"});
        // Answering no ends the call back at the question about the lifted receiver, before any
        // dialling.
        fx->dialogs->answerQuestions({false});
        w->SpeedButton5->click();  // 去电: the dial request asks first
        QCOMPARE(fx->dialogs->texts(), QStringList{"您是否确定电话已摘机，如没有摘机将不能拨出电话"});
    }

    // A withheld caller, as the monitor hands it on, is no number: nobody is
    // looked up for it (not even a customer whose box was typed so), 去电
    // tells it, 短信 opens without a recipient, the intake searches nothing.
    void withheldCallerIsNoNumber() {
        addCall(QStringLiteral("未知号码"), QStringLiteral("2026-03-01 09:00:00"), QStringLiteral("一"));
        addCustomer(QStringLiteral("KH001"), QStringLiteral("张三"), QStringLiteral("I_DianHua"), QStringLiteral("未知号码"));
        open(QStringLiteral("未知号码"));
        // The call itself is listed like any other; only what would need a real number is left
        // out.
        QCOMPARE(w->SQL->recordCount(), 1);
        QCOMPARE(w->Edit1->text(), QString());
        QStringList sent;
        fx->dialogs->onModal([&](QDialog* d) {
            if (auto* s = qobject_cast<TTXPT_DXFS*>(d)) sent << s->emobno->toPlainText();
            return int(QDialog::Rejected);
        });
        w->SpeedButton6->click();
        // One entry holding an empty text: the dialog did open, with no recipient. An empty list
        // would mean it never came up.
        QCOMPARE(sent, QStringList{QString()});
        w->SpeedButton5->click();
        // The notice takes the place of the question about the receiver, so no answer is queued
        // for it.
        QCOMPARE(fx->dialogs->texts(), QStringList{"来电号码未知"});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        fx->dialogs->clear();
        // The last two arguments are the number and the customer the intake is expected to
        // receive. Both are empty here, although the window shows a caller.
        handoff::check(fx, w.get(), w->ComboBox1, [this] { w->SpeedButton1->click(); },
                       QStringLiteral("前台业务接单"), QStringLiteral("super"), QStringLiteral("前台业务接单"), QString(),
                       QString());
    }

    void permissions_data() {
        QTest::addColumn<QString>("flags");  // empty: no row
        QTest::addColumn<bool>("deleteAllowed");
        QTest::addColumn<bool>("noteAllowed");
        // Without a permission row both actions are refused. In the flags the second place allows
        // 删除 and the fifth 速记, so the two other rows allow one action each.
        QTest::newRow("no row") << "" << false << false;
        QTest::newRow("速记 only") << "00001" << false << true;
        QTest::newRow("删除 only") << "01000" << true << false;
    }
    void permissions() {
        QFETCH(QString, flags);
        QFETCH(bool, deleteAllowed);
        QFETCH(bool, noteAllowed);
        addFourCalls();
        const QString no = fx->addEmployee(QStringLiteral("前台"), QStringLiteral("员工"));
        // The permission is granted before the login and the login comes before the window is
        // shown, so the window meets the finished rights.
        if (!flags.isEmpty()) fx->grant(no, QStringLiteral("来电详细信息"), flags);
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("前台"), no);
        open(QStringLiteral("02812345678"));

        // Where deleting is allowed the question is answered no, so the call is still there for 速记
        // below. Where it is refused, the refusal takes the question's place.
        fx->dialogs->answerQuestions({false});
        w->SpeedButton4->click();
        QCOMPARE(fx->dialogs->texts(), QStringList{deleteAllowed ? QStringLiteral("是否删除当前来电信息") : kRefusal});
        // Forgets the first button's dialogs, so the compare below sees those of 速记 alone.
        fx->dialogs->clear();
        w->SpeedButton7->click();
        QCOMPARE(w->SpeedButton8->isEnabled(), noteAllowed);
        // An allowed 速记 starts without a dialog; a refused one tells so and leaves 保存 disabled.
        QCOMPARE(fx->dialogs->texts(), noteAllowed ? QStringList() : QStringList{kRefusal});
        if (!noteAllowed) QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    }

    // The rows come from the shared header, so target, user and expected module are not listed
    // here.
    void handOff_data() { handoff::addRows(); }
    void handOff() {
        QFETCH(QString, target);
        QFETCH(QString, who);
        QFETCH(QString, module);
        addFourCalls();
        // The customer has the number as mobile, and both number and customer number must reach
        // the window that is opened.
        addCustomer(QStringLiteral("KH001"), QStringLiteral("张三"), QStringLiteral("I_ShouJi"), QStringLiteral("13912345678"));
        open(QStringLiteral("13912345678"));
        handoff::check(fx, w.get(), w->ComboBox1, [this] { w->SpeedButton1->click(); }, target, who, module,
                       QStringLiteral("13912345678"), QStringLiteral("KH001"));
    }

    // No calls: the intake opens without a number.
    void handOffWithoutCalls() {
        // The number stands in the label but has no calls, and the intake is expected to open
        // empty. The number handed on is thus the current call's, not the label's.
        open(QStringLiteral("13900000000"));
        handoff::check(fx, w.get(), w->ComboBox1, [this] { w->SpeedButton1->click(); },
                       QStringLiteral("前台业务接单"), QStringLiteral("super"), QStringLiteral("前台业务接单"), QString(),
                       QString());
    }
};

QTEST_MAIN(TestCallDetails)
#include "tst_calldetails.moc"

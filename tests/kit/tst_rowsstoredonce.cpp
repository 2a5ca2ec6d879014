// Windows that store a row without a number of their own (or a customer
// the intake adds on its own), one each, driven as a person would against
// the real server core: the save's commit carried out but its answer lost
// ("…本次提交是否完成未能确认…"), then the save pressed again in the same
// window: told what is stored, and one row stored, not two.
#include "client/finance/FCWGL_GSYWZZ.h"
#include "client/frame/FSJZD_SZLBGL.h"
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/masterdata/FKHZL_KHLBGL.h"
#include "client/masterdata/FKHZL_XGLXRXX.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/office/FBGZX_GSZJXX.h"
#include "client/office/FXTWH_TXPTPZ.h"
#include "client/office/SmsService.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_SHPJGL.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/PartsStock.h"
#include "client/sales/FXSLB_CPDQGL.h"
#include "client/sales/FXSLB_CPDQXX.h"
#include "client/sales/FXSLB_DDXSGL.h"
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/sales/SaleCommit.h"
#include "client/sales/Tables.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"
#include "support/RepairOrders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Told after the first press. It leaves open whether the save went through, which is why the
// second press has to find out instead of simply storing again.
const QString kCut = QStringLiteral("与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作");
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");

}  // namespace

// Each flow below drives one window through the same two presses and returns the texts the second
// press should show. The flows are ordinary private methods, not slots, so QTest does not run them
// by themselves; pressedAgainStoresOnce picks one by name for each data row.
class TestRowsStoredOnce : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;

    // Each window's flow: the window set up, its next commit cut (arm), the
    // save pressed, between() (the cut looked at), the save pressed again.
    // Returns what the second press should tell.
    struct Between {
        // arm must be called right before the first press, because it cuts the next commit
        // whatever that is, and a commit made during set-up would use it up. between must come
        // after the first press and before the second, so that the messages of the two presses
        // stay apart.
        std::function<void()> arm, between;
    };

    // 公司业务转账: a merchant's 100.00 into account A1.
    QStringList transfer(const Between& cut) {
        fx->exec(QStringLiteral("INSERT INTO CWGL_GongSiZhangHuXiangXi_SJB (C_GongSiZhangHao, C_ZhangHuMingCheng, "
                                "C_KaiHuXingMing, M_ZhanghuZiJin, D_ChuangJianRiQi) "
                                "VALUES ('A1', '工行基本户', '张三', '1000', '2025-01-01')"));
        fx->exec(QStringLiteral("INSERT INTO SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID, C_ShangJiaMingCheng, "
                                "C_FaRenDaiBiao) VALUES ('SJ1', '美的专卖', '王总')"));
        auto d = std::make_unique<TCWGL_GSYWZZ>();
        d->show();
        // The choice is queued before the click that asks for it, as the click does not return
        // until the choosing is over.
        fx->chooseNext(QStringLiteral("A1"), true);
        d->SpeedButton1->click();
        fx->chooseNext(QStringLiteral("SJ1"), true);
        d->SpeedButton2->click();
        d->Edit6->setText(QStringLiteral("货款"));
        d->Edit8->setText(QStringLiteral("100"));
        // Drops whatever the set-up showed, so the texts read after the first press belong to that
        // press alone.
        fx->dialogs->clear();
        cut.arm();
        d->SpeedButton3->click();
        cut.between();
        d->SpeedButton3->click();
        // No question is expected here: this window tells at once that the transfer is stored.
        // Most of the other flows also list the question that comes first.
        return {storedBeforeText(QString())};
    }

    // 订购产品添加: 2 of P1 into a stored order, from the order list.
    QStringList orderLine(const Between& cut) {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuBianBao, C_CangKuMingCheng) VALUES ('CK1', '一号仓')")
                     .arg(sales::kWarehouses));
        // Stock and order lines refer to the warehouse by its generated ID, not by its code CK1,
        // so the ID is read back after the insert.
        const QString warehouse = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(sales::kWarehouses)).toString();
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHaoID, C_KeHuMingCheng) VALUES ('K1', '甲')").arg(kCustomers));
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHao, I_PinZhongID, C_MingCheng, M_PiFaJia, M_XiaoShouJia, "
                                "T_ZhiBaoShiJian) VALUES ('P1', '1', '电机', '8', '10', '0')")
                     .arg(sales::kProducts));
        // Five in stock covers the one in the stored order and the two added later.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_CangKuID, C_BianHao, C_MingCheng, I_KunShuLiang) VALUES (?, 'P1', "
                                "'电机', '5')")
                     .arg(sales::kStock),
                 {warehouse});
        sale::Slip s;
        // The order is stored through SaleCommit directly, before the cut is armed. Its own line
        // has quantity 1, so a search for quantity 2 finds only the line added through the dialog.
        s.kind = sale::Kind::TransferOrder;
        s.number = XinBianHao(QStringLiteral("XS"));
        s.customerId = fx->scalar(QStringLiteral("SELECT ID FROM %1").arg(kCustomers)).toString();
        s.customerName = QStringLiteral("甲");
        s.delivery = QStringLiteral("客户自取");
        s.total = s.paid = QStringLiteral("10.00");
        s.lines.push_back({QStringLiteral("P1"), QStringLiteral("电机"), QString(), QString(), QStringLiteral("10"),
                           QStringLiteral("1"), QStringLiteral("10.00"), QStringLiteral("一号仓"), QString(), warehouse});
        // An empty return leaves the cut unused, so the test then fails on its count of cuts
        // instead of going on without an order.
        if (!sale::SaleCommit().commit(s, cashbook::Operator::current(), session::czyId()).stored) return {};
        auto w = std::make_unique<TXSLB_DDXSGL>();
        w->show();
        // The add dialog is modal, so both presses have to happen in this handler while the click
        // on the list's button is still waiting. Any other dialog is rejected. The handler holds
        // references to this flow's locals and must not outlive it; cleanup() takes it out.
        fx->dialogs->onModal([&](QDialog* d) {
            auto* l = qobject_cast<TXSLB_TXCPTJ*>(d);
            if (!l) return int(QDialog::Rejected);
            l->Edit1->setText(QStringLiteral("电机"));
            l->SpeedButton1->click();
            l->Edit8->setText(QStringLiteral("2"));
            l->CheckBox1->setChecked(false);
                cut.arm();
            l->Button1->click();
            // The dialog has to stay open after the lost answer, since the second press goes to
            // the same object.
            cut.between();
            l->Button1->click();
            return l->result();
        });
        fx->dialogs->clear();
        w->toolButton(QStringLiteral("6"))->click();
        return {storedBeforeText(QString())};
    }

    // 收支类别管理: a top-level category, a tree without numbers.
    QStringList treeNode(const Between& cut) {
        auto w = std::make_unique<TSJZD_SZLBGL>();
        w->FormShow();
        // Starts a new top-level entry; SpeedButton4 below is what saves it.
        w->SpeedButton1Click();
        w->nameBox()->setText(QStringLiteral("房租"));
        fx->dialogs->clear();
        cut.arm();
        w->SpeedButton4->click();
        cut.between();
        w->SpeedButton4->click();
        // The second press asks its question again before it finds the stored row, so both texts
        // are expected, in this order. The question comes from the window's own configuration.
        return {w->config().texts.askAdd, storedBeforeText(QString())};
    }

    // 客户类别管理: a row of a flat list.
    QStringList flatRow(const Between& cut) {
        auto d = std::make_unique<TKHZL_KHLBGL>();
        d->show();
        // Opens a new row for typing; SpeedButton1 then saves it.
        d->ToolButton13Click();
        d->Edit1->setText(QStringLiteral("会员"));
        fx->dialogs->clear();
        cut.arm();
        d->SpeedButton1->click();
        cut.between();
        d->SpeedButton1->click();
        return {QStringLiteral("是否添加当前客户类别"), storedBeforeText(QString())};
    }

    // 相关联系人: a customer's contact, a record dialog's row found by its ID.
    QStringList contact(const Between& cut) {
        // The contact belongs to a customer, so KH500 is stored first and its number is typed into
        // the dialog before it is shown.
        fx->exec(QStringLiteral("INSERT INTO %1 (C_BianHaoID, C_KeHuMingCheng) VALUES ('KH500', '癸')").arg(kCustomers));
        auto d = std::make_unique<TKHZL_XGLXRXX>();
        d->Var_GongNeng = QStringLiteral("1");
        d->Edit1->setText(QStringLiteral("KH500"));
        d->setWindowTitle(TKHZL_XGLXRXX::captionFor(QStringLiteral("1")));
        d->show();
        d->Edit2->setText(QStringLiteral("李四"));
        d->Edit4->setText(QStringLiteral("0571-1234"));
        fx->dialogs->clear();
        cut.arm();
        d->SpeedButton1->click();
        cut.between();
        d->SpeedButton1->click();
        // Contacts carry no number, so the stored text is built from an empty one.
        return {QStringLiteral("是否添加当前联系人"), storedBeforeText(QString())};
    }

    // 短缺产品登记: a shortage note, from the shortage list.
    QStringList shortageNote(const Between& cut) {
        auto list = std::make_unique<TXSLB_CPDQGL>();
        list->show();
        // As with the order line, the note is a modal dialog: it is filled in and pressed twice
        // inside the handler, which runs during the click on the list's button.
        fx->dialogs->onModal([&](QDialog* d) {
            auto* n = qobject_cast<TXSLB_CPDQXX*>(d);
            if (!n) return int(QDialog::Rejected);
            // setEditText puts in text that need not be among the listed choices. It works only on
            // an editable combo box.
            n->ComboBox1->setEditText(QStringLiteral("压缩机"));
            n->Edit1->setText(QStringLiteral("2"));
            n->Memo1->setPlainText(QStringLiteral("客户等货"));
            n->ComboBox4->setEditText(QStringLiteral("急需"));
            cut.arm();
            n->Button1->click();
            cut.between();
            n->Button1->click();
            return n->result();
        });
        fx->dialogs->clear();
        list->toolButton(QStringLiteral("1"))->click();
        return {QStringLiteral("是否添加产品短缺信息"), storedBeforeText(QString())};
    }

    // 公司事务速记: a company notice.
    QStringList affair(const Between& cut) {
        auto n = std::make_unique<TBGZX_GSSWSJ>();
        // Both mode values are set before show(), so they are in place when the window sets itself
        // up. With "1" the save asks about adding, as the expected question shows.
        n->Var_GongNeng = QStringLiteral("1");
        n->Var_YinYong = QStringLiteral("0");
        n->show();
        n->ComboBox3->setEditText(QStringLiteral("王五"));
        n->ComboBox4->setEditText(QStringLiteral("电话"));
        n->ComboBox5->setEditText(QStringLiteral("开会"));
        fx->dialogs->clear();
        cut.arm();
        n->SpeedButton1->click();
        cut.between();
        n->SpeedButton1->click();
        return {QStringLiteral("是否添加公司事务"), storedBeforeText(QString())};
    }

    // 公司租借添加: a rental without a deposit.
    QStringList rental(const Between& cut) {
        auto e = std::make_unique<TBGZX_GSZJXX>();
        e->setWindowTitle(QStringLiteral("公司租借添加"));
        e->Var_GongNeng = QStringLiteral("1");
        e->Var_YinYong = QStringLiteral("0");
        e->show();
        e->ComboBox1->setEditText(QStringLiteral("张三"));
        e->ComboBox2->setEditText(QStringLiteral("13800000000"));
        e->ComboBox3->setEditText(QStringLiteral("驾驶证"));
        e->ComboBox4->setEditText(QStringLiteral("D123"));
        e->ComboBox5->setEditText(QStringLiteral("人民路2号"));
        e->ComboBox6->setEditText(QStringLiteral("电钻"));
        e->ComboBox7->setEditText(QStringLiteral("按天"));
        // Only the fields this rental needs are filled in. The check later looks for 电钻, the item
        // typed above, which nothing else in this case stores.
        e->Edit1->setText(QStringLiteral("3"));
        e->Edit2->setText(QStringLiteral("12.5"));
        fx->dialogs->clear();
        cut.arm();
        e->SpeedButton3->click();
        cut.between();
        e->SpeedButton3->click();
        return {QStringLiteral("是否添加公司租借"), storedBeforeText(QString())};
    }

    // 通信平台配置: a preset message text, 添加 then 保存.
    QStringList smsPreset(const Between& cut) {
        auto d = std::make_unique<TXTWH_TXPTPZ>();
        d->show();
        // The same button has two roles here: this press starts a new preset and the later ones
        // save it. It therefore has to come before the text is typed and before the cut is armed.
        d->SpeedButton4Click();
        d->Memo1->setPlainText(QStringLiteral("您的电器已修好"));
        d->ComboBox1->setEditText(QStringLiteral("维修业务"));
        fx->dialogs->clear();
        cut.arm();
        // Now in its saving role, and the first press whose commit is cut.
        d->SpeedButton4->click();
        cut.between();
        d->SpeedButton4->click();
        return {QStringLiteral("是否添加当前预设内容"), storedBeforeText(QString())};
    }

    // 前台接单管理: the customer added alone, before a custom entry.
    QStringList intakeCustomer(const Between& cut) {
        auto w = std::make_unique<TWXYW_QTYWJD>();
        w->Var_YinYong = QStringLiteral("0");
        w->show();
        // Read before the first press, so the expected text names the number the window held when
        // the customer was saved. This is the one flow whose stored text carries a number.
        const QString number = w->DanHao();
        w->ComboBox1->setEditText(QStringLiteral("流动客户"));
        w->ComboBox2->setEditText(QStringLiteral("王"));
        w->Edit4->setText(QStringLiteral("13900001111"));
        // The custom entries are on the second tab, so it is brought to the front before its
        // button is pressed.
        w->PageControl1->setCurrentWidget(w->TabSheet2);
        const QString ask = QStringLiteral("当前客户不存在,是否保存当前客户信息后再添加自定信息");
        fx->dialogs->clear();
        cut.arm();
        // Pressing add for a custom entry makes the window offer to save the unknown customer
        // first. That save is the commit being cut, not one for the entry itself.
        w->ZiDingXinXi->ToolButton2->click();
        cut.between();
        w->ZiDingXinXi->ToolButton2->click();
        return {ask, storedBeforeText(number)};
    }

    // 损坏配件管理: one part out of the operator's own stock into an order
    // under repair, from its work form.
    QStringList stockPart(const Between& cut) {
        // The stock row is filed under the current operator's ID, since the dialog takes parts
        // from that operator's own stock. Three are held and one is taken.
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kPartsStock +
                     QStringLiteral(" (C_CKID, C_BH, C_MC, C_GG, C_DW, M_DJ, I_SL, C_BZ) "
                                    "VALUES (?, 'P1', '皮带', 'A型', '条', '12.5', '3', '')"),
                 {session::czyId()});
        OrderRow o;
        o.number = QStringLiteral("KH1");
        o.kind = QStringLiteral("送修维修业务");
        // The order is set up as already under repair, the state in which a part is added from the
        // work form.
        o.state = QStringLiteral("正在检修");
        addOrder(*fx, o);
        auto form = std::make_unique<TWXYW_SXYWJX>();
        form->Var_YinYong = QStringLiteral("0");
        form->Edit1->setText(QStringLiteral("KH1"));
        form->show();
        fx->dialogs->onModal([&](QDialog* d) {
            auto* p = qobject_cast<TWXYW_SHPJGL*>(d);
            if (!p) return int(QDialog::Rejected);
            p->Edit1->setText(QStringLiteral("皮带"));
            // The search has to run before a quantity is typed, because it finds the stock row the
            // part is taken from.
            p->SpeedButton1Click();
            p->Edit7->setText(QStringLiteral("1"));
            p->CheckBox1->setChecked(false);
            cut.arm();
            p->Button1->click();
            cut.between();
            p->Button1->click();
            return p->result();
        });
        fx->dialogs->clear();
        // Opens the parts dialog; the handler above makes both presses before this click returns.
        form->ToolButton1->click();
        return {QStringLiteral("是否添加当前产品"), storedBeforeText(QString())};
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    // This resets the pointer and so destroys the fixture, unlike fx->reset() in init(), which
    // only returns it to its starting state.
    void cleanupTestCase() { fx.reset(); }
    // Every question answered yes (but to print), as the person who presses
    // again means; a window opened after a save is closed.
    void init() {
        fx->reset();
        fx->dialogs->onQuestion([](const QString& q) { return !q.contains(QStringLiteral("打印")); });
        fx->dialogs->onModal([](QDialog*) { return int(QDialog::Rejected); });
    }
    void cleanup() {
        // Both handlers are taken out after each case, because a flow's modal handler refers to
        // locals that no longer exist.
        fx->dialogs->onQuestion({});
        fx->dialogs->onModal({});
        // Fails the case if the fixture recorded a dialog it had no answer for, and lists those
        // dialogs in the message.
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join('\n')));
    }

    void pressedAgainStoresOnce_data();
    void pressedAgainStoresOnce();
};

// Each row names a flow, the table it stores into and a condition that must match the new row but
// nothing the set-up stored. For the order line that is quantity 2, because the order already
// holds a line with quantity 1.
void TestRowsStoredOnce::pressedAgainStoresOnce_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("row");  // the row the window stores
    QTest::newRow("account transfer") << QStringLiteral("transfer") << TCWGL_GSYWZZ::kTable << QStringLiteral("C_SY = '货款'");
    QTest::newRow("line added to an order") << QStringLiteral("orderLine") << sales::kOrderLines
                                            << QStringLiteral("I_XSSL = '2'");
    QTest::newRow("tree node without a number") << QStringLiteral("treeNode") << QStringLiteral("SJZD_ShouZhiLeiBie_SJB")
                                                << QStringLiteral("C_ZhuMingCheng = '房租'");
    QTest::newRow("flat list row") << QStringLiteral("flatRow") << TKHZL_KHLBGL::kTable
                                   << QStringLiteral("C_LBMC = '会员'");
    QTest::newRow("record dialog's row by ID") << QStringLiteral("contact")
                                               << QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB")
                                               << QStringLiteral("C_XingMing = '李四'");
    QTest::newRow("shortage note") << QStringLiteral("shortageNote") << TXSLB_CPDQXX::kTable
                                   << QStringLiteral("C_CPMC = '压缩机'");
    QTest::newRow("company affair") << QStringLiteral("affair") << TBGZX_GSSWSJ::kTable
                                    << QStringLiteral("C_ShiYou = '开会'");
    QTest::newRow("rental") << QStringLiteral("rental") << TBGZX_GSZJXX::kTable
                            << QStringLiteral("C_ZujiePinZhong = '电钻'");
    QTest::newRow("sms preset") << QStringLiteral("smsPreset") << sms::kPresetTable
                                << QStringLiteral("C_DXLB = '维修业务'");
    QTest::newRow("part taken from stock") << QStringLiteral("stockPart") << repair::kParts
                                           << QStringLiteral("I_PJSL = '1'");
    QTest::newRow("intake's customer alone") << QStringLiteral("intakeCustomer") << kCustomers
                                             << QStringLiteral("I_ShouJi = '13900001111'");
}

void TestRowsStoredOnce::pressedAgainStoresOnce() {
    QFETCH(QString, window);
    QFETCH(QString, table);
    QFETCH(QString, row);
    // Maps the names in the data table to the flows. Every name used there needs an entry, because
    // value() gives a null member pointer for a missing one and the call below would go through
    // it.
    const QHash<QString, QStringList (TestRowsStoredOnce::*)(const Between&)> flows{
        {QStringLiteral("transfer"), &TestRowsStoredOnce::transfer},
        {QStringLiteral("orderLine"), &TestRowsStoredOnce::orderLine},
        {QStringLiteral("treeNode"), &TestRowsStoredOnce::treeNode},
        {QStringLiteral("flatRow"), &TestRowsStoredOnce::flatRow},
        {QStringLiteral("contact"), &TestRowsStoredOnce::contact},
        {QStringLiteral("shortageNote"), &TestRowsStoredOnce::shortageNote},
        {QStringLiteral("affair"), &TestRowsStoredOnce::affair},
        {QStringLiteral("rental"), &TestRowsStoredOnce::rental},
        {QStringLiteral("smsPreset"), &TestRowsStoredOnce::smsPreset},
        {QStringLiteral("stockPart"), &TestRowsStoredOnce::stockPart},
        {QStringLiteral("intakeCustomer"), &TestRowsStoredOnce::intakeCustomer}};
    // Declared outside the block because they are filled in while the cut exists and checked once
    // it is gone.
    int cuts = 0;
    QStringList told, expected;
    {
        // The cut lives only for this block, so the row count below is read without it in place.
        // The flow's windows are already closed by then, since they belong to the flow and end
        // when it returns.
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        expected = (this->*flows.value(window))(
            {[&] { cut.atNextCommit(CommitCut::Cut::Stored); },
             [&] {
                 // Takes the count and messages of the first press, then empties the list so that
                 // what is left at the end comes from the second press alone.
                 cuts = cut.cuts();
                 told = fx->dialogs->texts();
                 fx->dialogs->clear();
             }});
        // A check that failed inside the flow has already been reported, so the comparisons below
        // would only add follow-on errors.
        if (QTest::currentTestFailed()) return;
    }
    // Exactly one cut shows that the first press really reached a commit. With none, the case
    // would prove nothing about pressing again.
    QCOMPARE(cuts, 1);
    QVERIFY(!told.isEmpty());
    // Only the last text is compared, because a window may ask its question before it commits.
    QCOMPARE(told.last(), kCut);
    // One row means that the first press stored it and the second added no copy; 0 would mean it
    // was lost and 2 that it was stored twice.
    QCOMPARE(fx->count(table, row), 1);
    // The full list has to match, so an extra message or a missing question on the second press
    // fails as well.
    QCOMPARE(fx->dialogs->texts(), expected);
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
}

QTEST_MAIN(TestRowsStoredOnce)
#include "tst_rowsstoredonce.moc"

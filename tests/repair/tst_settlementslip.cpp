// What follows a settlement: the slip of each kind with its lines as the
// print form gets them (exact blanks and money formats) and as the PDF
// reads back; the follow-up editor and the customer's text, in that order,
// also after the slip was declined; a customer number without a customer.
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/OrderKinds.h"
#include "support/DeskFixture.h"
#include "support/RepairOrders.h"
#include "support/SlipText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

const QString kNumber = QStringLiteral("KH20300202090000");

}  // namespace

// One DeskFixture serves the whole run and is reset before each data row. A test row writes an
// order with addOrderOf(), opens the kind's settlement form with open(), queues the answers and
// then calls SpeedButton1Click(). The answers must be queued first, because the questions are
// asked inside that call and the results are compared directly after it.
class TestSettlementSlip : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    // The number addEmployee() returned for 李四; loginAs() needs it together with the role and the
    // name, and the slip then names 李四 as 操作员.
    QString clerk;

    // An order of the kind, its total 100 all prepaid (no money dialog).
    void addOrderOf(const QString& kind, const QString& orderKind, bool customer, const QString& mobile) {
        OrderRow o;
        o.number = kNumber;
        o.kind = kind;
        o.orderKind = orderKind;
        o.state = QStringLiteral("维修完成");
        addOrder(*fx, o);
        const repair::OrderKind& k = *repair::orderKind(kind);
        // Runs after addOrder(), since it changes the detail row of that order. The table name
        // comes from the kind's entry and has to go in with arg(), as SQL cannot bind a table
        // name; the order number is bound. The kind must be a known one, because the lookup result
        // is dereferenced unchecked.
        fx->exec(QStringLiteral("UPDATE %1 SET M_FWJE = '100', M_QTFY = '0', M_YSK = '100' WHERE I_YWBH = ?").arg(k.detailTable),
                 {kNumber});
        // The appliance row is keyed by D plus the order number, the same text the slip shows as
        // 电器编号. Its four values come back in the lines 机心编码, 电器类别, 电器品种 and 电器型号.
        fx->exec(QStringLiteral("INSERT INTO WXYW_DianQiDangAnXiangXi_SJB (I_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_JXBM) "
                                "VALUES (?, '洗衣机', '滚筒', 'XQG70', 'JX1')"),
                 {QStringLiteral("D") + kNumber});
        // The customer's name 王五 and the contact 王先生 differ on purpose of the check: slip and
        // follow-up editor must show the contact. With customer false no row is written, and the
        // tests expect an empty number and name.
        if (customer)
            fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuMingCheng, C_ZhulianXiRen, "
                                    "I_DianHua, I_ShouJi, C_XiangXiDiZhi) VALUES (?, '王五', '王先生', '0571-1', ?, '解放路1号')"),
                     {QStringLiteral("C") + kNumber, mobile});
    }
    // Installation and removal share one form class and are told apart by Var_YinYong, "1" for
    // removal and "0" otherwise. The code and the order number are set before show(), so the form
    // has both when it appears.
    SettlementForm* open(const QString& kind) {
        SettlementForm* w;
        if (kind == QStringLiteral("送修维修业务"))
            w = new TWXYW_SXYWQJ;
        else if (kind == QStringLiteral("预约维修业务"))
            w = new TWXYW_YYWXHD;
        else
            w = new TWXYW_AZCJHD;
        // The form deletes itself once it closes, so the returned pointer must not be used after a
        // settlement that closes it. The tests read dialogs, memos and tables from then on, not
        // the form.
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Var_YinYong = kind == QStringLiteral("预约拆机业务") ? QStringLiteral("1") : QStringLiteral("0");
        w->Edit1->setText(kNumber);
        w->show();
        return w;
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        fx.reset();
    }
    void init() {
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk);
        // The 90 days and the text 整机保修 reappear in the expected warranty lines and in the
        // customer's message. The category has to be 洗衣机, like the appliance row, for the two to
        // match.
        fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng, T_BaoXiuShiJian, "
                                "C_BaoXiuShuoMing) VALUES ('洗衣机', '90', '整机保修')"));
    }
    void cleanup() {
        // The forms are collected first and deleted afterwards. QPointer turns null if a form goes
        // away in the meantime, for example along with another one, and deleting null does
        // nothing.
        QList<QPointer<SettlementForm>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* f = qobject_cast<SettlementForm*>(w)) open << f;
        for (const auto& f : open) delete f.data();
        // Compared after the forms are gone, so a dialog recorded during their destruction fails
        // the test too.
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    void slip_data();
    void slip();
    void followUpAndMessage_data();
    void followUpAndMessage();
};

void TestSettlementSlip::slip_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("orderKind");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QStringList>("lines");  // lines 10 to 14
    // The 90 days are the warranty time init() stores for 洗衣机.
    const QString today = dateText(QDate::currentDate()), later = dateText(QDate::currentDate().addDays(90));
    const QString warranty = QStringLiteral("保修时间：") + today + QStringLiteral("  到  ") + later;
    // clang-format off
    QTest::newRow("carry-in") << "送修维修业务" << "新接工单" << "客户取机成功，是否打印当前保修单" << "送修业务保修打印模板"
        << QStringList{"送修故障：不通电", "保修说明：整机保修", warranty,
                       "合计金额：100.00元        实收金额：100.00元      工单类别：新接工单", "盖章处："};
    QTest::newRow("appointment repair") << "预约维修业务" << "商家保修" << "业务回单成功，是否打印当前维修回单" << "预约维修回单打印模板"
        << QStringList{"报修故障：不通电", "保修说明：整机保修", warranty, "合计金额：100.00元        实收金额：100.00元", "盖章处："};
    QTest::newRow("installation") << "预约安装业务" << "新接工单" << "业务回单成功，是否打印当前员工安装回单" << "预约安装回单打印模板"
        << QStringList{"安装内容：不通电", "安装说明：整机保修", warranty, "合计金额：100.00元        实收金额：100.00元", "盖章处："};
    // A removal has no warranty line; its two amounts stand on separate lines instead of sharing
    // one, so this kind also comes to five lines.
    QTest::newRow("removal") << "预约拆机业务" << "新接工单" << "业务回单成功，是否打印当前员工拆机回单" << "预约拆机回单打印模板"
        << QStringList{"拆机内容：不通电", "拆机说明：整机保修", "合计金额：100.00元", "实收金额：100.00元", "盖章处："};
    // clang-format on
}

void TestSettlementSlip::slip() {
    QFETCH(QString, kind);
    QFETCH(QString, orderKind);
    QFETCH(QString, question);
    QFETCH(QString, templateName);
    QFETCH(QStringList, lines);
    addOrderOf(kind, orderKind, true, QStringLiteral("139"));
    SettlementForm* w = open(kind);
    if (orderKind == QStringLiteral("商家保修")) w->RadioButton1->setChecked(true);  // settled as the customer's
    // The first yes settles the order, the second prints the slip. That makes the print question
    // the last text recorded.
    fx->dialogs->answerQuestions({true, true});
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts().last(), question);
    QCOMPARE(fx->dialogs->previewTitles, QStringList{templateName});

    // These nine lines are the same for all four kinds; the five from the data row follow them.
    QStringList expected{QStringLiteral("单号：") + kNumber, QStringLiteral("操作员：李四"),
                         QStringLiteral("客户编号：C") + kNumber, QStringLiteral("客户姓名：王先生"),
                         QStringLiteral("日期：") + dateText(QDate::currentDate()), QStringLiteral("联系方式：0571-1  139"),
                         QStringLiteral("详细地址：解放路1号"),
                         QStringLiteral("电器编号：D") + kNumber + QStringLiteral("        机心编码：JX1"),
                         QStringLiteral("电器类别：洗衣机        电器品种：滚筒        电器型号：XQG70")};
    expected += lines;
    QStringList printed;
    // Memos 2 to 15 are fourteen lines, the nine common ones and the five of the kind. Whole texts
    // are compared, so a changed number of blanks fails here.
    for (int n = 2; n <= 15; ++n) printed << WTWH_DYTYMB->QRMemo(n).text;
    QCOMPARE(printed, expected);

    const QString pdf = pdfText(fx->dialogs->lastPreviewPdf());
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
    // For the PDF it is enough that the pieces of a line occur somewhere in the text; blanks and
    // order are left to the memo comparison above.
    for (const QString& line : expected)
        for (const QString& piece : slipPieces(line)) QVERIFY2(pdf.contains(piece), qPrintable(piece + " in " + pdf));
    // No WHERE is needed, as the test has written a single order since the reset.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_CLQK FROM WXYW_WeiXiuanZhungYeWuXiangXi_SJB")).toString(),
             repair::orderKind(kind)->settledState);
}

// The follow-up editor first, then the text sender, whatever the slip answer.
void TestSettlementSlip::followUpAndMessage_data() {
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("mobile");
    QTest::newRow("customer with mobile") << true << "13900001111";
    QTest::newRow("customer without mobile") << true << "";
    QTest::newRow("no customer row") << false << "";
}

void TestSettlementSlip::followUpAndMessage() {
    QFETCH(bool, customer);
    QFETCH(QString, mobile);
    addOrderOf(QStringLiteral("送修维修业务"), QStringLiteral("新接工单"), customer, mobile);
    SettlementForm* w = open(QStringLiteral("送修维修业务"));
    w->CheckBox2->setChecked(true);
    w->CheckBox3->setChecked(true);
    QStringList opened;
    QString followNumber, followName, smsNumber, smsText, smsKind;
    bool followLocked = false;
    // Called for the modal dialogs the settlement opens. The fields are copied here, while the
    // dialog is known to exist, and the order in opened is the order of appearance. Both dialogs
    // are rejected, so the text sender must appear even though the follow-up was cancelled.
    fx->dialogs->onModal([&](QDialog* d) {
        if (auto* f = qobject_cast<TWXYW_YWGZXX*>(d)) {
            opened << QStringLiteral("follow-up");
            followNumber = f->Edit2->text();
            followLocked = !f->Edit2->isEnabled();
            followName = f->ComboBox1->currentText();
        } else if (auto* s = qobject_cast<TTXPT_DXFS*>(d)) {
            opened << QStringLiteral("text");
            smsNumber = s->emobno->toPlainText();
            smsText = s->NR;
            smsKind = s->ComboBox1->currentText();
        }
        return int(QDialog::Rejected);
    });
    fx->dialogs->answerQuestions({true, false});  // settle; no slip
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->previewTitles, QStringList());
    QCOMPARE(opened, (QStringList{"follow-up", "text"}));
    // Without a customer row the editor gets an empty number rather than the C number.
    QCOMPARE(followNumber, customer ? QStringLiteral("C") + kNumber : QString());
    QCOMPARE(followName, customer ? QStringLiteral("王先生") : QString());
    QVERIFY(followLocked);
    // With no mobile the sender still opens, with an empty recipient. A null and an empty QString
    // compare equal, so the rows can use "".
    QCOMPARE(smsNumber, mobile);
    QCOMPARE(smsKind, QStringLiteral("送个业务取机"));
    QCOMPARE(smsText, QStringLiteral("您好，您的洗衣机已维修完成，保修时间从") + dateText(QDate::currentDate())
                          + QStringLiteral("到") + dateText(QDate::currentDate().addDays(90)) + QStringLiteral("."));
}

QTEST_MAIN(TestSettlementSlip)
#include "tst_settlementslip.moc"

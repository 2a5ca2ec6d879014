// Every shipped print layout filled as its window fills it, with long values
// in every field: read back from the PDF, no two words are drawn over each
// other and none leaves the paper.
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Session.h"
#include "support/LocalDbFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/SlipText.h"

#include <QFile>
#include <QTest>

#include <memory>

namespace {

// Values as long as a shop meets them.
const QString kNo = QStringLiteral("SX20261215093045");
const QString kOperator = QStringLiteral("欧阳明轩");
const QString kCustomerNo = QStringLiteral("KH20261215093045");
const QString kName = QStringLiteral("深圳市南山区华强电子科技有限公司维修部先生");  // 20 characters and the form
const QString kPhone = QStringLiteral("0755-86001234");
const QString kMobile = QStringLiteral("13912345678");
const QString kAddress = QStringLiteral("广东省深圳市南山区科技园南区高新南七道18号数字技术园B座1203室");
const QString kDate = QStringLiteral("2026-12-15");
const QString kNow = QStringLiteral("2026-12-15 09:30:45");
const QString kCategory = QStringLiteral("家用空调器");
const QString kKind = QStringLiteral("变频挂壁式空调");
const QString kModel = QStringLiteral("KFR-35GW/BpR3DYA1+1");
const QString kMachine = QStringLiteral("JX2026A0012345");
const QString kAccessories = QStringLiteral("遥控器一个、电源线一条、说明书一本");
const QString kFault = QStringLiteral("开机后压缩机不启动，室外机运转正常但不制冷，显示屏报E5故障代码，偶尔自动关机");
const QString kRemark = QStringLiteral("客户要求更换原厂配件，取机前请先电话通知，周末不在家");
const QString kRoute = QStringLiteral("南山区科技园南区高新南七道18号数字技术园B座1203室，地铁1号线高新园站A出口步行五百米");
const QString kWarranty = QStringLiteral("压缩机保修一年，整机保修三个月，人为损坏不在保修范围之内");
const QString kReason = QStringLiteral("年度设备采购款项支付及售后服务费用结算");
const QString kNote = QStringLiteral("本笔款项经部门经理审批同意，附发票复印件三张，请财务部门及时核对入账");
const QString kAccount = QStringLiteral("中国工商银行深圳南山科技园支行基本户");
const QString kMerchant = QStringLiteral("深圳市华南电器配件批发有限公司");
const QString kMoney = QStringLiteral("128650.00");
// Gaps put between fields that share one list entry, so a single printed line carries several
// labelled values with six or eight spaces between them.
const QString six = QStringLiteral("      "), eight = QStringLiteral("        ");

// Joins a label and its value into one text. The labels are UTF-8 literals, hence fromUtf8;
// without a value the label stands alone, as for a signature line left blank.
QString l(const char* label, const QString& value = QString()) {
    return QString::fromUtf8(label) + value;
}

// The first eight lines of every repair slip.
QStringList orderHead(const QString& phoneSeparator = QStringLiteral("  ")) {
    // Phone and mobile share one entry with the separator between them. The callers here leave the
    // separator at its default of two spaces.
    return {l("单号：", kNo),          l("操作员：", kOperator),
            l("客户编号：", kCustomerNo), l("客户姓名：", kName),
            l("日期：", kDate),        l("联系方式：", kPhone + phoneSeparator + kMobile),
            l("详细地址：", kAddress)};
}

QString applianceLine() {
    // Four fields in one entry, which makes this one of the widest lines a slip has to hold.
    return l("电器编号：", kNo) + six + l("电器类别：", kCategory) + six + l("电器品种：", kKind) + six
           + l("电器型号：", kModel);
}

// The order slips of the intake and the desk.
QStringList carryInOrder() {
    // "+" binds tighter than "<<", so each chain of "+" becomes one entry of the list. The seven
    // from orderHead() and the seven added here make 14.
    return orderHead() << applianceLine() << l("机心编码：", kMachine) + six + l("随机附件：", kAccessories)
                       << l("送修故障：", kFault)
                       << l("工单类别：保修工单") + eight + l("优先方式：加急") + six + l("预报价：", kMoney)
                              + l("元") + six + l("预收款：", kMoney) + l("元")
                       << l("预取时间：2026-12-20  15:30") + six + l("完成：完成电话联系")
                       << l("其它说明：", kRemark) << l("盖章处");
}

// Job and summary are labels that tell the three appointment slips apart. The fault text follows
// the job label whatever the job is, and the summary label stays without a value. The list has 14
// entries, like carryInOrder().
QStringList appointmentOrder(const char* job, const char* summary) {
    return orderHead() << applianceLine() << l(job, kFault) << l(summary)
                       << l("业务方式：预约上门服务时先电话联系") + six + l("详细路线：", kRoute)
                       << l("业务类别：新接工单") + eight + l("预约时间：2026-12-16  上午10点") + six
                              + l("实收金额：_________元")
                       << l("其它说明：", kRemark) << l("客户签名：___________");
}

// The settlement receipts.
QStringList receipt(const char* job, const char* note, bool removal, bool carryIn) {
    // Starts from the same head as the orders but splits the appliance data over two entries, the
    // machine code sharing the first. Up to the note this gives 11 entries.
    QStringList lines = orderHead() << l("电器编号：", kNo) + eight + l("机心编码：", kMachine)
                                    << l("电器类别：", kCategory) + eight + l("电器品种：", kKind) + eight
                                           + l("电器型号：", kModel)
                                    << l(job, kFault) << l(note, kWarranty);
    const QString total = l("合计金额：", kMoney + QStringLiteral("元"));
    const QString collected = l("实收金额：", kMoney) + l("元");
    // A removal has no warranty period, so total and collected amount take an entry each;
    // otherwise they share one below the warranty dates. Both branches add two entries, and with
    // the stamp line the receipt has 14 either way. The carry-in flag has no effect on a removal.
    if (removal)
        lines << total << collected;
    else
        lines << l("保修时间：2026-12-15  到  2027-12-15")
              << total + eight + collected + (carryIn ? six + l("工单类别：商家保修") : QString());
    return lines << l("盖章处：");
}

// The three arguments are label texts, not values: the kind label gets a fixed value, the amount
// label gets kMoney, and the last one closes the list bare.
QStringList voucher(const char* kindLabel, const char* amountLabel, const char* last) {
    return {l("单号：ZJ20261215093045"), l("操作员：", kOperator), l(kindLabel, QStringLiteral("现金直接支出")),
            l("经 手 人：", kOperator), l("日期：", kDate), l("收支类别：客户结算"),
            l("客户名称：", kMerchant), l("项    目：", kReason), l("说    明：", kNote),
            l("收支类别：设备采购支出"), l(amountLabel, kMoney) + l("元    开票金额：", kMoney) + l("元"),
            l("开票日期：", kNow), l("发票号码：", QStringLiteral("No.4403201320123456789")), l(last)};
}

// One list serves two layouts: the flag swaps labels, the number and the receiving party, while
// the number and order of the entries stay the same. The system note joins account, amount and
// employee in a single long entry.
QStringList transfer(bool allocation) {
    return {l("单号：", allocation ? QStringLiteral("DB20261215093045") : QStringLiteral("0000000000")),
            l("操作员：", kOperator),
            l(allocation ? "转出账户：" : "公司账户：", kAccount),
            l("账户编号：", QStringLiteral("6222020200112233445")),
            l("日期：", kDate),
            l(allocation ? "转入账户：" : "商家账户：", allocation ? kAccount : kMerchant),
            l(allocation ? "账户编号：" : "商家编号：", QStringLiteral("6222020200112233446")),
            l("事    由：", kReason),
            l("说    明：", kNote),
            l(allocation ? "调拨类别：公司转员工" : "转账类别：转出"),
            l(allocation ? "调入金额：" : "转出金额：", kMoney) + l("元"),
            l("系统说明：公司", kAccount) + l("调入金额", kMoney) + l("元到员工", kOperator),
            l("发生时间：", kNow),
            l(allocation ? "经手人：" : "签名：")};
}

// The last entries mix an empty form line, drawn with underscores, and a bare label, so blanks to
// be filled in by hand are tested for fit as well.
QStringList loan() {
    return {l("单号：JZ20261215093045"),
            l("操作员：", kOperator),
            l("借支方式：现金直接借出"),
            l("经 手 人：", kOperator),
            l("日期：", kDate),
            l("借支类别：客户借款"),
            l("客户名称：", kMerchant),
            l("事     由：", kReason),
            l("摘    要：", kNote),
            l("借款金额：", kMoney) + l("元"),
            l("借款时间：", kNow),
            l("电子签名：", kOperator),
            l("借条编码：_____________________________________"),
            l("借款人：")};
}

// The flag changes just the kind and the amount label; the number and the other entries are the
// same for a reward and a fine.
QStringList rewardOrFine(bool reward) {
    return {l("单号：JL20261215093045"),
            l("操作员：", kOperator),
            l(reward ? "奖罚类别：奖励" : "奖罚类别：罚款"),
            l(reward ? "奖励金额：" : "罚款金额：", kMoney) + l("元"),
            l("日期：", kDate),
            l("员工编号：", QStringLiteral("YG20261215093045")),
            l("员工姓名:", kOperator),
            l("事由：", kReason),
            l("摘要：", kNote),
            l("发生时间：", kNow),
            l("金额(手写)：_____________元"),
            l("操作员签名：_____________"),
            l("其它说明："),
            l("员工签名：___________")};
}

// The summary runs kNote and kRemark together, 34 and 26 characters, so 60 characters follow its
// label. The closing "False" is handed over as plain text like any other entry.
QStringList affair() {
    return {l("单号：0000000000"),
            l("操作员：", kOperator),
            l("事务类别：客户约定"),
            l("事务等级：紧急重要"),
            l("日期：", kNow),
            l("约定客户：", kName),
            l("联系方式：", kPhone + QStringLiteral("  ") + kMobile),
            l("事由：", kReason),
            l("摘要：", kNote + kRemark),
            l("约定时间：", kDate),
            l("提醒日期：", kDate),
            l("提醒时间：09:30:45"),
            l("其它说明："),
            l("False")};
}

// The empty first entry holds its place: without it the operator and everything after would move
// up by one. This list has 13 entries, where the other builders return 14.
QStringList rental() {
    return {QString(),
            l("操作员：", kOperator),
            l("租借类别：设备出租"),
            l("租借方式：押金租借"),
            l("日期：", kDate),
            l("客户名称：", kName) + six + l("联系方式：", kMobile) + six
                + l("证件号码：", QStringLiteral("440305198812150123")),
            l("租借品种：", kKind + kModel),
            l("相关附件：", kAccessories),
            l("租借摘要：", kNote),
            l("租借时间：365天，租借金额：", kMoney) + l("元/天，租借压金：", kMoney) + l("元"),
            l("开始时间：", kDate),
            l("结束时间：2027-12-15"),
            l("签名:______________")};
}

}  // namespace

// One database, one set of scripted dialogs and one print form serve all data rows. The previews
// therefore pile up from row to row, and each row counts from where the last one stopped.
class TestSlipFit : public QObject {
    Q_OBJECT
    std::unique_ptr<LocalDbFixture> local;
    // Stands in for the dialogs a person would see and keeps the files of the previews, from which
    // the test reads the PDF.
    std::unique_ptr<ScriptedDialogs> dialogs;

private slots:
    void initTestCase() {
        // A skip in initTestCase skips the data rows too, so a machine without the tool reports a
        // skip and not a failure.
        if (!havePdfToText()) QSKIP("pdftotext is not installed");
        local = std::make_unique<LocalDbFixture>();
        dialogs = std::make_unique<ScriptedDialogs>();
        // The test reaches the form through this global pointer, so it has to be set before the
        // first row runs; cleanupTestCase deletes it again.
        WTWH_DYTYMB = new TWTWH_DYTYMB;
        // Works on a copy of the session and hands it back whole, so the fields not set here keep
        // their values. The company data is long on purpose, like the slip values.
        SessionInfo s = DengLuXinXi::instance().info();
        s.companyName = QStringLiteral("深圳市南山区万家乐家电维修服务中心");
        s.companyPhone = QStringLiteral("0755-86001234");
        s.companyAddress = kAddress;
        DengLuXinXi::instance().setLogin(s);
    }
    void cleanupTestCase() {
        // The form goes first, while dialogs and database still exist, and the global is cleared
        // so that no dangling pointer stays behind.
        delete WTWH_DYTYMB;
        WTWH_DYTYMB = nullptr;
        dialogs.reset();
        local.reset();
    }

    void everyLayoutReadsCleanly_data();
    void everyLayoutReadsCleanly();
};

void TestSlipFit::everyLayoutReadsCleanly_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("lines");
    // The template name is both the row name and the first column, so a failure names its layout
    // and a single layout can be run by that name.
    const auto row = [](const char* templ, const QStringList& lines) {
        QTest::newRow(templ) << QString::fromUtf8(templ) << lines;
    };
    row("送修维修业务打印模板", carryInOrder());
    row("预约维修业务打印模板", appointmentOrder("报修故障：", "维修摘要："));
    row("预约安装业务打印模板", appointmentOrder("安装内容：", "安装摘要："));
    row("预约拆机业务打印模板", appointmentOrder("拆机内容：", "拆机摘要："));
    // The two flags are removal and carry-in: carry-in is set in this row alone, removal in the
    // receipt for a removal job below.
    row("送修业务保修打印模板", receipt("送修故障：", "保修说明：", false, true));
    row("预约维修回单打印模板", receipt("报修故障：", "保修说明：", false, false));
    row("预约安装回单打印模板", receipt("安装内容：", "安装说明：", false, false));
    row("预约拆机回单打印模板", receipt("拆机内容：", "拆机说明：", true, false));
    row("公司现金收支打印模板", voucher("收支方式：", "支出金额：", "签名："));
    row("公司业务转账打印模板", transfer(false));
    row("公司资金调拨打印模板", transfer(true));
    row("公司资金借支打印模板", loan());
    row("公司员工奖励打印模板", rewardOrFine(true));
    row("公司员工罚款打印模板", rewardOrFine(false));
    row("公司事务管理打印模板", affair());
    row("公司租借业务打印模板", rental());
}

void TestSlipFit::everyLayoutReadsCleanly() {
    QFETCH(QString, templ);
    QFETCH(QStringList, lines);
    // Checked first, so a misspelt or renamed template is reported as an unknown name and not as a
    // failed print.
    QVERIFY(TWTWH_DYTYMB::templateNames().contains(templ));
    // Taken before printing because earlier rows have left their previews in the list. If it is 3
    // here, it must be 4 afterwards; exactly one more also proves that the last preview belongs to
    // this row.
    const int before = int(dialogs->previewFiles.size());
    QVERIFY(WTWH_DYTYMB->DaYinXieYi(templ, lines));
    QCOMPARE(dialogs->previewFiles.size(), before + 1);
    const QString pdf = dialogs->lastPreviewPdf();
    // The variable names an existing directory. QFile::copy does not overwrite, so a copy left
    // from an earlier run stays as it was; the result is not checked.
    if (!qEnvironmentVariableIsEmpty("QV_SLIP_PDF"))  // a copy to look at
        QFile::copy(pdf, qEnvironmentVariable("QV_SLIP_PDF") + QLatin1Char('/') + templ + QStringLiteral(".pdf"));
    // Everything handed over is printed.
    const QString text = pdfText(pdf, true);
    // Compared piece by piece, and the first piece not found ends the row with that piece and the
    // whole extracted text in the message.
    for (const QString& line : lines)
        for (const QString& piece : slipPieces(line)) QVERIFY2(text.contains(piece), qPrintable(piece + " in " + text));
    // The faults come back as a list and are joined into one message, so one run shows everything
    // found on this layout.
    const QStringList faults = slipLayoutFaults(pdf);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The form is a widget, so the main function made here has to bring up the application object
// first. The moc include must follow because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSlipFit)
#include "tst_slipfit.moc"

/*
 * Lets the user pick a customer for another window and copies the chosen row into that window.
 * registerCustomerOpeners() pairs the caller codes "0" to "8" with a window class and a function
 * that writes the row into its members and boxes. open() starts a chooser for one code with the
 * search box preset. openRecord() goes to the customer record and, when that closes, searches for
 * its number, so the customer can be chosen straight away.
 */
#include "client/masterdata/FKHZL_KHZLXZ.h"

#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/masterdata/FKHZL_KHQYGL.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/office/FBGZX_GSZJXX.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "client/sales/FXSLB_KHTHGL.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

TKHZL_KHZLXZ* KHZL_KHZLXZ = nullptr;

namespace {

Chooser::Config khzlxzConfig() {
    Chooser::Config c;
    c.caption = QStringLiteral("客户资料选择");
    c.table = TKHZL_KHXXXX::kTable;
    c.searchHint = QStringLiteral("请输入客户相关信息");
    c.fuzzyColumns = TKHZL_KHXXXX::searchColumns();
    c.searchStatus = QStringLiteral("系统提示：当前共查询到 {n} 位客户信息");
    c.treeKeyColumn = QStringLiteral("C_QuYuID");
    c.treeStatus = QStringLiteral("系统提示：当前区域共用 {n} 位客户信息");
    c.columns = {
        {QStringLiteral("C_KeHuLeiBie"), QStringLiteral("客户类别"), 80},
        {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称"), 140},
        {QStringLiteral("C_ZhulianXiRen"), QStringLiteral("主联系人"), 90},
        {QStringLiteral("I_DianHua"), QStringLiteral("电话"), 100},
        {QStringLiteral("I_ChuanZhen"), QStringLiteral("传真"), 100},
        {QStringLiteral("I_ShouJi"), QStringLiteral("手机"), 100},
        {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("地址"), 200},
    };
    c.chooseQuestion = QStringLiteral("是否选择当前客户");
    c.noChoiceText = QStringLiteral("没有客户资料选择");
    return c;
}

// Gives the column as text whatever its type, since the openers take keys and contact data alike
// as strings.
QString col(ClientDataSet& row, const char* field) { return row.fieldByName(QLatin1String(field)).asString(); }

// KHZLXZ_YinYongMa: what each opener receives. "ID" is the row key, the
// number C_BianHaoID; the name boxes of codes 2, 3 and 4 take the main
// contact person.
void registerCustomerOpeners(Chooser& c) {
    // An opener must pass the code registered here for its own class; the writer then receives it
    // already typed. A new opener needs a code of its own and an entry in this function.
    c.writesInto<TCWGL_ZJSZ>(QStringLiteral("0"), [](TCWGL_ZJSZ& w, ClientDataSet& row) {
        w.KeHuID = col(row, "ID");
        w.ComboBox3->setCurrentText(col(row, "C_KeHuMingCheng"));
    });
    c.writesInto<TWXYW_QTYWJD>(QStringLiteral("1"), [](TWXYW_QTYWJD& w, ClientDataSet& row) {
        w.KeHuID = col(row, "ID");
        w.Edit3->setText(col(row, "C_BianHaoID"));
        // Called last, when KeHuID and Edit3 both hold the new customer.
        w.CL_ChaXun_SQLa();
    });
    c.writesInto<TBGZX_GSSWSJ>(QStringLiteral("2"), [](TBGZX_GSSWSJ& w, ClientDataSet& row) {
        // Codes 2 and 3 keep the customer number as their key, while 0, 1 and 4 to 7 keep the row
        // ID. The two are not interchangeable: for row ID 12 with number K7, this window gets K7
        // and code 0 gets 12.
        w.ShiWuID = col(row, "C_BianHaoID");
        w.ComboBox3->setCurrentText(col(row, "C_ZhulianXiRen"));
        w.ComboBox4->setCurrentText(col(row, "I_DianHua"));
    });
    c.writesInto<TBGZX_GSZJXX>(QStringLiteral("3"), [](TBGZX_GSZJXX& w, ClientDataSet& row) {
        w.KeHuID = col(row, "C_BianHaoID");
        w.ComboBox1->setCurrentText(col(row, "C_ZhulianXiRen"));
        w.ComboBox2->setCurrentText(col(row, "I_DianHua"));
        w.ComboBox5->setCurrentText(col(row, "C_XiangXiDiZhi"));
    });
    c.writesInto<TCWGL_GSJZGL>(QStringLiteral("4"), [](TCWGL_GSJZGL& w, ClientDataSet& row) {
        w.JieZhiID = col(row, "ID");
        w.Edit2->setText(col(row, "C_ZhulianXiRen"));
    });
    // The auto& parameter lets one body serve two unrelated window classes, as long as both have
    // KHID and the three boxes. The writers below capture slip by copy because this local is gone
    // once the function returns.
    const auto slip = [](auto& w, ClientDataSet& row) {
        w.KHID = col(row, "ID");
        w.ComboBox1->setCurrentText(col(row, "C_KeHuMingCheng"));
        w.ComboBox2->setCurrentText(col(row, "I_DianHua"));
        w.ComboBox3->setCurrentText(col(row, "C_XiangXiDiZhi"));
    };
    c.writesInto<TXSLB_CPXSGL>(QStringLiteral("5"), [slip](TXSLB_CPXSGL& w, ClientDataSet& row) { slip(w, row); });
    c.writesInto<TXSLB_KHTHGL>(QStringLiteral("6"), [slip](TXSLB_KHTHGL& w, ClientDataSet& row) { slip(w, row); });
    c.writesInto<TWXYW_YWGZXX>(QStringLiteral("7"), [](TWXYW_YWGZXX& w, ClientDataSet& row) {
        w.KHID = col(row, "ID");
        w.Edit2->setText(col(row, "C_BianHaoID"));
        // Locked so that the number shown cannot be typed out of step with the KHID stored beside
        // it.
        w.Edit2->setEnabled(false);
        w.ComboBox1->setCurrentText(col(row, "C_KeHuMingCheng"));
        w.ComboBox2->setCurrentText(col(row, "I_DianHua"));
        w.ComboBox3->setCurrentText(col(row, "C_XiangXiDiZhi"));
    });
    c.writesInto<TWXYW_DQDAXX>(QStringLiteral("8"), [](TWXYW_DQDAXX& w, ClientDataSet& row) {
        // This opener gets the customer number alone; no row ID is passed to it.
        w.ComboBox8->setCurrentText(col(row, "C_BianHaoID"));
    });
}

}  // namespace

TKHZL_KHZLXZ::TKHZL_KHZLXZ(QWidget* parent) : Chooser(khzlxzConfig(), parent) {
    // Another name for the base's result rows, not a second dataset.
    SQL_a = rows();
    addRecordButtons(QStringLiteral("C_BianHaoID"));
    registerCustomerOpeners(*this);
}

int TKHZL_KHZLXZ::open(QObject* opener, const QString& code, const QString& search) {
    // search is captured by reference, so the setup function may run only during this call and
    // must not be stored.
    return Chooser::open<TKHZL_KHZLXZ>(opener, code, QStringLiteral("客户资料选择"), [&search](TKHZL_KHZLXZ& c) {
        c.ComboBox1->setCurrentText(search);
    });
}

void TKHZL_KHZLXZ::CL_XianShi() { fillRegionTree(TreeView1); }

void TKHZL_KHZLXZ::openRecord(const QString& GongNeng, const QString& number) {
    // The number comes from the dialog's own box, not from the parameter, so a customer just added
    // is found too. It replaces whatever search text was there, and has to be set before
    // CL_ChaXun() runs.
    TKHZL_KHXXXX::open(this, GongNeng, QStringLiteral("1"), number, [this](RecordDialog& d) {
        ComboBox1->setCurrentText(d.numberBox()->text());
        CL_ChaXun();
    });
}

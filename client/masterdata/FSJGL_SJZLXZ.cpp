/*
 * Lets another window pick a merchant and writes the choice into that window's own fields. The
 * constructor gives the base Chooser its configuration and registers one writer for each caller
 * code; open() passes the code that selects among them. Searches load rows through the base class,
 * and rowsLoaded() then renews the status text. Viewing a merchant on the way narrows the rows to
 * that one when its dialog closes.
 */
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "client/kit/SearchText.h"

#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_GSYWZZ.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/sales/PurchaseSlip.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"

#include <QComboBox>
#include <QLineEdit>

TSJGL_SJZLXZ* SJGL_SJZLXZ = nullptr;

namespace {

Chooser::Config sjzlxzConfig() {
    Chooser::Config c;
    c.caption = QStringLiteral("商家资料选择");
    c.table = TSJGL_SJXXXX::kTable;
    c.searchHint = QStringLiteral("请输入商家相关信息");
    // The same search columns as the merchant list, so the same text finds the same merchants in
    // both; the grid columns below are kept separately.
    c.fuzzyColumns = TSJGL_SJXXXX::searchColumns();
    c.columns = {gridColumn("C_BuMenID", "编号", 130),         gridColumn("C_ShangJiaMingCheng", "商家名称", 160),
                 gridColumn("C_DianHua", "电话", 100),         gridColumn("C_ShouJi", "手机", 100),
                 gridColumn("C_ChuanZhen", "传真", 100),       gridColumn("I_QQ", "QQ", 90),
                 gridColumn("C_WangZhi", "网址", 120),         gridColumn("C_XinXiang", "信箱", 120),
                 gridColumn("C_FaRenDaiBiao", "法人代表", 80), gridColumn("I_YouZhengBianMa", "邮政编码", 70),
                 gridColumn("C_DiZhi", "地址", 200),           gridColumn("T_ChuangJianRiQi", "创建日期", 90)};
    c.nameTreeColumn = QStringLiteral("C_ShangJiaMingCheng");
    c.allNode = QStringLiteral("全部商家资料");
    c.nothingToChoose = QStringLiteral("当前没有商家可选");
    return c;
}

QString val(ClientDataSet& row, const char* field) { return row.fieldByName(QLatin1String(field)).asString(); }

// SJZLXZ_YinYongMa: what each opener receives; the merchant goes by its row
// ID, never by its number.
void registerMerchantOpeners(Chooser& c) {
    // The code and the window type belong together: the writer gets the opener as that type, so an
    // opener must pass the code registered for its own class.
    c.writesInto<TCWGL_ZJSZ>(QStringLiteral("0"), [](TCWGL_ZJSZ& w, ClientDataSet& row) {
        w.KeHuID = val(row, "ID");
        w.ComboBox3->setCurrentText(val(row, "C_ShangJiaMingCheng"));
    });
    c.writesInto<TCWGL_GSYWZZ>(QStringLiteral("1"), [](TCWGL_GSYWZZ& w, ClientDataSet& row) {
        w.ShangJiaID = val(row, "ID");
        w.Edit4->setText(val(row, "C_ShangJiaMingCheng"));
        w.Edit5->setText(val(row, "C_BuMenID"));
        w.Edit7->setText(val(row, "C_FaRenDaiBiao"));
        w.Edit6->setFocus();
    });
    c.writesInto<TCWGL_GSJZGL>(QStringLiteral("2"), [](TCWGL_GSJZGL& w, ClientDataSet& row) {
        w.JieZhiID = val(row, "ID");
        w.Edit2->setText(val(row, "C_ShangJiaMingCheng"));
    });
    // The purchase slip ("3") and the stock-in slip ("4"): the supplier.
    for (const char* code : {"3", "4"})
        c.writesInto<PurchaseSlip>(QLatin1String(code), [](PurchaseSlip& w, ClientDataSet& row) {
            // The slip gets only the row ID, not the name or number as some other openers do, so
            // anything else it needs about the merchant is its own task.
            w.setMerchant(val(row, "ID"));
        });
    // Written for any window type because the three repair windows share the members I_SJID and
    // YesNo but no common base is used here. The writers below capture it by copy, since this
    // local is gone by the time a choice is made.
    const auto settled = [](auto& w, ClientDataSet& row) {
        w.I_SJID = val(row, "ID");
        w.YesNo = QStringLiteral("1");
    };
    c.writesInto<TWXYW_SXYWQJ>(QStringLiteral("5"), [settled](TWXYW_SXYWQJ& w, ClientDataSet& row) { settled(w, row); });
    c.writesInto<TWXYW_YYWXHD>(QStringLiteral("6"), [settled](TWXYW_YYWXHD& w, ClientDataSet& row) { settled(w, row); });
    c.writesInto<TWXYW_AZCJHD>(QStringLiteral("7"), [settled](TWXYW_AZCJHD& w, ClientDataSet& row) { settled(w, row); });
}

}  // namespace

TSJGL_SJZLXZ::TSJGL_SJZLXZ(QWidget* parent) : Chooser(sjzlxzConfig(), parent) {
    // The base class's own data set under a second name, not another one: loads made through
    // either are seen by both.
    SQL = rows();
    addRecordButtons(QStringLiteral("C_BuMenID"), true);
    registerMerchantOpeners(*this);
}

int TSJGL_SJZLXZ::open(QObject* opener, const QString& code) {
    return Chooser::open<TSJGL_SJZLXZ>(opener, code, QStringLiteral("商家资料选择"));
}

void TSJGL_SJZLXZ::updateStatus() {
    // A closed data set counts as zero rows. With 3 rows the text reads "系统提示：当前共有3 位商家信息".
    const int n = SQL->active() ? SQL->recordCount() : 0;
    setStatus(n > 0 ? QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral(" 位商家信息")
                    : QStringLiteral("系统提示：当前没有商家信息"));
}

void TSJGL_SJZLXZ::rowsLoaded() { updateStatus(); }

void TSJGL_SJZLXZ::search() {
    const QString text = searchTerm(ComboBox1, searchText(), QStringLiteral("请输入要查询的信息"));
    if (text.isEmpty()) {
        // The rows stay; buttons and status follow them all the same.
        updateRowButtons();
        updateStatus();
        return;
    }
    // The condition is built from the column names alone and the typed text travels as a
    // parameter, so quotes in it cannot break the statement.
    loadRows(fuzzyWhere(config().fuzzyColumns), {fuzzyPattern(text)});
}

void TSJGL_SJZLXZ::CL_ChaXun() {
    // Closed first so that the new query replaces the rows. The number must match in full, unlike
    // in search(); the table name is joined in because a parameter can stand only for a value.
    SQL->close();
    SQL->query(QStringLiteral("SELECT * FROM ") + TSJGL_SJXXXX::kTable + QStringLiteral(" WHERE C_BuMenID = ? ORDER BY ID"),
               {searchText().trimmed()});
}

// Names the merchant of the current row, so the question shows which row is about to be handed
// over.
QString TSJGL_SJZLXZ::chooseQuestion() const {
    return QStringLiteral("是否选择商家") + DataSetModel::cellText(current(QStringLiteral("C_ShangJiaMingCheng")).trimmed());
}

void TSJGL_SJZLXZ::openRecord(const QString& GongNeng, const QString& number) {
    // Code "1" is one of the merchant dialog's refresh codes, so the callback runs on close. It
    // must fill the search box before CL_ChaXun(), which takes the number from there: after
    // viewing SJ001, the rows are those with C_BuMenID = 'SJ001'.
    TSJGL_SJXXXX::open(this, GongNeng, QStringLiteral("1"), number, [this](RecordDialog& d) {
        ComboBox1->setCurrentText(d.numberBox()->text());
        CL_ChaXun();
    });
}

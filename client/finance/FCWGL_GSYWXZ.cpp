/*
 * Lists the company accounts and copies the chosen row into the window that opened the list. The
 * constructor hands the shared base a configuration and registers one writer per caller code, so
 * the code given to open() decides which fields are filled. A search with a term reloads the rows
 * by fuzzy match, and the row buttons and status line follow the row count. Record work passes the
 * permission gate before the account dialog opens.
 */
#include "client/finance/FCWGL_GSYWXZ.h"
#include "client/kit/SearchText.h"

#include "client/finance/FCWGL_GSYWZZ.h"
#include "client/finance/FCWGL_GSZHXX.h"
#include "client/finance/FCWGL_ZJDBGL.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

Chooser::Config gsywxzConfig() {
    Chooser::Config c;
    c.caption = QStringLiteral("公司账户选择");
    c.table = TCWGL_GSZHXX::kTable;
    c.searchHint = QStringLiteral("请输入账户相关信息");
    // search() reads this list back through config() to build its condition, so a column added to
    // searchColumns() is searched here too.
    c.fuzzyColumns = TCWGL_GSZHXX::searchColumns();
    c.columns = {gridColumn("C_GongSiZhangHao", "公司账号", 150), gridColumn("C_ZhangHuMingCheng", "账户名称", 130),
                 gridColumn("C_ZhangHuWangZhi", "账户网址", 150), gridColumn("I_FuWuReXian", "服务热线", 110),
                 gridColumn("C_BeiZhu", "备注", 180)};
    c.nameTreeColumn = QStringLiteral("C_ZhangHuMingCheng");
    c.allNode = QStringLiteral("全部账户资料");
    c.nothingToChoose = QStringLiteral("当前没有账户可选");
    return c;
}

QString val(ClientDataSet& row, const char* field) { return row.fieldByName(QLatin1String(field)).asString(); }

// GSYWXZ_YinYongMa: the transfer takes name, number, holder; the allocation
// number, name, holder.
void registerBusinessOpeners(Chooser& c) {
    // The transfer finds and books the account by GongSiID, while the boxes supply the texts it
    // stores and prints; ID and boxes must therefore come from the same row.
    c.writesInto<TCWGL_GSYWZZ>(QStringLiteral("0"), [](TCWGL_GSYWZZ& w, ClientDataSet& row) {
        w.GongSiID = val(row, "ID");
        w.Edit1->setText(val(row, "C_ZhangHuMingCheng"));
        w.Edit2->setText(val(row, "C_GongSiZhangHao"));
        w.Edit3->setText(val(row, "C_KaiHuXingMing"));
    });
    // Codes "1" and "2" write into the same window, one side each: "1" fills a_ID and Edit1 to
    // Edit3, "2" fills b_ID and Edit4 to Edit6. Swapping the codes would overwrite the other side.
    c.writesInto<TCWGL_ZJDBGL>(QStringLiteral("1"), [](TCWGL_ZJDBGL& w, ClientDataSet& row) {
        w.a_ID = val(row, "ID");
        w.Edit1->setText(val(row, "C_GongSiZhangHao"));
        w.Edit2->setText(val(row, "C_ZhangHuMingCheng"));
        w.Edit3->setText(val(row, "C_KaiHuXingMing"));
    });
    c.writesInto<TCWGL_ZJDBGL>(QStringLiteral("2"), [](TCWGL_ZJDBGL& w, ClientDataSet& row) {
        w.b_ID = val(row, "ID");
        w.Edit4->setText(val(row, "C_GongSiZhangHao"));
        w.Edit5->setText(val(row, "C_ZhangHuMingCheng"));
        w.Edit6->setText(val(row, "C_KaiHuXingMing"));
    });
}

}  // namespace

TCWGL_GSYWXZ::TCWGL_GSYWXZ(QWidget* parent)
    : Chooser(gsywxzConfig(), parent), gate(PermissionGate(QStringLiteral("公司账户管理"))
                                                 .operations(QStringList{QStringLiteral("1"), QStringLiteral("2"),
                                                                         QStringLiteral("3"), QStringLiteral("4")})
                                                 .refusal(PermissionGate::Refusal::Ascii)) {
    SQL = rows();
    addRecordButtons(QStringLiteral("C_GongSiZhangHao"));
    ToolButton16 = addRecordButton(QStringLiteral("删除"), QStringLiteral("ToolButton16"));
    addRowWidget(ToolButton16);
    connect(ToolButton16, &QToolButton::clicked, this, &TCWGL_GSYWXZ::ToolButton16Click);
    registerBusinessOpeners(*this);
}

int TCWGL_GSYWXZ::open(QObject* opener, const QString& code, const QString& caption) {
    return Chooser::open<TCWGL_GSYWXZ>(opener, code, caption);
}

void TCWGL_GSYWXZ::updateState() {
    updateRowButtons();
    // A dataset that is not open counts as zero rows and gets the "no accounts" status.
    const int n = SQL->active() ? SQL->recordCount() : 0;
    setStatus(n > 0 ? QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral(" 条公司信息")
                    : QStringLiteral("系统提示：当前没有公司信息"));
}

void TCWGL_GSYWXZ::rowsLoaded() { updateState(); }

void TCWGL_GSYWXZ::search() {
    const QString text = searchTerm(ComboBox1, searchText(), QStringLiteral("请输入要查询的信息"));
    if (text.isEmpty()) {
        // The rows stay; the state follows them all the same.
        updateState();
        return;
    }
    loadRows(fuzzyWhere(config().fuzzyColumns), {fuzzyPattern(text)});
}

QString TCWGL_GSYWXZ::chooseQuestion() const {
    return QStringLiteral("是否选择账户") + DataSetModel::cellText(current(QStringLiteral("C_ZhangHuMingCheng")).trimmed());
}

// Runs the step only when the gate calls back for this code. An empty run is allowed: the check is
// made and nothing follows. The lambda holds run by reference, so it must be called before this
// method returns.
void TCWGL_GSYWXZ::CL_QuanXian(const QString& code, const std::function<void()>& run) {
    GongNengHao = code;
    gate.CL_QuanXian(code, [&run](const QString&) {
        if (run) run();
    });
}

void TCWGL_GSYWXZ::openRecord(const QString& GongNeng, const QString& number) {
    // Operation "0" is checked under permission "3", but the record dialog still receives the
    // original "0"; other operations use their own code for both.
    const QString code = GongNeng == QLatin1String("0") ? QStringLiteral("3") : GongNeng;
    CL_QuanXian(code, [this, GongNeng, number] {
        TCWGL_GSZHXX::open(this, GongNeng, QStringLiteral("1"), number, [this](RecordDialog& d) {
            // The box is set before the click because the search reads its term from there.
            ComboBox1->setCurrentText(d.numberBox()->text());
            ToolButton2->click();
        });
    });
}

// Deleting is not done from here: only the check answers.
void TCWGL_GSYWXZ::ToolButton16Click() {
    ui::guarded([this] { CL_QuanXian(QStringLiteral("4"), {}); });
}

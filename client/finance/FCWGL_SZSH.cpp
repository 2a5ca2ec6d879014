#include "client/finance/FCWGL_SZSH.h"

#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_SHXX.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QToolButton>
#include <QTreeWidget>

TCWGL_SZSH* CWGL_SZSH = nullptr;

namespace {

ListConfig szshConfig() {
    ListConfig s;
    s.caption = QStringLiteral("收支审核管理");
    s.module = QStringLiteral("收支审核");
    s.table = cashbook::kAudit;
    s.noun = QStringLiteral("收支审核");
    s.searchTab = QStringLiteral("审核查询");
    s.fuzzyColumns = {QStringLiteral("C_DB"),  QStringLiteral("C_XMMC"), QStringLiteral("C_SZLB"),
                      QStringLiteral("C_ZY"),  QStringLiteral("T_CZSJ"), QStringLiteral("C_JSMC"),
                      QStringLiteral("C_FPHM"), QStringLiteral("C_JSF")};
    s.exactColumns = {QStringLiteral("C_DB"),   QStringLiteral("C_XMMC"), QStringLiteral("C_SZLB"),
                      QStringLiteral("C_ZY"),   QStringLiteral("T_CZSJ"), QStringLiteral("C_JSFS"),
                      QStringLiteral("C_JSMC"), QStringLiteral("C_FPHM"), QStringLiteral("C_JSF")};
    s.dateColumn = QStringLiteral("T_FaShengRiQi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条收支审核。");
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("审核"), true, QStringLiteral("ToolButton1")),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("详细"), true, QStringLiteral("ToolButton5")),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("作废"), true, QStringLiteral("ToolButton3")),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("导出"), true, QStringLiteral("ToolButton7")),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("打印"), true, QStringLiteral("ToolButton8")).hide(),
    };
    s.detailCode = QStringLiteral("2");
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.flagRefusal = PermissionGate::Refusal::Ascii;
    s.columns = {
        {QStringLiteral("T_FaShengRiQi"), QStringLiteral("日期"), 90},
        {QStringLiteral("C_DB"), QStringLiteral("单号"), 130},
        {QStringLiteral("C_XMMC"), QStringLiteral("名称"), 100},
        {QStringLiteral("C_ZY"), QStringLiteral("摘要"), 140},
        {QStringLiteral("C_SZLB"), QStringLiteral("收支类别"), 90},
        {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额"), 80},
        {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额"), 80},
        {QStringLiteral("C_JSFS"), QStringLiteral("结算方式"), 100},
        {QStringLiteral("C_JSMC"), QStringLiteral("结算名称"), 100},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期"), 90},
        {QStringLiteral("M_KPJE"), QStringLiteral("开票金额"), 80},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码"), 100},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间"), 140},
    };
    s.exportTitle = QStringLiteral("收支审核");
    s.exportColumns = {
        {QStringLiteral("C_DB"), QStringLiteral("单号")},
        {QStringLiteral("T_FaShengRiQi"), QStringLiteral("发生日期")},
        {QStringLiteral("C_XMMC"), QStringLiteral("项目名称")},
        {QStringLiteral("C_ZY"), QStringLiteral("摘要")},
        {QStringLiteral("C_SZLB"), QStringLiteral("收支类别")},
        {QStringLiteral("M_ShouRuJinE"), QStringLiteral("收入金额")},
        {QStringLiteral("M_ZhiChuJinE"), QStringLiteral("支出金额")},
        {QStringLiteral("C_JSFS"), QStringLiteral("结算方式")},
        {QStringLiteral("C_JSMC"), QStringLiteral("结算名称")},
        {QStringLiteral("T_KPRQ"), QStringLiteral("开票日期")},
        {QStringLiteral("M_KPJE"), QStringLiteral("开票金额")},
        {QStringLiteral("C_FPHM"), QStringLiteral("发票号码")},
        {QStringLiteral("C_JSF"), QStringLiteral("经手人")},
        {QStringLiteral("T_CZSJ"), QStringLiteral("操作时间")},
    };
    // The tab is there; its nodes are fixed (CL_XianShi).
    s.treeTab = QStringLiteral("审核类别");
    s.treeKeyColumn = QStringLiteral("C_JSFS");
    return s;
}

// The fixed nodes: caption, filter and status head ("" for group nodes).
struct Node {
    const char* caption;
    const char* parent;
    const char* column;
    const char* status;
};
const Node kNodes[] = {
    {"今日收支审核", nullptr, "T_FaShengRiQi", "系统提示： 今天共有{n} 条收支审核"},
    {"昨日收支审核", nullptr, "T_FaShengRiQi", "系统提示： 昨日共有{n} 条收支审核"},
    {"收支类别审核", nullptr, nullptr, nullptr},
    {"收入类别审核", "收支类别审核", "C_SuoShuShouZhi", "系统提示： 共有{n} 条收入审核"},
    {"支出类别审核", "收支类别审核", "C_SuoShuShouZhi", "系统提示： 共有{n} 条支出审核"},
    {"结算类别审核", nullptr, nullptr, nullptr},
    {"客户结算审核", "结算类别审核", "C_JSFS", "系统提示： 共有{n} 条客户结算审核"},
    {"商家结算审核", "结算类别审核", "C_JSFS", "系统提示： 共有{n} 条商家结算审核"},
    {"员工结算审核", "结算类别审核", "C_JSFS", "系统提示： 共有{n} 条员工结算审核"},
    {"其它结算审核", "结算类别审核", "C_JSFS", "系统提示： 共有{n} 条其它结算审核"},
};

QString nodeValue(const QString& caption) {
    if (caption == QStringLiteral("今日收支审核")) return todayText();
    if (caption == QStringLiteral("昨日收支审核")) return dateText(QDate::currentDate().addDays(-1));
    if (caption == QStringLiteral("收入类别审核")) return QStringLiteral("1");
    if (caption == QStringLiteral("支出类别审核")) return QStringLiteral("0");
    // 客户结算审核 -> 客户审核结算
    return caption.left(2) + QStringLiteral("审核结算");
}

}  // namespace

TCWGL_SZSH::TCWGL_SZSH(QWidget* parent) : ListWindow(szshConfig(), parent) {
    // These filters put the sums into their status after the frame's load.
    disconnect(MonthCalendar1, &QCalendarWidget::clicked, this, &ListWindow::MonthCalendar1Click);
    disconnect(SpeedButton1, &QToolButton::clicked, this, &ListWindow::SpeedButton1Click);
    disconnect(TreeView1, &QTreeWidget::currentItemChanged, this, &ListWindow::TreeView1Change);
    connect(MonthCalendar1, &QCalendarWidget::clicked, this, &TCWGL_SZSH::MonthCalendar1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TCWGL_SZSH::SpeedButton1Click);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &TCWGL_SZSH::TreeView1Change);
}

TCWGL_SZSH::~TCWGL_SZSH() {
    if (CWGL_SZSH == this) CWGL_SZSH = nullptr;
}

QString TCWGL_SZSH::withSums(const QString& head, const QString& where, const QVariantList& params) {
    const int n = SQL->recordCount();
    QString income = QStringLiteral("0"), expense = QStringLiteral("0");
    if (n > 0) {
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("SELECT SUM(%1) AS SR, SUM(%2) AS ZC FROM %3 WHERE %4")
                     .arg(money::centsSql(QStringLiteral("M_ShouRuJinE")), money::centsSql(QStringLiteral("M_ZhiChuJinE")),
                          cashbook::kAudit, where),
                 params);
        income = money::format(q->fieldByName(QStringLiteral("SR")).asInteger());
        expense = money::format(q->fieldByName(QStringLiteral("ZC")).asInteger());
    }
    return head + QString::number(n) + QStringLiteral(" 条审核记录，其中审核收入金额 ") + income
           + QStringLiteral(" 元，支出金额 ") + expense + QStringLiteral(" 元");
}

void TCWGL_SZSH::CL_DaKaiSQL() {
    const QString today = todayText();
    const QString where = QStringLiteral("T_FaShengRiQi = ?");
    const int n = loadRows(where, {today}, Origin::Initial);
    setStatus(n > 0 ? withSums(QStringLiteral("系统提示：") + today + QStringLiteral("日共有 "), where, {today})
                    : QStringLiteral("系统提示：") + today + QStringLiteral("没有金额审核。您可进行条件查询审核"));
    CL_XianShi();
}

void TCWGL_SZSH::MonthCalendar1Click() {
    ListWindow::MonthCalendar1Click();
    ui::guarded([this] {
        const QString day = dateText(MonthCalendar1->selectedDate());
        setStatus(withSums(QStringLiteral("系统提示：") + day + QStringLiteral("日共有 "),
                           QStringLiteral("T_FaShengRiQi = ?"), {day}));
    });
}

void TCWGL_SZSH::SpeedButton1Click() {
    ListWindow::SpeedButton1Click();
    if (DateTimePicker1->date() > DateTimePicker2->date()) return;
    ui::guarded([this] {
        const QString from = dateText(DateTimePicker1->date()), to = dateText(DateTimePicker2->date());
        setStatus(withSums(QStringLiteral("系统提示：从") + from + QStringLiteral("到") + to + QStringLiteral("日共登记 "),
                           QStringLiteral("T_FaShengRiQi >= ? AND T_FaShengRiQi <= ?"), {from, to}));
    });
}

void TCWGL_SZSH::CL_XianShi() {
    if (!TreeView1 || TreeView1->topLevelItemCount() > 0) return;
    const QSignalBlocker quiet(TreeView1);
    QHash<QString, QTreeWidgetItem*> made;
    for (const Node& n : kNodes) {
        QTreeWidgetItem* parent = n.parent ? made.value(QString::fromUtf8(n.parent)) : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, QString::fromUtf8(n.caption));
        made.insert(item->text(0), item);
    }
    TreeView1->expandAll();
}

void TCWGL_SZSH::TreeView1Change() {
    ui::guarded([this] {
        QTreeWidgetItem* item = TreeView1->currentItem();
        if (!item) return;
        for (const Node& node : kNodes) {
            if (item->text(0) != QString::fromUtf8(node.caption)) continue;
            if (!node.column) return;  // a group node loads nothing
            const int n = loadRows(QString::fromUtf8(node.column) + QStringLiteral(" = ?"), {nodeValue(item->text(0))},
                                   Origin::Tree);
            setStatus(statusText(QString::fromUtf8(node.status), {{"n", n}}));
        }
    });
}

void TCWGL_SZSH::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        openApproval(QStringLiteral("1"));
    else if (code == QLatin1String("2"))
        openApproval(QStringLiteral("0"));
    else if (code == QLatin1String("3"))
        voidCurrent();
    else if (code == QLatin1String("4"))
        CL_DaoChu();
    else if (code == QLatin1String("5"))
        refusePrint(PermissionGate::Refusal::Ascii);
}

void TCWGL_SZSH::openApproval(const QString& mode) {
    auto* d = new TCWGL_SHXX(this);
    d->Var_GongNeng = mode;
    d->ID = current(QStringLiteral("ID"));
    d->setWindowTitle(mode == QLatin1String("0") ? QStringLiteral("收支审核详细") : QStringLiteral("收支审核"));
    ui::showModalOwned(d);
}

void TCWGL_SZSH::voidCurrent() {
    if (!ui::ask(QStringLiteral("是否作废当前收支审核"))) return;
    cashbook::CashBook book;
    const cashbook::Result r = book.voidAudit(current(QStringLiteral("ID")).toLongLong(), windowTitle());
    if (!r.booked()) {
        ui::error(r.message);
        return;
    }
    ui::info(QStringLiteral("作废收支审核成功"));
    CL_DaKaiSQL();
}

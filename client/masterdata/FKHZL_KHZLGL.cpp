#include "client/masterdata/FKHZL_KHZLGL.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/masterdata/FKHZL_KHQYGL.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FKHZL_XGLXRXX.h"
#include "client/office/BoHao.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TKHZL_KHZLGL* KHZL_KHZLGL = nullptr;

const QString TKHZL_KHZLGL::kContactTable = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");
const QString TKHZL_KHZLGL::kEntryTable = QStringLiteral("KHZL_KeHuZiDingXinXi_SJB");

namespace {

const QString kModule = QStringLiteral("客户资料管理");
const QString kContactCode = QStringLiteral("8");

// The ways to reach a customer or a contact: the same columns in both
// tables, in both grids and both exports (which ignore the widths).
const QVector<GridColumn> kWays = {
    {QStringLiteral("I_DianHua"), QStringLiteral("电话"), 100}, {QStringLiteral("I_ChuanZhen"), QStringLiteral("传真"), 100},
    {QStringLiteral("I_ShouJi"), QStringLiteral("手机"), 100},  {QStringLiteral("I_QQ"), QStringLiteral("QQ"), 90},
    {QStringLiteral("I_MSN"), QStringLiteral("MSN"), 120},      {QStringLiteral("C_Email"), QStringLiteral("Email"), 140},
};

// head, then the ways, then tail.
QVector<GridColumn> withWays(const QVector<GridColumn>& head, const QVector<GridColumn>& tail) {
    return head + kWays + tail;
}

ListConfig khzlglConfig() {
    ListConfig s;
    s.caption = kModule;
    s.table = TKHZL_KHXXXX::kTable;
    s.noun = QStringLiteral("客户");
    s.recordName = QStringLiteral("客户资料");
    s.searchTab = QStringLiteral("客户查询");
    s.fuzzyCaption = QStringLiteral("员工信息模糊方式查询");
    s.exactCaption = QStringLiteral("员工信息精确方式查询");
    s.fuzzyColumns = TKHZL_KHXXXX::searchColumns();
    s.dateColumn = QStringLiteral("D_ChuangJianRiQi");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 位客户信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条位客户");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条位客户。");
    s.pageSize = TKHZL_KHZLGL::PageSize;
    s.pageStatus = QStringLiteral("系统提示：共有客户 {n} 位，合计：{pages} 页，每页20位。");
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("删除"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("通信"), true),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("导出"), true),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("打印"), true).hide().withIssue(7),
        ListOperation::sub(kContactCode, QStringLiteral("联系人管理")),
    };
    s.detailCode = QStringLiteral("4");
    s.noRowRefusal = PermissionGate::Refusal::Ascii;
    s.flagRefusal = PermissionGate::Refusal::FullWidth;
    s.columns = withWays({{QStringLiteral("C_BianHaoID"), QStringLiteral("编号"), 130},
                          {QStringLiteral("C_KeHuLeiBie"), QStringLiteral("客户类别"), 80},
                          {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称"), 140},
                          {QStringLiteral("C_ZhulianXiRen"), QStringLiteral("主要联系人"), 90}},
                         {{QStringLiteral("C_YouZhengBianMa"), QStringLiteral("邮政编码"), 70},
                          {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("详细地址"), 200},
                          {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期"), 90}});
    s.exportTitle = QStringLiteral("客户资料");
    s.exportColumns = withWays({{QStringLiteral("C_KeHuLeiBie"), QStringLiteral("客户类别")},
                                {QStringLiteral("C_KeHuMingCheng"), QStringLiteral("客户名称")},
                                {QStringLiteral("C_ZhulianXiRen"), QStringLiteral("主要联系人")}},
                               {{QStringLiteral("C_YouZhengBianMa"), QStringLiteral("邮政编码")},
                                {QStringLiteral("C_XiangXiDiZhi"), QStringLiteral("详细地址")},
                                {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期")},
                                {QStringLiteral("C_BeiZhu"), QStringLiteral("备注")}});
    s.treeTab = QStringLiteral("客户区域");
    s.treeTable = TKHZL_KHXXXX::kRegionTable;
    s.treeKeyColumn = QStringLiteral("C_QuYuID");
    return s;
}

}  // namespace

const QVector<RowReference>& TKHZL_KHZLGL::references() {
    static const QVector<RowReference> refs = {
        {QStringLiteral("CWGL_KeHuXianJinJieSuan_SJB"), QStringLiteral("I_KeHuID"),
         QStringLiteral("当前客户现金结算还有数据存在，请先处理")},
        {QStringLiteral("CWGL_KeHuXianJinJieZhi_SJB"), QStringLiteral("I_KeHuID"),
         QStringLiteral("当前客户还有借支金额，请先处理")},
        {QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinDan_SJB"), QStringLiteral("I_KHID"),
         QStringLiteral("当前客户还有订购产品，请先处理")},
    };
    return refs;
}

TKHZL_KHZLGL::TKHZL_KHZLGL(QWidget* parent) : ListWindow(khzlglConfig(), parent) {
    // The drop-down items of 通信 carry no action of their own.
    if (QToolButton* dial = toolButton(QStringLiteral("5"))) {
        auto* menu = new QMenu(dial);
        menu->addAction(QStringLiteral("拨打电话"));
        menu->addAction(QStringLiteral("发送短信"));
        dial->setMenu(menu);
        dial->setPopupMode(QToolButton::MenuButtonPopup);
    }
    SQL_a = newFormDataSet(this, QStringLiteral("SQL_a"));
    setLowerPane(buildContactPanel());
    // The customers keep the larger part of the height.
    if (auto* split = qobject_cast<QSplitter*>(PageControl2->parentWidget())) {
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 2);
    }
    updateContactButtons();
}

TKHZL_KHZLGL::~TKHZL_KHZLGL() {
    if (KHZL_KHZLGL == this) KHZL_KHZLGL = nullptr;
}

QWidget* TKHZL_KHZLGL::buildContactPanel() {
    PageControl2 = new QTabWidget(this);
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    auto* page = new QWidget;
    auto* bar = new QToolBar(page);
    bar->setObjectName(QStringLiteral("ToolBar2"));
    Edit3 = new QLineEdit(bar);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setPlaceholderText(QStringLiteral("请输入联系人"));
    Edit3->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    Edit3->setMaximumWidth(200);
    ui::clearOnDoubleClick(Edit3);
    ui::setEnterHandler(Edit3, [this] { ToolButton12Click(); });
    bar->addWidget(Edit3);
    ToolButton12 = ui::addTextButton(bar, QStringLiteral("查询"), QStringLiteral("ToolButton12"));
    ToolButton13 = ui::addTextButton(bar, QStringLiteral("添加"), QStringLiteral("ToolButton13"));
    ToolButton14 = ui::addTextButton(bar, QStringLiteral("修改"), QStringLiteral("ToolButton14"));
    ToolButton15 = ui::addTextButton(bar, QStringLiteral("详细"), QStringLiteral("ToolButton15"));
    ToolButton16 = ui::addTextButton(bar, QStringLiteral("删除"), QStringLiteral("ToolButton16"));
    ToolButton17 = ui::addTextButton(bar, QStringLiteral("导出"), QStringLiteral("ToolButton17"));
    ToolButton18 = ui::addTextButton(bar, QStringLiteral("打印"), QStringLiteral("ToolButton18"));
    bar->actions().constLast()->setVisible(false);

    DBGrid2 = new QTableView(page);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(DBGrid2, SQL_a,
                       withWays({{QStringLiteral("C_GuanXi"), QStringLiteral("关系"), 70},
                                 {QStringLiteral("C_XingMing"), QStringLiteral("姓名"), 80},
                                 {QStringLiteral("C_Xingbie"), QStringLiteral("性别"), 50}},
                                {{QStringLiteral("C_DiZhi"), QStringLiteral("地址"), 200},
                                 {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期"), 90}}));

    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(DBGrid2, 1);
    PageControl2->addTab(page, QStringLiteral("相关联系人"));

    connect(ToolButton12, &QToolButton::clicked, this, &TKHZL_KHZLGL::ToolButton12Click);
    connect(ToolButton13, &QToolButton::clicked, this, &TKHZL_KHZLGL::ToolButton13Click);
    connect(ToolButton14, &QToolButton::clicked, this, &TKHZL_KHZLGL::ToolButton14Click);
    connect(ToolButton15, &QToolButton::clicked, this, &TKHZL_KHZLGL::ToolButton15Click);
    connect(ToolButton16, &QToolButton::clicked, this, &TKHZL_KHZLGL::ToolButton16Click);
    connect(ToolButton17, &QToolButton::clicked, this, &TKHZL_KHZLGL::ToolButton17Click);
    connect(ToolButton18, &QToolButton::clicked, this, &TKHZL_KHZLGL::ToolButton18Click);
    connect(DBGrid2, &QTableView::doubleClicked, this, &TKHZL_KHZLGL::DBGrid2DblClick);
    // The contact 添加 follows the customer grid.
    addRowWidget(ToolButton13);
    return PageControl2;
}

// --- loads ------------------------------------------------------------------------------

void TKHZL_KHZLGL::CL_DaKaiSQL() { reloadShown(); }

void TKHZL_KHZLGL::rowsLoaded(Origin origin) {
    // Searches leave the contact panel until the person touches the grid.
    if (origin == Origin::Initial || origin == Origin::All || origin == Origin::Tree) CL_DaKaiSQL_a();
}

void TKHZL_KHZLGL::CL_HangGenSui() { CL_DaKaiSQL_a(); }

void TKHZL_KHZLGL::CL_XianShi() { fillRegionTree(TreeView1); }

void TKHZL_KHZLGL::CL_DaKaiSQL_a() {
    SQL_a->query(QStringLiteral("SELECT * FROM ") + kContactTable + QStringLiteral(" WHERE C_BianHaoID = ? ORDER BY ID"),
                 {current(QStringLiteral("C_BianHaoID")).trimmed()});
    updateContactButtons();
}

void TKHZL_KHZLGL::updateContactButtons() {
    const bool any = SQL_a->active() && SQL_a->recordCount() > 0;
    for (QToolButton* b : {ToolButton14, ToolButton15, ToolButton16, ToolButton17, ToolButton18}) b->setEnabled(any);
}

// --- operations ---------------------------------------------------------------------------

void TKHZL_KHZLGL::CL_GongNeng(const QString& code) {
    const auto refresh = [this](RecordDialog&) { CL_DaKaiSQL(); };
    const QString number = current(QStringLiteral("C_BianHaoID"));
    if (code == QLatin1String("1"))
        TKHZL_KHXXXX::open(this, QStringLiteral("1"), QStringLiteral("0"), QString(), refresh);
    else if (code == QLatin1String("2"))
        TKHZL_KHXXXX::open(this, QStringLiteral("2"), QStringLiteral("0"), number, refresh);
    else if (code == QLatin1String("3"))
        deleteCustomer();
    else if (code == QLatin1String("4"))
        TKHZL_KHXXXX::open(this, QStringLiteral("0"), QString(), number);
    else if (code == QLatin1String("5"))
        CL_BoHao(current(QStringLiteral("I_DianHua")));
    else if (code == QLatin1String("6"))
        CL_DaoChu();
}

void TKHZL_KHZLGL::deleteCustomer() {
    if (!SQL->active() || SQL->recordCount() == 0) return;
    const QString id = current(QStringLiteral("ID"));
    const QString number = current(QStringLiteral("C_BianHaoID")).trimmed();
    const QString name = current(QStringLiteral("C_KeHuMingCheng")).trimmed();
    if (!ui::ask(QStringLiteral("是否确定删除客户《编号：") + number + QStringLiteral("    姓名：") + name +
                 QStringLiteral("》的资料吗?")))
        return;

    // The chain is one transaction: a refusal at any step leaves the
    // customer's contacts and custom entries where they were.
    const auto first = [id, number]() -> QString {
        const QString refusal = referenceRefusal(references(), id);
        if (!refusal.isEmpty()) return refusal;
        // The customer's own rows go first and are read back.
        ClientDataSet* q = Tdata->GOSQL;
        for (const QString& table : {kEntryTable, kContactTable})
            q->exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE C_BianHaoID = ?"), {number});
        for (const QString& table : {kEntryTable, kContactTable}) {
            q->query(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE C_BianHaoID = ? LIMIT 1"), {number});
            if (q->recordCount() > 0) return QStringLiteral("当前客户还有其它基本配置信息没有删除，请先处理");
        }
        return QString();
    };
    deleteCurrentRow({QString(), QStringLiteral("删除客户资料") + number, ui::Icon::Error, first});
}

// --- contact panel ------------------------------------------------------------------------

void TKHZL_KHZLGL::ToolButton12Click() {
    if (!subAllowed(kContactCode)) return;
    ui::guarded([this] {
        const QString text = Edit3->text().trimmed();
        if (text.isEmpty()) {
            ui::error(QStringLiteral("请输入相关联系信息"));
            Edit3->setFocus();
            return;
        }
        QStringList columns{QStringLiteral("C_GuanXi"), QStringLiteral("C_XingMing")};
        for (const GridColumn& way : kWays) columns << way.field;
        columns << QStringLiteral("C_DiZhi");
        SQL_a->query(QStringLiteral("SELECT * FROM ") + kContactTable + QStringLiteral(" WHERE C_BianHaoID = ? AND ") +
                         fuzzyWhere(columns) + QStringLiteral(" ORDER BY ID"),
                     {current(QStringLiteral("C_BianHaoID")).trimmed(), fuzzyPattern(text)});
        updateContactButtons();
        setStatus(statusText(QStringLiteral("系统提示：系统共查询到 {n} 条相关联系信息。"), {{"n", SQL_a->recordCount()}}));
    });
}

void TKHZL_KHZLGL::ToolButton13Click() {
    if (subAllowed(kContactCode)) openContact(QStringLiteral("1"));
}

void TKHZL_KHZLGL::ToolButton14Click() {
    if (subAllowed(kContactCode)) openContact(QStringLiteral("2"));
}

void TKHZL_KHZLGL::ToolButton15Click() {
    if (subAllowed(kContactCode)) openContact(QStringLiteral("0"));
}

void TKHZL_KHZLGL::ToolButton16Click() {
    if (subAllowed(kContactCode)) ui::guarded([this] { deleteContact(); });
}

void TKHZL_KHZLGL::ToolButton17Click() {
    if (!subAllowed(kContactCode)) return;
    ui::guarded([this] {
        TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("相关联系人"), SQL_a,
                                  withWays({{QStringLiteral("C_GuanXi"), QStringLiteral("关系")},
                                            {QStringLiteral("C_XingMing"), QStringLiteral("姓名")},
                                            {QStringLiteral("C_Xingbie"), QStringLiteral("姓别")}},
                                           {{QStringLiteral("C_DiZhi"), QStringLiteral("地址")},
                                            {QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("创建日期")},
                                            {QStringLiteral("C_BeiZhu"), QStringLiteral("备注")}}));
    });
}

// Contacts are not printed; the button only runs the permission check.
void TKHZL_KHZLGL::ToolButton18Click() { subAllowed(kContactCode); }

void TKHZL_KHZLGL::DBGrid2DblClick() {
    if (ToolButton15->isEnabled()) ToolButton15Click();
}

void TKHZL_KHZLGL::openContact(const QString& GongNeng) {
    ui::guarded([this, GongNeng] {
        const QString id = GongNeng == QLatin1String("1") || !SQL_a->active() || SQL_a->recNo() < 0
                               ? QString()
                               : SQL_a->fieldByName(QStringLiteral("ID")).asString();
        // Whatever happened in it, the list reads the page on screen again.
        TKHZL_XGLXRXX::open(this, GongNeng, id, current(QStringLiteral("C_BianHaoID")).trimmed(),
                            [this](RecordDialog&) { CL_DaKaiSQL(); });
    });
}

void TKHZL_KHZLGL::deleteContact() {
    if (!SQL_a->active() || SQL_a->recordCount() == 0) return;
    if (!ui::ask(QStringLiteral("是否删除当前联系人"))) return;
    const QVariant id = SQL_a->fieldByName(QStringLiteral("ID")).value();
    const QString name = SQL_a->fieldByName(QStringLiteral("C_XingMing")).asString().trimmed();
    const QString number = current(QStringLiteral("C_BianHaoID")).trimmed();
    if (!deleteRowsChecked(kContactTable, QStringLiteral("ID = ? AND C_BianHaoID = ?"), {id, number})) {
        ui::error(QStringLiteral("删除联系人失败"));
        return;
    }
    CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除联系人") + name, QStringLiteral("删除成功"));
    ui::info(QStringLiteral("删除联系人成功"));
    CL_DaKaiSQL_a();
}

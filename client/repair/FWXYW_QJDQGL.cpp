/*
 * Sets up a generic list window for abandoned appliances and routes its operation codes to the
 * editor, the customer card, the sale, the return and the export. The actions work on the current
 * row of the list and reload it when they have changed something. A sale takes two steps: sell()
 * collects a confirmed payment into m_sale and YesNo, then CL_ChuShou uses both up and books,
 * deletes and relabels in one transaction. The current row must stay the same between the two
 * steps, since the second reads the entry's ID from it again.
 */
#include "client/repair/FWXYW_QJDQGL.h"

#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/repair/FWXYW_QJDQXX.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

#include <QAction>
#include <QLineEdit>

TWXYW_QJDQGL* WXYW_QJDQGL = nullptr;

namespace {

// Screen and export share ten columns and differ in the last: the grid shows the time T_FSSJ, the
// export the creation date D_CJRQ, which is also the column the date searches use.
QVector<GridColumn> columns(bool exported) {
    QVector<GridColumn> c = {
        {QStringLiteral("I_YWBH"), QStringLiteral("业务编号"), 130}, {QStringLiteral("C_YWLB"), QStringLiteral("业务类别"), 90},
        {QStringLiteral("C_DQBH"), QStringLiteral("电器编号"), 130}, {QStringLiteral("C_DQLB"), QStringLiteral("电器类别"), 80},
        {QStringLiteral("C_DQPZ"), QStringLiteral("电器品种"), 80},  {QStringLiteral("C_DQXH"), QStringLiteral("电器型号"), 80},
        {QStringLiteral("C_QJFS"), QStringLiteral("弃机方式"), 90},  {QStringLiteral("C_XJZT"), QStringLiteral("新旧状态"), 60},
        {QStringLiteral("C_QJSM"), QStringLiteral("弃机说明"), 140}, {QStringLiteral("M_QJJE"), QStringLiteral("弃机金额"), 70},
    };
    if (exported)
        c.append({QStringLiteral("D_CJRQ"), QStringLiteral("创建日期"), 0});
    else
        c.append({QStringLiteral("T_FSSJ"), QStringLiteral("发生时间"), 140});
    return c;
}

// The operation codes here, the cases in CL_GongNeng and the menu texts in the constructor are
// tied together by the same strings, so a code has to be changed in all of them.
ListConfig abandonedConfig() {
    ListConfig s;
    s.caption = QStringLiteral("弃机电器管理");
    s.table = TWXYW_QJDQXX::kTable;
    s.noun = QStringLiteral("弃机电器");
    s.fuzzyColumns = {QStringLiteral("I_YWBH"), QStringLiteral("C_YWLB"), QStringLiteral("C_DQBH"),
                      QStringLiteral("C_DQLB"), QStringLiteral("C_DQPZ"), QStringLiteral("C_DQXH"),
                      QStringLiteral("C_QJFS"), QStringLiteral("C_XJZT"), QStringLiteral("C_QJSM")};
    s.dateColumn = QStringLiteral("D_CJRQ");
    s.searchStatus = QStringLiteral("系统提示：系统共查询到 {n} 条弃机信息。");
    s.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条弃机信息");
    s.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条弃机信息。");
    s.operations = {
        ListOperation::tool(QStringLiteral("1"), QStringLiteral("添加"), false),
        ListOperation::tool(QStringLiteral("2"), QStringLiteral("修改"), true),
        ListOperation::tool(QStringLiteral("3"), QStringLiteral("详细"), true),
        ListOperation::tool(QStringLiteral("4"), QStringLiteral("客户"), true),
        ListOperation::tool(QStringLiteral("5"), QStringLiteral("出售"), true),
        ListOperation::tool(QStringLiteral("6"), QStringLiteral("退机"), true),
        ListOperation::tool(QStringLiteral("7"), QStringLiteral("导出"), true),
        ListOperation::print(QStringLiteral("8"), printRefusal(PermissionGate::Refusal::FullWidth, 1)).hide(),
    };
    // Must be the code of the read-only view among the operations above.
    s.detailCode = QStringLiteral("3");
    s.columns = columns(false);
    s.exportColumns = columns(true);
    return s;
}

}  // namespace

TWXYW_QJDQGL::TWXYW_QJDQGL(QWidget* parent) : ListWindow(abandonedConfig(), parent) {
    const QPair<const char*, const char*> items[] = {{"1", "弃机添加"}, {"2", "弃机修改"}, {"3", "电器详细"},
                                                     {"4", "电器客户"}, {"5", "弃机出售"}, {"6", "客户退机"},
                                                     {"7", "数据导出"}, {"8", "弃机打印"}};
    // The base class has already built the menu by now; this only replaces its texts with longer
    // ones. A code without a menu item gives null and is passed over.
    for (const auto& [code, text] : items)
        if (QAction* a = popupItem(QLatin1String(code))) a->setText(QString::fromUtf8(text));
}

TWXYW_QJDQGL::~TWXYW_QJDQGL() {
    if (WXYW_QJDQGL == this) WXYW_QJDQGL = nullptr;
}

// Also called through reloadAfterDelete, so a return refreshes the list the same way as an edit.
void TWXYW_QJDQGL::CL_GengXin() { loadAll(); }

void TWXYW_QJDQGL::rowsLoaded(Origin) {
    // Every query writes the count first; the queries then write their own.
    setStatus(statusText(QStringLiteral("系统提示：当前共有 {n} 条弃机电器。"), {{"n", SQL->recordCount()}}));
}

// The operation code is not the editor's mode: code 3, the details, opens the editor with mode
// "0", while codes 1 and 2 happen to equal their modes. Code 6 takes an appliance back by deleting
// its entry from the list.
void TWXYW_QJDQGL::CL_GongNeng(const QString& code) {
    if (code == QLatin1String("1"))
        openEditor(QStringLiteral("1"), QStringLiteral("弃机电器添加"));
    else if (code == QLatin1String("2"))
        openEditor(QStringLiteral("2"), QStringLiteral("弃机电器修改"));
    else if (code == QLatin1String("3"))
        openEditor(QStringLiteral("0"), QStringLiteral("弃机电器详细"));
    else if (code == QLatin1String("4"))
        showCustomer();
    else if (code == QLatin1String("5"))
        sell();
    else if (code == QLatin1String("6"))
        deleteCurrentRow({QStringLiteral("是否确定当前客户退机"),
                          QStringLiteral("退机") + current(QStringLiteral("C_DQPZ")).trimmed(), ui::Icon::Error, nullptr,
                          QStringLiteral("弃机电器退机失败"), QStringLiteral("弃机电器退机成功"),
                          QStringLiteral("退机成功")});
    else if (code == QLatin1String("7"))
        CL_DaoChu();
}

void TWXYW_QJDQGL::openEditor(const QString& GongNeng, const QString& caption) {
    auto* d = new TWXYW_QJDQXX(this);
    d->setWindowTitle(caption);
    d->Var_GongNeng = GongNeng;
    d->Var_YinYong = QStringLiteral("1");
    // Set before the window is shown, because the editor loads its row by this number on its first
    // show. When adding it is left out and the editor proposes a number itself.
    if (GongNeng != QLatin1String("1")) d->Edit1->setText(current(QStringLiteral("I_YWBH")));
    ui::showModalOwned(d);
    // Reloads even after a cancelled edit, which also brings in what other workstations changed
    // meanwhile.
    CL_GengXin();
}

void TWXYW_QJDQGL::showCustomer() {
    const QString customer = current(QStringLiteral("I_KHID")).trimmed();
    // An entry can lack a customer: openEditor, for one, hands the editor no customer ID.
    if (customer.isEmpty()) {
        ui::warn(QStringLiteral("当前弃机电器的客户不存在或已删除"));
        return;
    }
    TKHZL_KHXXXX::open(this, QStringLiteral("0"), QString(), customer);
}

// Only collects the payment; nothing is stored until CL_ChuShou. No amount is preset, and the
// direction is fixed to income.
void TWXYW_QJDQGL::sell() {
    if (!ui::ask(QStringLiteral("是否出售当前弃机电器"))) return;
    PaymentPreset p;
    p.callerCode = QStringLiteral("3");
    p.direction = QStringLiteral("收入");
    p.caption = windowTitle();
    p.party = cashbook::Party::Other;
    p.item = QStringLiteral("弃机电器出售");
    p.summary = QStringLiteral("编号:") + current(QStringLiteral("I_YWBH")) + QStringLiteral(" 电器类别:")
                + current(QStringLiteral("C_DQLB")) + QStringLiteral(" 电器品种:") + current(QStringLiteral("C_DQPZ"))
                + QStringLiteral(" 电器型号:") + current(QStringLiteral("C_DQXH"));
    p.invoiceNumber = current(QStringLiteral("I_YWBH"));
    p.fixedDirection = cashbook::Direction::Income;
    p.directOnly = true;
    // The income is booked by the sale itself, with the entry's removal.
    p.bookedByOpener = true;
    const PaymentResult r = TCWGL_ZJSZ::ShouZhi(this, p);
    // Both members are set from the same result, so a cancelled payment leaves them empty and
    // CL_ChuShou reports it.
    m_sale = r.entry;
    YesNo = r.entry ? QStringLiteral("1") : QString();
    CL_ChuShou();
}

// The income, the entry's removal and the order's new state are one
// transaction: an entry sold or handed back meanwhile books nothing.
void TWXYW_QJDQGL::CL_ChuShou() {
    // Both signs of a confirmed payment are required; a leftover entry is dropped so that it
    // cannot be sold with a later call.
    if (YesNo != QLatin1String("1") || !m_sale) {
        m_sale.reset();
        ui::warn(QStringLiteral("现金收支失败不能出售当前弃机产品"));
        return;
    }
    // Copied and cleared before the transaction: whatever happens below, a second call finds
    // nothing to book.
    const cashbook::Entry sale = *m_sale;
    m_sale.reset();
    YesNo.clear();
    const qint64 id = SQL->fieldByName(QStringLiteral("ID")).asInteger();
    const QString number = current(QStringLiteral("I_YWBH")).trimmed();
    // Tells the refusal thrown here, which carries no text, from one raised by the cash book,
    // which brings its own message and icon.
    bool gone = false;
    try {
        cashbook::CashBook book;
        book.run([&] {
            ClientDataSet* q = book.dataSet();
            // The delete comes first because it claims the entry. When two workstations sell the
            // same one, the second deletes 0 rows and throws before its income is booked.
            q->exec(QStringLiteral("DELETE FROM ") + config().table + QStringLiteral(" WHERE ID = ?"), {id});
            if (q->rowsAffected() != 1) {
                gone = true;
                throw cashbook::Refusal{};
            }
            // Booked inside the running transaction, so a refusal by the cash book also brings the
            // deleted entry back. The order update that follows may match no row, and that is not
            // an error.
            cashbook::Entry e = sale;
            e.logCategory = windowTitle();
            book.bookInside(e);
            // Only an order given up at the desk is relabelled; an entry of
            // the list belongs to no order.
            q->exec(QStringLiteral("UPDATE ") + repair::kOrders
                        + QStringLiteral(" SET C_CLQK = ?, CTQX = ? WHERE I_YWBH = ? AND C_CLQK = ?"),
                    {repair::state::QiJiChuShou, repair::kClosed, number, repair::state::KeHuQiJi});
        });
    } catch (const cashbook::Refusal& r) {
        if (gone)
            ui::warn(QStringLiteral("当前弃机电器不存在或已处理"));
        else
            ui::dialogs().message(QStringLiteral("您好"), r.result.message, r.result.icon);
        // After a refusal the list is reloaded too, so an entry sold elsewhere disappears from
        // view.
        CL_GengXin();
        return;
    }
    CL_GengXin();
}

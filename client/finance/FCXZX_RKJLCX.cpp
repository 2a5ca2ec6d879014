#include "client/finance/FCXZX_RKJLCX.h"

#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"

TCXZX_RKJLCX* CXZX_RKJLCX = nullptr;

namespace {

struct VoidLine {
    QString warehouse, code, name, price;
    qint64 quantity = 0;
};

// "产品编号 名称" of a line, for the texts that name it.
QString lineName(const VoidLine& l) { return (l.code.trimmed() + QLatin1Char(' ') + l.name.trimmed()).trimmed(); }

// Every line of slip no, in the order written; refund gains their amounts
// (money::Refused for one that is no amount, or a sum beyond the amounts).
QVector<VoidLine> slipLines(ClientDataSet* q, const QString& no, const QString& warehouse, qint64* refund) {
    q->close();
    q->query(QStringLiteral("SELECT I_CPBH, C_CPMC, M_CPJJ, I_JHSL, M_HJJE FROM ") + sales::kStockInLines +
                 QStringLiteral(" WHERE I_CGDH = ? ORDER BY ID"),
             {no});
    QVector<VoidLine> lines;
    for (q->first(); !q->eof(); q->next()) {
        VoidLine l;
        l.warehouse = warehouse;
        l.code = q->fieldByName(QStringLiteral("I_CPBH")).asString();
        l.name = q->fieldByName(QStringLiteral("C_CPMC")).asString();
        l.price = q->fieldByName(QStringLiteral("M_CPJJ")).asString();
        // A quantity that is no count is told (money::Refused), never taken
        // back as nothing.
        l.quantity = money::storedQuantity(QStringLiteral("入库数量"), q->fieldByName(QStringLiteral("I_JHSL")).value());
        // A line amount that is no amount is told (money::Refused), never
        // refunded as nothing.
        if (!money::addTo(refund, money::storedCents(QStringLiteral("合计金额"), q->fieldByName(QStringLiteral("M_HJJE")).value())))
            throw money::Refused(money::outOfRange(QStringLiteral("合计金额")));
        lines << l;
    }
    q->close();
    return lines;
}

}  // namespace

TCXZX_RKJLCX::~TCXZX_RKJLCX() {
    if (CXZX_RKJLCX == this) CXZX_RKJLCX = nullptr;
}

void TCXZX_RKJLCX::CL_ZuoFei() {
    const QString no = slipNo();
    const QString warehouse = current(QStringLiteral("I_CKID")).trimmed();
    const qint64 slipId = SQL->fieldByName(QStringLiteral("ID")).asInteger();
    const QString supplier = current(QStringLiteral("I_SJID")).trimmed();
    const QString summary = current(QStringLiteral("C_ZY"));

    // Every line of the slip, whatever the pane shows now.
    qint64 refund = 0;
    const QVector<VoidLine> lines = slipLines(Tdata->GOSQL, no, warehouse, &refund);
    if (lines.isEmpty()) {
        ui::error(QStringLiteral("当前没有入库产品，不能进行产品入库"));
        return;
    }
    if (!ui::ask(QStringLiteral("是否作废当前入库单\n注意：作废后原入库产品将自动还原。\n      请不要随意使用本功能。")))
        return;

    // The refund from the supplier, preset with the sum of the lines; the
    // void books it together with the stock and the deletes.
    PaymentPreset p;
    p.direction = QStringLiteral("收入");
    p.caption = config().caption;
    p.party = cashbook::Party::Merchant;
    p.partyKey = supplier;
    p.partyName = QStringLiteral("供货商家");
    p.item = QStringLiteral("产品入库作废");
    p.summary = summary;
    p.amount = money::format(refund);
    p.invoiceNumber = no;
    p.fixedDirection = cashbook::Direction::Income;
    p.directOnly = true;
    p.bookedByOpener = true;
    const PaymentResult paid = TCWGL_ZJSZ::ShouZhi(this, p);
    if (!paid.entry) {
        ui::warn(QStringLiteral("没有添加现金收支，当前入库单没有作废"));
        return;
    }

    // The caption shows the progress and comes back whatever happens.
    struct Caption {
        QWidget* w;
        QString was;
        ~Caption() { w->setWindowTitle(was); }
    } caption{this, config().caption};

    QStringList shortLines;
    QString failed;
    struct Undone {};
    try {
        cashbook::CashBook book;
        book.run([&] {
            ClientDataSet* d = book.dataSet();
            // The header first: a slip voided meanwhile elsewhere is not
            // voided twice, and its lines are read only once it is held.
            setWindowTitle(QStringLiteral("正在删除采购单") + no);
            d->exec(QStringLiteral("DELETE FROM ") + sales::kStockIns + QStringLiteral(" WHERE ID = ? AND C_CGDH = ?"),
                    {slipId, no});
            if (d->rowsAffected() != 1) {
                failed = QStringLiteral("入库单删除失败");
                throw Undone();
            }
            qint64 ignored = 0;
            const QVector<VoidLine> held = slipLines(d, no, warehouse, &ignored);
            QVector<QString> shortAt(held.size());
            for (int i : sales::Stock::stockOrder(held)) {
                const VoidLine& l = held.at(i);
                const sales::Stock::Change c = sales::Stock::voidStockIn(d, {warehouse, l.code, l.quantity}, l.price);
                if (c.outcome == sales::Stock::Change::Missing)
                    shortAt[i] = lineName(l) + QStringLiteral("：仓库中没有此产品");
                else if (c.outcome == sales::Stock::Change::TooFew)
                    shortAt[i] = lineName(l) + QStringLiteral("：库存 ") + c.held + QStringLiteral("，不足 ") +
                                 QString::number(l.quantity);
            }
            for (const QString& line : shortAt)
                if (!line.isEmpty()) shortLines << line;
            if (!shortLines.isEmpty()) throw Undone();
            setWindowTitle(QStringLiteral("正在删除采购产品"));
            d->exec(QStringLiteral("DELETE FROM ") + sales::kStockInLines + QStringLiteral(" WHERE I_CGDH = ?"), {no});
            if (held.isEmpty() || d->rowsAffected() != held.size()) {
                failed = QStringLiteral("入库记录单删除失败");
                throw Undone();
            }
            cashbook::Entry e = *paid.entry;
            e.logCategory = config().caption;
            book.bookInside(e);
        });
    } catch (const Undone&) {
    } catch (const cashbook::Refusal& r) {
        ui::dialogs().message(QStringLiteral("您好"), r.result.message, r.result.icon);
        return;
    }
    if (!shortLines.isEmpty()) {
        ui::warn(QStringLiteral("以下入库产品的库存不能还原，入库单没有作废：\n") + shortLines.join(QLatin1Char('\n')));
        return;
    }
    if (!failed.isEmpty()) {
        ui::warn(failed);
        CL_ChuShi();
        return;
    }
    ui::info(QStringLiteral("产品入库作废成功"));
    CL_ChuShi();
}

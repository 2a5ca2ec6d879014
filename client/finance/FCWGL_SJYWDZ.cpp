/*
 * Shows a merchant's statement rows for a date range and settles them as one cash income. Settling
 * freezes the listed rows as a set of IDs, sums them, lets the payment dialog collect the entry,
 * and then checks, deletes and books inside one cash book transaction. A refusal thrown in there
 * leaves the transaction and is shown afterwards. YesNo tells the opener whether the last
 * settlement went through, and the tab is reloaded after either result.
 */
#include "client/finance/FCWGL_SJYWDZ.h"

#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/finance/PartyLists.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

TCWGL_SJYWDZ* CWGL_SJYWDZ = nullptr;

namespace {
const QString kStatementCode = QStringLiteral("5");
// Shared by the exits that need no detail: a declined question, an empty range, a payment dialog
// left without an entry, and rows that changed meanwhile.
const QString kNotSettled = QStringLiteral("商家金额结算失败");
}  // namespace

TCWGL_SJYWDZ::TCWGL_SJYWDZ(QWidget* parent)
    : MerchantListWindow(party::merchantList(QStringLiteral("商家业务对账"), printRefusal(PermissionGate::Refusal::FullWidth, 4),
                                     {{kStatementCode, QStringLiteral("管理")}}),
                 parent) {
    PageControl2 = new QTabWidget(this);
    TabSheet2 = new PartyTab(party::statementTab(party::kMerchantStatements, QStringLiteral("I_ShangJiaID")),
                             [this] { return subAllowed(kStatementCode); },
                             [this] { return current(QStringLiteral("ID")).trimmed(); }, this);
    PageControl2->addTab(TabSheet2, QStringLiteral("维修安装业务"));
    connect(TabSheet2->addButton(QStringLiteral("结算"), QStringLiteral("ToolButton30"), true), &QToolButton::clicked, this,
            &TCWGL_SJYWDZ::ToolButton30Click);
    connect(TabSheet2->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton16"), true), &QToolButton::clicked, this,
            &TCWGL_SJYWDZ::ToolButton16Click);
    connect(TabSheet2->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton19"), true), &QToolButton::clicked, this,
            &TCWGL_SJYWDZ::ToolButton19Click);
    connect(TabSheet2->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton20"), true, false), &QToolButton::clicked,
            this, &TCWGL_SJYWDZ::ToolButton20Click);
    setLowerPane(PageControl2);
}

TCWGL_SJYWDZ::~TCWGL_SJYWDZ() {
    if (CWGL_SJYWDZ == this) CWGL_SJYWDZ = nullptr;
}

// The whole list and a tree node bring the statement rows of their first
// merchant; the merchant searches leave the rows shown before.
void TCWGL_SJYWDZ::rowsLoaded(Origin origin) {
    // Only whole-list loads write the merchant count; a tree node reloads the tab but leaves the
    // status text alone.
    if (origin == Origin::Initial || origin == Origin::All)
        setStatus(QStringLiteral("系统提示：当前共有 %1 条商家信息。").arg(SQL->recordCount()));
    if (origin == Origin::Initial || origin == Origin::All || origin == Origin::Tree) TabSheet2->reload();
}

void TCWGL_SJYWDZ::CL_HangGenSui() { TabSheet2->reload(); }

// The rows settled are those the range lists when the dialog opens, by
// their IDs: a row recorded meanwhile stays for the next settlement. The
// income, the removal of exactly those rows and the log row are one
// transaction, so a range settled meanwhile elsewhere is never settled twice.
// The rows are settled whole: the dialog's amount is their received total,
// shown, not typed, and the booking is checked against the total summed
// again in the transaction.
void TCWGL_SJYWDZ::ToolButton30Click() {
    if (!TabSheet2->allowed()) return;
    ui::guarded([this] {
        // Cleared before anything can fail, so an earlier success can't be mistaken for this run's
        // result.
        YesNo.clear();
        if (!ui::ask(QStringLiteral("系统只结算选择日期内的维修安装业务，是否进行结算"))) {
            ui::error(kNotSettled);
            return;
        }
        // Asked again after the question, since the answer may have changed while it was open.
        if (!TabSheet2->allowed()) return;
        if (!ui::rangeInOrder(TabSheet2->fromPicker, TabSheet2->toPicker)) return;
        // The grid may still show an earlier range or search. The IDs collected below must come
        // from the range the pickers hold now.
        TabSheet2->reload();
        // Nothing in the range: nothing to book.
        if (!TabSheet2->hasRows()) {
            ui::error(kNotSettled);
            return;
        }
        QVariantList ids;
        QStringList marks;
        ClientDataSet* rows = TabSheet2->rows;
        // One question mark per ID: three rows give "ID IN (?,?,?)". The empty case has returned
        // above, so the brackets are never empty.
        for (rows->first(); !rows->eof(); rows->next()) {
            ids << rows->fieldByName(QStringLiteral("ID")).value();
            marks << QStringLiteral("?");
        }
        rows->first();
        // Read once before the dialog opens and used for both the payment and the delete, so both
        // concern the same merchant.
        const QString merchant = current(QStringLiteral("ID")).trimmed();
        const QString idWhere = QStringLiteral("ID IN (") + marks.join(QLatin1Char(',')) + QStringLiteral(")");
        const qint64 received =
            sumCents(party::kMerchantStatements, {{QStringLiteral("M_SSJE"), QStringLiteral("实收金额")}}, idWhere, ids)
                .value(0);

        PaymentPreset p;
        p.callerCode = QStringLiteral("7");
        p.direction = QStringLiteral("收入");
        p.caption = windowTitle();
        p.party = cashbook::Party::Merchant;
        p.partyKey = merchant;
        p.partyName = current(QStringLiteral("C_ShangJiaMingCheng"));
        p.item = QStringLiteral("商家业务对账结算");
        p.summary = QStringLiteral("商家维修管理业务对账") + Edit2->text();
        p.amount = money::format(received);
        p.invoiceAmount = p.amount;
        p.fixedAmount = true;
        // The dialog only hands back the entry; it is booked further down by bookInside, together
        // with the delete.
        p.bookedByOpener = true;
        const PaymentResult r = TCWGL_ZJSZ::ShouZhi(this, p);
        if (!r.entry) {
            ui::error(kNotSettled);
            return;
        }
        // These dates serve the log text only. What gets deleted is decided by the IDs.
        const QString from = dateText(TabSheet2->fromPicker->date());
        const QString to = dateText(TabSheet2->toPicker->date());
        // The merchant goes last because its question mark follows the ID list: IDs 4 and 9 with
        // merchant 12 give the parameters 4, 9, 12.
        QVariantList params = ids;
        params << merchant;
        try {
            cashbook::CashBook book;
            book.run([&] {
                ClientDataSet* q = book.dataSet();
                // Wraps a text in the exception that stops the transaction and is caught below to
                // be shown as an error.
                const auto refusal = [](const QString& text) {
                    cashbook::Refusal r;
                    r.result.message = text;
                    r.result.icon = ui::Icon::Error;
                    return r;
                };
                // Exactly the rows listed, still the merchant's, and their
                // received total as stored now.
                q->close();
                const money::SumGroup listed =
                    money::groupedSums(q, party::kMerchantStatements, {}, {{QStringLiteral("M_SSJE"), QStringLiteral("实收金额")}},
                                       idWhere + QStringLiteral(" AND I_ShangJiaID = ?"), params)
                        .value(0);
                const qint64 found = listed.rows;
                const qint64 owed = listed.cents.value(0);
                // If three rows were listed and one has since been removed or moved to another
                // merchant, two are found and the settlement stops.
                if (found != ids.size()) throw refusal(kNotSettled);
                qint64 paid = 0;
                // An amount that can't be parsed is refused like a wrong one. Both sides are in
                // cents: with 150000 in the entry and 149000 now stored, nothing is deleted or
                // booked.
                if (!money::parse(r.entry->amount, &paid) || paid != owed)
                    throw refusal(QStringLiteral("登记金额") + money::format(paid) + QStringLiteral("元与实收金额") +
                                  money::format(owed) + QStringLiteral("元不符，不能进行结算"));
                q->exec(QStringLiteral("DELETE FROM ") + party::kMerchantStatements + QStringLiteral(" WHERE ") + idWhere +
                            QStringLiteral(" AND I_ShangJiaID = ?"),
                        params);
                // The count is checked again on the delete itself, before booking, so the income
                // can't be booked for rows that someone else removed after the sum.
                if (q->rowsAffected() != ids.size()) throw refusal(kNotSettled);
                // A copy, because the dialog's result is const and the log category has to be set
                // to this window's title.
                cashbook::Entry e = *r.entry;
                e.logCategory = windowTitle();
                book.bookInside(e);
                book.writeLog(cashbook::Operator::current(), windowTitle(),
                              QStringLiteral("结算商家业务对账") + from + QStringLiteral("到") + to,
                              QStringLiteral("结算成功"));
            });
        } catch (const cashbook::Refusal& refused) {
            // Only refusals are handled here; other exceptions pass on to the surrounding guard.
            // The reload then shows what is really left.
            ui::dialogs().message(QStringLiteral("您好"), refused.result.message, refused.result.icon);
            TabSheet2->reload();
            return;
        }
        // Set only after run has returned, so it never reports a settlement that was refused
        // inside the transaction.
        YesNo = QStringLiteral("1");
        ui::info(QStringLiteral("结算维修安装业务成功"));
        TabSheet2->reload();
    });
}

void TCWGL_SJYWDZ::ToolButton16Click() { party::deleteStatement(TabSheet2); }

// The merchant's name is read at the click, so the export carries the name of the row that is
// current then.
void TCWGL_SJYWDZ::ToolButton19Click() { party::exportStatements(TabSheet2, current(QStringLiteral("C_ShangJiaMingCheng"))); }

// Nothing is printed; the button only runs the check.
void TCWGL_SJYWDZ::ToolButton20Click() { TabSheet2->allowed(); }

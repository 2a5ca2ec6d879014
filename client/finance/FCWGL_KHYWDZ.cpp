/*
 * Puts one statement tab under a customer list and keeps the two in step. The tab asks for its
 * owner through a lambda, so every reload uses the customer row that is current at that moment.
 * Row moves and the wider list loads trigger such a reload. Clearing takes its range from the
 * tab's two date pickers, while delete and export hand the tab to shared party functions.
 */
#include "client/finance/FCWGL_KHYWDZ.h"

#include "client/finance/PartyLists.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QDateEdit>
#include <QTabWidget>
#include <QToolButton>

TCWGL_KHYWDZ* CWGL_KHYWDZ = nullptr;

namespace {
const QString kCode = QStringLiteral("5");
}  // namespace

TCWGL_KHYWDZ::TCWGL_KHYWDZ(QWidget* parent)
    : CustomerListWindow(party::customerList(QStringLiteral("客户业务对账"), printRefusal(PermissionGate::Refusal::FullWidth, 4),
                                     PermissionGate::Refusal::FullWidth, {{kCode, QStringLiteral("管理")}}),
                 parent) {
    PageControl2 = new QTabWidget(this);
    // The statement rows carry the customer's number.
    TabSheet2 = new PartyTab(party::statementTab(party::kCustomerStatements, QStringLiteral("I_KeHuID")),
                             [this] { return subAllowed(kCode); },
                             [this] { return current(QStringLiteral("C_BianHaoID")).trimmed(); }, this);
    PageControl2->addTab(TabSheet2, QStringLiteral("维修安装业务"));
    connect(TabSheet2->addButton(QStringLiteral("清空"), QStringLiteral("ToolButton30"), true), &QToolButton::clicked, this,
            &TCWGL_KHYWDZ::ToolButton30Click);
    connect(TabSheet2->addButton(QStringLiteral("删除"), QStringLiteral("ToolButton16"), true), &QToolButton::clicked, this,
            &TCWGL_KHYWDZ::ToolButton16Click);
    connect(TabSheet2->addButton(QStringLiteral("导出"), QStringLiteral("ToolButton19"), true), &QToolButton::clicked, this,
            &TCWGL_KHYWDZ::ToolButton19Click);
    PartyTab* tab = TabSheet2;
    // The click runs the permission check and discards its answer; nothing follows it.
    connect(TabSheet2->addButton(QStringLiteral("打印"), QStringLiteral("ToolButton20"), true, false), &QToolButton::clicked,
            this, [tab] { tab->allowed(); });
    setLowerPane(PageControl2);
}

TCWGL_KHYWDZ::~TCWGL_KHYWDZ() {
    // The global is reset only while it still names this window, so destroying an older window
    // can't clear the pointer to a newer one.
    if (CWGL_KHYWDZ == this) CWGL_KHYWDZ = nullptr;
}

// The whole list and a region bring the rows of their current customer; the
// customer searches leave the rows shown before.
void TCWGL_KHYWDZ::rowsLoaded(Origin origin) {
    if (origin == Origin::Initial || origin == Origin::All || origin == Origin::Tree) TabSheet2->reload();
}

void TCWGL_KHYWDZ::CL_HangGenSui() { TabSheet2->reload(); }

void TCWGL_KHYWDZ::ToolButton30Click() {
    // Checked before the question, so a refused user is never asked to confirm.
    if (!TabSheet2->allowed()) return;
    ui::guarded([this] {
        if (!ui::ask(QStringLiteral("系统只清空选择日期内的维修安装业务，是否进行清空"))) return;
        // The range the pickers hold now.
        const QString from = dateText(TabSheet2->fromPicker->date());
        const QString to = dateText(TabSheet2->toPicker->date());
        // Both ends count: with the same day in both pickers, the rows of that one day match. The
        // two texts fill the question marks in order and also name the range in the text passed
        // along, so they must come from the same reading of the pickers.
        if (!TabSheet2->clearRows(QStringLiteral("D_CJRQ >= ? AND D_CJRQ <= ?"), {from, to},
                                  QStringLiteral("清空客户业务对账") + from + QStringLiteral("到") + to,
                                  QStringLiteral("清空成功"))) {
            ui::error(QStringLiteral("维修安装业务清空失败"));
            return;
        }
        ui::info(QStringLiteral("维修安装业务清空成功"));
        // Reached only after a successful clear; a failed one returns above and leaves the shown
        // rows as they were.
        TabSheet2->reload();
    });
}

void TCWGL_KHYWDZ::ToolButton16Click() { party::deleteStatement(TabSheet2); }

void TCWGL_KHYWDZ::ToolButton19Click() { party::exportStatements(TabSheet2, current(QStringLiteral("C_KeHuMingCheng"))); }

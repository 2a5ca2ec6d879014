/*
 * Loads one pending cash entry by its ID, shows it, and in approve mode hands the two confirmed
 * amounts to the cash book. The opener must set ID and Var_GongNeng before showing the dialog,
 * because the show event reads both. The loaded row stays in SQL, and the approve click takes the
 * entry's ID and its income or expense flag from there. The result is Accepted only after a booked
 * approval; leaving, or finding the entry gone, gives Rejected.
 */
#include "client/finance/FCWGL_SHXX.h"

#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_SZSH.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

TCWGL_SHXX::TCWGL_SHXX(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("收支审核详细"));
    setModal(true);
    SQL = newFormDataSet(this);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    Edit6 = edit("Edit6");
    Edit7 = edit("Edit7");
    Edit8 = edit("Edit8");
    Edit9 = edit("Edit9");
    ui::makeAmountBox(Edit8);
    ui::makeAmountBox(Edit9);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    SpeedButton1 = ui::textButton(this, QStringLiteral("审核"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("关闭"), QStringLiteral("SpeedButton2"));

    // What was booked is shown only; the approver confirms the two amounts.
    auto* shown = new QGroupBox(this);
    auto* grid = new QGridLayout(shown);
    ui::addPairs(grid, 0,
                 {{QStringLiteral("项目"), Edit1},
                  {QStringLiteral("收支类别"), Edit2},
                  {QStringLiteral("审核名称"), Edit3},
                  {QStringLiteral("登记日期"), Edit4},
                  {QStringLiteral("开票日期"), Edit5},
                  {QStringLiteral("经手人"), Edit6},
                  {QStringLiteral("发票号码"), Edit7}});
    grid->addWidget(new QLabel(QStringLiteral("摘要"), shown), 4, 0);
    grid->addWidget(Memo1, 4, 1, 1, 3);
    // Disabling the group box disables everything laid out in it, so Edit1 to Edit7 and the memo
    // are locked in both modes. Edit8 and Edit9 sit outside it and are switched by mode in
    // FormShow.
    shown->setEnabled(false);
    auto* amounts = new QGridLayout;
    ui::addPairs(amounts, 0, {{QStringLiteral("收支金额"), Edit8}, {QStringLiteral("开票金额"), Edit9}});
    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(shown);
    outer->addLayout(amounts);
    outer->addLayout(buttons);
    setFixedSize(sizeHint());
    ui::installEnterAsTab(this);

    connect(SpeedButton1, &QToolButton::clicked, this, &TCWGL_SHXX::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TCWGL_SHXX::SpeedButton2Click);
}

void TCWGL_SHXX::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Loading again then would overwrite amounts already typed.
    if (!e->spontaneous()) FormShow();
}

void TCWGL_SHXX::FormShow() {
    bool found = false;
    ui::guarded([this, &found] {
        SQL->query(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(cashbook::kAudit), {ID.trimmed()});
        // Set only once the query has run, so a load that breaks off inside the guard is treated
        // like a missing row.
        found = SQL->recordCount() > 0;
    });
    if (!found) {
        ui::warn(QStringLiteral("当前收支审核不存在或已审核"));
        done(Rejected);
        return;
    }
    auto f = [this](const char* c) { return SQL->fieldByName(QLatin1String(c)).asString(); };
    // This flag picks the amount column below and the wording of the later messages: with 1, Edit8
    // shows M_ShouRuJinE, otherwise M_ZhiChuJinE.
    m_income = f("C_SuoShuShouZhi") == QLatin1String("1");
    Edit1->setText(f("C_XMMC"));
    Memo1->setPlainText(f("C_ZY"));
    Edit2->setText(f("C_SZLB"));
    Edit3->setText(f("C_JSMC"));
    Edit4->setText(f("T_FaShengRiQi"));
    Edit5->setText(f("T_KPRQ"));
    Edit6->setText(f("C_JSF"));
    Edit7->setText(f("C_FPHM"));
    Edit8->setText(m_income ? f("M_ShouRuJinE") : f("M_ZhiChuJinE"));
    Edit9->setText(f("M_KPJE"));
    const bool view = Var_GongNeng == QLatin1String("0");
    Edit8->setEnabled(!view);
    Edit9->setEnabled(!view);
    SpeedButton1->setVisible(!view);
    if (!view) Edit8->setFocus();
}

void TCWGL_SHXX::SpeedButton2Click() {
    // In view mode the first test already decides, so the dialog leaves without asking.
    if (Var_GongNeng == QLatin1String("0")
        || ui::ask(QStringLiteral("当前正在") + windowTitle().trimmed() + QStringLiteral("中，是否退出")))
        done(Rejected);
}

void TCWGL_SHXX::SpeedButton1Click() {
    ui::guarded([this] {
        const QString flag = SQL->fieldByName(QStringLiteral("C_SuoShuShouZhi")).asString();
        // Neither income nor expense: nothing to approve.
        if (flag != QLatin1String("1") && flag != QLatin1String("0")) return;
        // The boxes are only checked here, so no target is given for the parsed values; approve
        // receives their text. The first box that fails ends the click.
        if (!money::readBox(Edit8, QStringLiteral("收支金额"), money::Kind::Amount, nullptr)
            || !money::readBox(Edit9, QStringLiteral("开票金额"), money::Kind::Amount, nullptr))
            return;
        if (!ui::ask(m_income ? QStringLiteral("是否确定添加审核收入金额") : QStringLiteral("是否确定添加审核支出金额")))
            return;
        cashbook::CashBook book;
        const cashbook::Result r =
            book.approve({SQL->fieldByName(QStringLiteral("ID")).asInteger(), Edit8->text(), Edit9->text(), windowTitle()});
        if (!r.booked()) {
            // With no message there is nothing to report, and the dialog stays open.
            if (r.message.isEmpty()) return;
            if (r.icon == ui::Icon::Warning)
                ui::warn(r.message);
            else
                ui::error(r.message);
            // An entry that is no longer pending can't be approved by trying again, so the dialog
            // ends. After other refusals it stays open with the amounts still in the boxes.
            if (r.outcome == cashbook::Outcome::NotPending) done(Rejected);
            return;
        }
        ui::info(m_income ? QStringLiteral("审核现金收入成功") : QStringLiteral("审核现金支出成功"));
        // The audit list may not exist, so its global is tested before its rows are reopened.
        if (CWGL_SZSH) CWGL_SZSH->CL_DaKaiSQL();
        done(Accepted);
    });
}

/*
 * Moves money between a company account and a merchant and records it. Two choosers fill the party
 * boxes, the radio buttons give the direction as seen from the company account, and 确定 runs
 * transfer(). That method checks the input, asks for confirmation and then books the balance, the
 * flow, the transfer row and the log entry as one unit. A key renewed when the dialog is first
 * shown is shared by every try, so a repeated confirmation is recognised as the same transfer.
 */
#include "client/finance/FCWGL_GSYWZZ.h"

#include "client/finance/AccountBooking.h"
#include "client/finance/FCWGL_GSYWXZ.h"
#include "client/finance/FCWGL_GSZHXX.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

const QString TCWGL_GSYWZZ::kTable = QStringLiteral("CWGL_YeWuZhangDuiZhangXiangXi_SJB");

namespace {

// Builds one party's box and hands the created widgets back through the pointers. The first
// caption is returned as label because its text changes with the direction. The edits are
// disabled, so a person cannot type into them, but setText() from a chooser still works. captions
// needs at least as many entries as edits, since both are read with the same index.
QGroupBox* partyGroup(QWidget* parent, const QString& title, QLabel** label, const QStringList& captions,
                      const QList<QLineEdit**>& edits, QPushButton** chooser) {
    auto* g = new QGroupBox(title, parent);
    auto* grid = new QGridLayout(g);
    for (int i = 0; i < edits.size(); ++i) {
        QLabel* caption = new QLabel(captions.at(i), g);
        if (i == 0) *label = caption;
        *edits[i] = new QLineEdit(g);
        (*edits[i])->setEnabled(false);
        grid->addWidget(caption, i, 0);
        grid->addWidget(*edits[i], i, 1);
    }
    *chooser = new QPushButton(QStringLiteral("选择"), g);
    (*chooser)->setAutoDefault(false);
    grid->addWidget(*chooser, 0, 2);
    return g;
}

}  // namespace

TCWGL_GSYWZZ::TCWGL_GSYWZZ(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("公司业务转账"));
    SQL = newFormDataSet(this);

    GroupBox1 = partyGroup(this, QStringLiteral("公司账户信息"), &Label1,
                           {QString(), QStringLiteral("账户编号"), QStringLiteral("开户姓名")}, {&Edit1, &Edit2, &Edit3},
                           &SpeedButton1);
    GroupBox2 = partyGroup(this, QStringLiteral("商家账户信息"), &Label4,
                           {QString(), QStringLiteral("商家编号"), QStringLiteral("法人代表")}, {&Edit4, &Edit5, &Edit7},
                           &SpeedButton2);
    Edit6 = new QLineEdit(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFixedHeight(60);
    DateTimePicker1 = ui::dateBox(this);
    Edit8 = new QLineEdit(this);
    ui::makeAmountBox(Edit8);
    RadioButton1 = new QRadioButton(QStringLiteral("转入"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("转出"), this);
    // Checked before the signals are connected; the RadioButton1Click() call at the end of the
    // constructor then fills the two captions that were created empty.
    RadioButton1->setChecked(true);
    SpeedButton3 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton4 = ui::dialogButton(this, QStringLiteral("关闭"));

    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBox1);
    groups->addWidget(GroupBox2);
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(QStringLiteral("事由"), this), 0, 0);
    form->addWidget(Edit6, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("创建日期"), this), 0, 2);
    form->addWidget(DateTimePicker1, 0, 3);
    form->addWidget(new QLabel(QStringLiteral("说明"), this), 1, 0, Qt::AlignTop);
    form->addWidget(Memo1, 1, 1, 1, 3);
    form->addWidget(new QLabel(QStringLiteral("金额"), this), 2, 0);
    form->addWidget(Edit8, 2, 1);
    auto* directions = new QHBoxLayout;
    directions->addWidget(RadioButton1);
    directions->addWidget(RadioButton2);
    form->addLayout(directions, 2, 2, 1, 2);
    auto* buttons = ui::buttonRow({SpeedButton3, SpeedButton4});
    auto* top = new QVBoxLayout(this);
    top->addLayout(groups);
    top->addLayout(form);
    top->addLayout(buttons);
    resize(600, 330);

    connect(RadioButton1, &QRadioButton::clicked, this, &TCWGL_GSYWZZ::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TCWGL_GSYWZZ::RadioButton1Click);
    connect(SpeedButton1, &QPushButton::clicked, this, &TCWGL_GSYWZZ::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TCWGL_GSYWZZ::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TCWGL_GSYWZZ::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TCWGL_GSYWZZ::SpeedButton4Click);
    // The designer names, by which the windows that write into this one are checked.
    const QList<QPair<QObject*, const char*>> names = {
        {Edit1, "Edit1"}, {Edit2, "Edit2"}, {Edit3, "Edit3"}, {Edit4, "Edit4"}, {Edit5, "Edit5"},
        {Edit6, "Edit6"}, {Edit7, "Edit7"}, {Edit8, "Edit8"}, {Memo1, "Memo1"}, {DateTimePicker1, "DateTimePicker1"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));
    // A double click on a group opens its chooser.
    GroupBox1->installEventFilter(this);
    GroupBox2->installEventFilter(this);
    ui::installEnterAsTab(this);
    // Enter in the date box confirms the transfer instead of moving to the next field.
    ui::setEnterHandler(DateTimePicker1, [this] { SpeedButton3Click(); });
    RadioButton1Click();
}

void TCWGL_GSYWZZ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A window can receive further show events, for instance when restored. Without this flag each
    // would clear the entries and renew the key, and a retry would then count as a new transfer.
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

bool TCWGL_GSYWZZ::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (watched == GroupBox1) SpeedButton1->click();
        if (watched == GroupBox2) SpeedButton2->click();
    }
    return QDialog::eventFilter(watched, e);
}

// Texts put into the boxes before the first show are wiped here, so they have to be filled
// afterwards, as the choosers do. The key is renewed here and nowhere else in these methods, which
// ties all tries of one dialog to one booking.
void TCWGL_GSYWZZ::FormShow() {
    DateTimePicker1->setDate(QDate::currentDate());
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) e->clear();
    Edit8->setText(QStringLiteral("0"));
    Memo1->clear();
    m_key.renew();
}

void TCWGL_GSYWZZ::RadioButton1Click() {
    // Both buttons share this slot, so the direction is read from the state of RadioButton1 and
    // not from the sender. The two captions are always opposite: when the company account
    // receives, the merchant pays.
    const bool in = RadioButton1->isChecked();
    Label1->setText(in ? QStringLiteral("转入账户名称") : QStringLiteral("转出账户名称"));
    Label4->setText(in ? QStringLiteral("转出账户名称") : QStringLiteral("转入账户名称"));
}

void TCWGL_GSYWZZ::SpeedButton1Click() {
    // Code "0" selects the writer that fills GongSiID and Edit1 to Edit3 of this window.
    ui::guarded([this] { TCWGL_GSYWXZ::open(this, QStringLiteral("0")); });
}

void TCWGL_GSYWZZ::SpeedButton2Click() {
    ui::guarded([this] { TSJGL_SJZLXZ::open(this, QStringLiteral("1")); });
}

void TCWGL_GSYWZZ::SpeedButton3Click() {
    ui::guarded([this] { transfer(); });
}

void TCWGL_GSYWZZ::SpeedButton4Click() {
    // The base reject() is named explicitly: the override below calls this method, so an
    // unqualified call would ask again without end.
    if (ui::ask(QStringLiteral("当前正在业务转账中，是否退出"))) QDialog::reject();
}

// Esc and the close box ask as 关闭 does.
void TCWGL_GSYWZZ::reject() { SpeedButton4Click(); }

// Each failed check returns with the dialog still open and the key unchanged, so the person can
// correct the entry and confirm again.
void TCWGL_GSYWZZ::transfer() {
    if (Edit1->text().isEmpty()) {
        ui::error(QStringLiteral("公司账户不能为空，请选择公司账户"));
        return;
    }
    if (Edit4->text().isEmpty()) {
        ui::error(QStringLiteral("商家不能为空，请选择商家"));
        return;
    }
    qint64 cents = 0;
    if (!readAmount(Edit8, QStringLiteral("金额"), &cents)) return;
    // Stored by a try whose end was never heard: told before the balance,
    // which that one moved, is checked again.
    if (!storedUnderKey(Tdata->GOSQL, m_key.text()).isEmpty()) {
        ui::warn(storedBeforeText(QString()));
        return;
    }
    const bool in = RadioButton1->isChecked();
    bool ok = false;
    const qint64 merchant = ShangJiaID.trimmed().toLongLong(&ok);
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // An ID that is not a number is looked up as -1 instead of the 0 that toLongLong() gives on
    // failure. GOSQL is shared with the other steps, so the count is read at once.
    q->query(QStringLiteral("SELECT ID FROM ") + TSJGL_SJXXXX::kTable + QStringLiteral(" WHERE ID = ?"), {ok ? merchant : -1});
    if (q->recordCount() == 0) {
        ui::error(QStringLiteral("当前商家不存在或已删除，系统不能进行转账业务"));
        return;
    }
    if (!ui::ask(in ? QStringLiteral("是否转入当前业务金额") : QStringLiteral("是否转出当前业务金额"))) return;

    const QString missing = QStringLiteral("当前公司账户不存在或已删除，系统不能进行转账业务");
    const QString tooLow = QStringLiteral("当前公司账户金额不足，系统不能进行转账业务");
    // ok is reused for the account's ID; the lambda below copies it, so it has to be created after
    // this line.
    const qint64 account = GongSiID.trimmed().toLongLong(&ok);
    // Returns false when the account row is gone and leaves *balance untouched. It reads from the
    // database each time, because it serves twice: for the check before booking and to find the
    // cause when the balance update fails.
    const auto readAccount = [this, account, ok](qint64* balance) {
        SQL->close();
        SQL->query(QStringLiteral("SELECT * FROM ") + TCWGL_GSZHXX::kTable + QStringLiteral(" WHERE ID = ?"),
                   {ok ? account : -1});
        if (SQL->recordCount() == 0) return false;
        SQL->first();
        *balance = money::storedCents(TCWGL_GSZHXX::kBalanceName, SQL->fieldByName(QStringLiteral("M_ZhanghuZiJin")).value());
        return true;
    };
    qint64 balance = 0;
    if (!readAccount(&balance)) {
        ui::error(missing);
        return;
    }
    // Only money leaving the account needs cover. With a balance of 10000 cents, paying out 10000
    // passes and 10001 is refused.
    if (!in && balance < cents) {
        ui::error(tooLow);
        return;
    }

    const QString amount = amountText(cents);
    const QString accountName = Edit1->text().trimmed(), merchantName = Edit4->text().trimmed();
    const QString remark = in ? QStringLiteral("商家") + merchantName + QStringLiteral("转入业务金额") + amount +
                                    QStringLiteral("元到公司账户") + accountName
                              : QStringLiteral("公司账户") + accountName + QStringLiteral("转入业务金额") + amount +
                                    QStringLiteral("元到商家") + merchantName;
    const QString failed = in ? QStringLiteral("公司业务金额转入失败") : QStringLiteral("公司业务金额转出失败");
    // The balance, the account's flow, the transfer with its key and the log
    // row, or nothing; a transfer a try whose end was never heard stored is
    // told and not stored again.
    const bool booked = bookTogether([&] {
        const bool stored = storeRowOnce(Tdata->GOSQL, m_key.text(), kTable, [&] {
            // The earlier check may be outdated by now, since another station can book in between.
            // So the update has to report exactly one changed row. The signed amount gives the
            // direction: 5000 cents in adds 5000, out adds -5000.
            if (money::addToBalance(SQL, TCWGL_GSZHXX::kTable, QStringLiteral("M_ZhanghuZiJin"),
                                    TCWGL_GSZHXX::kBalanceName, QStringLiteral("ID"), account, in ? cents : -cents,
                                    !in) != 1) {
                qint64 now = 0;
                // The account is read again to choose the message: no row means it was deleted
                // meanwhile; if it still exists, an outgoing transfer is reported as short of
                // funds and an incoming one as failed.
                if (!readAccount(&now)) throw BookingRefused{missing};
                throw BookingRefused{in ? failed : tooLow};
            }
            // The two amounts are exclusive, one of them being 0. For 5000 cents in, the flow gets
            // 0 and then 5000, while the transfer row below puts the 5000 in M_ZCJE and 0 in
            // M_LRJE. Keep that opposite order when changing either.
            CL_ZhiLiu({GongSiID, Edit5->text(), Edit6->text(), Memo1->toPlainText(), in ? 0 : cents, in ? cents : 0,
                       remark});
            Tdata->GOSQL->exec(
                QStringLiteral("INSERT INTO ") + kTable +
                    QStringLiteral(" (I_ShangJiaID, C_ZHMC, C_ZHBH, C_ZHXM, C_SY, C_SM, M_ZCJE, M_LRJE, T_FSSJ, "
                                   "C_CZYG, D_CJRQ, C_BZ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {ShangJiaID.trimmed(), accountName, Edit2->text().trimmed(), Edit3->text().trimmed(),
                 Edit6->text().trimmed(), Memo1->toPlainText().trimmed(), amountText(in ? cents : 0),
                 amountText(in ? 0 : cents), nowText(), session::operatorName().trimmed(), todayText(),
                 logText(remark)});
            return Tdata->GOSQL->rowsAffected() == 1;
        });
        // Throwing, not returning, is what makes the unit fail, so a transfer row that was not
        // stored does not leave a changed balance behind.
        if (!stored) throw BookingRefused{failed};
        CL_CaoZuoJiLu(windowTitle(), (in ? QStringLiteral("转入公司业务金额") : QStringLiteral("转出公司业务金额")) + amount,
                      in ? QStringLiteral("转入成功") : QStringLiteral("转出成功"));
    });
    // The dialog stays open with its entries and key, so confirming again repeats this same
    // booking.
    if (!booked) return;

    const QString direction = in ? QStringLiteral("转入") : QStringLiteral("转出");
    // Printing comes after the booking is complete: declining the slip undoes nothing, and the
    // dialog closes as accepted either way, without the question that reject() asks.
    if (ui::ask(QStringLiteral("公司业务金额") + direction + QStringLiteral("成功，是否打印当前转账情况"))) {
        printSlip(QStringLiteral("公司业务转账打印模板"),
                  {QStringLiteral("单号：0000000000"),
                   QStringLiteral("操作员：") + session::operatorName().trimmed(),
                   QStringLiteral("公司账户：") + accountName,
                   QStringLiteral("账户编号：") + Edit2->text().trimmed(),
                   QStringLiteral("日期：") + todayText(),
                   QStringLiteral("商家账户：") + merchantName,
                   QStringLiteral("商家编号：") + Edit5->text().trimmed(),
                   QStringLiteral("事    由：") + Edit6->text().trimmed(),
                   QStringLiteral("说    明：") + Memo1->toPlainText().trimmed(),
                   QStringLiteral("转账类别：") + direction,
                   direction + QStringLiteral("金额：") + amount + QStringLiteral("元"),
                   QStringLiteral("系统说明：") + remark,
                   QStringLiteral("发生时间：") + nowText(),
                   QStringLiteral("签名：")});
    }
    accept();
}

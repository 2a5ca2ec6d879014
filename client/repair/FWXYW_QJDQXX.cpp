/*
 * Shows, adds or modifies one abandoned-appliance entry, together with what is paid to the
 * customer for it. Var_GongNeng picks the mode ("0" show, "1" add, "2" modify) and Var_YinYong the
 * caller ("1" the list, "2" the order desk); both, and the number in Edit1 when a row is to be
 * loaded, must be set before the first show. The payment button merely collects a payment in
 * m_payment. Saving runs through store(), which writes entry, payment, order state and log row in
 * one transaction, and closing without saving drops the payment with a notice.
 */
#include "client/repair/FWXYW_QJDQXX.h"

#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/RecordDialog.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The list window reads this name as well, so both work on one table. As a static object of this
// file it must not be used by static initializers elsewhere, whose order against this one is not
// fixed.
const QString TWXYW_QJDQXX::kTable = QStringLiteral("WXYW_KeHuQiJiDianQi_SJB");

namespace {

// A save refused inside its transaction: told after the rollback.
struct Refused {
    QString text;
    ui::Icon icon = ui::Icon::Warning;
};

// Reads the edit text, not the selected item, so a typed value that is not in the list counts too.
QString text(const QComboBox* b) { return b->currentText().trimmed(); }

}  // namespace

TWXYW_QJDQXX::TWXYW_QJDQXX(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("弃机电器详细"));
    GroupBox1 = new QGroupBox(QStringLiteral("弃机信息"), this);
    GroupBox2 = new QGroupBox(QStringLiteral("弃机说明"), this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox1 = ui::typableBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox3 = new DropDownBox(GroupBox1);
    ComboBox4 = new DropDownBox(GroupBox1);
    ComboBox5 = new DropDownBox(GroupBox1);
    int n = 3;
    // n starts at 3, so the boxes get the names ComboBox3, ComboBox4 and ComboBox5 in this order.
    for (DropDownBox* b : {ComboBox3, ComboBox4, ComboBox5}) {
        b->setObjectName(QStringLiteral("ComboBox%1").arg(n++));
        ui::makeTypable(b);
    }
    // The three lists are filled when they are opened, not here, so building the window needs no
    // query for them.
    ComboBox3->onDropDown = [this] {
        ComboBox3->listColumn(QStringLiteral("WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB"),
                              QStringLiteral("C_LeiBieMingCheng"));
    };
    // Offers the varieties of the category standing in ComboBox3 at that moment. Changing the
    // category later does not clear a variety already entered; it narrows the list at the next
    // opening. ComboBox5 depends on ComboBox4 in the same way.
    ComboBox4->onDropDown = [this] {
        ComboBox4->listColumn(QStringLiteral("WXYWPZ_DianQiPinZhongXiangXi_SJB"), QStringLiteral("C_PinZhongMingCheng"),
                              QStringLiteral("C_LeiBieMingCheng"), text(ComboBox3));
    };
    ComboBox5->onDropDown = [this] {
        ComboBox5->listColumn(QStringLiteral("WXYWPZ_DianQiXingHaoXiangXi_SJB"), QStringLiteral("C_XingHaoMingCheng"),
                              QStringLiteral("C_PinZhongMingCheng"), text(ComboBox4));
    };
    ComboBox6 = ui::typableBox(GroupBox2, {QStringLiteral("电器过期弃机"), QStringLiteral("客户确定弃机")});
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    ComboBox7 = ui::typableBox(GroupBox2, {QStringLiteral("很旧"), QStringLiteral("一般"), QStringLiteral("较新")});
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    ComboBox6->setCurrentIndex(0);
    ComboBox7->setCurrentIndex(0);
    Memo1 = new QPlainTextEdit(GroupBox2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(70);
    Edit2 = new QLineEdit(QStringLiteral("0"), GroupBox2);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The amount changes only through the payment button, so the box cannot show a sum that has no
    // payment behind it.
    Edit2->setReadOnly(true);
    SpeedButton3 = ui::dialogButton(GroupBox2, QStringLiteral("支出"));
    SpeedButton1 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton2 = ui::dialogButton(this, QStringLiteral("关闭"));

    auto* g1 = new QGridLayout(GroupBox1);
    const QPair<QString, QWidget*> top[] = {
        {QStringLiteral("业务编号"), Edit1},     {QStringLiteral("业务类别"), ComboBox1},
        {QStringLiteral("电器编号"), ComboBox2}, {QStringLiteral("电器类别"), ComboBox3},
        {QStringLiteral("电器品种"), ComboBox4}, {QStringLiteral("电器型号"), ComboBox5}};
    // Two label and field pairs to a row: for i = 3 the label goes to row 1, column 2 and its
    // field to row 1, column 3.
    for (int i = 0; i < 6; ++i) {
        g1->addWidget(new QLabel(top[i].first, GroupBox1), i / 2, (i % 2) * 2);
        g1->addWidget(top[i].second, i / 2, (i % 2) * 2 + 1);
    }
    auto* g2 = new QGridLayout(GroupBox2);
    g2->addWidget(new QLabel(QStringLiteral("弃机方式"), GroupBox2), 0, 0);
    g2->addWidget(ComboBox6, 0, 1);
    g2->addWidget(new QLabel(QStringLiteral("新旧状态"), GroupBox2), 0, 2);
    g2->addWidget(ComboBox7, 0, 3);
    g2->addWidget(new QLabel(QStringLiteral("弃机说明"), GroupBox2), 1, 0, Qt::AlignTop);
    g2->addWidget(Memo1, 1, 1, 1, 3);
    g2->addWidget(new QLabel(QStringLiteral("支付金额"), GroupBox2), 2, 0);
    g2->addWidget(Edit2, 2, 1);
    g2->addWidget(SpeedButton3, 2, 2);
    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(GroupBox1);
    outer->addWidget(GroupBox2);
    outer->addLayout(buttons);
    resize(560, 360);

    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    ui::onGuarded(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::installEnterAsTab(this);
}

// Runs FormShow once, at the first show, when the opener has set mode, caller and number. Doing it
// again would overwrite what was typed since.
void TWXYW_QJDQXX::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    ui::guarded([this] { FormShow(); });
}

// Returns false when no row has the number, with the fields untouched. The values are copied out
// at once because the data set is shared with other windows.
bool TWXYW_QJDQXX::loadRow() {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE I_YWBH = ?"), {Edit1->text().trimmed()});
    if (q->recordCount() == 0) return false;
    q->first();
    const auto f = [q](const char* name) { return q->fieldByName(QLatin1String(name)).asString(); };
    // A later save changes the row by this ID, not by its number.
    m_id = q->fieldByName(QStringLiteral("ID")).asInteger();
    I_KHID = f("I_KHID");
    ComboBox1->setEditText(f("C_YWLB"));
    ComboBox2->setEditText(f("C_DQBH"));
    ComboBox3->setEditText(f("C_DQLB"));
    ComboBox4->setEditText(f("C_DQPZ"));
    ComboBox5->setEditText(f("C_DQXH"));
    ComboBox6->setEditText(f("C_QJFS"));
    ComboBox7->setEditText(f("C_XJZT"));
    Memo1->setPlainText(f("C_QJSM"));
    // The stored sum is the base to which SpeedButton3Click adds a new payment for display.
    m_paid = f("M_QJJE");
    Edit2->setText(m_paid);
    return true;
}

void TWXYW_QJDQXX::prepareNew() {
    // Remembered so that store() can tell the window's own proposal from a number someone typed.
    // The key is renewed once for the new entry, not at each save, so repeated saves hand the same
    // key to storeUnderNewNumber.
    m_proposed = XinBianHao(QStringLiteral("QJ"));
    m_key.renew();
    Edit1->setText(m_proposed);
    // The casts give the list a single element type, which the language requires for a braced list
    // in a range loop.
    for (QComboBox* b : {ComboBox1, ComboBox2, static_cast<QComboBox*>(ComboBox3), static_cast<QComboBox*>(ComboBox4),
                         static_cast<QComboBox*>(ComboBox5), ComboBox6, ComboBox7}) {
        // Also removes the first items the constructor selected in ComboBox6 and ComboBox7. The
        // way of giving up, ComboBox6, is required by save(), so it has to be chosen on purpose.
        b->setCurrentIndex(-1);
        b->setEditText(QString());
    }
    Memo1->clear();
    m_paid = QStringLiteral("0");
    Edit2->setText(m_paid);
}

// Mode "0" loads the row and locks it, mode "2" loads it and locks just the number. If the row is
// gone, both turn into adding, and save() then follows the changed Var_GongNeng.
void TWXYW_QJDQXX::FormShow() {
    if (Var_GongNeng == QLatin1String("0") || Var_GongNeng == QLatin1String("2")) {
        if (loadRow()) {
            if (Var_GongNeng == QLatin1String("0")) {
                // Disabling the group also disables the payment button, which is its child.
                GroupBox1->setEnabled(false);
                GroupBox2->setEnabled(false);
                SpeedButton1->hide();
            } else {
                Edit1->setEnabled(false);
            }
            return;
        }
        ui::warn(QStringLiteral("当前弃机信息不存在或已删除，系统自动进入弃机添加"));
        Var_GongNeng = QStringLiteral("1");
    }
    // From the order desk the fields stay as they were set before the show, with the order's
    // number in Edit1. m_proposed is then not filled, so store() keeps to that number instead of
    // moving to another.
    if (Var_YinYong == QLatin1String("1")) prepareNew();
}

// Opens the payment dialog without booking anything. Opened a second time before saving, it starts
// from the amount collected the first time, so the payment is corrected and not doubled.
void TWXYW_QJDQXX::SpeedButton3Click() {
    PaymentPreset p;
    p.callerCode = QStringLiteral("2");
    p.direction = QStringLiteral("支出");
    p.caption = windowTitle();
    p.party = cashbook::Party::Customer;
    p.partyName = ComboBox2->currentText();
    p.item = QStringLiteral("弃机电器支出");
    p.summary = Memo1->toPlainText();
    // This payment's amount: what was paid before stays paid.
    const QString amount = m_payment ? m_payment->amount : QStringLiteral("0");
    p.amount = amount;
    p.invoiceAmount = amount;
    p.invoiceNumber = Edit1->text();
    p.fixedDirection = cashbook::Direction::Expense;
    p.directOnly = true;
    // Paid with the save, in its transaction: an entry that is never saved
    // pays nothing.
    p.bookedByOpener = true;
    const PaymentResult r = TCWGL_ZJSZ::ShouZhi(this, p);
    // Replaces the earlier payment even when the dialog gives none back: leaving it without
    // confirming withdraws what was collected before.
    m_payment = r.entry;
    // What is paid for the appliance: before, and with the save.
    qint64 before = 0, now = 0;
    // Without a payment the stored sum is shown again. With 50 paid before and 20 collected now
    // the box shows 70; with 0 before, or a sum that cannot be parsed, it shows the 20 as the
    // dialog returned it.
    if (!m_payment) {
        Edit2->setText(m_paid);
    } else if (money::parse(m_paid, &before) && before != 0 && money::parse(r.amount, &now)) {
        money::addSum(&before, now, QStringLiteral("弃机金额"));
        Edit2->setText(money::format(before));
    } else {
        Edit2->setText(r.amount);
    }
}

void TWXYW_QJDQXX::SpeedButton1Click() { save(); }

// Checks the required fields in order and stops at the first empty one with the focus on it.
// Whenever store() returns false, the window stays open with its input.
void TWXYW_QJDQXX::save() {
    const QPair<QWidget*, QString> required[] = {
        {Edit1, QStringLiteral("请输入业务编号")},
        {ComboBox1, QStringLiteral("请输入或选择业务类别")},
        {ComboBox6, QStringLiteral("请输入或选择弃机方式")},
    };
    for (const auto& [w, message] : required) {
        // The cast holds because the other entries are combo boxes; a required field of another
        // widget type would need its own branch here.
        const QString t = w == Edit1 ? Edit1->text() : static_cast<QComboBox*>(w)->currentText();
        if (t.trimmed().isEmpty()) {
            ui::info(message);
            w->setFocus();
            return;
        }
    }
    if (Var_GongNeng == QLatin1String("1")) {
        if (!ui::ask(QStringLiteral("是否确定当前客户弃机"))) return;
        if (!store(true)) return;
        ui::info(QStringLiteral("添加弃机电器成功"));
        // Only the order desk has an order whose state changed; the list window reloads itself
        // after the dialog.
        if (Var_YinYong == QLatin1String("2") && WXYW_WXYWGL) WXYW_WXYWGL->CL_DaKaiSQL();
        done(QDialog::Accepted);
    } else if (Var_GongNeng == QLatin1String("2")) {
        if (!ui::ask(QStringLiteral("是否确定修改当前弃机信息"))) return;
        if (!store(false)) return;
        ui::info(QStringLiteral("修改弃机电器成功"));
        done(QDialog::Accepted);
    }
}

// The entry, its payment, the order it closes and the log row are stored
// together or not at all.
bool TWXYW_QJDQXX::store(bool adding) {
    const QString number = Edit1->text().trimmed();
    const QString category = text(ComboBox3);
    const QString failed = adding ? QStringLiteral("添加弃机电器失败") : QStringLiteral("修改弃机电器失败");
    // The window's own proposal moves on when another workstation stored it
    // meanwhile; a number typed, or the order's, is the person's to change.
    const bool proposed = adding && !m_proposed.isEmpty() && number == m_proposed.trimmed();
    // Gives a clear message for a number already in use before any transaction starts. The
    // window's own proposal skips this, since a taken one is replaced while storing.
    if (adding && !proposed) {
        ClientDataSet* look = Tdata->GOSQL;
        look->close();
        look->query(QStringLiteral("SELECT ID FROM ") + kTable + QStringLiteral(" WHERE I_YWBH = ?"), {number});
        if (look->recordCount() > 0) {
            ui::warn(QStringLiteral("当前业务编号存在，请更改其它编号"));
            return false;
        }
    }
    QString amount = QStringLiteral("0");
    QString stored = number;
    qint64 id = m_id;
    try {
        cashbook::CashBook book;
        // Taken once for the whole save, so the payment and the log row carry the same operator.
        const cashbook::Operator op = cashbook::Operator::current();
        book.run([&] {
            ClientDataSet* q = book.dataSet();
            // The order must match the first ten placeholders of both statements. The INSERT
            // appends amount, number and creation date to make 13, the UPDATE appends the ID to
            // make 11. T_FSSJ is therefore renewed by each modification, D_CJRQ is not.
            const QVariantList fill = {text(ComboBox1), text(ComboBox2), category, text(ComboBox4), text(ComboBox5),
                                       text(ComboBox6), text(ComboBox7), Memo1->toPlainText().trimmed(),
                                       nowText(), I_KHID.trimmed()};
            // Set again inside the transaction body, so it starts from the same values if run()
            // should call it more than once.
            stored = number;
            amount = QStringLiteral("0");
            id = m_id;
            if (adding) {
                // The entry first: the payment carries its number.
                const auto insert = [&](const QString& n) {
                    QVariantList params = fill;
                    // The amount is still "0" at this point; the sum is written once the payment
                    // has been booked under the final number.
                    params << amount << n << todayText();
                    q->exec(QStringLiteral("INSERT INTO ") + kTable
                                + QStringLiteral(" (C_YWLB, C_DQBH, C_DQLB, C_DQPZ, C_DQXH, C_QJFS, C_XJZT, C_QJSM, "
                                                 "T_FSSJ, I_KHID, M_QJJE, I_YWBH, D_CJRQ) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            params);
                    return q->rowsAffected() == 1;
                };
                // A proposed number may be exchanged for another, and the one really stored comes
                // back. A typed or order number gets a single try; an empty result means nothing
                // was inserted and ends the transaction.
                if (proposed)
                    stored = storeUnderNewNumber(q, number, {kTable}, QStringLiteral("I_YWBH"), insert, m_key.text());
                else if (!insert(number))
                    stored.clear();
                if (stored.isEmpty()) throw Refused{failed};
                // From here on the new row is changed by its ID.
                id = storedRowId(q, kTable, QStringLiteral("I_YWBH"), stored);
                if (id == 0) throw Refused{failed};
            }
            qint64 cents = 0;
            if (m_payment) {
                // Works on a copy, because m_payment must survive a rollback. The number is set
                // anew, as the one given to the payment dialog may have been replaced or edited
                // since.
                cashbook::Entry e = *m_payment;
                e.invoiceNumber = stored;
                e.logCategory = windowTitle();
                const cashbook::Result booked = book.bookInside(e, op);
                amount = booked.amount;
                cents = booked.cents;
            }
            if (adding) {
                // Without a payment the "0" from the INSERT stands.
                if (m_payment) {
                    q->exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET M_QJJE = ? WHERE ID = ?"),
                            {amount, id});
                    if (q->rowsAffected() != 1) throw Refused{failed};
                }
            } else {
                QVariantList params = fill;
                params << id;
                q->exec(QStringLiteral("UPDATE ") + kTable
                            + QStringLiteral(" SET C_YWLB = ?, C_DQBH = ?, C_DQLB = ?, C_DQPZ = ?, C_DQXH = ?, C_QJFS = ?, "
                                             "C_XJZT = ?, C_QJSM = ?, T_FSSJ = ?, I_KHID = ? WHERE ID = ?"),
                        params);
                // A row deleted since it was shown is not modified.
                if (q->rowsAffected() != 1) throw Refused{failed};
                // What was paid before is added to, never written over.
                if (m_payment && money::addToBalance(q, kTable, QStringLiteral("M_QJJE"), QStringLiteral("弃机金额"),
                                                     QStringLiteral("ID"), id, cents, false) != 1)
                    throw Refused{failed};
                // Read back instead of computed from m_paid: another workstation may have paid in
                // between, and the window should show the sum that is stored.
                q->query(QStringLiteral("SELECT M_QJJE FROM ") + kTable + QStringLiteral(" WHERE ID = ?"), {id});
                amount = q->fieldByName(QStringLiteral("M_QJJE")).asString();
                q->close();
            }
            // Applies to an entry opened from the order desk, whose number is the order's. If the
            // order was closed meanwhile, the exception takes back the entry and its payment as
            // well.
            if (adding && Var_YinYong == QLatin1String("2")) {
                // Only an order still open is given up.
                q->exec(QStringLiteral("UPDATE ") + repair::kOrders
                            + QStringLiteral(" SET C_CLQK = ?, CTQX = ? WHERE I_YWBH = ? AND CTQX = ?"),
                        {repair::state::KeHuQiJi, repair::kClosed, stored, repair::kOpen});
                if (q->rowsAffected() != 1) throw Refused{QStringLiteral("当前业务已处理，不能弃机")};
            }
            // Written last but still inside the transaction, so a refused save leaves no row
            // saying it succeeded.
            book.writeLog(op, windowTitle(),
                          (adding ? QStringLiteral("添加弃机电器") : QStringLiteral("修改弃机电器")) + category,
                          adding ? QStringLiteral("添加成功") : QStringLiteral("修改成功"));
        });
    } catch (const cashbook::Refusal& r) {
        // m_payment is kept after a refusal, since the rollback undid its booking; the next save
        // tries it again.
        ui::dialogs().message(QStringLiteral("您好"), r.result.message, r.result.icon);
        return false;
    } catch (const Refused& r) {
        ui::dialogs().message(QStringLiteral("您好"), r.text, r.icon);
        return false;
    } catch (const StoredBefore& before) {
        // Stored by a try whose end was never heard, its payment with it:
        // the window shows its number, and holds no payment unbooked.
        m_payment.reset();
        m_proposed = before.number();
        Edit1->setText(before.number());
        ui::warn(before.message());
        return false;
    } catch (const std::exception& e) {
        ui::warn(applyFailure(failed, e));
        return false;
    }
    // The entry went in under another number than the one shown. The proposal follows it, so the
    // window and the remembered number agree with the stored row.
    if (stored != number) {
        m_proposed = stored;
        Edit1->setText(stored);
    }
    // The members change only after run() has returned, so a failed save leaves them as they were.
    // Clearing m_payment here keeps a further save from booking it twice.
    m_id = id;
    m_payment.reset();
    m_paid = amount;
    Edit2->setText(amount);
    m_saved = true;
    return true;
}

// A collected payment exists only in this window until it is saved, so leaving has nothing to undo
// in the cash book; the operator is told that the sum was not booked.
void TWXYW_QJDQXX::SpeedButton2Click() {
    if (m_payment)
        ui::info(QStringLiteral("当前弃机信息没有保存，支出金额") + m_payment->amount + QStringLiteral("元没有入账"));
    m_payment.reset();
    // Calls done() and not reject(), which is overridden below to come back here and would never
    // end.
    done(QDialog::Rejected);
}

// In QDialog, Esc and the title bar's close button arrive here, so they give the same notice about
// an unbooked payment as the close button in the window.
void TWXYW_QJDQXX::reject() {
    ui::guarded([this] { SpeedButton2Click(); });
}

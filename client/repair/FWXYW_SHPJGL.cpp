/*
 * Puts parts into an order from two tabs: one searches the logged-in employee's stock and takes a
 * quantity from the row found, the other records a part typed by hand. A search fills SQL, and
 * takeOver copies its current row into the boxes that Button1Click reads. Each edit of a count or
 * price recomputes the line total JE or ME, which is sent with the part. Both saves check the
 * amounts, ask, and leave the writing to PartsStock, then stay for the next part or close. open
 * has to set the caller code and order number before showing, because done uses the code to find
 * the opener that reloads its parts.
 */
#include "client/repair/FWXYW_SHPJGL.h"
#include "client/kit/SearchText.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/repair/OrderKinds.h"
#include "client/repair/PartsStock.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"
#include "platform/ui/Opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace repair;

namespace {

QLineEdit* box(QWidget* parent, const QString& name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    return e;
}

// Compares text, not value: an empty or blank box and "0" count, while "0.00" does not and is left
// to the money parsing that follows.
bool emptyOrZero(QLineEdit* e) { return e->text().trimmed().isEmpty() || e->text().trimmed() == QLatin1String("0"); }

// The cents of count x price while typed; 0 until both read and their
// product is an amount (a save refuses them with its message).
qint64 lineCents(const QString& count, const QString& price) {
    qint64 priceCents = 0, whole = 0, cents = 0;
    // The order of the conditions matters: lineTotal needs the two numbers the parses before it
    // have filled in. A price of 2.50 and a count of 3 become 250 cents and 3, so 750 cents come
    // back.
    if (money::parseUnsigned(price, &priceCents) && money::quantity(count, &whole)
        && money::lineTotal(priceCents, whole, &cents))
        return cents;
    return 0;
}

}  // namespace

// Builds both tabs and connects them without reading Var_YinYong or DH, which open sets after
// construction. The starting texts of the boxes come from showEvent.
TWXYW_SHPJGL::TWXYW_SHPJGL(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("损坏配件管理"));
    SQL = newFormDataSet(this);
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;

    Edit1 = box(this, QStringLiteral("Edit1"));
    Edit1->setPlaceholderText(QStringLiteral("请输入配件相关信息"));
    ui::clearOnDoubleClick(Edit1);
    SpeedButton1 = ui::textButton(this, QStringLiteral("查询"), QStringLiteral("SpeedButton1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(DBGrid1, SQL,
                       {{QStringLiteral("C_BH"), QStringLiteral("编号"), 100}, {QStringLiteral("C_MC"), QStringLiteral("名称"), 120},
                        {QStringLiteral("C_GG"), QStringLiteral("规格"), 70}, {QStringLiteral("C_DW"), QStringLiteral("单位"), 50},
                        {QStringLiteral("M_DJ"), QStringLiteral("单价"), 60}, {QStringLiteral("I_SL"), QStringLiteral("数量"), 50},
                        {QStringLiteral("C_BZ"), QStringLiteral("备注"), 120}});
    // Stays disabled until takeOver finds a current row.
    DBGrid1->setEnabled(false);
    // These five boxes describe the stock row and cannot be typed into, so a filled Edit2 tells
    // Button1Click that a row was taken over. Count and price below stay editable.
    Edit2 = box(this, QStringLiteral("Edit2"), true);
    Edit3 = box(this, QStringLiteral("Edit3"), true);
    Edit4 = box(this, QStringLiteral("Edit4"), true);
    Edit5 = box(this, QStringLiteral("Edit5"), true);
    Edit6 = box(this, QStringLiteral("Edit6"), true);
    Edit7 = box(this, QStringLiteral("Edit7"));
    Edit8 = box(this, QStringLiteral("Edit8"));
    Label1 = new QLabel(QStringLiteral("0.00 元"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), this);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button2 = new QPushButton(QStringLiteral("放弃"), this);

    auto* search = new QHBoxLayout;
    search->addWidget(Edit1, 1);
    search->addWidget(SpeedButton1);
    auto* boxes1 = new QGridLayout;
    ui::addPairs(boxes1, 0,
                 {{QStringLiteral("编号"), Edit2}, {QStringLiteral("名称"), Edit3}, {QStringLiteral("规格"), Edit4},
                  {QStringLiteral("单位"), Edit5}, {QStringLiteral("备注"), Edit6}, {QStringLiteral("数量"), Edit7},
                  {QStringLiteral("单价"), Edit8}, {QStringLiteral("合计："), Label1}});
    auto* buttons1 = new QHBoxLayout;
    buttons1->addWidget(CheckBox1);
    buttons1->addStretch(1);
    buttons1->addWidget(Button1);
    buttons1->addWidget(Button2);
    auto* tab1 = new QVBoxLayout(TabSheet1);
    tab1->addWidget(new QLabel(QStringLiteral("提示：双击可清除输入信息"), this));
    tab1->addLayout(search);
    tab1->addWidget(DBGrid1, 1);
    tab1->addLayout(boxes1);
    tab1->addLayout(buttons1);

    Edit9 = box(this, QStringLiteral("Edit9"));
    Edit10 = box(this, QStringLiteral("Edit10"));
    ComboBox1 = ui::typableBox(this, {QStringLiteral("只"), QStringLiteral("个"), QStringLiteral("套")});
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit11 = box(this, QStringLiteral("Edit11"));
    Edit12 = box(this, QStringLiteral("Edit12"));
    Edit13 = box(this, QStringLiteral("Edit13"));
    Label2 = new QLabel(QStringLiteral("0.00 元"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("连续添加"), this);
    Button3 = new QPushButton(QStringLiteral("确定"), this);
    Button4 = new QPushButton(QStringLiteral("放弃"), this);
    auto* boxes2 = new QGridLayout;
    ui::addPairs(boxes2, 0,
                 {{QStringLiteral("名称"), Edit9}, {QStringLiteral("规格"), Edit10}, {QStringLiteral("单位"), ComboBox1},
                  {QStringLiteral("数量"), Edit11}, {QStringLiteral("单价"), Edit12}, {QStringLiteral("备注"), Edit13},
                  {QStringLiteral("合计："), Label2}});
    auto* buttons2 = new QHBoxLayout;
    buttons2->addWidget(CheckBox2);
    buttons2->addStretch(1);
    buttons2->addWidget(Button3);
    buttons2->addWidget(Button4);
    auto* tab2 = new QVBoxLayout(TabSheet2);
    tab2->addLayout(boxes2);
    tab2->addStretch(1);
    tab2->addLayout(buttons2);

    PageControl1->addTab(TabSheet1, QStringLiteral("员工库存"));
    PageControl1->addTab(TabSheet2, QStringLiteral("拆机配件"));
    (new QVBoxLayout(this))->addWidget(PageControl1);
    resize(640, 520);

    for (QLineEdit* e : {Edit7, Edit8, Edit11, Edit12}) ui::makeAmountBox(e);
    for (QLineEdit* e : {Edit7, Edit8})
        connect(e, &QLineEdit::textChanged, this, [this] { lineTotal(Edit7, Edit8, &JE, Label1); });
    for (QLineEdit* e : {Edit11, Edit12})
        connect(e, &QLineEdit::textChanged, this, [this] { lineTotal(Edit11, Edit12, &ME, Label2); });
    // The handlers run inside a guard because they reach the database and Button1Click can throw,
    // and an exception must not escape from a slot into Qt's event loop.
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::setEnterHandler(Edit1, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    ui::onGuarded(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    ui::onGuarded(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
    ui::setEnterHandler(Edit13, [this] { ui::guarded([this] { Button3Click(); }); });
    for (QPushButton* b : {Button2, Button4}) connect(b, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes follow the data set's current row, so the part that 确定 takes is the one selected
    // in the grid.
    connect(SQL, &ClientDataSet::currentChanged, this, [this] { takeOver(); });
    // Set by hand because no text has changed yet; the labels were created with the same 0.00.
    JE = ME = QStringLiteral("0.00");
}

// The code and order number go in between construction and showing, since the saves read DH and
// done reads Var_YinYong. The dialog is freed when it closes, so d must not be used after
// showModalOwned.
int TWXYW_SHPJGL::open(QWidget* opener, const QString& code, const QString& order) {
    auto* d = new TWXYW_SHPJGL(opener);
    d->Var_YinYong = code;
    d->DH = order;
    return ui::showModalOwned(d);
}

// Qt sends a show event again when a hidden or minimised window comes back; the flag keeps such a
// second event from wiping what was typed.
void TWXYW_SHPJGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    resetStockTab();
    resetRemovedTab();
}

// QDialog's accept and reject both end here, so this single override covers 确定, 放弃, Esc and the
// close box.
void TWXYW_SHPJGL::done(int r) {
    QDialog::done(r);
    // The opener of the caller code reloads its parts, whatever happened here.
    QWidget* o = parentWidget();
    // The cast gives null when the opener is absent or of another class than its code says, and
    // the reload is then skipped.
    ui::guarded([this, o] {
        if (Var_YinYong == QLatin1String("0")) {
            if (auto* f = qobject_cast<TWXYW_SXYWJX*>(o)) f->CL_TongJiSQL_b();
        } else if (Var_YinYong == QLatin1String("1")) {
            if (auto* f = qobject_cast<TWXYW_YYWXYW*>(o)) f->CL_TongJiSQL_b();
        } else if (Var_YinYong == QLatin1String("2")) {
            if (auto* f = qobject_cast<TWXYW_AZCJYW*>(o)) f->CL_TongJiSQL_b();
        }
    });
}

// Leaves the search text and the grid alone. Changing the price to 0 runs lineTotal through
// textChanged, which puts JE back to 0.00.
void TWXYW_SHPJGL::resetStockTab() {
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    Edit7->setText(QStringLiteral("1"));
    Edit8->setText(QStringLiteral("0"));
}

void TWXYW_SHPJGL::resetRemovedTab() {
    for (QLineEdit* e : {Edit9, Edit10, Edit13}) e->clear();
    // Empties the text alone; QComboBox::clear would also remove the unit choices from the list.
    ComboBox1->setCurrentText(QString());
    Edit11->setText(QStringLiteral("1"));
    Edit12->setText(QStringLiteral("0"));
}

// Field and label get the same text, so the total sent is the total shown: count 3 at 2.50 gives
// 7.50 in the field and "7.50 元" on the label.
void TWXYW_SHPJGL::lineTotal(QLineEdit* count, QLineEdit* price, QString* field, QLabel* label) {
    *field = emptyOrZero(count) || emptyOrZero(price) ? QStringLiteral("0.00")
                                                      : money::format(lineCents(count->text(), price->text()));
    label->setText(*field + QStringLiteral(" 元"));
}

// Checks in steps so that each failure gets its own message and focus: first empty or zero, then
// unreadable, then a product too large. The product is computed here just for the range check; the
// saves send JE or ME.
bool TWXYW_SHPJGL::amountsGiven(QLineEdit* count, QLineEdit* price) {
    if (emptyOrZero(count)) {
        ui::error(QStringLiteral("数量不能为0或空"));
        count->setFocus();
        return false;
    }
    if (emptyOrZero(price)) {
        ui::error(QStringLiteral("金额不能为0或空"));
        price->setFocus();
        return false;
    }
    qint64 n = 0, cents = 0, total = 0;
    if (!money::readBox(count, QStringLiteral("数量"), money::Kind::Quantity, &n)
        || !money::readBox(price, QStringLiteral("单价"), money::Kind::Amount, &cents))
        return false;
    // Two figures that are each acceptable can still multiply beyond the largest amount.
    if (!money::lineTotal(cents, n, &total)) {
        ui::error(money::outOfRange(QStringLiteral("合计金额")));
        price->setFocus();
        return false;
    }
    return true;
}

void TWXYW_SHPJGL::SpeedButton1Click() {
    const QString text = searchTerm(Edit1, Edit1->text(), QStringLiteral("请输入要查询的信息"));
    if (text.isEmpty()) return;
    // C_CKID limits the search to the stock of the logged-in employee. The values follow the
    // placeholders: the employee first, then the one pattern for the clause over the five columns.
    SQL->query(QStringLiteral("SELECT * FROM ") + kPartsStock + QStringLiteral(" WHERE C_CKID = ? AND ") +
                   fuzzyWhere({QStringLiteral("C_BH"), QStringLiteral("C_MC"), QStringLiteral("C_GG"), QStringLiteral("C_DW"),
                               QStringLiteral("C_BZ")}) +
                   QStringLiteral(" ORDER BY ID"),
               {session::czyId(), fuzzyPattern(text)});
    // Called outright, since a search that finds nothing must also clear the boxes left from the
    // search before it.
    takeOver();
}

void TWXYW_SHPJGL::takeOver() {
    // Needs a current row as well as a filled list, because the fields below are read from that
    // row.
    const bool rows = SQL->active() && SQL->recordCount() > 0 && SQL->recNo() >= 0;
    DBGrid1->setEnabled(rows);
    if (!rows) {
        resetStockTab();
        return;
    }
    const auto f = [this](const char* c) { return SQL->fieldByName(QLatin1String(c)).asString(); };
    Edit2->setText(f("C_BH"));
    Edit3->setText(f("C_MC"));
    Edit4->setText(f("C_GG"));
    Edit5->setText(f("C_DW"));
    Edit6->setText(f("C_BZ"));
    // The row's price is a proposal that may be overtyped. The count is left as typed, so moving
    // to another row keeps it.
    Edit8->setText(f("M_DJ"));
    // Setting an equal price emits no textChanged, so the total is recomputed here in any case.
    lineTotal(Edit7, Edit8, &JE, Label1);
}

void TWXYW_SHPJGL::Button1Click() {
    if (Edit2->text().isEmpty()) {
        ui::error(QStringLiteral("请输入或选择产品"));
        return;
    }
    if (!amountsGiven(Edit7, Edit8)) return;
    if (!SQL->active() || SQL->recordCount() == 0) return;
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // The order is looked up before the question, so nobody is asked about a part for an order
    // that does not exist.
    q->query(QStringLiteral("SELECT ID FROM ") + kOrders + QStringLiteral(" WHERE I_YWBH = ?"), {DH});
    if (q->recordCount() == 0) return;
    if (!ui::ask(QStringLiteral("是否添加当前产品"))) return;

    PartsStock::Part p;
    // amountsGiven has checked the count already; this call turns the text into the value
    // PartsStock::take expects and stops the save if the two ever disagree.
    if (!PartsStock::quantity(Edit7->text(), &p.quantity))
        throw std::runtime_error("数量必须是整数：" + Edit7->text().toStdString());
    p.order = DH;
    p.holder = session::czyId();
    p.code = Edit2->text();
    p.name = Edit3->text();
    p.price = Edit8->text().trimmed();
    p.total = JE;
    // The key stays the same until stockPartDone renews it. A second 确定 after a commit whose
    // answer was lost therefore carries the old key and ends in StoredBefore, not in a second
    // withdrawal.
    p.key = m_key.text();
    PartsStock::Taken t;
    try {
        t = PartsStock::take(q, p);
    } catch (const StoredBefore& before) {
        // Taken by a try whose end was never heard: told, and the dialog
        // goes on as after an add.
        ui::warn(before.message());
        stockPartDone();
        return;
    }
    if (t.outcome == PartsStock::Taken::Missing) {
        ui::warn(QStringLiteral("当前产品不存在或已删除"));
        return;
    }
    if (t.outcome == PartsStock::Taken::OrderClosed) {
        ui::warn(PartsStock::kOrderClosed);
        return;
    }
    // The dialog stays open with its row and key, so a smaller count can be tried at once; t.held
    // tells how many there are.
    if (t.outcome == PartsStock::Taken::TooFew) {
        ui::info(QStringLiteral("当前员工仓库只有数量: ") + t.held + QStringLiteral(" ,请先到前台取件"));
        return;
    }
    ui::info(QStringLiteral("添加成功"));
    stockPartDone();
}

// The key is renewed before the dialog goes on, otherwise the next part would carry the key of the
// stored one and be taken for a repeat. With 连续添加 the focus returns to the search box, and the
// boxes keep the last row.
void TWXYW_SHPJGL::stockPartDone() {
    m_key.renew();
    if (CheckBox1->isChecked())
        Edit1->setFocus();
    else
        accept();
}

void TWXYW_SHPJGL::Button3Click() {
    if (Edit9->text().isEmpty()) {
        ui::error(QStringLiteral("请输入名称"));
        Edit9->setFocus();
        return;
    }
    if (!amountsGiven(Edit11, Edit12)) return;
    if (!ui::ask(QStringLiteral("是否添加当前产品"))) return;
    // Mind the argument order: price before count. A false result means that the order is closed,
    // and the typed text then stays in place.
    if (!PartsStock::addRemoved(Tdata->GOSQL, DH, Edit9->text(), Edit12->text(), Edit11->text(), ME, session::czyId())) {
        ui::warn(PartsStock::kOrderClosed);
        return;
    }
    ui::info(QStringLiteral("添加成功"));
    // A hand-typed part is cleared away before the next one, unlike the stock tab, where the row
    // found stays.
    if (CheckBox2->isChecked()) {
        resetRemovedTab();
        Edit9->setFocus();
    } else {
        accept();
    }
}

/*
 * Runs the form on which one purchase document is filled in: supplier, warehouse and terms above,
 * its lines and their total below. No header row is stored until the first line is added;
 * m_headerId is 0 until then and afterwards names the row that belongs to this slip. Lines are
 * found through the number shown in Label2, while the header is checked and updated by its row ID.
 * After a change to the lines CL_TongJiSQL_a reloads them, recomputes the total and reports both
 * through linesLoaded. Closing the slip writes the header boxes back to the stored row.
 */
#include "client/sales/PurchaseSlip.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/kit/Session.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "client/sales/FXSLB_CPJGXG.h"
#include "client/sales/FXSLB_RKCPXZ.h"
#include "client/sales/FXSYW_GSCPCKXZ.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// A replaceable hook, by default the warehouse chooser. pickWarehouse tests it first, so it may
// also be set to null, and the button then does nothing.
void (*PurchaseSlip::openWarehousePicker)(PurchaseSlip*, const QString&) = [](PurchaseSlip* slip, const QString& code) {
    TXSYW_GSCPCKXZ::open(slip, code);
};

namespace {
// What Label2 shows at first. number() reads that label, so this text also counts as the document
// number until another one is set.
const QString kNoNumber = QStringLiteral("0000000000000000000");

// For the details of the warehouse and the merchant. They are looked up from the chosen row, and
// typing over them would show something other than the ID that is stored.
QLineEdit* readOnlyBox(QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

// A row ID as stored in a slip's text field; 0 for none.
qint64 rowId(const QString& text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}
}  // namespace

PurchaseSlip::PurchaseSlip(const Texts& texts, QWidget* parent) : QDialog(parent), m_texts(texts) {
    // SQL holds the header row that readHeader fetched, SQL_a the lines in the grid. Short lookups
    // use the session's shared GOSQL instead, so they disturb neither.
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this, QStringLiteral("SQL_a"));
    const QVector<GridColumn> columns{gridColumn("I_CPBH", "产品编号", 110), gridColumn("C_CPMC", "产品名称", 120),
                        gridColumn("C_CPGG", "产品规格", 90), gridColumn("C_CPDW", "产品单位", 60),
                        gridColumn("M_CPJJ", "产品进价", 70), gridColumn("I_JHSL", "采购数量", 70),
                        gridColumn("M_HJJE", "合计金额", 80), gridColumn("C_CZYZ", "操作员工", 70),
                        gridColumn("C_BZ", "备注", 150)};

    Label2 = new QLabel(kNoNumber, this);
    ComboBox2 = ui::typableBox(this);
    Edit1 = readOnlyBox(this);
    Edit2 = readOnlyBox(this);
    Edit3 = readOnlyBox(this);
    Edit4 = readOnlyBox(this);
    Edit5 = readOnlyBox(this);
    Edit6 = readOnlyBox(this);
    ComboBox3 = ui::typableBox(this, {QStringLiteral("商家送货方式"), QStringLiteral("商家发货方式"),
                                      QStringLiteral("业务取货方式"), QStringLiteral("其它采购方式")});
    ComboBox4 = ui::typableBox(this, {QStringLiteral("现金支付"), QStringLiteral("银行转账")});
    ComboBox1 = ui::typableBox(this);
    Label10 = new QLabel(QStringLiteral("0.00 元"), this);
    SpeedButton1 = ui::textButton(this, QStringLiteral("选择"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("选择"), QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("添加"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(this, QStringLiteral("修改"), QStringLiteral("SpeedButton4"));
    SpeedButton5 = ui::textButton(this, QStringLiteral("删除"), QStringLiteral("SpeedButton5"));
    SpeedButton6 = ui::textButton(this, texts.commitCaption, QStringLiteral("SpeedButton6"));
    SpeedButton7 = ui::textButton(this, QStringLiteral("清空"), QStringLiteral("SpeedButton7"));
    SpeedButton8 = ui::textButton(this, QStringLiteral("退出"), QStringLiteral("SpeedButton8"));
    // These four work on existing lines and stay off until CL_TongJiSQL_a finds some. 添加 stays on,
    // since it is the way to the first line and to the header itself.
    for (QToolButton* b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7}) b->setEnabled(false);

    DBGrid1 = new QTableView(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TSQL_a = DataSetModel::bind(DBGrid1, SQL_a, columns);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("单号："), this));
    top->addWidget(Label2);
    top->addStretch();
    top->addWidget(new QLabel(texts.operatorCaption, this));
    top->addWidget(ComboBox2);

    auto* wh = new QGroupBox(texts.warehouseGroup, this);
    auto* whl = new QGridLayout(wh);
    ui::addPairs(whl, 0, {{QStringLiteral("名称"), Edit1}, {QStringLiteral("电话"), Edit2}, {QStringLiteral("负责人"), Edit3}});
    whl->addWidget(SpeedButton1, 1, 2);
    auto* sj = new QGroupBox(QStringLiteral("供货商家"), this);
    auto* sjl = new QGridLayout(sj);
    ui::addPairs(sjl, 0, {{QStringLiteral("名称"), Edit4}, {QStringLiteral("电话"), Edit5}, {QStringLiteral("联系人"), Edit6}});
    sjl->addWidget(SpeedButton2, 1, 2);
    auto* groups = new QHBoxLayout;
    groups->addWidget(wh);
    groups->addWidget(sj);

    auto* ways = new QGridLayout;
    ui::addPairs(ways, 0, {{QStringLiteral("采购方式："), ComboBox3}, {QStringLiteral("支付方式："), ComboBox4},
                           {QStringLiteral("摘要："), ComboBox1}});

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("合计金额："), this));
    bottom->addWidget(Label10);
    // Only a slip on the kPurchases headers has a box for the amount paid. Elsewhere Edit7 is not
    // created, which is why header() and done() test it before use.
    if (texts.stage.headers == sales::kPurchases) {
        Edit7 = new QLineEdit(QStringLiteral("0.00"), this);
        Edit7->setObjectName(QStringLiteral("Edit7"));
        bottom->addWidget(new QLabel(QStringLiteral("实付金额："), this));
        bottom->addWidget(Edit7);
    }
    bottom->addStretch();
    for (QToolButton* b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8})
        bottom->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addLayout(groups);
    v->addLayout(ways);
    v->addWidget(DBGrid1, 1);
    v->addLayout(bottom);
    resize(860, 560);

    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { pickWarehouse(); });
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { pickMerchant(); });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { addLine(); });
    ui::onGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { modifyLine(); });
    ui::onGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { deleteLine(); });
    ui::onGuarded(SpeedButton6, &QToolButton::clicked, this, [this] { commit(); });
    ui::onGuarded(SpeedButton7, &QToolButton::clicked, this, [this] { clearLines(); });
    // Closing a visible dialog rejects it and so reaches done(), where the header is saved. The
    // button needs no saving of its own.
    connect(SpeedButton8, &QToolButton::clicked, this, &QDialog::close);
}

// The label is the only place the number is kept: setting its text changes which lines are loaded,
// added to or cleared.
QString PurchaseSlip::number() const { return Label2->text().trimmed(); }

void PurchaseSlip::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog gets this event again whenever it is hidden and shown once more. Without the flag
    // FormShow would then put back the session's operator over a name typed meanwhile.
    if (m_shown) return;
    m_shown = true;
    ui::guarded([this] { FormShow(); });
}

void PurchaseSlip::FormShow() { ComboBox2->setCurrentText(session::operatorName()); }

// Looks the header up by number and takes the row found as the slip's own, or sets m_headerId to 0
// when there is none. SQL is left open on the row, which fillFromHeader reads next.
bool PurchaseSlip::readHeader() {
    SQL->close();
    SQL->query(QStringLiteral("SELECT * FROM ") + m_texts.stage.headers + QStringLiteral(" WHERE C_CGDH = ?"), {number()});
    const bool found = SQL->recordCount() > 0;
    m_headerId = found ? SQL->fieldByName(QStringLiteral("ID")).asInteger() : 0;
    return found;
}

// Asks the database again instead of relying on m_headerId, because the row may have been
// committed or deleted since. The test is by row ID: a header with the same number that another
// slip stored does not count.
bool PurchaseSlip::ownHeaderThere() {
    if (m_headerId == 0) return false;
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT ID FROM ") + m_texts.stage.headers + QStringLiteral(" WHERE ID = ?"), {m_headerId});
    const bool there = q->recordCount() > 0;
    q->close();
    return there;
}

// Empties the slip for a further document. The way of purchase and of payment keep their last
// choice, and nothing is stored yet: the number is a proposal that createHeader may replace.
void PurchaseSlip::newDocument() {
    // Cuts the tie to the previous row; otherwise closing the slip would write the emptied boxes
    // over that document's header.
    m_headerId = 0;
    I_CKID.clear();
    I_SJID.clear();
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    ComboBox1->setCurrentText(QString());
    Label2->setText(XinBianHao(QStringLiteral("CG")));
    // The key marks the tries to store one document. With the old one createHeader would find the
    // previous document's header and throw StoredBefore instead of storing a new one.
    m_key.renew();
}

// Needs SQL open on a header row, so readHeader must have returned true before.
void PurchaseSlip::fillFromHeader() {
    const auto f = [this](const char* name) { return SQL->fieldByName(QLatin1String(name)).asString(); };
    const QString way = f("C_CGFS"), payment = f("C_ZFFS"), summary = f("C_ZY");
    setWarehouse(f("I_CKID"));
    setMerchant(f("I_SJID"));
    ComboBox3->setCurrentText(way);
    ComboBox4->setCurrentText(payment);
    ComboBox1->setCurrentText(summary);
}

// Shows the warehouse with this row ID. Text that is empty or no number is looked up as ID 0. If
// no row is found, the ID and the three boxes are cleared together, so the slip never keeps an ID
// whose name it does not show.
void PurchaseSlip::setWarehouse(const QString& id) {
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT ID, C_CangKuMingCheng, I_YeWuDianHua, C_ZhuFuZeRen FROM ") + sales::kWarehouses
                 + QStringLiteral(" WHERE ID = ?"),
             {rowId(id)});
    const bool found = q->recordCount() > 0;
    // Taken from the row, not from the argument, so that only the ID of an existing warehouse is
    // carried into the header.
    I_CKID = found ? q->fieldByName(QStringLiteral("ID")).asString() : QString();
    Edit1->setText(found ? q->fieldByName(QStringLiteral("C_CangKuMingCheng")).asString() : QString());
    Edit2->setText(found ? q->fieldByName(QStringLiteral("I_YeWuDianHua")).asString() : QString());
    Edit3->setText(found ? q->fieldByName(QStringLiteral("C_ZhuFuZeRen")).asString() : QString());
}

// Works as setWarehouse does, for the supplier: I_SJID and boxes 4 to 6 are set or cleared
// together.
void PurchaseSlip::setMerchant(const QString& id) {
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT ID, C_ShangJiaMingCheng, C_DianHua, C_FaRenDaiBiao FROM ") + TSJGL_SJXXXX::kTable
                 + QStringLiteral(" WHERE ID = ?"),
             {rowId(id)});
    const bool found = q->recordCount() > 0;
    I_SJID = found ? q->fieldByName(QStringLiteral("ID")).asString() : QString();
    Edit4->setText(found ? q->fieldByName(QStringLiteral("C_ShangJiaMingCheng")).asString() : QString());
    Edit5->setText(found ? q->fieldByName(QStringLiteral("C_DianHua")).asString() : QString());
    Edit6->setText(found ? q->fieldByName(QStringLiteral("C_FaRenDaiBiao")).asString() : QString());
}

sales::purchase::Header PurchaseSlip::header() const {
    // The values fill Header by position, and since its fields are all strings, two swapped ones
    // would compile and land in the wrong columns.
    return {number(), I_CKID, I_SJID, ComboBox3->currentText(), ComboBox4->currentText(), ComboBox1->currentText(),
            Edit7 ? Edit7->text() : QString()};
}

// The total presets the amount paid, which is stored: refused past the
// largest amount.
qint64 PurchaseSlip::linesTotal() {
    // The sum is taken over the stored lines of the document, not over the rows in the grid. One
    // column is asked for, so its total is at index 0.
    const qint64 sum = money::sums(Tdata->GOSQL, m_texts.stage.lines, {{QStringLiteral("M_HJJE"), QStringLiteral("合计金额")}},
                                   QStringLiteral("I_CGDH = ?"), {number()})
                           .value(0);
    return money::total(QStringLiteral("合计金额"), {sum});
}

// The total is the exact sum of the stored line amounts. A line amount that
// is no amount is told, and the total is not shown; the lines can still
// be modified or deleted.
void PurchaseSlip::CL_TongJiSQL_a() {
    SQL_a->close();
    SQL_a->query(QStringLiteral("SELECT * FROM ") + m_texts.stage.lines + QStringLiteral(" WHERE I_CGDH = ? ORDER BY ID"),
                 {number()});
    const bool any = SQL_a->recordCount() > 0;
    QString total = QStringLiteral("0.00"), refused;
    // Without lines the total stays "0.00" and no sum is queried. Lines of 12.50 and 7.50 give
    // "20.00", shown as "20.00 元".
    if (any) {
        try {
            total = money::format(linesTotal());
        } catch (const money::Refused& r) {
            refused = r.message();
        }
    }
    // After a refusal the label is emptied, so the total of an earlier load does not remain beside
    // the new lines.
    Label10->setText(refused.isEmpty() ? total + QStringLiteral(" 元") : QString());
    // Set before the refusal is told, because the method returns there and the buttons must
    // already fit the lines.
    for (QToolButton* b : {SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7}) b->setEnabled(any);
    if (!refused.isEmpty()) {
        ui::error(refused);
        // linesLoaded is not called: there is no total to hand on.
        return;
    }
    // The total goes out as plain text without the unit, "0.00" when there are no lines.
    linesLoaded(any, total);
}

// Lines go only onto the slip's own header: a header another slip stored
// under the same proposed number is not looked for, and the new one moves
// on to the next free number of that second.
void PurchaseSlip::addLine() {
    // False before the first line, and again when the stored header has gone since; in both cases
    // the user is asked whether to create one.
    if (!ownHeaderThere()) {
        if (!ui::ask(QStringLiteral("当前系统没有") + m_texts.noun + QStringLiteral("单，是否创建当前") + m_texts.noun
                     + QStringLiteral("单")))
            return;
        qint64 id = 0;
        QString stored;
        try {
            // The same key goes with each try for this document, so a repeated click after a
            // failure whose outcome is unknown cannot store a second header.
            stored = sales::purchase::createHeader(m_texts.stage, header(), &id, m_key.text());
        } catch (const StoredBefore& before) {
            // Stored by a try whose end was never heard: the slip's own, not stored again.
            m_headerId = storedRowId(Tdata->GOSQL, m_texts.stage.headers, QStringLiteral("C_CGDH"), before.number());
            // The earlier try may have stored another number than the one proposed. The chooser is
            // not opened this time; the next click finds the header by the ID just set and goes
            // on.
            Label2->setText(before.number());
            ui::warn(before.message());
            return;
        }
        // No header was stored, so there is nothing to add lines to, and the slip stays as it was.
        if (stored.isEmpty()) return;
        m_headerId = id;
        // Must come before the chooser is opened: number() is passed to it, and the number stored
        // can differ from the one proposed.
        Label2->setText(stored);
    }
    TXSLB_RKCPXZ::open(this, m_texts.noun + QStringLiteral("产品添加"), m_texts.chooserTarget, m_texts.chooserCode, number());
}

void PurchaseSlip::modifyLine() {
    if (SQL_a->recordCount() == 0) return;
    // Reads the current line of the grid. The dialog takes the values by position, with the
    // quantity ahead of the price.
    const auto f = [this](const char* name) { return SQL_a->fieldByName(QLatin1String(name)).asString(); };
    TXSLB_CPJGXG::open(this, m_texts.noun + QStringLiteral("产品修改"), m_texts.chooserTarget, m_texts.dialogCode,
                       {f("ID"), f("I_CPBH"), f("C_CPMC"), f("C_CPGG"), f("C_CPDW"), f("I_JHSL"), f("M_CPJJ")});
}

void PurchaseSlip::deleteLine() {
    if (SQL_a->recordCount() == 0) return;
    // The qualified name is needed, as plain deleteLine would mean this method itself. The reload
    // afterwards brings the total and the buttons up to date; if the line did not go, nothing is
    // reloaded.
    if (sales::purchase::deleteLine(m_texts.stage, m_texts.noun, SQL_a->fieldByName(QStringLiteral("ID")).asInteger()))
        CL_TongJiSQL_a();
}

void PurchaseSlip::clearLines() {
    if (!ui::ask(QStringLiteral("是否清空当前") + m_texts.noun + QStringLiteral("产品"))) return;
    // Removes the lines under this number but leaves the header, so m_headerId stays valid and the
    // next line goes onto the same document.
    if (!deleteRowsChecked(m_texts.stage.lines, QStringLiteral("I_CGDH = ?"), {number()})) {
        ui::info(m_texts.noun + QStringLiteral("产品没有清空失败"));
        return;
    }
    ui::info(m_texts.noun + QStringLiteral("产品清空成功"));
    // With no lines left this sets the total to 0.00 and turns the four line buttons off again.
    CL_TongJiSQL_a();
}

void PurchaseSlip::pickWarehouse() {
    if (openWarehousePicker) openWarehousePicker(this, warehousePickerCode());
}

void PurchaseSlip::pickMerchant() { TSJGL_SJZLXZ::open(this, merchantPickerCode()); }

// The header chosen after it was made is saved with the document, by the
// header's row. Every way of closing ends here (the close box and Esc alike).
void PurchaseSlip::done(int r) {
    ui::guarded([this] {
        // Leaves only the lambda: a slip that never stored a header has nothing to save, but it
        // still refreshes its opener and closes.
        if (m_headerId == 0) return;
        const sales::purchase::Header h = header();
        // The document number is not among the columns written; it stays as createHeader stored
        // it.
        QString sql = QStringLiteral("UPDATE ") + m_texts.stage.headers
                      + QStringLiteral(" SET I_CKID = ?, I_SJID = ?, C_CGFS = ?, C_ZFFS = ?, C_ZY = ?");
        QVariantList params{h.warehouse.trimmed(), h.merchant.trimmed(), h.way.trimmed(), h.payment.trimmed(),
                            h.summary.trimmed()};
        if (Edit7) {
            // Column and value are added side by side, because the placeholders are filled in
            // order. The row ID is appended last for the same reason, its placeholder standing in
            // the WHERE at the end.
            sql += QStringLiteral(", M_HJJE = ?");
            params << h.paid.trimmed();
        }
        params << m_headerId;
        Tdata->GOSQL->exec(sql + QStringLiteral(" WHERE ID = ?"), params);
    });
    // After the update, so that an opener reading the header again gets the saved values. It is
    // guarded separately from the saving, and the dialog closes after both.
    if (Var_YinYong == QLatin1String("0")) ui::guarded([this] { refreshOpener(); });
    QDialog::done(r);
}

/*
 * Finds a product by category or search and adds it, with a warehouse, price and quantity, to a
 * slip or an order. Data runs one way: a query fills SQL, its current row fills the product boxes
 * and drives the stock query in SQL_a, and the current stock row sets m_warehouseId and the
 * warehouse boxes. accept reads those boxes, checks them, and either passes a SlipLine to the
 * opener or, in mode "1", stores the order line and takes the stock in one transaction.
 * Tdata->GOSQL serves the one-off queries in between, so each result must be read before the next
 * query runs.
 */
#include "client/sales/FXSLB_TXCPTJ.h"
#include "client/kit/SearchText.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "client/sales/SlipLines.h"
#include "client/sales/Stock.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TXSLB_TXCPTJ* XSLB_TXCPTJ = nullptr;

namespace {
// search joins these columns into one condition through fuzzyWhere and binds a single pattern for
// all of them.
const QStringList kProductTextColumns{QStringLiteral("C_BianHao"), QStringLiteral("C_MingCheng"), QStringLiteral("C_GuiGe"),
                                 QStringLiteral("C_DanWei"), QStringLiteral("T_ZhiBaoShiJian"),
                                 QStringLiteral("C_ChanPinShuoMing")};
QString col(ClientDataSet* ds, const char* name) { return ds->fieldByName(QLatin1String(name)).asString(); }
}  // namespace

TXSLB_TXCPTJ::TXSLB_TXCPTJ(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TXSLB_TXCPTJ"));
    setWindowTitle(QStringLiteral("销售产品添加"));
    // The grids stay bound to these two sets of their own, so lookups through the shared GOSQL do
    // not disturb the rows on show.
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this);
    auto* outer = new QVBoxLayout(this);
    ToolBar1 = new QToolBar(this);
    ToolButton1 = ui::addTextButton(ToolBar1, QStringLiteral("添加"), QStringLiteral("ToolButton1"));
    ToolButton2 = ui::addTextButton(ToolBar1, QStringLiteral("修改"), QStringLiteral("ToolButton2"));
    ToolButton3 = ui::addTextButton(ToolBar1, QStringLiteral("详细"), QStringLiteral("ToolButton3"));
    ToolButton4 = ui::addTextButton(ToolBar1, QStringLiteral("关闭"), QStringLiteral("ToolButton4"));
    ToolButton2->setEnabled(false);
    ToolButton3->setEnabled(false);
    outer->addWidget(ToolBar1);
    auto* main = new QHBoxLayout;
    outer->addLayout(main, 1);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("产品类别"), this));
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    left->addWidget(TreeView1);
    main->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* searchRow = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    Edit1->setPlaceholderText(QStringLiteral("请输入产品信息"));
    ui::clearOnDoubleClick(Edit1);
    SpeedButton1 = ui::dialogButton(this, QStringLiteral("查询"));
    searchRow->addWidget(Edit1);
    searchRow->addWidget(SpeedButton1);
    right->addLayout(searchRow);
    auto* grids = new QHBoxLayout;
    DBGrid1 = new QTableView(this);
    DBGrid2 = new QTableView(this);
    DataSetModel::bind(DBGrid1, SQL,
                       {gridColumn("C_BianHao", "编号"), gridColumn("C_MingCheng", "名称"), gridColumn("C_GuiGe", "规格"),
                        gridColumn("C_DanWei", "单位"), gridColumn("T_ZhiBaoShiJian", "质保时间（天）"),
                        gridColumn("C_ChanPinShuoMing", "产品说明")});
    DataSetModel::bind(DBGrid2, SQL_a, {gridColumn("I_KunShuLiang", "库存")});
    grids->addWidget(DBGrid1, 4);
    grids->addWidget(DBGrid2, 1);
    right->addLayout(grids, 1);

    auto* fields = new QGridLayout;
    // These boxes are filled only from the current product and stock rows. accept relies on that
    // when it takes the codes from them rather than from the data sets.
    const auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        return e;
    };
    Edit2 = readOnly("Edit2");
    Edit3 = readOnly("Edit3");
    Edit4 = readOnly("Edit4");
    Edit5 = readOnly("Edit5");
    Edit6 = readOnly("Edit6");
    Edit7 = readOnly("Edit7");
    DateTimePicker1 = ui::dateBox(this);
    Edit8 = new QLineEdit(this);
    Edit8->setObjectName(QStringLiteral("Edit8"));
    ui::makeAmountBox(Edit8);
    ComboBox1 = ui::typableBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // lineEdit() is null on a combo box that is not editable, hence the test.
    if (ComboBox1->lineEdit()) ui::makeAmountBox(ComboBox1->lineEdit());
    Edit9 = new QLineEdit(this);
    Edit9->setObjectName(QStringLiteral("Edit9"));
    ui::addPairs(fields, 0,
                 {{QStringLiteral("仓库编号"), Edit2}, {QStringLiteral("仓库名称"), Edit3},
                  {QStringLiteral("产品编号"), Edit4}, {QStringLiteral("产品名称"), Edit5},
                  {QStringLiteral("规格"), Edit6}, {QStringLiteral("单位"), Edit7},
                  {QStringLiteral("保修时间"), DateTimePicker1}, {QStringLiteral("产品数量"), Edit8},
                  {QStringLiteral("单价"), ComboBox1}, {QStringLiteral("备注"), Edit9}});
    right->addLayout(fields);
    auto* foot = new QHBoxLayout;
    RadioButton1 = new QRadioButton(QStringLiteral("销售价"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("批发价"), this);
    RadioButton1->setChecked(true);
    Label_JE = new QLabel(QStringLiteral("0.00元"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), this);
    // Ticked by default, so the dialog stays open after each add for the next product.
    CheckBox1->setChecked(true);
    Button1 = ui::dialogButton(this, QStringLiteral("确定"));
    Button2 = ui::dialogButton(this, QStringLiteral("放弃"));
    foot->addWidget(RadioButton1);
    foot->addWidget(RadioButton2);
    foot->addWidget(new QLabel(QStringLiteral("合计金额："), this));
    foot->addWidget(Label_JE);
    foot->addStretch();
    foot->addWidget(CheckBox1);
    foot->addWidget(Button1);
    foot->addWidget(Button2);
    right->addLayout(foot);
    main->addLayout(right, 3);

    // Connected only now that all widgets exist, since a handler reaches well beyond the widget
    // that sent the signal: a new product row, for one, writes to boxes, price, date and both
    // grids.
    ui::onGuarded(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem*, int) { categoryChosen(); });
    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { search(); });
    ui::setEnterHandler(Edit1, [this] { ui::guarded([this] { search(); }); });
    ui::onGuarded(SQL, &ClientDataSet::currentChanged, this, [this](int) { productRefresh(); });
    ui::onGuarded(SQL_a, &ClientDataSet::currentChanged, this, [this](int) { warehouseRefresh(); });
    // clicked fires once for the user's choice; toggled would fire for both buttons at each
    // switch, and also when code sets them.
    ui::onGuarded(RadioButton1, &QRadioButton::clicked, this, [this] { priceChosen(); });
    ui::onGuarded(RadioButton2, &QRadioButton::clicked, this, [this] { priceChosen(); });
    // textChanged also fires when code sets the text, so JE follows the values written by
    // productRefresh and clearProduct. takeIntoOrder stores JE as the line's total and depends on
    // this.
    ui::onGuarded(Edit8, &QLineEdit::textChanged, this, [this](const QString&) { CL_JiSuan(); });
    ui::onGuarded(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString&) { CL_JiSuan(); });
    ui::setEnterHandler(Edit9, [this] { Button1->click(); });
    // Called through the lambda, accept is dispatched virtually, so a derived dialog's own checks
    // run here.
    ui::onGuarded(Button1, &QPushButton::clicked, this, [this] { accept(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(ToolButton4, &QToolButton::clicked, this, &QDialog::reject);
    // A click on a cell of either grid goes on to the quantity.
    for (QTableView* g : {DBGrid1, DBGrid2})
        connect(g, &QTableView::clicked, Edit8, [this] { Edit8->setFocus(); });
    ui::installEnterAsTab(this);
    resize(960, 560);
}

// Loads the tree and resets the boxes on the first show only; a dialog hidden and shown again
// keeps its tree and entries.
void TXSLB_TXCPTJ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    ui::guarded([this] {
        loadTree();
        for (QLineEdit* ed : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) ed->clear();
        // accept refuses a plain "0" in either box, so quantity and price must both be given
        // before a line can go through.
        Edit8->setText(QStringLiteral("0"));
        ComboBox1->setCurrentText(QStringLiteral("0"));
        Edit9->clear();
    });
}

// Rebuilds the category tree from flat rows. The depth of a row lies in the length of C_ZhuID, ten
// characters a level, and sorting by that column brings a parent, whose code is the start of its
// children's codes, before them.
void TXSLB_TXCPTJ::loadTree() {
    TreeView1->clear();
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT ID, C_ZhuID, C_ZhuMingCheng FROM ") + sales::kCategories
             + QStringLiteral(" ORDER BY C_ZhuID"));
    // Each row under the node added last one level higher.
    QVector<QTreeWidgetItem*> lastAt;
    for (q->first(); !q->eof(); q->next()) {
        // A length of 10 gives level 1, 20 gives 2 and 30 gives 3; anything shorter than 10 is
        // raised to 1, so the index level - 1 below is never negative.
        const int level = std::max(1, int(col(q, "C_ZhuID").trimmed().size() / 10));
        auto* item = new QTreeWidgetItem({col(q, "C_ZhuMingCheng") + QStringLiteral("-") + col(q, "ID")});
        // categoryChosen reads this ID back as the query value; the visible text is only for the
        // user.
        item->setData(0, Qt::UserRole, col(q, "ID"));
        // A row whose parent is absent goes to the top rather than being lost. With a level 3 row
        // right after a level 1 row, lastAt has one entry where two are needed, so the row becomes
        // a top-level item.
        if (level == 1 || lastAt.size() < level - 1 || !lastAt.at(level - 2))
            TreeView1->addTopLevelItem(item);
        else
            lastAt.at(level - 2)->addChild(item);
        // Growing fills skipped levels with null, which the test above also treats as a missing
        // parent.
        lastAt.resize(std::max<int>(lastAt.size(), level));
        lastAt[level - 1] = item;
        // Drops deeper nodes of the branch just left. After levels 1, 2, 3, 2 the list holds two
        // entries, so a later level 3 row cannot land under the earlier level 2 node.
        lastAt.resize(level);
    }
    q->close();
    TreeView1->expandAll();
}

// Lists the products of the clicked category. The set of products already warned about is emptied,
// so a new list may warn about its warranty texts again.
void TXSLB_TXCPTJ::categoryChosen() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item) return;
    m_warrantyTold.clear();
    SQL->query(QStringLiteral("SELECT * FROM ") + sales::kProducts + QStringLiteral(" WHERE I_PinZhongID = ? ORDER BY ID"),
               {item->data(0, Qt::UserRole).toString()});
    // Called directly, so the boxes and the stock grid match the new result, an empty one
    // included, without relying on a row signal from the query.
    productRefresh();
}

void TXSLB_TXCPTJ::search() {
    // searchTerm gets the message to show for missing input; an empty return leaves the current
    // list as it was.
    const QString text = searchTerm(Edit1, Edit1->text(), QStringLiteral("请输入要查询的信息"), ui::Icon::Information);
    if (text.isEmpty()) return;
    m_warrantyTold.clear();
    SQL->query(QStringLiteral("SELECT * FROM ") + sales::kProducts + QStringLiteral(" WHERE ") + fuzzyWhere(kProductTextColumns)
                   + QStringLiteral(" ORDER BY ID"),
               {fuzzyPattern(text)});
    productRefresh();
}

// Brings everything below the product grid in line with the current product row. Edit4 must be set
// or cleared before the stock query, which takes its product code from there.
void TXSLB_TXCPTJ::productRefresh() {
    const bool rows = SQL->active() && SQL->recordCount() > 0 && SQL->recNo() >= 0;
    DBGrid1->setEnabled(rows);
    DBGrid2->setEnabled(rows);
    if (rows) {
        Edit4->setText(col(SQL, "C_BianHao"));
        Edit5->setText(col(SQL, "C_MingCheng"));
        Edit6->setText(col(SQL, "C_GuiGe"));
        Edit7->setText(col(SQL, "C_DanWei"));
        // Overwrites a typed price with the new product's sale or wholesale price, as the radio
        // buttons stand.
        ComboBox1->setCurrentText(RadioButton1->isChecked() ? col(SQL, "M_XiaoShouJia") : col(SQL, "M_PiFaJia"));
        // Zero days gives today's date. warrantyDays returns qint64, so the product is worked out
        // in 64 bits: 25000 days are 2160000000 seconds, more than a 32-bit int holds.
        DateTimePicker1->setDate(QDateTime::currentDateTime().addSecs(warrantyDays() * 24 * 3600).date());
    } else {
        clearProduct();
    }
    // Runs without a product too, then with an empty code, so the stock rows of the previous
    // product do not stay on show.
    SQL_a->query(QStringLiteral("SELECT * FROM ") + sales::kStock + QStringLiteral(" WHERE C_BianHao = ? ORDER BY ID"),
                 {Edit4->text()});
    warehouseRefresh();
}

// Days of warranty of the current product. An empty text gives 0 without a message, a readable one
// its number, and any other text 0 with a message.
qint64 TXSLB_TXCPTJ::warrantyDays() {
    const QString days = col(SQL, "T_ZhiBaoShiJian").trimmed();
    qint64 n = 0;
    if (days.isEmpty() || money::reads(days, money::Kind::Quantity, &n)) return n;
    // Stored before the product window held it to whole days: the product
    // still sells, without a warranty, and the person is told once for it.
    const QString product = col(SQL, "ID");
    if (!m_warrantyTold.contains(product)) {
        // Marked before the message appears, so another refresh of the same row while it is open
        // does not tell it twice.
        m_warrantyTold.insert(product);
        ui::info(QStringLiteral("产品") + col(SQL, "C_BianHao").trimmed() + QStringLiteral("的质保时间“") + days
                 + QStringLiteral("”不是整数天数，按无质保处理"));
    }
    return 0;
}

// Empties the product part only; the warehouse boxes follow when productRefresh goes on to
// warehouseRefresh. The quantity gets m_emptyQuantity, which a derived dialog can set to its own
// text.
void TXSLB_TXCPTJ::clearProduct() {
    for (QLineEdit* ed : {Edit4, Edit5, Edit6, Edit7}) ed->clear();
    Edit8->setText(m_emptyQuantity);
    ComboBox1->setCurrentText(QStringLiteral("0"));
    Edit9->clear();
}

// Gathers the entries for a derived dialog's accept. The values are matched by position, so their
// order must follow the fields of Picked. The category comes from the product row and is empty
// when there is none.
TXSLB_TXCPTJ::Picked TXSLB_TXCPTJ::picked() const {
    return {Edit4->text(), Edit5->text(), Edit6->text(), Edit7->text(), ComboBox1->currentText().trimmed(),
            Edit8->text().trimmed(), Edit9->text().trimmed(),
            SQL->active() && SQL->recordCount() > 0 ? SQL->fieldByName(QStringLiteral("I_PinZhongID")).asString() : QString()};
}

// Takes the warehouse from the current stock row and looks up its code and name. m_warehouseId is
// what accept uses later for the stock check and the line.
void TXSLB_TXCPTJ::warehouseRefresh() {
    m_warehouseId = SQL_a->recordCount() > 0 && SQL_a->recNo() >= 0 ? col(SQL_a, "C_CangKuID") : QString();
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("SELECT C_CangKuBianBao, C_CangKuMingCheng FROM ") + sales::kWarehouses
                 + QStringLiteral(" WHERE ID = ?"),
             {m_warehouseId.trimmed().toLongLong()});
    // An empty ID turns into 0 in the query above, so the ID itself is tested as well; a row that
    // happened to match 0 is not shown.
    const bool found = !m_warehouseId.trimmed().isEmpty() && q->recordCount() > 0;
    Edit2->setText(found ? col(q, "C_CangKuBianBao") : QString());
    Edit3->setText(found ? col(q, "C_CangKuMingCheng") : QString());
    q->close();
}

// Puts the chosen kind of price into the box, replacing a typed one. The amount is worked out
// again explicitly because the box sends no change signal when both prices have the same text.
void TXSLB_TXCPTJ::priceChosen() {
    if (SQL->active() && SQL->recordCount() > 0)
        ComboBox1->setCurrentText(RadioButton1->isChecked() ? col(SQL, "M_XiaoShouJia") : col(SQL, "M_PiFaJia"));
    CL_JiSuan();
}

// Keeps JE and its label in step with quantity and price. For example, 12.50 and 3 give 1250 × 3 =
// 3750 cents, shown as 37.50 元.
void TXSLB_TXCPTJ::CL_JiSuan() {
    const QString n = Edit8->text().trimmed(), p = ComboBox1->currentText().trimmed();
    qint64 price = 0, quantity = 0;
    // Exact: the amount the slip itself computes for the line.
    qint64 cents = 0;
    // This runs at each keystroke, so half-typed, unreadable or too large input just shows 0.00;
    // the messages are left to accept.
    if (!n.isEmpty() && !p.isEmpty() && n != QLatin1String("0") && p != QLatin1String("0")
        && money::parseUnsigned(p, &price) && sales::Stock::quantity(n, &quantity) && money::lineTotal(price, quantity, &cents))
        JE = money::format(cents);
    else
        JE = QStringLiteral("0.00");
    Label_JE->setText(JE + QStringLiteral(" 元"));
}

// Goes from cheap checks to costly ones: filled boxes, readable numbers, then the database, and
// last the user's consent. Each refusal returns with the dialog open, so the entries can be
// corrected.
void TXSLB_TXCPTJ::accept() {
    const QString quantity = Edit8->text().trimmed(), price = ComboBox1->currentText().trimmed();
    if (Edit4->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请输入或选择产品"));
        return;
    }
    if (Edit2->text().trimmed().isEmpty()) {
        ui::info(QStringLiteral("请选择库存仓库"));
        return;
    }
    if (quantity.isEmpty() || quantity == QLatin1String("0")) {
        ui::info(QStringLiteral("数量不能为0或空"));
        Edit8->setFocus();
        return;
    }
    if (price.isEmpty() || price == QLatin1String("0")) {
        ui::info(QStringLiteral("金额不能为0或空"));
        ComboBox1->setFocus();
        return;
    }
    if (!SQL->active() || SQL->recordCount() == 0) return;
    qint64 n = 0, cents = 0, total = 0;
    if (!money::readBox(Edit8, QStringLiteral("数量"), money::Kind::Quantity, &n)) return;
    // The comparison with "0" above misses a text such as "00", so the number read from it is
    // tested too.
    if (n <= 0) {
        ui::info(QStringLiteral("数量不能为0或空"));
        Edit8->setFocus();
        return;
    }
    const QString priceRefused = money::refusal(QStringLiteral("单价"), price, money::Kind::Amount, &cents);
    // The total is worked out here only to refuse one that does not fit before anything is stored.
    // The price's own refusal is told first, then a price that is not positive, then the total.
    if (!priceRefused.isEmpty() || cents <= 0 || !money::lineTotal(cents, n, &total)) {
        if (!priceRefused.isEmpty())
            ui::error(priceRefused);
        else if (cents <= 0)
            ui::info(QStringLiteral("金额不能为0或空"));
        else
            ui::error(money::outOfRange(QStringLiteral("合计金额")));
        ComboBox1->setFocus();
        return;
    }
    if (Var_GongNeng == QLatin1String("1") && !storedUnderKey(Tdata->GOSQL, m_key.text()).isEmpty()) {
        // Stored by a try whose end was never heard: told before the stock,
        // which that one took, is checked again.
        lineStoredBefore(storedBeforeText(QString()));
        return;
    }
    if (Var_GongNeng == QLatin1String("1")) {
        Tdata->GOSQL->query(QStringLiteral("SELECT ID FROM ") + sales::kOrderLines
                                + QStringLiteral(" WHERE C_XSDH = ? AND I_CPBH = ?"),
                            {C_XSDH.trimmed(), Edit4->text().trimmed()});
        const bool held = Tdata->GOSQL->recordCount() > 0;
        Tdata->GOSQL->close();
        // Only a warning: the same product may stand in an order more than once, and the add goes
        // on.
        if (held) ui::warn(QStringLiteral("当前订购产品已存在"), QStringLiteral("提示"));
    }
    // The stock of the chosen row, read now (the grid may be old).
    Tdata->GOSQL->query(QStringLiteral("SELECT I_KunShuLiang FROM ") + sales::kStock
                            + QStringLiteral(" WHERE C_CangKuID = ? AND C_BianHao = ?"),
                        {m_warehouseId.trimmed(), Edit4->text().trimmed()});
    const bool stocked = Tdata->GOSQL->recordCount() > 0;
    const QVariant held = stocked ? Tdata->GOSQL->fieldByName(QStringLiteral("I_KunShuLiang")).value() : QVariant();
    Tdata->GOSQL->close();
    // Read as the commit reads it: a stored text that is no count is told
    // here, before the line is taken.
    qint64 stock = 0;
    try {
        stock = money::storedSignedQuantity(QStringLiteral("库存数量"), held);
    } catch (const money::Refused& r) {
        ui::error(r.message());
        return;
    }
    // With 5 in stock and 8 asked, 5 - 8 is below zero, so the box is set to 5 and the user has to
    // confirm again; the quantity is not cut silently.
    if (stocked && stock - n < 0) {
        const QString heldText = QString::number(stock);
        ui::info(QStringLiteral("当前仓库只有数量: ") + heldText + QStringLiteral(" ,请选择其它仓库或只销售当前仓库全部数量"));
        Edit8->setText(heldText);
        Edit8->setFocus();
        return;
    }
    // Asked before takeIntoOrder opens its transaction, so no lock is held while the user makes up
    // their mind.
    if (!ui::ask(QStringLiteral("是否添加当前产品"))) return;
    if (Var_GongNeng == QLatin1String("1")) {
        try {
            if (!takeIntoOrder()) return;
        } catch (const StoredBefore& before) {
            lineStoredBefore(before.message());
            return;
        }
        // Renewed only after a stored line. After a refusal or an error the key stays, so a
        // repeated try can still be matched to a line that did get stored.
        m_key.renew();
    } else {
        // The cast gives null both for an opener that is gone and for one that takes no lines; the
        // dialog then stays open.
        auto* taker = dynamic_cast<sales::LineTaker*>(m_opener.data());
        if (!taker) return;
        sales::SlipLine l;
        l.code = Edit4->text();
        l.name = Edit5->text();
        l.spec = Edit6->text();
        l.unit = Edit7->text();
        l.price = price;
        l.quantity = quantity;
        l.column8 = Edit3->text();
        // Mode "2" sends the remark in column9, the other modes the warranty date.
        l.column9 = Var_GongNeng == QLatin1String("2") ? Edit9->text().trimmed() : dateText(DateTimePicker1->date());
        l.warehouseId = m_warehouseId;
        // The opener has the last word: if it refuses the line, no success is reported and the
        // entries stay.
        if (!taker->takeLine(l)) return;
    }
    ui::info(QStringLiteral("添加成功"));
    if (CheckBox1->isChecked())
        Edit1->setFocus();
    else
        QDialog::accept();
}

// The line a try whose end was never heard added: told, and the dialog goes
// on as after an add, its next 确定 a new line.
void TXSLB_TXCPTJ::lineStoredBefore(const QString& text) {
    // With the old key, the next 确定 in mode "1" would find this same line again and never add a
    // new one.
    m_key.renew();
    ui::warn(text);
    if (CheckBox1->isChecked())
        Edit1->setFocus();
    else
        QDialog::accept();
}

// Stores the order line and takes its stock. It returns true once both are committed and false
// after a BookingRefused, whose reason it has shown; StoredBefore goes through to accept.
bool TXSLB_TXCPTJ::takeIntoOrder() {
    qint64 n = 0;
    sales::Stock::quantity(Edit8->text(), &n);
    ClientDataSet* q = Tdata->GOSQL;
    // The stock and the line with its key together; only into an order
    // still stored. A line an earlier try stored is StoredBefore, thrown on
    // after the rollback.
    try {
        inTransaction([&] {
            storeRowOnce(q, m_key.text(), sales::kOrderLines, [&] {
                // The order's header first, as its void takes it: held by this
                // bracket, the order cannot be voided between here and the commit.
                q->exec(QStringLiteral("UPDATE %1 SET I_XSDH = I_XSDH WHERE I_XSDH = ?").arg(sales::kOrders), {C_XSDH.trimmed()});
                // Setting I_XSDH to itself alters no value, so the statement serves to hold the
                // row and, by its row count, to show that the order exists.
                if (q->rowsAffected() != 1) throw BookingRefused{QStringLiteral("当前订购单不存在或已作废")};
                // Twelve columns but eleven bound values, since C_CPLB is written as a literal. A
                // change to the columns must keep the placeholders and the value list in the same
                // order.
                q->exec(QStringLiteral("INSERT INTO %1 (C_XSDH, C_CPLB, I_CPBH, C_CPMC, C_CPGG, C_CPDW, M_XSDJ, I_XSSL, M_HJJE, "
                                       "I_CKID, C_FHCK, D_BXRQ) VALUES (?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(sales::kOrderLines),
                        {C_XSDH.trimmed(), Edit4->text().trimmed(), Edit5->text().trimmed(), Edit6->text().trimmed(),
                         Edit7->text().trimmed(), ComboBox1->currentText().trimmed(), Edit8->text().trimmed(), JE.trimmed(),
                         m_warehouseId.trimmed(), Edit3->text().trimmed(), dateText(DateTimePicker1->date())});
                if (q->rowsAffected() != 1) throw BookingRefused{QStringLiteral("当前订购单不存在或已作废")};
                // Comes after the insert and inside the same transaction, so an exception here
                // takes the line back as well.
                sales::Stock::take(q, {m_warehouseId.trimmed(), Edit4->text().trimmed(), n});
                return true;
            });
        });
        return true;
    } catch (const BookingRefused& r) {
        // Caught outside inTransaction, so the rollback is over before the message waits for the
        // user.
        ui::error(r.text);
        return false;
    }
}

// Runs for accept and reject alike, so the opener is refreshed even when the last try was given up
// but earlier lines went in. The base call comes first and hides the dialog before the refresh.
// CL_DaKaiSQL_a is found by name at run time, so an opener used with Var_YinYong "1" must offer it
// as a slot or invokable method.
void TXSLB_TXCPTJ::done(int r) {
    QDialog::done(r);
    if (Var_YinYong == QLatin1String("1") && m_opener)
        ui::guarded([this] { QMetaObject::invokeMethod(m_opener.data(), "CL_DaKaiSQL_a"); });
}

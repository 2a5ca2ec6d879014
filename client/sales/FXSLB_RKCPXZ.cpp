/*
 * Finds a product through the category tree or a search and adds it, with price and quantity, as a
 * line of a purchase draft or an order. Both ways of finding end in listProducts, which fills the
 * boxes from the first row; SpeedButton2Click then checks them, asks, and leaves the storing to
 * sales::purchase::addLine. Var_GongNeng "1" means an order, anything else the drafts. open sets
 * the mode, number and opener before the window is shown, and done refreshes that opener.
 */
#include "client/sales/FXSLB_RKCPXZ.h"
#include "client/kit/SearchText.h"

#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "client/kit/TreeEditor.h"
#include "client/sales/Purchase.h"
#include "client/sales/FXSYW_CPJBXXZL.h"
#include "client/sales/Tables.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The product window; the chooser (caller code "1") then lists the product
// added or changed there. Without a chooser it is only looked at.
void openProductWindow(TXSLB_RKCPXZ* chooser, const QString& GongNeng, const QString& code) {
    if (!chooser) {
        TXSYW_CPJBXXZL::open(nullptr, GongNeng, QString(), code);
        return;
    }
    // The callback runs later, when the chooser may be gone. QPointer turns null once the object
    // is destroyed, where a plain pointer would dangle.
    QPointer<TXSLB_RKCPXZ> c(chooser);
    TXSYW_CPJBXXZL::open(chooser, GongNeng, QStringLiteral("1"), code, [c](RecordDialog& d) {
        const QString product = static_cast<TXSYW_CPJBXXZL&>(d).Edit1->text().trimmed();
        if (!c || product.isEmpty()) return;
        // The code goes through the ordinary fuzzy search, so other products matching the same
        // text are listed with it.
        c->ComboBox1->setCurrentText(product);
        c->SpeedButton1Click();
    });
}

}  // namespace

// Kept as a pointer so that another function can be put in its place; operationClick tests it for
// null before the call. The arguments are the chooser, the product window's mode and the product
// code.
void (*TXSLB_RKCPXZ::openProductDetail)(TXSLB_RKCPXZ*, const QString&, const QString&) = openProductWindow;

namespace {
// The prices shown in the grid are not among the columns searched.
const QStringList kSearchColumns{QStringLiteral("C_BianHao"),  QStringLiteral("C_MingCheng"),
                                 QStringLiteral("C_GuiGe"),    QStringLiteral("C_DanWei"),
                                 QStringLiteral("C_ShangXian"), QStringLiteral("C_XiaXian"),
                                 QStringLiteral("T_ZhiBaoShiJian"), QStringLiteral("C_BeiZhu")};
}  // namespace

TXSLB_RKCPXZ::TXSLB_RKCPXZ(QWidget* parent)
    : QDialog(parent),
      m_gate(PermissionGate(QStringLiteral("基本资料管理"))
                 .operations(4)
                 .issue(QStringLiteral("4"), 4, PermissionGate::Refusal::Ascii)) {
    setWindowTitle(QStringLiteral("入库产品选择"));
    SQL = newFormDataSet(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    ComboBox1 = ui::typableBox(this);
    ComboBox1->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    ComboBox1->lineEdit()->setPlaceholderText(QStringLiteral("请输入产品相关信息"));
    ui::clearOnDoubleClick(ComboBox1->lineEdit());
    SpeedButton1 = ui::textButton(this, QStringLiteral("查询"), QStringLiteral("SpeedButton1"));
    auto* bar = new QToolBar(this);
    ToolButton1 = ui::addTextButton(bar, QStringLiteral("添加"), QStringLiteral("ToolButton1"));
    ToolButton2 = ui::addTextButton(bar, QStringLiteral("修改"), QStringLiteral("ToolButton2"));
    ToolButton3 = ui::addTextButton(bar, QStringLiteral("详细"), QStringLiteral("ToolButton3"));
    ToolButton4 = ui::addTextButton(bar, QStringLiteral("删除"), QStringLiteral("ToolButton4"));
    ToolButton5 = ui::addTextButton(bar, QStringLiteral("关闭"), QStringLiteral("ToolButton5"));
    // These three need a listed product, so they stay off until listProducts finds one.
    for (QToolButton* b : {ToolButton2, ToolButton3, ToolButton4}) b->setEnabled(false);

    DBGrid1 = new QTableView(this);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TSQL = DataSetModel::bind(
        DBGrid1, SQL,
        {gridColumn("C_BianHao", "编号", 110), gridColumn("C_MingCheng", "名称", 120), gridColumn("C_GuiGe", "规格", 90),
         gridColumn("C_DanWei", "单位", 50), gridColumn("M_PiFaJia", "批发价", 70),
         gridColumn("M_XiaoShouJia", "销售价", 70), gridColumn("C_ShangXian", "上限", 50),
         gridColumn("C_XiaXian", "下限", 50), gridColumn("T_ZhiBaoShiJian", "质保时间", 70),
         gridColumn("C_ChanPinShuoMing", "产品说明", 150), gridColumn("D_ChuangJianRiQi", "创建日期", 90)});

    Edit1 = new QLineEdit(this);
    Edit2 = new QLineEdit(this);
    Edit3 = new QLineEdit(this);
    Edit4 = new QLineEdit(this);
    Edit5 = new QLineEdit(this);
    Edit6 = new QLineEdit(this);
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->setReadOnly(true);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setReadOnly(true);
    Edit7 = new QLineEdit(QStringLiteral("0"), this);
    Edit8 = new QLineEdit(QStringLiteral("1"), this);
    ui::makeAmountBox(Edit7);
    ui::makeAmountBox(Edit8);
    Memo1 = new QPlainTextEdit(this);
    // Written out because the boxes already hold their starting values and amountChanged is
    // connected only further down.
    Label12 = new QLabel(QStringLiteral("0.00 元"), this);
    SpeedButton2 = ui::textButton(this, QStringLiteral("确定"), QStringLiteral("SpeedButton2"));
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), this);
    CheckBox1->setChecked(true);
    StatusBar1 = new QStatusBar(this);

    auto* search = new QHBoxLayout;
    search->addWidget(ComboBox1, 1);
    search->addWidget(SpeedButton1);
    auto* boxes = new QGridLayout;
    ui::addPairs(boxes, 0, {{QStringLiteral("产品编号"), Edit1}, {QStringLiteral("产品名称"), Edit2},
                            {QStringLiteral("产品规格"), Edit3}, {QStringLiteral("产品单位"), Edit4},
                            {QStringLiteral("产品上限"), Edit5}, {QStringLiteral("产品下限"), Edit6},
                            {QStringLiteral("产品说明"), Memo2}, {QStringLiteral("进价"), Edit7},
                            {QStringLiteral("数量"), Edit8}, {QStringLiteral("备注"), Memo1}});
    auto* ok = new QHBoxLayout;
    ok->addWidget(new QLabel(QStringLiteral("合计："), this));
    ok->addWidget(Label12);
    ok->addStretch();
    ok->addWidget(CheckBox1);
    ok->addWidget(SpeedButton2);
    auto* right = new QWidget(this);
    auto* rv = new QVBoxLayout(right);
    rv->addLayout(search);
    rv->addWidget(DBGrid1, 1);
    rv->addLayout(boxes);
    rv->addLayout(ok);
    auto* split = new QSplitter(this);
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    auto* v = new QVBoxLayout(this);
    v->addWidget(bar);
    v->addWidget(split, 1);
    v->addWidget(StatusBar1);
    resize(900, 620);

    connect(Edit7, &QLineEdit::textChanged, this, &TXSLB_RKCPXZ::amountChanged);
    connect(Edit8, &QLineEdit::textChanged, this, &TXSLB_RKCPXZ::amountChanged);
    ui::onGuarded(TreeView1, &QTreeWidget::itemSelectionChanged, this, [this] { TreeView1Change(); });
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    ui::onGuarded(DBGrid1, &QTableView::clicked, this, [this] { DBGrid1CellClick(); });
    // Enter moves on like Tab in this window, but the two handlers below give it other work: in
    // the search box it searches, and in the remark it confirms the line.
    ui::installEnterAsTab(this);
    ui::setEnterHandler(ComboBox1, [this] { ui::guarded([this] { SpeedButton1Click(); }); });
    ui::setEnterHandler(Memo1, [this] { ui::guarded([this] { SpeedButton2Click(); }); });
    const QList<QPair<QToolButton*, QString>> ops{
        {ToolButton1, QStringLiteral("1")}, {ToolButton2, QStringLiteral("2")},
        {ToolButton3, QStringLiteral("3")}, {ToolButton4, QStringLiteral("4")}};
    for (const auto& op : ops) {
        // Captured by value, since the click comes long after op has gone with the loop.
        const QString code = op.second;
        ui::onGuarded(op.first, &QToolButton::clicked, this, [this, code] { operationClick(code); });
    }
    connect(ToolButton5, &QToolButton::clicked, this, &QDialog::close);
}

int TXSLB_RKCPXZ::open(QObject* opener, const QString& caption, const QString& GongNeng, const QString& YinYong,
                       const QString& number) {
    // An opener that is no widget casts to null, giving a window without a parent; the opener
    // itself is still kept for the refresh in done.
    auto* c = new TXSLB_RKCPXZ(qobject_cast<QWidget*>(opener));
    c->setWindowTitle(caption);
    c->opener = opener;
    c->Var_GongNeng = GongNeng;
    c->Var_YinYong = YinYong;
    c->C_CGDH = number;
    return ui::showModalOwned(c);
}

QString TXSLB_RKCPXZ::status() const { return StatusBar1->currentMessage(); }

void TXSLB_RKCPXZ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events come again after hiding or minimising. A second FormShow would rebuild the tree
    // and wipe what has been typed. The flag is set before the call, so a failed start is not
    // repeated either.
    if (m_shown) return;
    m_shown = true;
    ui::guarded([this] { FormShow(); });
}

void TXSLB_RKCPXZ::FormShow() {
    buildTree(TreeView1, readTreeRows(sales::kCategories));
    clearBoxes();
    ComboBox1->setFocus();
}

void TXSLB_RKCPXZ::clearBoxes() {
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6}) e->clear();
    Memo1->clear();
    Memo2->clear();
    Edit7->setText(QStringLiteral("0"));
    Edit8->setText(QStringLiteral("1"));
}

// JE is kept as text: what the label shows is also what gets stored as the line's amount. A
// quantity of 3 at a price of 2.50 comes to 7.50.
void TXSLB_RKCPXZ::amountChanged() {
    JE = sales::purchase::lineAmount(Edit8->text(), Edit7->text());
    Label12->setText(JE + QStringLiteral(" 元"));
}

// The signal also comes when the selection is cleared, and then the list stays as it is. The query
// compares with one category id, so products filed under its subcategories are not included.
void TXSLB_RKCPXZ::TreeView1Change() {
    const QList<QTreeWidgetItem*> sel = TreeView1->selectedItems();
    if (sel.isEmpty()) return;
    listProducts(QStringLiteral("I_PinZhongID = ?"), {QString::number(treeItemId(sel.first()))});
}

void TXSLB_RKCPXZ::SpeedButton1Click() {
    const QString text =
        searchTerm(ComboBox1, ComboBox1->currentText(), QStringLiteral("请输入要查询的信息"), ui::Icon::Information);
    // Without a usable term the present list and boxes are left alone.
    if (text.isEmpty()) return;
    listProducts(fuzzyWhere(kSearchColumns), {fuzzyPattern(text)});
}

// The condition becomes part of the statement's text, so callers pass only fixed column names and
// placeholders there and hand every value over in params.
void TXSLB_RKCPXZ::listProducts(const QString& where, const QVariantList& params) {
    SQL->close();
    SQL->query(QStringLiteral("SELECT * FROM ") + sales::kProducts + QStringLiteral(" WHERE ") + where
                   + QStringLiteral(" ORDER BY ID"),
               params);
    const int n = SQL->recordCount();
    for (QToolButton* b : {ToolButton2, ToolButton3, ToolButton4}) b->setEnabled(n > 0);
    if (n > 0) {
        // The first row is loaded into the boxes at once, so a product can be confirmed without
        // clicking it. With nothing found they are cleared instead, so that no former product
        // remains in them.
        SQL->first();
        fillFromRow();
        StatusBar1->showMessage(QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral(" 条产品基本资料。"));
    } else {
        clearBoxes();
        StatusBar1->showMessage(QStringLiteral("系统提示：当前没有产品基本资料。"));
    }
}

// Quantity and remark are left alone, because they belong to the line and not to the product.
// Edit7 starts with M_JinJinJia, which the grid does not show, and can be changed before
// confirming.
void TXSLB_RKCPXZ::fillFromRow() {
    const auto f = [this](const char* name) { return SQL->fieldByName(QLatin1String(name)).asString(); };
    Edit1->setText(f("C_BianHao"));
    Edit2->setText(f("C_MingCheng"));
    Edit3->setText(f("C_GuiGe"));
    Edit4->setText(f("C_DanWei"));
    Edit5->setText(f("C_ShangXian"));
    Edit6->setText(f("C_XiaXian"));
    Memo2->setPlainText(f("C_ChanPinShuoMing"));
    Edit7->setText(f("M_JinJinJia"));
}

void TXSLB_RKCPXZ::DBGrid1CellClick() {
    if (SQL->recordCount() == 0) return;
    fillFromRow();
    Edit8->setFocus();
}

// The work sits in a callback handed to the permission gate. Button codes and product window modes
// differ: detail is "3" here but "0" there, and adding passes no product code.
void TXSLB_RKCPXZ::operationClick(const QString& code) {
    GongNengHao = code;
    m_gate.CL_QuanXian(code, [this](const QString& c) {
        if (!openProductDetail) return;
        const QString productCode = SQL->recordCount() > 0 ? SQL->fieldByName(QStringLiteral("C_BianHao")).asString()
                                                           : QString();
        if (c == QLatin1String("1"))
            openProductDetail(this, QStringLiteral("1"), QString());
        else if (c == QLatin1String("2"))
            openProductDetail(this, QStringLiteral("2"), productCode);
        else if (c == QLatin1String("3"))
            openProductDetail(this, QStringLiteral("0"), productCode);
    });
}

void TXSLB_RKCPXZ::SpeedButton2Click() {
    // The product is the row listed, its boxes filled from it.
    const QString code = SQL->active() && SQL->recordCount() > 0 ? Edit1->text().trimmed() : QString();
    if (!sales::purchase::lineRead(code, Edit8, QStringLiteral("数量"), Edit7, QStringLiteral("进价"),
                                   sales::purchase::BoxFirst::Price))
        return;
    // The mode decides the table and also what counts as a duplicate: in an order a product may
    // stand once per C_CGDH, among the drafts once altogether. Product A01 can thus be in orders 7
    // and 8, but not twice in 7.
    const bool order = Var_GongNeng == QLatin1String("1");
    const sales::purchase::Stage stage = order ? sales::purchase::orders() : sales::purchase::drafts();
    ClientDataSet* q = Tdata->GOSQL;
    // Asked about before the question; the transaction checks again.
    if (order)
        q->query(QStringLiteral("SELECT ID FROM ") + stage.lines + QStringLiteral(" WHERE I_CGDH = ? AND I_CPBH = ?"),
                 {C_CGDH.trimmed(), code});
    else
        q->query(QStringLiteral("SELECT ID FROM ") + stage.lines + QStringLiteral(" WHERE I_CPBH = ?"), {code});
    const bool taken = q->recordCount() > 0;
    // Closed before the question is shown and before addLine works with the same dataset.
    q->close();
    const QString noun = order ? QStringLiteral("入库") : QStringLiteral("采购");
    const QString takenText = QStringLiteral("当前") + noun + QStringLiteral("产品已存在，请选择其它产品");
    if (taken) {
        ui::info(takenText);
        return;
    }
    if (!ui::ask(QStringLiteral("是否确定添加当前") + noun + QStringLiteral("产品"))) return;
    // Computed once more because textChanged is not sent when a box is set to the text it already
    // holds. With price "0" and quantity "1" untouched since the start, JE would still be empty.
    amountChanged();
    sales::purchase::NewLine line;
    line.number = C_CGDH;
    line.category = SQL->fieldByName(QStringLiteral("ID")).asString();
    line.code = code;
    line.name = Edit2->text();
    line.spec = Edit3->text();
    line.unit = Edit4->text();
    line.price = Edit7->text();
    line.quantity = Edit8->text();
    line.amount = JE;
    line.operatorName = session::operatorName();
    line.remark = Memo1->toPlainText();
    // While the question stood open, another client may have added the product or finished the
    // document. Either answer leaves the window open with its boxes filled.
    switch (sales::purchase::addLine(Tdata->SQLConnection1, q, stage, line)) {
    case sales::purchase::LineAdded::Added: break;
    case sales::purchase::LineAdded::ProductTaken: ui::info(takenText); return;
    case sales::purchase::LineAdded::DocumentGone:
        ui::warn(QStringLiteral("当前") + (order ? QStringLiteral("入库单") : QStringLiteral("采购单"))
                 + QStringLiteral("不存在或已被其它操作员处理"));
        return;
    }
    ui::info(windowTitle() + QStringLiteral("成功"));
    // With the box checked the window stays for the next product, and the focus returns to the
    // search; the boxes keep the last product until another is listed.
    if (CheckBox1->isChecked())
        ComboBox1->setFocus();
    else
        close();
}

// Every way of closing ends here (the close box and Esc alike).
void TXSLB_RKCPXZ::done(int r) {
    // Guarded separately so that an error while refreshing cannot keep QDialog::done from running
    // and the window from closing. The refresh happens even if no line was added.
    ui::guarded([this] { sales::purchase::refreshOpener(opener); });
    QDialog::done(r);
}

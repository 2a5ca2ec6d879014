/*
 * Sets up the window for one product on top of RecordDialog, with a category tree beside the
 * fields and a second page of custom entries. Most boxes are bound straight to columns. The
 * category is not: PinZhongID holds its ID while Edit2 merely shows the name, fillFrom() and
 * TreeView1Change() set the two, and writeTo() puts the ID back into the row. The tree is filled
 * when its button opens it, and category names are looked up in the database through the shared
 * data set Tdata->GOSQL.
 */
#include "client/sales/FXSYW_CPJBXXZL.h"

#include "client/kit/CustomEntryDialog.h"
#include "client/sales/FXSYW_CPLBPZGL.h"
#include "client/sales/FXSYW_CPZLZDXX.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

QString TXSYW_CPJBXXZL::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("产品资料详细"), QStringLiteral("产品资料添加"), QStringLiteral("产品资料修改"));
}

// These are offers, not a closed set: the unit box is typable, so a stored unit may be one that is
// not listed here.
QStringList TXSYW_CPJBXXZL::units() {
    return {QStringLiteral("只"), QStringLiteral("个"), QStringLiteral("块"),
            QStringLiteral("套"), QStringLiteral("合"), QStringLiteral("台")};
}

// YinYong decides whether refresh runs at closing: the constructor lists "0" and "1" in
// refreshCodes, so a viewer that passes an empty code gets no refresh.
int TXSYW_CPJBXXZL::open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& code,
                         Refresh refresh) {
    return openModal<TXSYW_CPJBXXZL>(opener, {GongNeng, YinYong, QString(), code, captionFor(GongNeng)},
                                     std::move(refresh));
}

TXSYW_CPJBXXZL::TXSYW_CPJBXXZL(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("产品基本详细资料"));

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("产品详细信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("产品自定信息"));

    GroupBox1 = new QGroupBox(TabSheet1);
    Edit1 = new QLineEdit(GroupBox1);
    // The category is chosen in the tree; a typed name would choose nothing.
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setReadOnly(true);
    SpeedButton3 = ui::dialogButton(GroupBox1, QStringLiteral("..."));
    SpeedButton3->setFixedWidth(28);
    Edit3 = new QLineEdit(GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1, units());
    // Starts the box without a unit, so the first offer is not stored by accident.
    ComboBox1->setEditText(QString());
    Edit5 = new QLineEdit(GroupBox1);
    Edit6 = new QLineEdit(GroupBox1);
    Edit7 = new QLineEdit(GroupBox1);
    Edit8 = new QLineEdit(GroupBox1);
    Edit9 = new QLineEdit(GroupBox1);
    Edit10 = new QLineEdit(GroupBox1);
    Edit11 = new QLineEdit(GroupBox1);
    // The same seven boxes are set to "0" in afterClear(); a new amount box belongs in both lists.
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11}) ui::makeAmountBox(e);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo2 = new QPlainTextEdit(GroupBox1);
    for (QPlainTextEdit* m : {Memo1, Memo2}) m->setFixedHeight(48);
    DateTimePicker1 = ui::dateBox(GroupBox1);

    // The name box and its button share one widget so that they count as a single box in the pairs
    // below.
    auto* category = new QWidget(GroupBox1);
    auto* categoryRow = new QHBoxLayout(category);
    categoryRow->setContentsMargins(0, 0, 0, 0);
    categoryRow->addWidget(Edit2, 1);
    categoryRow->addWidget(SpeedButton3);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("编号"), Edit1}, {QStringLiteral("所属品种"), category},
                  {QStringLiteral("名称"), Edit3}, {QStringLiteral("规格"), Edit4},
                  {QStringLiteral("单位"), ComboBox1}, {QStringLiteral("进货价"), Edit5},
                  {QStringLiteral("近进价"), Edit6}, {QStringLiteral("批发价"), Edit7},
                  {QStringLiteral("销售价"), Edit8}, {QStringLiteral("上限"), Edit9},
                  {QStringLiteral("下限"), Edit10}, {QStringLiteral("质保时间"), Edit11}});
    // A label in column 0 and a box over columns 1 to 3. The twelve pairs above, two to a row,
    // fill rows 0 to 5, so the wide rows begin at 6 and the date lands in row 8.
    const auto wide = [&](int row, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, GroupBox1), row, 0, Qt::AlignTop);
        g->addWidget(w, row, 1, 1, 3);
    };
    wide(6, QStringLiteral("产品说明"), Memo1);
    wide(7, QStringLiteral("备注"), Memo2);
    g->addWidget(new QLabel(QStringLiteral("创建日期"), GroupBox1), 8, 0);
    g->addWidget(DateTimePicker1, 8, 1);

    TreeView1 = new QTreeWidget(TabSheet1);
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(200);
    TreeView1->hide();

    CheckBox1->setChecked(false);
    // The group box and the tree are wrapped in one widget because arrange() takes a single widget
    // for the first page; passing GroupBox1 alone would leave the tree out of the layout.
    auto* fields = new QWidget(TabSheet1);
    auto* fieldRow = new QHBoxLayout(fields);
    fieldRow->setContentsMargins(0, 0, 0, 0);
    fieldRow->addWidget(GroupBox1, 1);
    fieldRow->addWidget(TreeView1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);
    resize(640, 520);

    // Edit1 and Edit2 are missing here on purpose of their content: Edit1 is the key box given to
    // setupRecord(), and Edit2 shows a category name while the product row stores the ID, which
    // fillFrom() and writeTo() carry.
    bind(Edit3, QStringLiteral("C_MingCheng"));
    bind(Edit4, QStringLiteral("C_GuiGe"));
    bind(ComboBox1, QStringLiteral("C_DanWei"));
    bind(Edit5, QStringLiteral("M_jinhuoJia"));
    bind(Edit6, QStringLiteral("M_JinJinJia"));
    bind(Edit7, QStringLiteral("M_PiFaJia"));
    bind(Edit8, QStringLiteral("M_XiaoShouJia"));
    bind(Edit9, QStringLiteral("C_ShangXian"));
    bind(Edit10, QStringLiteral("C_XiaXian"));
    bind(Edit11, QStringLiteral("T_ZhiBaoShiJian"));
    bind(Memo1, QStringLiteral("C_ChanPinShuoMing"));
    bind(Memo2, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("D_ChuangJianRiQi"));
    require(Edit1, QStringLiteral("请输入产品编号"));
    // The check looks at the name shown, not at PinZhongID. It works because a category that
    // cannot be found leaves the box empty, in fillFrom() as well as in TreeView1Change(), so a
    // product whose category was deleted needs a new choice before it is stored.
    require(Edit2, QStringLiteral("请选择产品品种"));
    require(Edit3, QStringLiteral("请输入产品名称"));
    require(Edit5, QStringLiteral("请输入进货价"));
    require(Edit6, QStringLiteral("请输入近进价"));
    require(Edit7, QStringLiteral("请输入批发价"));
    require(Edit8, QStringLiteral("请输入销售价"));
    require(Edit9, QStringLiteral("请输入产品上限"));
    require(Edit10, QStringLiteral("请输入产品下限"));
    require(Edit11, QStringLiteral("请输入质保时间"));
    requireAmount(Edit5, QStringLiteral("进货价"));
    requireAmount(Edit6, QStringLiteral("近进价"));
    requireAmount(Edit7, QStringLiteral("批发价"));
    requireAmount(Edit8, QStringLiteral("销售价"));
    // The two limits are counts, not prices, so they are checked as quantities instead of the
    // default kind used for the four prices above.
    requireAmount(Edit9, QStringLiteral("上限"), money::Kind::Quantity);
    requireAmount(Edit10, QStringLiteral("下限"), money::Kind::Quantity);
    // Whole days: the sale dates the warranty from it.
    requireAmount(Edit11, QStringLiteral("质保时间"), money::Kind::Quantity);
    setLogKey(Edit3);
    setAddFocus(Edit1);
    setModifyFocus(Edit3);

    Config s;
    s.table = sales::kProducts;
    s.keyColumn = QStringLiteral("C_BianHao");
    s.proposesNumber = true;
    s.duplicateText = QStringLiteral("当前品种编号存在,请更改其它编号");
    s.missingText = QStringLiteral("当前产品不存在或已删除，系统自动进入产品添加");
    s.viewMissingText = QStringLiteral("当前是品不存在或已删除，系统自动进入产品添加");
    s.viewCaption = QStringLiteral("产品资料详细");
    s.addCaption = QStringLiteral("产品资料添加");
    s.modifyCaption = QStringLiteral("产品资料修改");
    s.addQuestion = QStringLiteral("是否添加当前品种");
    s.modifyQuestion = QStringLiteral("是否修改当前产品");
    s.addFailed = QStringLiteral("产品资料添加失败");
    s.modifyFailed = QStringLiteral("产品资料修改失败");
    s.added = QStringLiteral("产品资料添加成功");
    s.modified = QStringLiteral("产品资料修改成功");
    s.addAction = QStringLiteral("添加产品资料");
    s.modifyAction = QStringLiteral("修改产品资料");
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    // "0" the products list, "1" the purchase product chooser.
    s.refreshCodes = {QStringLiteral("0"), QStringLiteral("1")};
    // No box is bound to this column, so it has to be named here to be read with the row;
    // fillFrom() takes the category ID from it.
    readAlso({QStringLiteral("I_PinZhongID")});
    setupRecord(s, Edit1, GroupBox1);
    ZiDingXinXi = CustomEntryPage::arrange(this, fields, TabSheet1, TabSheet2, productEntries());

    ui::setEnterHandler(DateTimePicker1, [this] { ui::guarded([this] { save(); }); });
    ui::onGuarded(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    // This follows the current item, not the click, so moving through the tree with the arrow keys
    // changes the category too.
    ui::onGuarded(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    // By the time of a double click its first press has made the item current, so
    // TreeView1Change() has taken the category and the tree can simply be hidden.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, TreeView1, &QWidget::hide);
    ui::onGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

void TXSYW_CPJBXXZL::beforeShow() {
    // Without the blocker the return to the first page would run PageControl1Change() before the
    // window is shown.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(0);
}

// Returns false with an empty name if the ID is not a whole number or no such category exists. It
// queries the shared GOSQL, so whatever rows a caller had there are gone afterwards.
bool TXSYW_CPJBXXZL::categoryName(const QString& id, QString* name) {
    name->clear();
    bool ok = false;
    // " 12 " is read as 12, while an empty text or "12a" fails and never reaches the database.
    const qint64 n = id.trimmed().toLongLong(&ok);
    if (!ok) return false;
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("select C_ZhuMingCheng from ") + sales::kCategories + QStringLiteral(" where ID = ?"), {n});
    if (q->recordCount() == 0) return false;
    *name = q->fieldByName(QStringLiteral("C_ZhuMingCheng")).asString();
    return true;
}

// PinZhongID keeps the stored ID even when its category is gone; only the name shown is then
// empty. The row must not be Tdata->GOSQL itself, since categoryName() queries that before the
// base class reads the bound columns.
void TXSYW_CPJBXXZL::fillFrom(ClientDataSet& row) {
    PinZhongID = row.fieldByName(QStringLiteral("I_PinZhongID")).asString();
    QString name;
    categoryName(PinZhongID, &name);
    Edit2->setText(name);
    RecordDialog::fillFrom(row);
}

// The base class writes the bound columns; the category ID has no box of its own and is added
// here.
void TXSYW_CPJBXXZL::writeTo(ClientDataSet& row) {
    RecordDialog::writeTo(row);
    row.fieldByName(QStringLiteral("I_PinZhongID")).setAsString(PinZhongID.trimmed());
}

// The zeros keep the mandatory amount boxes from being empty when the next product is entered.
void TXSYW_CPJBXXZL::afterClear() {
    // The category stays for the next product of a continued add.
    for (QLineEdit* e : {Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11}) e->setText(QStringLiteral("0"));
}

void TXSYW_CPJBXXZL::SpeedButton3Click() {
    if (TreeView1->isVisible()) {
        TreeView1->hide();
        return;
    }
    // The tree is built anew at each opening, so categories added or renamed since the last one
    // are shown.
    buildTree(TreeView1, productCategoryRows());
    TreeView1->show();
}

void TXSYW_CPJBXXZL::TreeView1Change() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    // There is no current item while the tree is emptied for a rebuild; returning here keeps the
    // category already held.
    if (!item) return;
    const QString id = QString::number(treeItemId(item));
    QString name;
    // The tree may be older than the table, so the category is looked up again. If it has been
    // deleted, name and ID are cleared together, so the old category does not stay behind under a
    // new selection.
    if (!categoryName(id, &name)) {
        Edit2->clear();
        PinZhongID.clear();
        return;
    }
    Edit2->setText(name);
    PinZhongID = id;
}

void TXSYW_CPJBXXZL::PageControl1Change() { ZiDingXinXi->PageChange(); }

void TXSYW_CPJBXXZL::CL_ChaXun_SQL_a() { ZiDingXinXi->CL_ChaXun_SQL_a(); }

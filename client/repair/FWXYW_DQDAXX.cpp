/*
 * Builds the editor for one appliance archive and ties it to the record handling of RecordDialog.
 * The constructor makes the boxes, binds each to its column and hands over the table, key and
 * messages in one Config, so loading and storing run in the base class. The overridden hooks add
 * what is special here: the start page, the change from modifying to adding, the preset amount and
 * the order of the two dates. The custom entries live on a second page, which asks this dialog for
 * the archive number whenever it needs it. Category, kind and model form a chain, each narrowing
 * the next list.
 */
#include "client/repair/FWXYW_DQDAXX.h"

#include "client/kit/Chooser.h"
#include "client/kit/CustomEntryDialog.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/masterdata/FWZYWPZ_DQPZGL.h"
#include "client/masterdata/FWZYWPZ_DQXHGL.h"
#include "client/repair/FWXYW_DAZDXX.h"
#include "client/repair/OrderKinds.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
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
#include <QToolButton>
#include <QVBoxLayout>

TWXYW_DQDAXX* WXYW_DQDAXX = nullptr;

namespace {
// Tables behind the drop-down lists of kinds and models; the category table's name comes from its
// own list class instead.
const QString kKinds = QStringLiteral("WXYWPZ_DianQiPinZhongXiangXi_SJB");
const QString kModels = QStringLiteral("WXYWPZ_DianQiXingHaoXiangXi_SJB");
}  // namespace

// The texts go in the order of the modes: "0" views, "1" adds and "2" modifies.
QString TWXYW_DQDAXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("电器档案详细"), QStringLiteral("电器档案添加"), QStringLiteral("电器档案修改"));
}

// The braces fill the opening data by position: mode, caller code, a value left empty here,
// appliance number, caption. A swapped pair would still compile, as they are all strings.
int TWXYW_DQDAXX::open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                       Refresh refresh) {
    return openModal<TWXYW_DQDAXX>(opener, {GongNeng, YinYong, QString(), number, captionFor(GongNeng)},
                                   std::move(refresh));
}

TWXYW_DQDAXX::TWXYW_DQDAXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("电器档案详细"));

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("档案详细"));
    PageControl1->addTab(TabSheet2, QStringLiteral("档案自定信息"));

    GroupBox1 = new QGroupBox(TabSheet1);
    Edit1 = new QLineEdit(GroupBox1);
    ComboBox8 = ui::typableBox(GroupBox1);
    ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
    // Makes a box whose list is read only when it drops down; the onDropDown handlers are set at
    // the end of the constructor.
    auto dropDown = [this](const QString& name) {
        auto* box = new DropDownBox(GroupBox1);
        ui::makeTypable(box);
        box->setObjectName(name);
        return box;
    };
    ComboBox1 = dropDown(QStringLiteral("ComboBox1"));
    ComboBox2 = dropDown(QStringLiteral("ComboBox2"));
    ComboBox3 = dropDown(QStringLiteral("ComboBox3"));
    SpeedButton8 = ui::textButton(GroupBox1, QStringLiteral("…"), QStringLiteral("SpeedButton8"));
    SpeedButton3 = ui::textButton(GroupBox1, QStringLiteral("…"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(GroupBox1, QStringLiteral("…"), QStringLiteral("SpeedButton4"));
    SpeedButton5 = ui::textButton(GroupBox1, QStringLiteral("…"), QStringLiteral("SpeedButton5"));
    ComboBox4 = ui::typableBox(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    ui::makeAmountBox(Edit2);
    DateTimePicker1 = ui::dateBox(GroupBox1);
    DateTimePicker2 = ui::dateBox(GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    ui::makePhoneBox(Edit4);
    Edit5 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(56);
    DateTimePicker3 = ui::dateBox(GroupBox1);

    // The stretch of 1 gives the spare width to the box, so the "…" button keeps its own size.
    auto withButton = [](QWidget* box, QToolButton* b) {
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(b);
        return row;
    };
    auto* g = new QGridLayout(GroupBox1);
    auto label = [this](const QString& t) { return new QLabel(t, GroupBox1); };
    g->addWidget(label(QStringLiteral("电器编号")), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(label(QStringLiteral("客户编号")), 0, 2);
    g->addLayout(withButton(ComboBox8, SpeedButton8), 0, 3);
    g->addWidget(label(QStringLiteral("电器类别")), 1, 0);
    g->addLayout(withButton(ComboBox1, SpeedButton3), 1, 1);
    g->addWidget(label(QStringLiteral("电器品种")), 1, 2);
    g->addLayout(withButton(ComboBox2, SpeedButton4), 1, 3);
    g->addWidget(label(QStringLiteral("电器型号")), 2, 0);
    g->addLayout(withButton(ComboBox3, SpeedButton5), 2, 1);
    g->addWidget(label(QStringLiteral("机心编码")), 2, 2);
    g->addWidget(ComboBox4, 2, 3);
    // Six pairs, two to a grid line, fill rows 3 to 5. The address and remarks below have the
    // fixed rows 6 and 7, so another line of pairs means moving both.
    ui::addPairs(g, 3,
                 {{QStringLiteral("购买金额"), Edit2}, {QStringLiteral("售出单位"), Edit3},
                  {QStringLiteral("购买日期"), DateTimePicker1}, {QStringLiteral("保修日期"), DateTimePicker2},
                  {QStringLiteral("电话"), Edit4}, {QStringLiteral("创建日期"), DateTimePicker3}});
    g->addWidget(label(QStringLiteral("详细地址")), 6, 0);
    g->addWidget(Edit5, 6, 1, 1, 3);
    g->addWidget(label(QStringLiteral("备注")), 7, 0, Qt::AlignTop);
    g->addWidget(Memo1, 7, 1, 1, 3);

    // The two buttons and the check box are inherited from the base dialog; here they only get
    // their place.
    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2}, {CheckBox1});
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addWidget(GroupBox1);
    page1->addStretch();
    page1->addLayout(buttons);

    // The page gets functions, not values: the number can still be typed or proposed after
    // construction, and a copy taken now would be stale.
    ZiDingXinXi = new CustomEntryPage(archiveEntries(), [this] { return Edit1->text(); },
                                      [this] { return numberProposed(); },
                                      TabSheet2);
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->addWidget(ZiDingXinXi);

    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);
    resize(600, 420);

    // Edit1 is not bound with the others. It holds the key and is passed to setupRecord() below,
    // together with the key column I_DQBH.
    bind(ComboBox8, QStringLiteral("I_KHID"));
    bind(ComboBox1, QStringLiteral("C_DQLB"));
    bind(ComboBox2, QStringLiteral("C_DQPZ"));
    bind(ComboBox3, QStringLiteral("C_DQXH"));
    bind(ComboBox4, QStringLiteral("C_JXBM"));
    bind(Edit2, QStringLiteral("M_GMJE"));
    bind(DateTimePicker1, QStringLiteral("D_GMRQ"));
    bind(DateTimePicker2, QStringLiteral("D_BXRQ"));
    bind(Edit3, QStringLiteral("C_SCDW"));
    bind(Edit4, QStringLiteral("I_DWDH"));
    bind(Edit5, QStringLiteral("C_DWDZ"));
    bind(Memo1, QStringLiteral("C_BZ"));
    bind(DateTimePicker3, QStringLiteral("D_CJRQ"));
    require(Edit1, QStringLiteral("请输入档案编号"));
    require(ComboBox1, QStringLiteral("请输入或选择电器类别"));
    require(ComboBox2, QStringLiteral("请输入或选择电器品种"));
    require(ComboBox3, QStringLiteral("请输入或选择电器型号"));
    requireAmount(Edit2, QStringLiteral("购买金额"));
    // The log names the purchase amount, as the shop's log always has.
    setLogKey(Edit2);
    // Adding starts at the number; modifying starts at the category, since the number is the key
    // of the stored record.
    setAddFocus(Edit1);
    setModifyFocus(ComboBox1);

    Config s;
    s.table = repair::kArchive;
    s.keyColumn = QStringLiteral("I_DQBH");
    s.proposesNumber = true;
    s.numberPrefix = repair::kArchivePrefix;
    s.duplicateText = QStringLiteral("当前电器档案编号已存在,请更改其它编号");
    s.missingText = QStringLiteral("当前电器档案不存在或已删除，系统自动进入电器档案添加");
    // A missing archive to modify keeps the opener's number (afterShow).
    s.modifyFallbackPrepares = false;
    s.addCaption = QStringLiteral("电器档案添加");
    s.addQuestion = QStringLiteral("是否添加电器档案");
    s.modifyQuestion = QStringLiteral("是否修改电器档案");
    s.addFailed = QStringLiteral("电器档案添加失败");
    s.modifyFailed = QStringLiteral("电器档案修改失败");
    s.added = QStringLiteral("电器档案添加成功");
    s.modified = QStringLiteral("电器档案修改成功");
    s.addAction = QStringLiteral("添加电器档案");
    s.modifyAction = QStringLiteral("修改电器档案");
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    setupRecord(s, Edit1, GroupBox1);

    ComboBox1->onDropDown = [this] {
        ComboBox1->listColumn(TWZYWPZ_DQLBGL::kTable, QStringLiteral("C_LeiBieMingCheng"));
    };
    // The category is read at the moment the list drops, so a changed category gives other kinds
    // the next time. With " A " typed, the list holds the kinds whose C_LeiBieMingCheng is "A". A
    // kind already chosen is not cleared by this.
    ComboBox2->onDropDown = [this] {
        ComboBox2->listColumn(kKinds, QStringLiteral("C_PinZhongMingCheng"), QStringLiteral("C_LeiBieMingCheng"),
                              ComboBox1->currentText().trimmed());
    };
    // Narrowed by the kind name alone; the category takes no part in the choice of models.
    ComboBox3->onDropDown = [this] {
        ComboBox3->listColumn(kModels, QStringLiteral("C_XingHaoMingCheng"), QStringLiteral("C_PinZhongMingCheng"),
                              ComboBox2->currentText().trimmed());
    };
    ui::onGuarded(SpeedButton8, &QToolButton::clicked, this, [this] { SpeedButton8Click(); });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::onGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    ui::onGuarded(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    ui::setEnterHandler(Memo1, [this] { save(); });
    // Connected last on purpose: adding the first tab already emits currentChanged, and at that
    // point ZiDingXinXi did not exist yet.
    ui::onGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// Filled by position, in the member order of Appliance. The texts are as they stand in the boxes,
// untrimmed and perhaps never stored, so a caller that needs clean keys trims them itself.
TWXYW_DQDAXX::Appliance TWXYW_DQDAXX::appliance() const {
    return {Edit1->text(), ComboBox1->currentText(), ComboBox2->currentText(), ComboBox3->currentText(),
            ComboBox4->currentText()};
}

// Notes the requested mode before the base class can change Var_GongNeng; afterShow() compares the
// two. The blocker keeps the return to the first page from running PageControl1Change().
void TWXYW_DQDAXX::beforeShow() {
    m_openedAs = Var_GongNeng;
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(0);
}

// Detects a switch of mode during loading. Opened with "2" for a number that is no longer stored,
// the dialog arrives here with m_openedAs "2" and Var_GongNeng "1". The number box is then opened
// for typing, and an empty amount becomes "0", because modifyFallbackPrepares is off. An editor
// opened with "1" from the start does not enter this branch.
void TWXYW_DQDAXX::afterShow() {
    if (m_openedAs == QLatin1String("2") && Var_GongNeng == QLatin1String("1")) {
        // The archive to modify has gone: added anew under the opener's number.
        Edit1->setEnabled(true);
        if (Edit2->text().isEmpty()) Edit2->setText(QStringLiteral("0"));
        Edit1->setFocus();
    }
}

// A cleared form starts with the amount "0" instead of a blank.
void TWXYW_DQDAXX::afterClear() { Edit2->setText(QStringLiteral("0")); }

// Only a purchase later than the end of warranty is refused. Bought on 2 May with warranty to 1
// May fails; the same day in both boxes passes. On refusal the focus goes to the purchase date.
bool TWXYW_DQDAXX::checkBeforeSave() {
    if (DateTimePicker1->date() > DateTimePicker2->date()) {
        ui::error(QStringLiteral("购买日期不能晚于保修日期"));
        DateTimePicker1->setFocus();
        return false;
    }
    return true;
}

void TWXYW_DQDAXX::SpeedButton8Click() { TKHZL_KHZLXZ::open(this, QStringLiteral("8")); }

void TWXYW_DQDAXX::SpeedButton3Click() {
    FlatList::open<TWZYWPZ_DQLBGL>(this, QStringLiteral("1"), QStringLiteral("电器类别选择"));
}

// Hands the category text to the picker's ComboBox1 as it stands, so the picker starts from the
// same category as the drop-down list.
void TWXYW_DQDAXX::SpeedButton4Click() {
    FlatList::open<TWZYWPZ_DQPZGL>(this, QStringLiteral("1"), QStringLiteral("电器品种选择"), [this](TWZYWPZ_DQPZGL& d) {
        d.ComboBox1->setEditText(ComboBox1->currentText());
    });
}

// Here the picker's ComboBox1 receives the kind, not the category, matching the filter of the
// model list.
void TWXYW_DQDAXX::SpeedButton5Click() {
    FlatList::open<TWZYWPZ_DQXHGL>(this, QStringLiteral("1"), QStringLiteral("电器型号选择"), [this](TWZYWPZ_DQXHGL& d) {
        d.ComboBox1->setEditText(ComboBox2->currentText());
    });
}

// Runs on a change of page in either direction; the custom entry page decides itself what to do.
void TWXYW_DQDAXX::PageControl1Change() { ZiDingXinXi->PageChange(); }

void TWXYW_DQDAXX::CL_ChaXun_SQL_a() { ZiDingXinXi->CL_ChaXun_SQL_a(); }

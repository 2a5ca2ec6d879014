/*
 * Edits one customer's row on the first tab and hosts that customer's custom entries on the
 * second. The constructor builds the controls, binds the plain ones to columns and hands a Config
 * to RecordDialog, which drives loading and saving through the overrides here. Those overrides
 * handle what a binding cannot: the contact's name and form of address share one column, and the
 * region box shows a name path while the row stores an ID. m_regionId carries that ID between
 * reading, typing and writing.
 */
#include "client/masterdata/FKHZL_KHXXXX.h"

#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/masterdata/FKHZL_KHZDXX.h"
#include "platform/data/ClientDataSet.h"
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
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

TKHZL_KHXXXX* KHZL_KHXXXX = nullptr;

const QString TKHZL_KHXXXX::kTable = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
// The same name as kKeHuQuYuTable in the region window; a renamed table has to be changed in both
// places.
const QString TKHZL_KHXXXX::kRegionTable = QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB");

namespace {

// The constructor makes one list entry of each QChar, so a surname of two characters would fall
// apart into two entries here. Such names are typed into the box instead.
const QString kSurnames = QStringLiteral(
    "唐蒋李王张刘陈杨赵黄周吴徐孙胡朱高林何郭马罗梁宋郑谢韩冯于董萧程柴袁邓许傅沈曾彭吕苏卢蔡贾丁魏薛叶阎余潘杜戴夏钟汪田任"
    "姜范方石姚谭廖邹熊金陆郝孔白崔康毛邱秦江史顾侯邵孟龙万段曹钱汤尹黎易常武乔贺赖龚文");

}  // namespace

QString TKHZL_KHXXXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("详细客户资料"), QStringLiteral("客户资料添加"), QStringLiteral("客户资料修改"));
}

// The region is not among these columns, because the row holds its ID and not the name path a
// person would type.
QStringList TKHZL_KHXXXX::searchColumns() {
    return {QStringLiteral("C_BianHaoID"),    QStringLiteral("C_KeHuLeiBie"), QStringLiteral("C_KeHuMingCheng"),
            QStringLiteral("C_ZhulianXiRen"), QStringLiteral("I_DianHua"),    QStringLiteral("I_ChuanZhen"),
            QStringLiteral("I_ShouJi"),       QStringLiteral("I_QQ"),         QStringLiteral("I_MSN"),
            QStringLiteral("C_Email"),        QStringLiteral("C_YouZhengBianMa"), QStringLiteral("C_XiangXiDiZhi")};
}

int TKHZL_KHXXXX::open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                       Refresh refresh) {
    // The braces fill the request by position, with the third value left empty, so the order must
    // match the type openModal expects.
    return openModal<TKHZL_KHXXXX>(opener, {GongNeng, YinYong, QString(), number, captionFor(GongNeng)},
                                   std::move(refresh));
}

// The order of the steps matters: controls must exist before bind and require take their pointers,
// and setupRecord follows with the finished Config. The handlers are connected last, so values set
// while building do not run them.
TKHZL_KHXXXX::TKHZL_KHXXXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("客户详细信息"));

    PageControl1 = new QTabWidget(this);
    // Made without a parent because addTab hands the page to the tab widget, which then owns it.
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("客户详细信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("客户自定信息"));

    // The record page.
    GroupBox1 = new QGroupBox(TabSheet1);
    Edit1 = new QLineEdit(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("流动客户"), QStringLiteral("固定客户"), QStringLiteral("公司客户"),
                                          QStringLiteral("会员客户"), QStringLiteral("黑名客户")});
    CheckBox1->setParent(GroupBox1);
    CheckBox1->setChecked(false);
    Edit2 = new QLineEdit(GroupBox1);
    QStringList surnames{QString()};
    for (QChar c : kSurnames) surnames << QString(c);
    ComboBox2 = ui::typableBox(GroupBox1, surnames);
    ComboBox3 = new QComboBox(GroupBox1);
    ComboBox3->addItems({QString(), QStringLiteral("先生"), QStringLiteral("小姐")});
    ComboBox3->setCurrentIndex(0);
    Edit3 = new QLineEdit(GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    Edit5 = new QLineEdit(GroupBox1);
    Edit6 = new QLineEdit(GroupBox1);
    Edit7 = new QLineEdit(GroupBox1);
    Edit8 = new QLineEdit(GroupBox1);
    ComboBox4 = new DropDownBox(GroupBox1);
    ui::makeTypable(ComboBox4);
    Edit9 = new QLineEdit(GroupBox1);
    Edit10 = new QLineEdit(GroupBox1);
    SpeedButton3 = new QToolButton(GroupBox1);
    SpeedButton3->setText(QStringLiteral("…"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(64);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), GroupBox1);
    ui::setCalendarPopup(DateTimePicker1);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    for (QLineEdit* e : {Edit3, Edit4, Edit5}) ui::makePhoneBox(e);

    auto* g = new QGridLayout(GroupBox1);
    auto label = [this](const QString& t) { return new QLabel(t, GroupBox1); };
    g->addWidget(label(QStringLiteral("编号")), 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(label(QStringLiteral("客户类别")), 0, 2);
    auto* category = new QHBoxLayout;
    category->addWidget(ComboBox1, 1);
    category->addWidget(CheckBox1);
    g->addLayout(category, 0, 3);
    g->addWidget(label(QStringLiteral("客户名称")), 1, 0);
    g->addWidget(Edit2, 1, 1);
    g->addWidget(label(QStringLiteral("主要联系人")), 1, 2);
    auto* contact = new QHBoxLayout;
    contact->addWidget(ComboBox2, 1);
    contact->addWidget(ComboBox3);
    g->addLayout(contact, 1, 3);
    // Eight pairs, two to a row, fill rows 2 to 5, so the address begins at row 6. Another pair
    // would push every row below down by one.
    ui::addPairs(g, 2,
                 {{QStringLiteral("电话"), Edit3}, {QStringLiteral("传真"), Edit4}, {QStringLiteral("手机"), Edit5},
                  {QStringLiteral("QQ"), Edit6}, {QStringLiteral("MSN"), Edit7}, {QStringLiteral("Email"), Edit8},
                  {QStringLiteral("客户区域"), ComboBox4}, {QStringLiteral("邮编"), Edit9}});
    g->addWidget(label(QStringLiteral("详细地址")), 6, 0);
    auto* address = new QHBoxLayout;
    address->addWidget(Edit10, 1);
    address->addWidget(SpeedButton3);
    g->addLayout(address, 6, 1, 1, 3);
    g->addWidget(label(QStringLiteral("备注")), 7, 0, Qt::AlignTop);
    g->addWidget(Memo1, 7, 1, 1, 3);
    g->addWidget(label(QStringLiteral("创建日期")), 8, 0);
    g->addWidget(DateTimePicker1, 8, 1);

    // 详细地址选择, hidden until the button beside the address asks for it.
    GroupBox2 = new QGroupBox(QStringLiteral("详细地址选择"), TabSheet1);
    QStringList numbers{QString()};
    for (int i = 1; i <= 20; ++i) numbers << QString::number(i);
    ComboBox5 = ui::typableBox(GroupBox2, numbers);
    // Entry 0 is blank, so each entry's index equals its number and index 1 selects "1".
    ComboBox5->setCurrentIndex(1);
    RadioButton1 = new QRadioButton(QStringLiteral("栋"), GroupBox2);
    RadioButton2 = new QRadioButton(QStringLiteral("座"), GroupBox2);
    // Radio buttons with the same parent exclude each other, so with one checked from the start,
    // SpeedButton4Click needs to test only RadioButton1.
    RadioButton1->setChecked(true);
    ComboBox6 = ui::typableBox(GroupBox2, {QString(), QStringLiteral("一单元"), QStringLiteral("二单元"), QStringLiteral("三单元"),
                                          QStringLiteral("四单元"), QStringLiteral("五单元"), QStringLiteral("六单元"),
                                          QStringLiteral("七单元"), QStringLiteral("八单元"), QStringLiteral("九单元"),
                                          QStringLiteral("十单元")});
    ComboBox6->setCurrentIndex(0);
    Edit11 = new QLineEdit(GroupBox2);
    ComboBox7 = ui::typableBox(GroupBox2, {QString(), QStringLiteral("号"), QStringLiteral("室"), QStringLiteral("层")});
    ComboBox7->setCurrentIndex(0);
    SpeedButton4 = ui::dialogButton(GroupBox2, QStringLiteral("确定"));
    SpeedButton5 = ui::dialogButton(GroupBox2, QStringLiteral("放弃"));
    auto* builder = new QHBoxLayout(GroupBox2);
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox5, RadioButton1, RadioButton2, ComboBox6, Edit11, ComboBox7,
                                                      SpeedButton4, SpeedButton5})
        builder->addWidget(w);
    GroupBox2->hide();

    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2});
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addWidget(GroupBox1);
    page1->addWidget(GroupBox2);
    page1->addStretch();
    page1->addLayout(buttons);

    // The custom-entry page.
    ZiDingXinXi = new CustomEntryPage(customerEntries(), [this] { return Edit1->text(); },
                                      [this] { return numberProposed(); },
                                      TabSheet2);
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->addWidget(ZiDingXinXi);

    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);
    resize(620, 470);

    // Columns of the row.
    bind(Edit2, QStringLiteral("C_KeHuMingCheng"));
    bind(ComboBox1, QStringLiteral("C_KeHuLeiBie"));
    bind(ComboBox2, QStringLiteral("C_ZhulianXiRen"));
    bind(Edit3, QStringLiteral("I_DianHua"));
    bind(Edit4, QStringLiteral("I_ChuanZhen"));
    bind(Edit5, QStringLiteral("I_ShouJi"));
    bind(Edit6, QStringLiteral("I_QQ"));
    bind(Edit7, QStringLiteral("I_MSN"));
    bind(Edit8, QStringLiteral("C_Email"));
    bind(Edit9, QStringLiteral("C_YouZhengBianMa"));
    bind(Edit10, QStringLiteral("C_XiangXiDiZhi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("D_ChuangJianRiQi"));
    require(Edit1, QStringLiteral("请输入客户编号"));
    require(ComboBox1, QStringLiteral("请输入客户类别"));
    require(Edit2, QStringLiteral("请输入客户名称"));
    // Looks at ComboBox2 alone, so a form of address picked in ComboBox3 does not count as a
    // contact.
    require(ComboBox2, QStringLiteral("请输入主联系人"));
    setLogKey(Edit2);
    setAddFocus(Edit1);
    setModifyFocus(Edit2);

    Config s;
    s.table = kTable;
    s.keyColumn = QStringLiteral("C_BianHaoID");
    s.proposesNumber = true;
    s.numberPrefix = QStringLiteral("KH");
    s.duplicateText = QStringLiteral("当前客户编号存在,请更改其它编号");
    s.missingText = QStringLiteral("当前客户不存在或已删除，系统自动进入客户添加");
    s.addCaption = QStringLiteral("客户资料添加");
    s.textsFor(QStringLiteral("客户"), QStringLiteral("客户资料"));
    s.closeAfterAdd = false;
    s.closeAfterModify = true;
    // "0" the customer list, "1" the chooser, "2" the front-desk intake.
    s.refreshCodes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    // No control is bound to C_QuYuID, so the column has to be named here for fillFrom to find it
    // in the row.
    readAlso({QStringLiteral("C_QuYuID"), QStringLiteral("C_ZhulianXiRen")});
    setupRecord(s, Edit1, GroupBox1);

    ComboBox4->onDropDown = [this] { ComboBox4DropDown(); };
    ui::onGuarded(ComboBox4, &QComboBox::editTextChanged, this, [this] { ComboBox4Change(); });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::onGuarded(SpeedButton4, &QPushButton::clicked, this, [this] { SpeedButton4Click(); });
    ui::onGuarded(SpeedButton5, &QPushButton::clicked, this, [this] { SpeedButton5Click(); });
    ui::setEnterHandler(ComboBox7, [this] { SpeedButton4Click(); });
    // Adding the first tab already makes QTabWidget emit currentChanged. Connected earlier, the
    // handler would have used ZiDingXinXi before it was created.
    ui::onGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

void TKHZL_KHXXXX::beforeShow() {
    // Always back on the record page; the page handler is for the person's switches.
    const QSignalBlocker quiet(PageControl1);
    // The blocker silences only PageControl1's own signals; its inner tab bar still switches the
    // page.
    PageControl1->setCurrentIndex(0);
}

// Lets the base fill the bound controls, then turns the stored region ID into its name path for
// the box. The ID is copied out before the query on the shared GOSQL, and row is not read after
// that.
void TKHZL_KHXXXX::fillFrom(ClientDataSet& row) {
    RecordDialog::fillFrom(row);
    const QString regionId = row.fieldByName(QStringLiteral("C_QuYuID")).asString();
    QString path;
    bool ok = false;
    const qint64 id = regionId.trimmed().toLongLong(&ok);
    // An empty or non-numeric ID skips the query and leaves the box blank.
    if (ok) {
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("select C_ZiMingCheng from ") + kRegionTable + QStringLiteral(" where ID = ?"), {id});
        if (q->recordCount() > 0) {
            q->first();
            path = q->fieldByName(QStringLiteral("C_ZiMingCheng")).asString().trimmed();
        }
    }
    // Changing the text runs ComboBox4Change, which sets m_regionId from the path, so the stored
    // ID must be assigned after this line. If regions 5 and 9 had the same path, the lookup would
    // give 5 and the assignment below restores 9.
    ComboBox4->setEditText(path);
    // The stored region stands even when its name no longer finds it.
    m_regionId = regionId;
}

void TKHZL_KHXXXX::writeTo(ClientDataSet& row) {
    RecordDialog::writeTo(row);
    // Must follow the base call, because ComboBox2 is bound to this column by itself. "王" and "先生"
    // are stored as "王先生"; with ComboBox3 blank the name stands alone.
    row.fieldByName(QStringLiteral("C_ZhulianXiRen")).setAsString((ComboBox2->currentText() + ComboBox3->currentText()).trimmed());
    // Writes the ID, never the text shown: a typed path that matches no region is saved as an
    // empty ID.
    row.fieldByName(QStringLiteral("C_QuYuID")).setAsString(m_regionId.trimmed());
}

void TKHZL_KHXXXX::afterClear() {
    ComboBox4->setEditText(QString());
    // Not covered by the line above: if the box was already blank, as after loading a region whose
    // name was not found, no change signal comes and the old ID would stay for the next customer.
    m_regionId.clear();
}

// Lists the same column that ComboBox4Change searches; the two must agree, or a picked entry would
// find no ID.
void TKHZL_KHXXXX::ComboBox4DropDown() { ComboBox4->listColumn(kRegionTable, QStringLiteral("C_ZiMingCheng")); }

// Runs on each change of the text, so also while a path is being typed. The ID is cleared first,
// so a half-typed or unknown path never keeps the region found before.
void TKHZL_KHXXXX::ComboBox4Change() {
    const QString name = ComboBox4->currentText().trimmed();
    m_regionId.clear();
    if (name.isEmpty()) return;
    ClientDataSet* q = Tdata->GOSQL;
    // Only a full path matches. Should several rows share it, the lowest ID is taken, so the
    // result does not vary.
    q->query(QStringLiteral("select ID from ") + kRegionTable + QStringLiteral(" where C_ZiMingCheng = ? ORDER BY ID"), {name});
    if (q->recordCount() > 0) {
        q->first();
        m_regionId = q->fieldByName(QStringLiteral("ID")).asString();
    }
}

void TKHZL_KHXXXX::SpeedButton3Click() { GroupBox2->show(); }

// Joins the parts without separators and replaces the whole address, after asking. Region "华东/上海",
// 3, 栋, 二单元, 501 and 室 give "华东/上海3栋二单元501室". On a refusal the address stays and the group remains
// open. Enter in ComboBox7 leads here too.
void TKHZL_KHXXXX::SpeedButton4Click() {
    if (!ui::ask(QStringLiteral("是否写入当前地址"))) return;
    Edit10->setText(ComboBox4->currentText() + ComboBox5->currentText()
                    + (RadioButton1->isChecked() ? QStringLiteral("栋") : QStringLiteral("座")) + ComboBox6->currentText()
                    + Edit11->text() + ComboBox7->currentText());
    GroupBox2->hide();
}

// Leaves the address as it was and does not reset the choices in the group.
void TKHZL_KHXXXX::SpeedButton5Click() { GroupBox2->hide(); }

// Runs for a switch to either page; which one is now in front is not tested here.
void TKHZL_KHXXXX::PageControl1Change() { ZiDingXinXi->PageChange(); }

// Passes the call on, so a caller that holds only this dialog can reach the custom-entry page.
void TKHZL_KHXXXX::CL_ChaXun_SQL_a() { ZiDingXinXi->CL_ChaXun_SQL_a(); }

/*
 * Builds the merchant dialog and supplies the merchant table's name and column lists to the list
 * window and the chooser. The first page is the record itself, bound column by column and run by
 * RecordDialog from the Config. The second page is a CustomEntryPage, which gets callbacks instead
 * of values, so it reads the number in Edit1 and the proposed state as they are at the time of the
 * call. Switching pages goes through PageControl1Change() to that page, while beforeShow() returns
 * to the first page without setting it off.
 */
#include "client/masterdata/FSJGL_SJXXXX.h"

#include "client/kit/CustomEntryDialog.h"
#include "client/masterdata/FSJGL_SJZDXX.h"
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
#include <QVBoxLayout>

TSJGL_SJXXXX* SJGL_SJXXXX = nullptr;

// Other files read this name when they build their configurations, so those must be built at run
// time, not while static objects are still being initialised: the order across files is not fixed.
const QString TSJGL_SJXXXX::kTable = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");

QString TSJGL_SJXXXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("商家详细信息"), QStringLiteral("往来商家添加"), QStringLiteral("往来商家修改"));
}

// The list window and the chooser both search these twelve columns, so a change here alters both
// searches. C_YinXingZhangHao is searched but is not among the grid columns, so a row can match on
// text that the grid does not show.
QStringList TSJGL_SJXXXX::searchColumns() {
    return {QStringLiteral("C_BuMenID"),      QStringLiteral("C_ShangJiaMingCheng"), QStringLiteral("C_DianHua"),
            QStringLiteral("C_ShouJi"),       QStringLiteral("C_ChuanZhen"),         QStringLiteral("I_QQ"),
            QStringLiteral("C_WangZhi"),      QStringLiteral("C_XinXiang"),          QStringLiteral("C_YinXingZhangHao"),
            QStringLiteral("C_FaRenDaiBiao"), QStringLiteral("I_YouZhengBianMa"),    QStringLiteral("C_DiZhi")};
}

// Thirteen columns with their widths, used by the list window. The chooser keeps its own set
// without C_BeiZhu, so a column added here does not appear there.
QVector<GridColumn> TSJGL_SJXXXX::listColumns() {
    return {gridColumn("C_BuMenID", "编号", 130),          gridColumn("C_ShangJiaMingCheng", "商家名称", 160),
            gridColumn("C_DianHua", "电话", 100),          gridColumn("C_ShouJi", "手机", 100),
            gridColumn("C_ChuanZhen", "传真", 100),        gridColumn("I_QQ", "QQ", 90),
            gridColumn("C_WangZhi", "网址", 120),          gridColumn("C_XinXiang", "信箱", 120),
            gridColumn("C_FaRenDaiBiao", "法人代表", 80),  gridColumn("I_YouZhengBianMa", "邮政编码", 70),
            gridColumn("C_DiZhi", "地址", 200),            gridColumn("T_ChuangJianRiQi", "创建日期", 90),
            gridColumn("C_BeiZhu", "备注", 160)};
}

// The thirteen grid columns plus C_YinXingZhangHao and C_JingYingFanWei, fifteen in all. No widths
// are given, unlike in listColumns().
QVector<GridColumn> TSJGL_SJXXXX::exportColumns() {
    return {gridColumn("C_BuMenID", "编号"),          gridColumn("C_ShangJiaMingCheng", "商家名称"),
            gridColumn("C_DianHua", "电话"),          gridColumn("C_ShouJi", "手机"),
            gridColumn("C_ChuanZhen", "传真"),        gridColumn("I_QQ", "QQ"),
            gridColumn("C_WangZhi", "网址"),          gridColumn("C_XinXiang", "信箱"),
            gridColumn("C_YinXingZhangHao", "银行账号"), gridColumn("C_FaRenDaiBiao", "法人代表"),
            gridColumn("I_YouZhengBianMa", "邮政编码"), gridColumn("C_DiZhi", "地址"),
            gridColumn("C_JingYingFanWei", "经营范围"), gridColumn("T_ChuangJianRiQi", "创建日期"),
            gridColumn("C_BeiZhu", "备注")};
}

int TSJGL_SJXXXX::open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& number,
                       Refresh refresh) {
    // The row ID slot stays empty: a merchant is looked up by its number, as keyColumn says and
    // with byId left unset. The caller code is passed on because it decides, through refreshCodes,
    // whether refresh runs.
    return openModal<TSJGL_SJXXXX>(opener, {GongNeng, YinYong, QString(), number, captionFor(GongNeng)},
                                   std::move(refresh));
}

TSJGL_SJXXXX::TSJGL_SJXXXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("商家详细信息"));

    PageControl1 = new QTabWidget(this);
    // Both pages are made without a parent; addTab() gives them to the tab widget, which then owns
    // and frees them.
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("商家详细信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("商家自定信息"));

    // The record page; the combo boxes are free text boxes without lists.
    GroupBox1 = new QGroupBox(TabSheet1);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    // Addresses of the members, so that the loop fills the members and not copies of them.
    QComboBox** boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5,
                           &ComboBox6, &ComboBox7, &ComboBox8, &ComboBox9};
    for (QComboBox** box : boxes) *box = ui::typableBox(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo2 = new QPlainTextEdit(GroupBox1);
    Memo3 = new QPlainTextEdit(GroupBox1);
    for (QPlainTextEdit* m : {Memo1, Memo2, Memo3}) m->setFixedHeight(48);
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), GroupBox1);
    ui::setCalendarPopup(DateTimePicker1);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("编号"), Edit1}, {QStringLiteral("名称"), Edit2},
                  {QStringLiteral("电话"), ComboBox1}, {QStringLiteral("手机"), ComboBox2},
                  {QStringLiteral("传真"), ComboBox3}, {QStringLiteral("QQ"), ComboBox4},
                  {QStringLiteral("网址"), ComboBox5}, {QStringLiteral("信箱"), ComboBox6}});
    // Puts a caption in column 0 and a field across columns 1 to 3. The row numbers are fixed by
    // hand: the first pairs take rows 0 to 3, the second call to addPairs takes row 5, and the
    // date ends the form in row 9. A new row means renumbering those below it.
    const auto wide = [&](int row, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, GroupBox1), row, 0, Qt::AlignTop);
        g->addWidget(w, row, 1, 1, 3);
    };
    wide(4, QStringLiteral("银行账号"), Memo1);
    ui::addPairs(g, 5, {{QStringLiteral("法人代表"), ComboBox7}, {QStringLiteral("邮政编码"), ComboBox8}});
    wide(6, QStringLiteral("商家地址"), ComboBox9);
    wide(7, QStringLiteral("经营范围"), Memo2);
    wide(8, QStringLiteral("备注"), Memo3);
    g->addWidget(new QLabel(QStringLiteral("登记日期"), GroupBox1), 9, 0);
    g->addWidget(DateTimePicker1, 9, 1);

    // The dialog has no 连续添加: an add keeps the dialog open with its number.
    CheckBox1->setChecked(false);
    CheckBox1->hide();
    SpeedButton3 = ui::dialogButton(this, QStringLiteral("帮助"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // SpeedButton1 and SpeedButton2 come from RecordDialog. Laying them out here, where the staff
    // dialog calls placeBelow(), moves them onto the first page, so they are out of sight while
    // the custom entries are shown.
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) buttons->addWidget(b);
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addWidget(GroupBox1);
    page1->addStretch();
    page1->addLayout(buttons);

    // The custom-entry page.
    ZiDingXinXi = new CustomEntryPage(merchantEntries(), [this] { return Edit1->text(); },
                                      [this] { return numberProposed(); },
                                      TabSheet2);
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->addWidget(ZiDingXinXi);

    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);
    setFixedSize(600, 540);

    // Columns of the row; the date last, so an unreadable one stops the fill there.
    bind(Edit2, QStringLiteral("C_ShangJiaMingCheng"));
    bind(ComboBox1, QStringLiteral("C_DianHua"));
    bind(ComboBox2, QStringLiteral("C_ShouJi"));
    bind(ComboBox3, QStringLiteral("C_ChuanZhen"));
    bind(ComboBox4, QStringLiteral("I_QQ"));
    bind(ComboBox5, QStringLiteral("C_WangZhi"));
    bind(ComboBox6, QStringLiteral("C_XinXiang"));
    bind(Memo1, QStringLiteral("C_YinXingZhangHao"));
    bind(ComboBox7, QStringLiteral("C_FaRenDaiBiao"));
    bind(ComboBox8, QStringLiteral("I_YouZhengBianMa"));
    bind(ComboBox9, QStringLiteral("C_DiZhi"));
    bind(Memo2, QStringLiteral("C_JingYingFanWei"));
    bind(Memo3, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("T_ChuangJianRiQi"));
    require(Edit2, QStringLiteral("请输入商家名称"));
    setLogKey(Edit2);
    // An add starts in the number box, since a proposed number may be changed; a modify starts at
    // the name.
    setAddFocus(Edit1);
    setModifyFocus(Edit2);

    Config s;
    s.table = kTable;
    s.keyColumn = QStringLiteral("C_BuMenID");
    // An add begins with a number proposed by the program, starting with "SJ". If that number is
    // already taken when saving, duplicateText asks for another one.
    s.proposesNumber = true;
    s.numberPrefix = QStringLiteral("SJ");
    s.duplicateText = QStringLiteral("当前商家编号存在,请更改其它编号");
    s.missingText = QStringLiteral("当前商家不存在或已删除，系统自动进入商家添加");
    s.addCaption = QStringLiteral("往来商家添加");
    s.addQuestion = QStringLiteral("是否添加往来商家");
    s.modifyQuestion = QStringLiteral("是否修改往来商家");
    s.addFailed = QStringLiteral("往来商家添加失败");
    s.modifyFailed = QStringLiteral("往来商家修改失败");
    s.added = QStringLiteral("往来商家添加成功");
    s.modified = QStringLiteral("往来商家修改成功");
    s.addAction = QStringLiteral("添加往来商家");
    s.modifyAction = QStringLiteral("修改往来商家");
    // The dialog stays open after saving, so the entry page can be used straight away for the
    // merchant just added.
    s.closeAfterAdd = false;
    s.closeAfterModify = false;
    // "0" the merchant list, "1" the merchant chooser.
    s.refreshCodes = {QStringLiteral("0"), QStringLiteral("1")};
    // Edit1 is passed as the number box instead of being bound like the others, because it holds
    // the key column C_BuMenID.
    setupRecord(s, Edit1, GroupBox1);

    ui::setEnterHandler(Memo3, [this] { save(); });
    // Connected only now because adding the first tab already emits currentChanged. Connected
    // before the tabs were added, the handler would run while ZiDingXinXi is not yet set.
    ui::onGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

// The blocker lasts until the method returns. Going from page 1 back to page 0 would otherwise
// emit currentChanged and run PageControl1Change() before the dialog is shown.
void TSJGL_SJXXXX::beforeShow() {
    // Always back on the record page; the page handler is for the person's switches.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(0);
}

// The new index is not passed on, so this runs for a switch in either direction.
void TSJGL_SJXXXX::PageControl1Change() { ZiDingXinXi->PageChange(); }

// Passes the reload on to the page, which asks for the number through its callback to Edit1, so
// the box must hold the right merchant by then.
void TSJGL_SJXXXX::CL_ChaXun_SQL_a() { ZiDingXinXi->CL_ChaXun_SQL_a(); }

/*
 * Sets up the window for one warehouse on top of RecordDialog, which supplies save() and the
 * record handling. The constructor makes the boxes, ties them to columns, names the mandatory ones
 * and passes the key column and texts to setupRecord() in a Config. The second page belongs to a
 * CustomEntryPage, and page changes and reloads are passed on to it. The order matters: boxes must
 * exist before they are bound, and the page object before the tab signal is connected.
 */
#include "client/sales/FXSYW_CKXXXX.h"

#include "client/kit/CustomEntryDialog.h"
#include "client/sales/FXSYW_CPZLZDXX.h"
#include "client/sales/Tables.h"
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

namespace {
const QString kEmployees = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
}

// The captions go in as view, add, modify, the order of the modes "0", "1" and "2".
QString TXSYW_CKXXXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("公司仓库详细"), QStringLiteral("公司仓库添加"), QStringLiteral("公司仓库修改"));
}

// The remark and the creation date are not in this list, so a search built on it does not find a
// warehouse by its remark.
QStringList TXSYW_CKXXXX::searchColumns() {
    return {QStringLiteral("C_CangKuBianBao"), QStringLiteral("C_CangKuMingCheng"), QStringLiteral("C_ZhuFuZeRen"),
            QStringLiteral("I_LianXiFangShi"), QStringLiteral("I_YeWuDianHua"),     QStringLiteral("I_YeWuChuanZhen"),
            QStringLiteral("C_XiangXiDiZhi"),  QStringLiteral("C_JingYingFanWei")};
}

// The caption is worked out from the same mode that is handed on, so the two agree from the start.
// refresh is moved away here and must not be used after the call.
int TXSYW_CKXXXX::open(QWidget* opener, const QString& GongNeng, const QString& YinYong, const QString& code,
                       Refresh refresh) {
    return openModal<TXSYW_CKXXXX>(opener, {GongNeng, YinYong, QString(), code, captionFor(GongNeng)},
                                   std::move(refresh));
}

TXSYW_CKXXXX::TXSYW_CKXXXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("公司仓库详细信息"));

    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    PageControl1->addTab(TabSheet1, QStringLiteral("仓库详细信息"));
    PageControl1->addTab(TabSheet2, QStringLiteral("仓库自定信息"));

    // Every box takes any text, telephone and fax included.
    GroupBox1 = new QGroupBox(TabSheet1);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    ComboBox1 = new DropDownBox(GroupBox1);
    ui::makeTypable(ComboBox1);
    // The names are read when the list drops, not when the window is built, so an employee added
    // meanwhile can be offered at the next drop.
    ComboBox1->onDropDown = [this] { ComboBox1->listColumn(kEmployees, QStringLiteral("C_XingMing")); };
    Edit3 = new QLineEdit(GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    Edit5 = new QLineEdit(GroupBox1);
    Edit6 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo2 = new QPlainTextEdit(GroupBox1);
    for (QPlainTextEdit* m : {Memo1, Memo2}) m->setFixedHeight(48);
    DateTimePicker1 = ui::dateBox(GroupBox1);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("仓库编号"), Edit1}, {QStringLiteral("仓库名称"), Edit2},
                  {QStringLiteral("主负责人"), ComboBox1}, {QStringLiteral("联系方式"), Edit3},
                  {QStringLiteral("业务电话"), Edit4}, {QStringLiteral("业务传真"), Edit5}});
    // A label in column 0 and a box over columns 1 to 3, the width of a row with two pairs. The
    // six pairs above take rows 0 to 2, so the wide rows start at 3; another two pairs would push
    // all of them down by one.
    const auto wide = [&](int row, const QString& caption, QWidget* w) {
        g->addWidget(new QLabel(caption, GroupBox1), row, 0, Qt::AlignTop);
        g->addWidget(w, row, 1, 1, 3);
    };
    wide(3, QStringLiteral("详细地址"), Edit6);
    wide(4, QStringLiteral("经营范围"), Memo1);
    wide(5, QStringLiteral("备注"), Memo2);
    g->addWidget(new QLabel(QStringLiteral("创建日期"), GroupBox1), 6, 0);
    g->addWidget(DateTimePicker1, 6, 1);

    // 连续添加 has no effect here: an add keeps the window open with its row.
    CheckBox1->setChecked(false);
    CheckBox1->hide();
    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1);
    resize(600, 460);

    // Edit1 is not bound here: it holds the key and goes to setupRecord() together with the key
    // column.
    bind(Edit2, QStringLiteral("C_CangKuMingCheng"));
    bind(ComboBox1, QStringLiteral("C_ZhuFuZeRen"));
    bind(Edit3, QStringLiteral("I_LianXiFangShi"));
    bind(Edit4, QStringLiteral("I_YeWuDianHua"));
    bind(Edit5, QStringLiteral("I_YeWuChuanZhen"));
    bind(Edit6, QStringLiteral("C_XiangXiDiZhi"));
    bind(Memo1, QStringLiteral("C_JingYingFanWei"));
    bind(Memo2, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("D_ChuangJianRiQi"));
    require(Edit1, QStringLiteral("请输入仓库编号"));
    require(Edit2, QStringLiteral("请输入仓库名称"));
    require(ComboBox1, QStringLiteral("请输入主负责人"));
    require(Edit6, QStringLiteral("请输入仓库地址"));
    setLogKey(Edit2);
    setAddFocus(Edit1);
    setModifyFocus(Edit2);

    Config s;
    s.table = sales::kWarehouses;
    s.keyColumn = QStringLiteral("C_CangKuBianBao");
    s.proposesNumber = true;
    s.duplicateText = QStringLiteral("当前仓库编号存在,请更改其它编号");
    s.missingText = QStringLiteral("当前仓库不存在或已删除，系统自动进入仓库添加");
    s.viewCaption = QStringLiteral("公司仓库详细");
    s.addCaption = QStringLiteral("公司仓库添加");
    s.modifyCaption = QStringLiteral("公司仓库修改");
    s.textsFor(QStringLiteral("仓库"), QStringLiteral("公司仓库"));
    s.closeAfterAdd = false;
    s.closeAfterModify = false;
    // Only the caller code "0" is listed, so an opener that wants its refresh to run has to pass
    // that code.
    s.refreshCodes = {QStringLiteral("0")};
    setupRecord(s, Edit1, GroupBox1);
    ZiDingXinXi = CustomEntryPage::arrange(this, GroupBox1, TabSheet1, TabSheet2, warehouseEntries());

    ui::setEnterHandler(Memo2, [this] { ui::guarded([this] { save(); }); });
    // Connected last because PageControl1Change() goes through ZiDingXinXi. The first addTab()
    // above already emits currentChanged, at a time when that pointer is not yet set.
    ui::onGuarded(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
}

void TXSYW_CKXXXX::beforeShow() {
    // Going back to the first page would emit currentChanged and run the custom page's handler
    // before the window is shown; the blocker keeps it quiet until the end of this method.
    const QSignalBlocker quiet(PageControl1);
    PageControl1->setCurrentIndex(0);
}

void TXSYW_CKXXXX::PageControl1Change() { ZiDingXinXi->PageChange(); }

void TXSYW_CKXXXX::CL_ChaXun_SQL_a() { ZiDingXinXi->CL_ChaXun_SQL_a(); }

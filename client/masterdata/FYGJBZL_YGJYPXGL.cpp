/*
 * Builds the dialog for one education or training entry of an employee. The constructor lays out
 * the inputs, binds them to the table's columns, registers the number checks for the fee and the
 * self-paid rate, and passes the configuration to the shared base, which loads and saves the
 * record. open() is the way in: it sends the mode, the entry's ID, the employee's number and the
 * caption as one request to the shared window.
 */
#include "client/masterdata/FYGJBZL_YGJYPXGL.h"

#include "platform/ui/Controls.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TYGJBZL_YGJYPXGL* YGJBZL_YGJYPXGL = nullptr;

const QString TYGJBZL_YGJYPXGL::kTable = QStringLiteral("YGJBZL_YuanGongJiaoYuPeiXun_SJB");

QString TYGJBZL_YGJYPXGL::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("员工教育培训详细"), QStringLiteral("员工教育培训添加"),
                       QStringLiteral("员工教育培训修改"));
}

// In the request the ID comes before the employee number, the other way round from the parameters
// here. Both are strings, so a mix-up would still compile.
TYGJBZL_YGJYPXGL* TYGJBZL_YGJYPXGL::open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                         const QString& id, Refresh refresh) {
    return request(YGJBZL_YGJYPXGL, opener, {GongNeng, QString(), id, employeeNo, captionFor(GongNeng)},
                   std::move(refresh));
}

TYGJBZL_YGJYPXGL::TYGJBZL_YGJYPXGL(QWidget* parent) : EmployeeSubRecord(parent) {
    setWindowTitle(QStringLiteral("员工教育培训管理"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setEnabled(false);
    ComboBox1 = ui::typableBox(GroupBox1);
    ComboBox2 = ui::typableBox(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(48);
    ComboBox3 = ui::typableBox(GroupBox1);
    ComboBox4 = ui::typableBox(GroupBox1);
    DateTimePicker1 = ui::dateBox(GroupBox1);
    DateTimePicker2 = ui::dateBox(GroupBox1);
    ComboBox5 = ui::typableBox(GroupBox1);
    // The number filter goes on the line edit inside the box, where the typing happens. Qt returns
    // null from lineEdit() for a box that is not editable, so this box and ComboBox7 must stay
    // typable.
    ui::makeNumberBox(ComboBox5->lineEdit());
    ComboBox6 = ui::typableBox(GroupBox1);
    ComboBox7 = ui::typableBox(GroupBox1);
    ui::makeNumberBox(ComboBox7->lineEdit());
    Memo2 = new QPlainTextEdit(GroupBox1);
    Memo2->setFixedHeight(48);

    auto* g = new QGridLayout(GroupBox1);
    // Ten pairs, two to a row, take rows 0 to 4; the two text areas follow in rows 5 and 6, each
    // across the three columns beside its label.
    ui::addPairs(g, 0,
                 {{QStringLiteral("员工编号"), Edit1}, {QStringLiteral("教培分类"), ComboBox1},
                  {QStringLiteral("教培方式"), ComboBox2}, {QStringLiteral("学院机构"), ComboBox3},
                  {QStringLiteral("责任导师"), ComboBox4}, {QStringLiteral("开始日期"), DateTimePicker1},
                  {QStringLiteral("结束日期"), DateTimePicker2}, {QStringLiteral("培训费"), ComboBox5},
                  {QStringLiteral("支付人"), ComboBox6}, {QStringLiteral("自付率"), ComboBox7}});
    g->addWidget(new QLabel(QStringLiteral("专业内容"), GroupBox1), 5, 0, Qt::AlignTop);
    g->addWidget(Memo1, 5, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 6, 0, Qt::AlignTop);
    g->addWidget(Memo2, 6, 1, 1, 3);

    CheckBox1->setChecked(false);
    CheckBox1->hide();
    resize(520, 340);

    bind(ComboBox1, QStringLiteral("C_JiaoPeiFenLei"));
    bind(ComboBox2, QStringLiteral("C_JiaoPeiFangShi"));
    // Memo1 holds the course content here and Memo2 the remark, so it is Memo2 that goes to
    // setupSubRecord() below.
    bind(Memo1, QStringLiteral("C_ZhuanYeNeiRong"));
    bind(ComboBox3, QStringLiteral("C_XueYuanJiGou"));
    bind(ComboBox4, QStringLiteral("C_ZeRenDaoShi"));
    bind(ComboBox5, QStringLiteral("M_PeiXunFei"));
    bind(ComboBox6, QStringLiteral("C_ZhiFuRen"));
    bind(ComboBox7, QStringLiteral("F_ZiFuBiLv"));
    bind(Memo2, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("D_KaiShiRiQi"));
    bind(DateTimePicker2, QStringLiteral("D_JieShiRiQi"));
    // requireNumber() is given the whole message, requireAmount() only the field's name. The rate
    // is checked as a plain number, the fee as a money amount.
    requireNumber(ComboBox7, QStringLiteral("请输入正确的自付率"));
    requireAmount(ComboBox5, QStringLiteral("培训费"));
    setLogKey(ComboBox1);
    setAddFocus(ComboBox1);

    Config s = subRecordConfig(kTable, QStringLiteral("员工教育培训"),
                               QStringLiteral("当前员工教育培训不存在或已删除，系统进入自动添加"));
    // One employee can have several trainings, so an entry is found by its row ID as well as by
    // the number.
    s.byId = true;
    // Shown when the entry to modify no longer exists; the text passed above is the one that
    // announces a switch to adding.
    s.modifyMissingText = QStringLiteral("当前员工教育培训不存在或已删除");
    s.addCaption = captionFor(QStringLiteral("1"));
    // This comes last, because the widgets it receives must exist and s must be complete by then.
    setupSubRecord(s, Edit1, GroupBox1, Memo2);
}

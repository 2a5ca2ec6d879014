/*
 * Builds the dialog for one work-history entry of an employee. The constructor makes the widgets,
 * binds each input to a column of the table and hands a filled-in configuration to the shared
 * base, which does the loading and saving. Callers go through open(), which packs the mode, the
 * entry's ID, the employee's number and the caption into one request on the shared window. The
 * file overrides none of the base's checks, so what is particular to this record is all set up in
 * the constructor.
 */
#include "client/masterdata/FYGJBZL_YGGZLLGL.h"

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

TYGJBZL_YGGZLLGL* YGJBZL_YGGZLLGL = nullptr;

const QString TYGJBZL_YGGZLLGL::kTable = QStringLiteral("YGJBZL_YuanGongGongZuoLvLi_SJB");

// modeCaption() takes the texts in the order view, add, modify; mode "1" is the add.
QString TYGJBZL_YGGZLLGL::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("员工工作履历详细"), QStringLiteral("员工工作履历添加"),
                       QStringLiteral("员工工作履历修改"));
}

// The braces are filled by position: mode, caller code, ID, employee number, caption. The ID goes
// before the number, the reverse of this function's parameters, and as both are strings the
// compiler would accept them swapped.
TYGJBZL_YGGZLLGL* TYGJBZL_YGGZLLGL::open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                         const QString& id, Refresh refresh) {
    // The caller code "0" marks the list's requests.
    return request(YGJBZL_YGGZLLGL, opener, {GongNeng, QStringLiteral("0"), id, employeeNo, captionFor(GongNeng)},
                   std::move(refresh));
}

TYGJBZL_YGGZLLGL::TYGJBZL_YGGZLLGL(QWidget* parent) : EmployeeSubRecord(parent) {
    setWindowTitle(QStringLiteral("员工工作履历管理"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setEnabled(false);
    ComboBox1 = ui::typableBox(GroupBox1);
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox3 = ui::typableBox(GroupBox1);
    ComboBox4 = ui::typableBox(GroupBox1);
    DateTimePicker1 = ui::dateBox(GroupBox1);
    DateTimePicker2 = ui::dateBox(GroupBox1);
    DateTimePicker3 = ui::dateBox(GroupBox1);
    ComboBox5 = ui::typableBox(GroupBox1);
    ComboBox6 = ui::typableBox(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(56);

    auto* g = new QGridLayout(GroupBox1);
    // Ten pairs, two to a row, take rows 0 to 4, so the remark starts at row 5. An eleventh pair
    // would need the remark moved down.
    ui::addPairs(g, 0,
                 {{QStringLiteral("员工编号"), Edit1}, {QStringLiteral("工作性质"), ComboBox1},
                  {QStringLiteral("工作单位"), ComboBox2}, {QStringLiteral("工作职位"), ComboBox3},
                  {QStringLiteral("工作职责"), ComboBox4}, {QStringLiteral("入职日期"), DateTimePicker1},
                  {QStringLiteral("离职日期"), DateTimePicker2}, {QStringLiteral("结束日期"), DateTimePicker3},
                  {QStringLiteral("上司姓名"), ComboBox5}, {QStringLiteral("联系方式"), ComboBox6}});
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 5, 0, Qt::AlignTop);
    g->addWidget(Memo1, 5, 1, 1, 3);

    // CheckBox1 comes from the base. It is cleared before it is hidden, as the user has no way to
    // change it afterwards.
    CheckBox1->setChecked(false);
    CheckBox1->hide();
    resize(520, 300);

    bind(ComboBox1, QStringLiteral("C_GongZuoXingZhi"));
    bind(ComboBox2, QStringLiteral("C_GongZuoDanWei"));
    bind(ComboBox3, QStringLiteral("C_ZhiWei"));
    bind(ComboBox4, QStringLiteral("C_GongZuoZhiZe"));
    bind(ComboBox5, QStringLiteral("C_SheangSiXingMing"));
    bind(ComboBox6, QStringLiteral("C_LianXiFangShi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("D_RuZhiRiQi"));
    bind(DateTimePicker2, QStringLiteral("D_LiZhiRiQi"));
    bind(DateTimePicker3, QStringLiteral("D_JieShuRiQi"));
    setLogKey(ComboBox1);
    setAddFocus(ComboBox1);

    // Every save reloads the list's page, modifies included (not only after
    // an add, whose caller code the list sets).
    Config s = subRecordConfig(kTable, QStringLiteral("员工工作履历"),
                               QStringLiteral("当前员工工作履历不存在或已删除，系统进入自动添加"));
    // An employee can have several entries, so the number alone does not pick one out.
    s.byId = true;
    // A modify whose entry is gone gets this text, which, unlike the one above, announces no
    // switch to adding.
    s.modifyMissingText = QStringLiteral("当前员工工作履历不存在或已删除");
    // Taken from captionFor() so that it stays the same text open() sends for mode "1".
    s.addCaption = captionFor(QStringLiteral("1"));
    setupSubRecord(s, Edit1, GroupBox1, Memo1);
}

/*
 * Builds the form for one residence of an employee and tells the shared base class how to find,
 * check and store it. open() packs the mode, the employee's number and the telephone into a
 * request to the single global window. The constructor ties the editable boxes to columns, so
 * loading and saving are left to the base. A row goes by employee number plus telephone, which is
 * why the telephone box, its column and the duplicate and missing-row texts have to agree.
 */
#include "client/masterdata/FYGJBZL_YGJZDZGL.h"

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

TYGJBZL_YGJZDZGL* YGJBZL_YGJZDZGL = nullptr;

const QString TYGJBZL_YGJZDZGL::kTable = QStringLiteral("YGJBZL_YuanGongJuZhuDiZhi_SJB");

QString TYGJBZL_YGJZDZGL::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("员工居住地址详细"), QStringLiteral("员工居住地址添加"),
                       QStringLiteral("员工居住地址修改"));
}

TYGJBZL_YGJZDZGL* TYGJBZL_YGJZDZGL::open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                         const QString& phone, Refresh refresh) {
    Opening how{GongNeng, QString(), QString(), employeeNo, captionFor(GongNeng)};
    // The employee's number alone may match several residences; the telephone narrows it to one.
    how.subKey = phone;
    return request(YGJBZL_YGJZDZGL, opener, how, std::move(refresh));
}

TYGJBZL_YGJZDZGL::TYGJBZL_YGJZDZGL(QWidget* parent) : EmployeeSubRecord(parent) {
    setWindowTitle(QStringLiteral("员工居住地址管理"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setEnabled(false);
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("自居"), QStringLiteral("单租"), QStringLiteral("合租")});
    ComboBox2 = ui::typableBox(GroupBox1);
    // The filter sits on the line edit, since that is where a combo box's typed text goes; the
    // combo box itself is what gets bound.
    ui::makePhoneBox(ComboBox2->lineEdit());
    ComboBox3 = ui::typableBox(GroupBox1);
    ui::makeDigitsBox(ComboBox3->lineEdit());
    ComboBox4 = ui::typableBox(GroupBox1);
    ComboBox5 = ui::typableBox(GroupBox1, {QStringLiteral("家属关系"), QStringLiteral("朋友关系"), QStringLiteral("租令关系")});
    DateTimePicker1 = ui::dateBox(GroupBox1);
    DateTimePicker2 = ui::dateBox(GroupBox1);
    ComboBox6 = ui::typableBox(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(56);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("员工编号"), Edit1}, {QStringLiteral("居住方式"), ComboBox1},
                  {QStringLiteral("联系电话"), ComboBox2}, {QStringLiteral("邮政编码"), ComboBox3},
                  {QStringLiteral("住地联系人"), ComboBox4}, {QStringLiteral("居住关系"), ComboBox5},
                  {QStringLiteral("居住起日"), DateTimePicker1}, {QStringLiteral("居住止日"), DateTimePicker2}});
    // The eight pairs above fill rows 0 to 3, two to a row, so the full-width address goes in row
    // 4 and the remark in row 5.
    g->addWidget(new QLabel(QStringLiteral("详细地址"), GroupBox1), 4, 0);
    g->addWidget(ComboBox6, 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 5, 0, Qt::AlignTop);
    g->addWidget(Memo1, 5, 1, 1, 3);

    // No 连续添加 here.
    CheckBox1->setChecked(false);
    // Hiding keeps the tick state, so the box is unticked first; after that the user can't turn it
    // on.
    CheckBox1->hide();
    resize(500, 280);

    bind(ComboBox1, QStringLiteral("C_JuZhuFangShi"));
    bind(ComboBox2, QStringLiteral("I_LianXiDianHua"));
    bind(ComboBox3, QStringLiteral("I_YouZhengBianMa"));
    bind(ComboBox4, QStringLiteral("C_ZhuDiLianXiRen"));
    bind(ComboBox5, QStringLiteral("C_JuZhuGuanXi"));
    bind(ComboBox6, QStringLiteral("C_XiangXiDiZhi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    bind(DateTimePicker1, QStringLiteral("D_JuZhuQiRi"));
    bind(DateTimePicker2, QStringLiteral("D_JuZhuZhiRi"));
    require(ComboBox2, QStringLiteral("请输入联系电话"));
    setSubKeyBox(ComboBox2);
    setLogKey(ComboBox6);
    setAddFocus(ComboBox1);

    Config s = subRecordConfig(kTable, QStringLiteral("员工居住地址"), QStringLiteral("当前联系方式不存在或已删除，系统进入自动添加"));
    // Has to be the column ComboBox2 is bound to: the box supplies the value, this column is where
    // it is looked up.
    s.subKeyColumn = QStringLiteral("I_LianXiDianHua");
    s.duplicateText = QStringLiteral("当前联系电话已存在，请更改其它联系电话");
    // The telephone itself was changed: a new residence, the old one stays.
    s.modifyMissingAddQuestion = QStringLiteral("您输入的联系号码不存在，是否添加员工居住地址");
    s.addCaption = captionFor(QStringLiteral("1"));
    setupSubRecord(s, Edit1, GroupBox1, Memo1);
}

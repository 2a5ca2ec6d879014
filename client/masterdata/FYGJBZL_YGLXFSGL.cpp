/*
 * Sets up the form for one contact number of an employee, leaving loading and storing to the base
 * class. open() sends the request to the one global window, with the contact number as second key
 * beside the employee's number. The constructor lays out the boxes, binds them to columns and
 * finally hands over a configuration whose sub key column must match the box the number is typed
 * in.
 */
#include "client/masterdata/FYGJBZL_YGLXFSGL.h"

#include "platform/ui/Controls.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TYGJBZL_YGLXFSGL* YGJBZL_YGLXFSGL = nullptr;

const QString TYGJBZL_YGLXFSGL::kTable = QStringLiteral("YGJBZL_YuanGongLianXiFangShi_SJB");

QString TYGJBZL_YGLXFSGL::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("员工联系方式详细"), QStringLiteral("员工联系方式添加"),
                       QStringLiteral("员工联系方式修改"));
}

TYGJBZL_YGLXFSGL* TYGJBZL_YGLXFSGL::open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                         const QString& number, Refresh refresh) {
    Opening how{GongNeng, QString(), QString(), employeeNo, captionFor(GongNeng)};
    how.subKey = number;
    return request(YGJBZL_YGLXFSGL, opener, how, std::move(refresh));
}

TYGJBZL_YGLXFSGL::TYGJBZL_YGLXFSGL(QWidget* parent) : EmployeeSubRecord(parent) {
    setWindowTitle(QStringLiteral("员工联系方式管理"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setEnabled(false);
    // No phone or digits filter here: the kinds offered below include a mailbox and a web address,
    // which hold letters and signs.
    Edit2 = new QLineEdit(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("电话"), QStringLiteral("手机"), QStringLiteral("传真"),
                                          QStringLiteral("QQ"), QStringLiteral("UC"), QStringLiteral("MSN"),
                                          QStringLiteral("信箱"), QStringLiteral("网址")});
    ComboBox2 = ui::typableBox(GroupBox1, {QStringLiteral("公司"), QStringLiteral("自家")});
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(56);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("员工编号"), Edit1}, {QStringLiteral("联系号码"), Edit2},
                  {QStringLiteral("联系方式"), ComboBox1}, {QStringLiteral("地址位置"), ComboBox2}});
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 2, 0, Qt::AlignTop);
    g->addWidget(Memo1, 2, 1, 1, 3);

    CheckBox1->setChecked(false);
    resize(460, 220);

    bind(Edit2, QStringLiteral("I_LianXiHaoMa"));
    bind(ComboBox1, QStringLiteral("C_LianXiFangShi"));
    bind(ComboBox2, QStringLiteral("C_DiZhiWeiZhi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    require(Edit2, QStringLiteral("请输入联系号码"));
    // The number is required because it is also the second half of the row's key; the same box is
    // used for the log and gets the focus on an add.
    setSubKeyBox(Edit2);
    setLogKey(Edit2);
    setAddFocus(Edit2);

    Config s = subRecordConfig(kTable, QStringLiteral("员工联系方式"), QStringLiteral("当前联系方式不存在或已删除，系统进入自动添加"));
    s.subKeyColumn = QStringLiteral("I_LianXiHaoMa");
    s.duplicateText = QStringLiteral("当前联系电话已存在");
    // The number itself was changed: a new contact, the old one stays.
    s.modifyMissingAddQuestion = QStringLiteral("您输入的当前联系号码不存在，是否添加当前联系方式");
    // Mode 1 is the add; this caption is for a modify whose row is missing and that goes on as an
    // add.
    s.addCaption = captionFor(QStringLiteral("1"));
    s.continuousInAddOnly = true;
    setupSubRecord(s, Edit1, GroupBox1, Memo1);
}

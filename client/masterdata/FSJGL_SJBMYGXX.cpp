/*
 * Builds the dialog for one staff contact of a merchant on top of RecordDialog. The constructor
 * makes the boxes, ties each to its column and describes the record in a Config; loading, checking
 * and saving then run in the base class from that description. open() is the way in for the staff
 * page: it hands over the mode, the row's ID and the merchant's number, and the refresh callback
 * goes along to be run on close. The merchant's number is shown in a disabled box, so a contact
 * cannot be moved to another merchant here.
 */
#include "client/masterdata/FSJGL_SJBMYGXX.h"

#include "client/masterdata/FSJGL_SJXXXX.h"
#include "platform/ui/Controls.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

const QString TSJGL_SJBMYGXX::kTable = QStringLiteral("SJGL_ShangJiaBuMenYuanGongLianXi_SJB");

QString TSJGL_SJBMYGXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("商家部门员工详细"), QStringLiteral("商家部门员工添加"),
                       QStringLiteral("商家部门员工修改"));
}

int TSJGL_SJBMYGXX::open(QWidget* opener, const QString& GongNeng, const QString& id, const QString& number,
                         Refresh refresh) {
    // The second slot, the caller code, stays empty because this dialog sets no refresh codes; the
    // third carries the contact's row ID, which the merchant dialog leaves empty.
    return openModal<TSJGL_SJBMYGXX>(opener, {GongNeng, QString(), id, number, captionFor(GongNeng)},
                                     std::move(refresh));
}

TSJGL_SJBMYGXX::TSJGL_SJBMYGXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("商家部门员工信息"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setEnabled(false);
    // Pointers to the members themselves, so the loop below can assign each one; a list of the
    // boxes would only copy pointers that are not set yet.
    QComboBox** boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4,
                           &ComboBox5, &ComboBox6, &ComboBox7, &ComboBox8};
    for (QComboBox** box : boxes) *box = ui::typableBox(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(56);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("编号"), Edit1}, {QStringLiteral("部门名称"), ComboBox1},
                  {QStringLiteral("联系人"), ComboBox2}, {QStringLiteral("手机"), ComboBox3},
                  {QStringLiteral("电话"), ComboBox4}, {QStringLiteral("传真"), ComboBox5},
                  {QStringLiteral("信箱"), ComboBox6}, {QStringLiteral("QQ"), ComboBox7}});
    // The eight pairs above stand two to a row and fill rows 0 to 3, so the address starts at row
    // 4. Its box spans columns 1 to 3 to line up with both halves of the pairs.
    g->addWidget(new QLabel(QStringLiteral("地址"), GroupBox1), 4, 0);
    g->addWidget(ComboBox8, 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 5, 0, Qt::AlignTop);
    g->addWidget(Memo1, 5, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    CheckBox1->setChecked(true);
    placeBelow(GroupBox1);
    resize(480, 300);

    bind(ComboBox1, QStringLiteral("C_BuMenMingCheng"));
    bind(ComboBox2, QStringLiteral("C_LianXiRen"));
    bind(ComboBox3, QStringLiteral("C_ShouJi"));
    bind(ComboBox4, QStringLiteral("C_DianHua"));
    bind(ComboBox5, QStringLiteral("C_ChuanZhen"));
    bind(ComboBox6, QStringLiteral("C_XinXiang"));
    bind(ComboBox7, QStringLiteral("I_QQ"));
    bind(ComboBox8, QStringLiteral("C_DiZhi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    require(ComboBox1, QStringLiteral("请输入部门名称"));
    require(ComboBox2, QStringLiteral("请输入联系人"));
    setLogKey(ComboBox1);
    setAddFocus(ComboBox1);

    Config s;
    s.table = kTable;
    s.keyColumn = QStringLiteral("C_BuMenID");
    // C_BuMenID holds the merchant's number, which several contacts can share, so a single contact
    // has to be found by its row ID.
    s.byId = true;
    s.requiredIcon = ui::Icon::Error;
    s.missingText = QStringLiteral("当前信息不存在或已删除,系统自动进入添加");
    s.addCaption = QStringLiteral("商家部门员工添加");
    // The owner is the merchant whose number stands in Edit1; its table uses the same column name,
    // C_BuMenID, for that number.
    s.ownerTable = TSJGL_SJXXXX::kTable;
    s.ownerKeyColumn = QStringLiteral("C_BuMenID");
    s.ownerMissingText = QStringLiteral("当前商家信息不存在或已删除,不能管理当前信息");
    s.addQuestion = QStringLiteral("是否添加当前部门员工信息");
    s.modifyQuestion = QStringLiteral("是否修改当前部门员工信息");
    s.addFailed = QStringLiteral("商家部门员工信息失败");
    s.modifyFailed = QStringLiteral("商家部门员工信息失败");
    s.added = QStringLiteral("商家部门员工信息添加成功");
    s.modified = QStringLiteral("商家部门员工信息修改成功");
    s.addAction = QStringLiteral("添加商家部门员工信息");
    s.modifyAction = QStringLiteral("修改商家部门员工信息");
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    s.insertDateColumn = QStringLiteral("T_ChuangJianRiQi");
    // Comes after the boxes are made and bound, since it takes Edit1 and GroupBox1 as they are
    // now. Edit1 has no bind() because it is handed over here as the number box.
    setupRecord(s, Edit1, GroupBox1);

    ui::setEnterHandler(Memo1, [this] { save(); });
}

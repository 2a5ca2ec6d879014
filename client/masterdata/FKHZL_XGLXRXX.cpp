/*
 * Builds the dialog for one contact person of a customer. open() passes the mode, the contact's
 * row ID and the customer number to a new modal instance. The constructor creates the boxes, binds
 * them to columns and describes in Config how the row is found, who owns it and when the dialog
 * closes; RecordDialog works from these settings.
 */
#include "client/masterdata/FKHZL_XGLXRXX.h"

#include "client/masterdata/FKHZL_KHXXXX.h"
#include "platform/ui/Controls.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

TKHZL_XGLXRXX* KHZL_XGLXRXX = nullptr;

const QString TKHZL_XGLXRXX::kTable = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");

QString TKHZL_XGLXRXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("联系人详细"), QStringLiteral("联系人添加"), QStringLiteral("联系人修改"));
}

int TKHZL_XGLXRXX::open(QWidget* opener, const QString& GongNeng, const QString& id, const QString& number,
                        Refresh refresh) {
    return openModal<TKHZL_XGLXRXX>(opener, {GongNeng, QString(), id, number, captionFor(GongNeng)},
                                    std::move(refresh));
}

TKHZL_XGLXRXX::TKHZL_XGLXRXX(QWidget* parent) : RecordDialog(parent) {
    setWindowTitle(QStringLiteral("相关联系人详细信息"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    // Holds the customer's number, which ties the contact to its owner; disabled so that typing
    // cannot move the contact to another customer.
    Edit1->setEnabled(false);
    Edit2 = new QLineEdit(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("保密")});
    // The box would otherwise start on its first entry, and a new contact would carry a choice
    // nobody made.
    ComboBox1->setEditText(QString());
    Edit3 = new QLineEdit(GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    Edit5 = new QLineEdit(GroupBox1);
    Edit6 = new QLineEdit(GroupBox1);
    Edit7 = new QLineEdit(GroupBox1);
    Edit8 = new QLineEdit(GroupBox1);
    Edit9 = new QLineEdit(GroupBox1);
    Edit10 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(56);
    for (QLineEdit* e : {Edit4, Edit5, Edit6}) ui::makePhoneBox(e);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("编号"), Edit1}, {QStringLiteral("姓名"), Edit2},  {QStringLiteral("性别"), ComboBox1},
                  {QStringLiteral("关系"), Edit3}, {QStringLiteral("电话"), Edit4},  {QStringLiteral("传真"), Edit5},
                  {QStringLiteral("手机"), Edit6}, {QStringLiteral("QQ"), Edit7},    {QStringLiteral("MSN"), Edit8},
                  {QStringLiteral("Email"), Edit9}});
    // The ten pairs above fill rows 0 to 4, two to a row, so the address starts at row 5. Its box
    // spans the three columns beside the label.
    g->addWidget(new QLabel(QStringLiteral("地址"), GroupBox1), 5, 0);
    g->addWidget(Edit10, 5, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 6, 0, Qt::AlignTop);
    g->addWidget(Memo1, 6, 1, 1, 3);

    CheckBox1->setChecked(true);
    placeBelow(GroupBox1);
    resize(480, 330);

    // Edit1 has no binding here; it goes to setupRecord() as the box of the key column.
    bind(Edit2, QStringLiteral("C_XingMing"));
    bind(ComboBox1, QStringLiteral("C_Xingbie"));
    bind(Edit3, QStringLiteral("C_GuanXi"));
    bind(Edit4, QStringLiteral("I_DianHua"));
    bind(Edit5, QStringLiteral("I_ChuanZhen"));
    bind(Edit6, QStringLiteral("I_ShouJi"));
    bind(Edit7, QStringLiteral("I_QQ"));
    bind(Edit8, QStringLiteral("I_MSN"));
    bind(Edit9, QStringLiteral("C_Email"));
    bind(Edit10, QStringLiteral("C_DiZhi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    require(Edit2, QStringLiteral("请输入联系人姓名"));
    setLogKey(Edit2);
    setAddFocus(Edit2);

    Config s;
    s.table = kTable;
    s.keyColumn = QStringLiteral("C_BianHaoID");
    // Contacts of one customer share its number, so C_BianHaoID cannot single one out: with rows 3
    // and 5 both under K7, only the row ID tells them apart.
    s.byId = true;
    s.ownerTable = TKHZL_KHXXXX::kTable;
    s.ownerKeyColumn = QStringLiteral("C_BianHaoID");
    s.ownerMissingText = QStringLiteral("当前客户不存在或已删除,不能管理当前信息");
    s.textsFor(QStringLiteral("联系人"), QStringLiteral("联系人"));
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    s.insertDateColumn = QStringLiteral("D_ChuangJianRiQi");
    setupRecord(s, Edit1, GroupBox1);

    // A plain text box takes Enter as a new line by itself; the handler ties the key to save()
    // instead.
    ui::setEnterHandler(Memo1, [this] { save(); });
}

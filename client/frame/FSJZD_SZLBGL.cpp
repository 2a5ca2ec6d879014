/*
 * Sets up a TreeEditor for categories of income and expense. The constructor passes the base its
 * table, limits and texts, then fills the base's group box with the name, kind and remark controls
 * and registers the name and remark boxes with it. The kind is not registered, so showRow() and
 * writeRow() carry it between the radio buttons and the field C_LeiBie.
 */
#include "client/frame/FSJZD_SZLBGL.h"

#include "platform/data/ClientDataSet.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

TSJZD_SZLBGL* SJZD_SZLBGL = nullptr;

const QString kShouZhiLeiBieTable = QStringLiteral("SJZD_ShouZhiLeiBie_SJB");

namespace {

const QString kIncome = QStringLiteral("收入");
const QString kExpense = QStringLiteral("支出");

TreeEditorConfig categoryConfig() {
    TreeEditorConfig c;
    c.table = kShouZhiLeiBieTable;
    c.module = QStringLiteral("收支类别管理");
    c.depthLimit = 18;
    c.nameMaxLength = 8;
    c.texts = TreeEditorTexts::forNoun(QStringLiteral("收支类别"));
    // t refers into c.texts, so the lines below replace single texts of the set forNoun() made;
    // assigning c.texts after them would discard them.
    TreeEditorTexts& t = c.texts;
    t.caption = QStringLiteral("收支类别管理");
    t.siblingCaption = QStringLiteral(">>同级类别");
    t.childCaption = QStringLiteral(">>下级类别");
    t.emptyName = QStringLiteral("请输入收支类别");
    t.noModifySelection = QStringLiteral("请选择修改类别");
    t.modifyGone = QStringLiteral("收支类别不存在或已删除");
    t.noDeleteSelection = QStringLiteral("请选择要删除的收支类别");
    t.hasChildren = QStringLiteral("当前收支类别还有下级类别存在，请先删除下级类别");
    t.deleted = QStringLiteral("当前收支删除成功");
    t.popup = QStringList{QStringLiteral("添加同级收支"), QStringLiteral("添加下级收支"), QStringLiteral("删除当前收支")};
    return c;
}

}  // namespace

TSJZD_SZLBGL::TSJZD_SZLBGL(QWidget* parent) : TreeEditor(categoryConfig(), parent) {
    SpeedButton1->setText(QStringLiteral("添加收支"));
    SpeedButton2->setText(QStringLiteral("添加下级收支"));
    SpeedButton3->setText(QStringLiteral("删除收支"));

    GroupBox1->setTitle(QStringLiteral("收支名称"));
    Edit1 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    RadioButton1 = new QRadioButton(kIncome, GroupBox1);
    RadioButton2 = new QRadioButton(kExpense, GroupBox1);
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // writeRow() has a kind to store.
    RadioButton1->setChecked(true);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RadioButton1);
    kinds->addWidget(RadioButton2);
    kinds->addStretch();
    auto* form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("名称"), Edit1);
    form->addRow(QStringLiteral("类别"), kinds);
    form->addRow(QStringLiteral("备注"), Memo1);

    setNameBox(Edit1);
    setRemarkBox(Memo1);
}

// Only the exact text 收入 counts as income; a row with an empty or any other value shows as 支出.
void TSJZD_SZLBGL::showRow(ClientDataSet* row) {
    if (row->fieldByName(QStringLiteral("C_LeiBie")).asString() == kIncome)
        RadioButton1->setChecked(true);
    else
        RadioButton2->setChecked(true);
}

// The flag is ignored because the kind is written the same way in either case; this sets the field
// and leaves posting to the caller.
void TSJZD_SZLBGL::writeRow(ClientDataSet* row, bool) {
    row->fieldByName(QStringLiteral("C_LeiBie")).setAsString(RadioButton1->isChecked() ? kIncome : kExpense);
}

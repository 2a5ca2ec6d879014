/*
 * Turns the general TreeEditor into the editor of product categories: a config names the table and
 * the texts, and the constructor adds a name and a remark box. It also gives other windows the
 * category rows for their own trees, read from the same table.
 */
#include "client/sales/FXSYW_CPLBPZGL.h"

#include "client/sales/Tables.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

QVector<TreeRow> productCategoryRows(ClientDataSet* ds) { return readTreeRows(sales::kCategories, ds); }

namespace {

TreeEditorConfig categoryConfig() {
    TreeEditorConfig c;
    c.table = sales::kCategories;
    c.module = QStringLiteral("类别品种管理");
    c.nameMaxLength = 0;
    c.namePaths = false;
    // forNoun() fills the whole set first and the lines below replace single texts, so this
    // assignment must stay ahead of them. As t refers into c, they land in the config returned.
    c.texts = TreeEditorTexts::forNoun(QStringLiteral("品种"));
    TreeEditorTexts& t = c.texts;
    t.caption = QStringLiteral("类别品种管理");
    t.siblingCaption = QStringLiteral(">>同级类别");
    t.childCaption = QStringLiteral(">>下级类别");
    t.emptyName = QStringLiteral("请输入品种");
    t.noModifySelection = QStringLiteral("请选择修改品种");
    t.modifyGone = QStringLiteral("品种类别不存在或已删除");
    t.logAdd = QStringLiteral("添加类别品种信息");
    t.logModify = QStringLiteral("修改类别品种信息");
    t.noDeleteSelection = QStringLiteral("请选择要删除的品种");
    t.deleteGone = QStringLiteral("当前品种不存在或已删除");
    t.hasChildren = QStringLiteral("当前品种还有下级品种存在，请先删除下级品种");
    t.deleted = QStringLiteral("当前品种删除成功");
    return c;
}

}  // namespace

TXSYW_CPLBPZGL::TXSYW_CPLBPZGL(QWidget* parent) : TreeEditor(categoryConfig(), parent) {
    SpeedButton1->setText(QStringLiteral("添加品种"));
    SpeedButton2->setText(QStringLiteral("添加下级品种"));
    SpeedButton3->setText(QStringLiteral("删除品种"));

    GroupBox1->setTitle(QStringLiteral("品种名称"));
    Edit1 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    auto* form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("名称"), Edit1);
    form->addRow(QStringLiteral("备注"), Memo1);

    // The base class learns here which boxes hold the name and the remark.
    setNameBox(Edit1);
    setRemarkBox(Memo1);
}

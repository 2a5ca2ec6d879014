/*
 * Configures TreeEditor for the customer regions and offers the same rows to other windows, as a
 * list or as a filled tree. Both ways go through regionRows, so they show the same data in the
 * same order.
 */
#include "client/masterdata/FKHZL_KHQYGL.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TKHZL_KHQYGL* KHZL_KHQYGL = nullptr;

const QString kKeHuQuYuTable = QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB");

QVector<TreeRow> regionRows(ClientDataSet* ds) { return readTreeRows(kKeHuQuYuTable, ds); }

void fillRegionTree(QTreeWidget* tree, ClientDataSet* ds) { buildTree(tree, regionRows(ds)); }

namespace {

TreeEditorConfig regionConfig() {
    TreeEditorConfig c;
    c.table = kKeHuQuYuTable;
    c.module = QStringLiteral("客户区域管理");
    // Counts characters of a name path, not levels, so the possible depth depends on how long the
    // names are: two six-character names joined by "/" make 13 characters, three make 20.
    c.depthLimit = 18;
    c.nameMaxLength = 6;
    c.numberColumn = QStringLiteral("C_BuMenID");
    // Replaces the whole set of texts, so it must come before the single ones below, which change
    // c.texts through the reference t.
    c.texts = TreeEditorTexts::forNoun(QStringLiteral("客户区域"));
    TreeEditorTexts& t = c.texts;
    t.caption = QStringLiteral("客户区域管理");
    t.siblingCaption = QStringLiteral(">>同级客户区域");
    t.childCaption = QStringLiteral(">>下级区域");
    t.emptyNumber = QStringLiteral("请输入区域编号");
    t.emptyName = QStringLiteral("请输入区域名称");
    t.numberExists = QStringLiteral("当前区域编号或名称存在");
    t.noModifySelection = QStringLiteral("请选择修改区域");
    t.askAddChild = QStringLiteral("是否添加客户下级区域");
    t.addChildFailed = QStringLiteral("客户下级区域添加失败");
    t.childAdded = QStringLiteral("客户下级区域添加成功");
    t.noDeleteSelection = QStringLiteral("请选择要删除的区域");
    t.askDelete = QStringLiteral("是否删除当前区域");
    t.deleteGone = QStringLiteral("当前区域不存在或已删除");
    t.hasChildren = QStringLiteral("当前区域还有子区域存在，请先删除子区域");
    t.deleted = QStringLiteral("当前区域删除成功");
    return c;
}

}  // namespace

TKHZL_KHQYGL::TKHZL_KHQYGL(QWidget* parent) : TreeEditor(regionConfig(), parent) {
    SpeedButton1->setText(QStringLiteral("添加区域"));
    SpeedButton2->setText(QStringLiteral("添加下级区域"));
    SpeedButton3->setText(QStringLiteral("删除区域"));

    GroupBox1->setTitle(QStringLiteral("客户区域信息 "));
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    auto* form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("编号"), Edit1);
    form->addRow(QStringLiteral("区域"), Edit2);
    form->addRow(QStringLiteral("备注"), Memo1);

    // Needed because the configuration names a numberColumn; the base finds the three boxes only
    // through these calls.
    setNumberBox(Edit1);
    setNameBox(Edit2);
    setRemarkBox(Memo1);
}

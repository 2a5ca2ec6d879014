/*
 * Shows and edits the stored permission row of one employee for one module. Clicking a module node
 * fills panel 6, labels one check box per operation and looks for a stored row; the marks become a
 * string of 18 flags in panel 0 and a readable list in Label2, and saving writes both. The status
 * panels are the working state: loadRow() takes its keys from panels 2 and 6, so employee and
 * module must be set before it runs. Saving and deleting load the row inside their transaction and
 * once more afterwards, so grid and buttons follow what is stored.
 */
#include "client/frame/FYGJBZL_YGQXGL.h"

#include "client/frame/ModuleTable.h"
#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

TYGJBZL_YGQXGL* YGJBZL_YGQXGL = nullptr;

const QString TYGJBZL_YGQXGL::kTable = QStringLiteral("YGJBZL_YuanGongCaoZuoQuanXian_SJB");

namespace {

const QString kPermissionCaption = QStringLiteral("员工权限管理");
constexpr int kModuleRole = Qt::UserRole;  // true on the nodes of grantable modules

}  // namespace

TYGJBZL_YGQXGL::TYGJBZL_YGQXGL(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kPermissionCaption);
    resize(979, 631);
    SQL = newFormDataSet(this);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(309);
    buildTree();
    ui::onGuarded(TreeView1, &QTreeWidget::itemClicked, this, &TYGJBZL_YGQXGL::TreeView1Click);

    auto* boxes = new QVBoxLayout;
    boxes->setSpacing(10);
    // CheckBoxes[0] is CheckBox1 and stands for the first character of the flag string. The boxes
    // start hidden because no module is chosen yet.
    for (int i = 1; i <= kBoxCount; ++i) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i));
        box->setFixedSize(98, 17);
        box->hide();
        // Qt emits clicked for a click but not for setChecked(), so chooseModule() can set marks
        // without this slot running for each box, and has to call rebuildFlags() itself.
        connect(box, &QCheckBox::clicked, this, &TYGJBZL_YGQXGL::CheckBoxClick);
        CheckBoxes << box;
        boxes->addWidget(box);
    }
    boxes->addStretch(1);
    SpeedButton1 = new QPushButton(QStringLiteral("添加权限"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2 = new QPushButton(QStringLiteral("删除权限"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setEnabled(false);
    for (QPushButton* b : {SpeedButton1, SpeedButton2}) {
        // Push buttons in a QDialog are auto-default; without this the Enter key could start a
        // save or a delete.
        b->setAutoDefault(false);
        boxes->addWidget(b);
    }
    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, &TYGJBZL_YGQXGL::SpeedButton1Click);
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, &TYGJBZL_YGQXGL::SpeedButton2Click);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setFixedWidth(533);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DataSetModel::bind(DBGrid1, SQL,
                       {{QStringLiteral("C_CaoZuoMingCheng"), QStringLiteral("主功能权限"), 98},
                        {QStringLiteral("C_QuanXianMingCheng"), QStringLiteral("子功能权限"), 398}});

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("权限:"), this));
    top->addWidget(Label2, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The odd panels are fixed labels; 0, 2, 4 and 6 start empty and hold the values the other
    // methods read back.
    const QStringList fixed = {QString(), QStringLiteral("员工编号："), QString(), QStringLiteral("员工姓名："),
                               QString(), QStringLiteral("系统功能："), QString()};
    for (int i = 0; i < fixed.size(); ++i) {
        auto* p = new QLabel(fixed[i], StatusBar1);
        Panels << p;
        StatusBar1->addWidget(p, i == 6 ? 1 : 0);
    }
    // The flag string is kept here as state only; panel() can read the text of a hidden label as
    // well.
    Panels[0]->hide();

    auto* body = new QHBoxLayout;
    body->addWidget(TreeView1);
    body->addSpacing(12);
    body->addLayout(boxes);
    body->addStretch(1);
    body->addWidget(DBGrid1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(body, 1);
    outer->addWidget(StatusBar1);
}

void TYGJBZL_YGQXGL::buildTree() {
    TreeView1->clear();
    // Returns the child with this caption and makes it only when there is none, so modules that
    // share a root or group meet under one node.
    const auto nodeUnder = [this](QTreeWidgetItem* parent, const QString& text) {
        // Group nodes are made where their first module stands.
        const int n = parent ? parent->childCount() : TreeView1->topLevelItemCount();
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem* it = parent ? parent->child(i) : TreeView1->topLevelItem(i);
            // A module leaf with the same caption is passed over, so a module is not taken for a
            // group and given children.
            if (it->text(0) == text && !it->data(0, kModuleRole).toBool()) return it;
        }
        auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        it->setText(0, text);
        return it;
    };
    for (const ModuleEntry& e : moduleTable()) {
        // An entry without a root cannot be granted and gets no node.
        if (e.root.isEmpty()) continue;
        QTreeWidgetItem* parent = nodeUnder(nullptr, e.root);
        if (!e.group.isEmpty()) parent = nodeUnder(parent, e.group);
        auto* leaf = new QTreeWidgetItem(parent);
        leaf->setText(0, e.module);
        leaf->setData(0, kModuleRole, true);
    }
    // Names that are checked elsewhere but are no modules of the editor.
    QTreeWidgetItem* other = nodeUnder(nullptr, QStringLiteral("【其它权限】"));
    for (const char* name : {"系统来电监视", "来电详细信息", "电脑自动拨号"})
        new QTreeWidgetItem(other, {QString::fromUtf8(name)});
}

QTreeWidgetItem* TYGJBZL_YGQXGL::findNode(const QString& text) const {
    // Modules sit one or two levels below the top, so the search must be recursive. When several
    // nodes carry the caption, the first one found is returned.
    const QList<QTreeWidgetItem*> found = TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

QString TYGJBZL_YGQXGL::panel(int i) const { return Panels.at(i)->text(); }

void TYGJBZL_YGQXGL::setPanel(int i, const QString& text) { Panels.at(i)->setText(text); }

void TYGJBZL_YGQXGL::showFor(const QString& employeeNo, const QString& name) {
    // FormShow() and reset() leave panels 2 and 4 alone, so the employee set here outlasts the
    // fresh start that follows.
    setPanel(2, employeeNo);
    setPanel(4, name);
    if (isVisible()) {
        // show() on a visible window sends no new show event, so the fresh start is run directly.
        ui::guarded([this] { FormShow(); });
        raise();
        activateWindow();
    } else {
        show();
    }
}

void TYGJBZL_YGQXGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, for example on restoring a minimized
    // window; starting afresh then would throw away the module being edited.
    if (!e->spontaneous()) ui::guarded([this] { FormShow(); });
}

void TYGJBZL_YGQXGL::FormShow() {
    TreeView1->expandAll();
    // Each employee starts with no mark: none of the employee shown before
    // is granted to this one by a save.
    for (QCheckBox* box : CheckBoxes) box->setChecked(false);
    Label2->clear();
    reset();
}

// Goes back to having no module chosen. The empty panels 0 and 6 make SpeedButton1Click() refuse
// to save; the hidden boxes keep their marks, which FormShow() clears for a new employee.
void TYGJBZL_YGQXGL::reset() {
    setPanel(0, QString());
    setPanel(6, QString());
    SpeedButton2->setEnabled(false);
    for (QCheckBox* box : CheckBoxes) box->hide();
    SQL->close();
}

void TYGJBZL_YGQXGL::TreeView1Click() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item) return;
    // Group captions and the nodes under 【其它权限】 do not carry the module role, so a click on one of
    // them ends in reset().
    const ModuleEntry* module =
        item->data(0, kModuleRole).toBool() ? findGrantableModule(item->text(0)) : nullptr;
    if (module)
        chooseModule(module->module, module->operations);
    else
        reset();
}

// The list may hold at most kBoxCount captions, because the loop over a stored row indexes the
// boxes by operation. The longest list in the module table has 14.
void TYGJBZL_YGQXGL::chooseModule(const QString& module, const QStringList& operations) {
    setPanel(6, module);
    for (int i = 0; i < kBoxCount; ++i) {
        QCheckBox* box = CheckBoxes[i];
        // A hidden box keeps its mark, but counts as not granted.
        box->setVisible(i < operations.size());
        if (i < operations.size()) box->setText(operations[i]);
    }
    // Needed also when no row is stored: panel 0 must be filled before a first save. A module
    // without operations gets 18 zeros, which is not empty and can be saved.
    rebuildFlags();
    // A stored row shows its own flags, so that saving changes only what
    // the person changes.
    if (loadRow()) {
        const QString flags = SQL->fieldByName(QStringLiteral("C_QuanXianID")).asString();
        // A stored string that begins with 101 marks the first and third box and clears the
        // second. Positions past the end of a shorter string count as not granted.
        for (int i = 0; i < operations.size(); ++i)
            CheckBoxes[i]->setChecked(i < flags.size() && flags.at(i) == QLatin1Char('1'));
        rebuildFlags();
    }
}

void TYGJBZL_YGQXGL::CheckBoxClick() { rebuildFlags(); }

// Flags of the shown boxes; a box the module does not show is "0", so no
// right is stored that the person could not see.
void TYGJBZL_YGQXGL::rebuildFlags() {
    QString flags, names;
    for (QCheckBox* box : CheckBoxes) {
        // isHidden() tells whether the box itself was hidden, while isVisible() would also be
        // false for each box as long as the dialog is not on screen. With the operations 预览 应用 保存
        // and the first and third marked, the flags are 101 and fifteen zeros, and the names
        // <预览><保存>.
        const bool granted = !box->isHidden() && box->isChecked();
        flags += granted ? QLatin1Char('1') : QLatin1Char('0');
        if (granted) names += QLatin1Char('<') + box->text() + QLatin1Char('>');
    }
    setPanel(0, flags);
    Label2->setText(names);
}

// Looks up the row of the employee in panel 2 and the module in panel 6, and sets both buttons to
// match: with a row the first one modifies and the second can delete. It does not touch panel 0,
// Label2 or the boxes, so a reload during a save keeps what the person marked.
bool TYGJBZL_YGQXGL::loadRow() {
    SQL->close();
    SQL->query(QStringLiteral("SELECT * FROM ") + kTable +
                   QStringLiteral(" WHERE C_YuanGongID = ? AND C_CaoZuoMingCheng = ? ORDER BY ID"),
               {panel(2), panel(6)});
    const bool found = rowLoaded();
    SpeedButton1->setText(found ? QStringLiteral("修改权限") : QStringLiteral("添加权限"));
    SpeedButton2->setEnabled(found);
    return found;
}

// A closed data set, as reset() leaves it, counts as no row.
bool TYGJBZL_YGQXGL::rowLoaded() const { return SQL->active() && SQL->recordCount() > 0; }

void TYGJBZL_YGQXGL::SpeedButton1Click() {
    if (panel(0).isEmpty() || panel(6).isEmpty()) {
        ui::error(QStringLiteral("请选择系统功能"));
        return;
    }
    // This only picks the wording of the question; whether a row is edited or appended is settled
    // again inside the transaction.
    const bool modify = rowLoaded();
    if (!ui::ask(modify ? QStringLiteral("是否修改当前员工权限") : QStringLiteral("是否添加当前员工权限"))) return;

    const QString flags = panel(0);
    const QString names = Label2->text();
    int errors = 0;
    bool modified = modify;
    inTransaction([&] {
        // Read again here: a first save at another workstation since the
        // module was chosen left a row that is changed, not added twice.
        modified = loadRow();
        if (modified)
            SQL->edit();
        else
            SQL->append();
        SQL->fieldByName(QStringLiteral("C_YuanGongID")).setAsString(panel(2));
        SQL->fieldByName(QStringLiteral("C_CaoZuoMingCheng")).setAsString(panel(6));
        SQL->fieldByName(QStringLiteral("C_QuanXianID")).setAsString(flags);
        SQL->fieldByName(QStringLiteral("C_QuanXianMingCheng")).setAsString(names);
        SQL->post();
        // The log row is written only when no error is counted, so a refused save is not logged as
        // a success.
        errors = SQL->applyUpdates(0);
        if (errors == 0)
            CL_CaoZuoJiLu(kPermissionCaption, modified ? QStringLiteral("修改公司员工权限") : QStringLiteral("添加公司员工权限"),
                          modified ? QStringLiteral("修改成功") : QStringLiteral("添加成功"));
    });
    if (errors != 0) {
        loadRow();
        ui::warn(applyFailure(modified ? QStringLiteral("员工权限修改失败") : QStringLiteral("员工权限添加失败"), SQL));
        return;
    }
    // Read back, so that the grid shows the stored row with its ID and the
    // next save changes that row.
    loadRow();
    ui::info(modified ? QStringLiteral("员工权限修改成功") : QStringLiteral("员工权限添加成功"));
}

void TYGJBZL_YGQXGL::SpeedButton2Click() {
    if (!ui::ask(QStringLiteral("是否删除当前员工权限"))) return;
    if (!rowLoaded()) return;
    bool removed = false;
    inTransaction([&] {
        // Set again at the start of the body, so that the result belongs to this run of it.
        removed = false;
        // The row as it stands now, by its ID; one removed at another
        // workstation meanwhile is nothing removed here.
        if (!loadRow()) return;
        ClientDataSet* q = Tdata->GOSQL;
        q->exec(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE ID = ?"),
                {SQL->fieldByName(QStringLiteral("ID")).value()});
        // Anything but exactly one deleted row is reported as a failure and leaves no log row.
        if (q->rowsAffected() != 1) return;
        removed = true;
        CL_CaoZuoJiLu(kPermissionCaption, QStringLiteral("删除公司员工权限"), QStringLiteral("删除成功"));
    });
    // The boxes and panel 0 keep their values, so after a delete the same rights can be added
    // again with the first button.
    loadRow();
    ui::info(removed ? QStringLiteral("权限删除成功") : QStringLiteral("权限删除失败"));
}

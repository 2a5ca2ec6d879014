/*
 * Edits a table whose rows form a tree by code: C_ZhuID holds a node's own code and C_ZiID its
 * parent's, or its own again at the top level. Choosing a node copies its row into the E fields,
 * which later adds, changes and deletes start from. m_mode says what 确定 does: "0" changes the
 * chosen node, "1" adds a sibling, "2" adds a child. SpeedButton4Click() checks the input and the
 * permission, hands over to confirmModify() or confirmAdd(), and finish() returns the window to
 * idle. All of them share the one dataset SQL, so a value needed after the next query must be
 * copied out first.
 */
#include "client/kit/TreeEditor.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/QuanXian.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Characters each level adds to a code. A top-level node has 10, such as 0000000001, and its child
// has 20, such as 00000000010000000001, so a code begins with its parent's code and its length
// gives the level.
constexpr int kSegment = 10;
// The text of SpeedButton5 is also its state: SpeedButton5Click() compares it with this constant,
// so setEditing() must set it from the same one.
const QString kClose = QStringLiteral("关闭");
const QString kAbandon = QStringLiteral("放弃");
const QString kDepthReached = QStringLiteral("您输入的树层已到最大");

QString str(ClientDataSet* ds, const char* column) {
    return ds->fieldByName(QString::fromLatin1(column)).asString();
}

void expandAllBelow(QTreeWidgetItem* item) {
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) expandAllBelow(item->child(i));
}

// The picture depends on the children and on whether the node is open, so it is right only after
// both are settled.
void setIcon(QTreeWidgetItem* item) {
    QStyle* s = QApplication::style();
    if (item->childCount() == 0)
        item->setIcon(0, s->standardIcon(QStyle::SP_FileIcon));
    else
        item->setIcon(0, s->standardIcon(item->isExpanded() ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
}

void setIcons(QTreeWidgetItem* item) {
    setIcon(item);
    for (int i = 0; i < item->childCount(); ++i) setIcons(item->child(i));
}

}  // namespace

// Builds the messages that differ only by the noun: with 部门 the add question reads 是否添加当前部门. Texts
// not set here, such as caption, noParent and hasChildren, are left for the caller to fill.
TreeEditorTexts TreeEditorTexts::forNoun(const QString& noun) {
    TreeEditorTexts t;
    t.askAdd = t.askAddChild = QStringLiteral("是否添加当前") + noun;
    t.askModify = QStringLiteral("是否修改当前") + noun;
    t.askDelete = QStringLiteral("是否删除当前") + noun;
    t.modifyGone = t.deleteGone = QStringLiteral("当前") + noun + QStringLiteral("不存在或已删除");
    t.addFailed = t.addChildFailed = noun + QStringLiteral("添加失败");
    t.modifyFailed = noun + QStringLiteral("修改失败");
    t.added = t.childAdded = noun + QStringLiteral("添加成功");
    t.modified = noun + QStringLiteral("修改成功");
    t.logAdd = QStringLiteral("添加") + noun;
    t.logModify = QStringLiteral("修改") + noun;
    return t;
}

QVector<TreeRow> readTreeRows(const QString& table, ClientDataSet* ds) {
    // The dataset used is closed first and keeps the whole table's result afterwards, so a caller
    // loses whatever row it held there.
    if (!ds) ds = Tdata->GOSQL;
    ds->close();
    // The order by code matters to buildTree(): a parent's code is the beginning of its child's,
    // so 0000000001 sorts before 00000000010000000001 and the parent is read first.
    ds->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY C_ZhuID, ID"));
    QVector<TreeRow> rows;
    rows.reserve(ds->recordCount());
    for (ds->first(); !ds->eof(); ds->next()) {
        TreeRow r;
        r.id = ds->fieldByName(QStringLiteral("ID")).asInteger();
        r.zhuId = str(ds, "C_ZhuID");
        r.ziId = str(ds, "C_ZiID");
        r.zhuMingCheng = str(ds, "C_ZhuMingCheng");
        r.ziMingCheng = str(ds, "C_ZiMingCheng");
        r.muMingCheng = str(ds, "C_MuMingCheng");
        r.beiZhu = str(ds, "C_BeiZhu");
        rows.append(r);
    }
    return rows;
}

// Expects each parent before its children, as readTreeRows() delivers them, because a parent is
// looked up among the items made so far.
void buildTree(QTreeWidget* tree, const QVector<TreeRow>& rows) {
    // Without this, clearing the tree would signal a change of the current item and run
    // TreeView1Change() in the middle of the build. The E fields therefore stay as they are
    // through a rebuild.
    const QSignalBlocker quiet(tree);
    tree->clear();
    QHash<QString, QTreeWidgetItem*> byCode;
    for (const TreeRow& r : rows) {
        // A row that is its own parent belongs at the top. One whose parent code is not found is
        // put there too, so it stays visible.
        QTreeWidgetItem* parent = r.ziId != r.zhuId ? byCode.value(r.ziId) : nullptr;
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        // The ID in the text keeps nodes of equal name apart: A with ID 12 shows as A-12. The code
        // reads the ID from the item's data, not from this text.
        item->setText(0, r.zhuMingCheng + QLatin1Char('-') + QString::number(r.id));
        item->setData(0, Qt::UserRole, r.id);
        // If two rows carry the same code, the later one replaces the earlier here and receives
        // the children.
        byCode.insert(r.zhuId, item);
    }
    tree->expandAll();
    // Signals are still blocked, so the handlers that follow expanding did not run; the icons are
    // set by hand, after expandAll() has opened the nodes.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) setIcons(tree->topLevelItem(i));
}

qint64 treeItemId(const QTreeWidgetItem* item) {
    // Returns 0 when there is no item.
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

QTreeWidgetItem* findTreeItem(QTreeWidget* tree, qint64 id) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (treeItemId(*it) == id) return *it;
    return nullptr;
}

TreeEditor::TreeEditor(const TreeEditorConfig& config, QWidget* parent) : QDialog(parent), m_config(config) {
    setWindowTitle(m_config.texts.caption);
    SQL = newFormDataSet(this);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(240);

    GroupBox1 = new QGroupBox(this);
    SpeedButton1 = new QPushButton(this);
    SpeedButton2 = new QPushButton(this);
    SpeedButton3 = new QPushButton(this);
    SpeedButton4 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton5 = ui::dialogButton(this, kClose);
    // Push buttons in a dialog answer Enter by default; these three would otherwise start an add
    // or a delete from the keyboard by accident.
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->setAutoDefault(false);

    auto* buttons = ui::buttonRow({SpeedButton4, SpeedButton5}, {SpeedButton1, SpeedButton2, SpeedButton3});
    auto* right = new QVBoxLayout;
    right->addWidget(GroupBox1, 1);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->addWidget(TreeView1);
    main->addLayout(right, 1);
    resize(640, 380);

    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, &TreeEditor::SpeedButton1Click);
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, &TreeEditor::SpeedButton2Click);
    ui::onGuarded(SpeedButton3, &QPushButton::clicked, this, &TreeEditor::SpeedButton3Click);
    ui::onGuarded(SpeedButton4, &QPushButton::clicked, this, &TreeEditor::SpeedButton4Click);
    ui::onGuarded(SpeedButton5, &QPushButton::clicked, this, &TreeEditor::SpeedButton5Click);
    ui::onGuarded(TreeView1, &QTreeWidget::currentItemChanged, this, &TreeEditor::TreeView1Change);
    // Keeps the folder icon in step when a node is opened or closed by hand.
    connect(TreeView1, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem* i) { setIcon(i); });
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* i) { setIcon(i); });

    const QStringList& popup = m_config.texts.popup;
    // The menu is made for exactly three captions, which go to N4, N5 and N6; with another count
    // there is none. These items run the same slots as the three buttons.
    if (popup.size() == 3) {
        PopupMenu1 = new QMenu(this);
        N2 = PopupMenu1->addAction(QStringLiteral("更新树形"));
        N1 = PopupMenu1->addAction(QStringLiteral("展开树形"));
        PopupMenu1->addSeparator();
        N4 = PopupMenu1->addAction(popup.at(0));
        N5 = PopupMenu1->addAction(popup.at(1));
        N6 = PopupMenu1->addAction(popup.at(2));
        PopupMenu1->addSeparator();
        N9 = PopupMenu1->addAction(QStringLiteral("退出"));
        ui::onGuarded(N1, &QAction::triggered, this, &TreeEditor::N1Click);
        ui::onGuarded(N2, &QAction::triggered, this, &TreeEditor::N2Click);
        ui::onGuarded(N4, &QAction::triggered, this, &TreeEditor::SpeedButton1Click);
        ui::onGuarded(N5, &QAction::triggered, this, &TreeEditor::SpeedButton2Click);
        ui::onGuarded(N6, &QAction::triggered, this, &TreeEditor::SpeedButton3Click);
        ui::onGuarded(N9, &QAction::triggered, this, &TreeEditor::SpeedButton5Click);
        TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(TreeView1, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(at)); });
    }

    ui::installEnterAsTab(this);
}

// To be called before the window is used: choosing a node and pressing 确定 both rely on m_name,
// while the remark and number boxes may be left out.
void TreeEditor::setNameBox(QLineEdit* edit) {
    m_name = edit;
    // A limit of zero or less keeps the line edit's own default.
    if (m_config.nameMaxLength > 0) m_name->setMaxLength(m_config.nameMaxLength);
    // "-" separates the ID in the node text and "/" the names of a path.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^-/]*")), m_name));
}

void TreeEditor::setRemarkBox(QPlainTextEdit* memo, bool enterConfirms) {
    m_remark = memo;
    // Enter calls the slot directly, not through the button, so it needs a guard of its own.
    if (enterConfirms) ui::setEnterHandler(m_remark, [this] { ui::guarded([this] { SpeedButton4Click(); }); });
}

// Setting this box changes the whole flow: 确定 then demands a number, an add proposes one, and
// choosing a node reads numberColumn.
void TreeEditor::setNumberBox(QLineEdit* edit) { m_number = edit; }

// For a derived window's own boxes. It is called with SQL on the chosen row, after the common
// boxes are filled.
void TreeEditor::showRow(ClientDataSet*) {}

// Called between edit() or append() and post(), with true for an add. It may set fields of the
// row, but must not run another query on the same dataset.
void TreeEditor::writeRow(ClientDataSet*, bool) {}

void TreeEditor::clearDetails() {
    if (m_name) m_name->clear();
    if (m_remark) m_remark->clear();
}

void TreeEditor::clearNumber() {
    if (m_number) m_number->clear();
}

// With these empty, a change, a delete and a child add are refused, while a sibling add makes a
// top-level node.
void TreeEditor::clearSelection() {
    EID.clear();
    EC_ZhuID.clear();
    EC_ZiID.clear();
    EC_ZiMingCheng.clear();
    EC_MuMingCheng.clear();
    Eph.clear();
}

void TreeEditor::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ui::guarded([this] { FormShow(); });
}

void TreeEditor::FormShow() {
    // A window closed in the middle of an add comes back idle.
    setEditing(false);
    setWindowTitle(m_config.texts.caption);
    const QVector<TreeRow> rows = readTreeRows(m_config.table, SQL);
    // An empty table has nothing to choose, so whatever an earlier showing left in the fields and
    // boxes must go.
    if (rows.isEmpty()) {
        buildTree(TreeView1, rows);
        clearSelection();
        clearNumber();
        clearDetails();
    } else {
        buildTree(TreeView1, rows);
    }
    m_mode = QStringLiteral("0");
}

void TreeEditor::rebuild() { buildTree(TreeView1, readTreeRows(m_config.table, SQL)); }

void TreeEditor::TreeView1Change() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item) return;
    SQL->close();
    // The row is read from the table again, since the tree holds only name and ID and may be older
    // than the table.
    SQL->query(QStringLiteral("SELECT * FROM ") + m_config.table + QStringLiteral(" WHERE ID = ?"), {treeItemId(item)});
    if (SQL->recordCount() > 0) {
        m_name->setText(str(SQL, "C_ZhuMingCheng"));
        EID = str(SQL, "ID");
        EC_ZhuID = str(SQL, "C_ZhuID");
        EC_ZiID = str(SQL, "C_ZiID");
        // This is the name path of the parent, and C_ZiMingCheng below is the node's own path, as
        // confirmAdd() writes them.
        EC_MuMingCheng = str(SQL, "C_MuMingCheng");
        EC_ZiMingCheng = str(SQL, "C_ZiMingCheng");
        if (m_remark) m_remark->setPlainText(str(SQL, "C_BeiZhu"));
        if (m_number) m_number->setText(SQL->fieldByName(m_config.numberColumn).asString());
        showRow(SQL);
    } else {
        // Deleted elsewhere; the parent's name path stays for a sibling add.
        clearDetails();
        clearNumber();
        EID.clear();
        EC_ZhuID.clear();
        EC_ZiID.clear();
        EC_ZiMingCheng.clear();
    }
}

// The tree is locked during an add because choosing another node would overwrite the E fields,
// which say where the new node goes, and the text already typed. 确定 stays enabled, as it serves
// both states.
void TreeEditor::setEditing(bool editing) {
    TreeView1->setEnabled(!editing);
    SpeedButton1->setEnabled(!editing);
    SpeedButton2->setEnabled(!editing);
    SpeedButton3->setEnabled(!editing);
    SpeedButton5->setText(editing ? kAbandon : kClose);
}

// The E fields are kept here: confirmAdd() derives the new node's parent from them.
void TreeEditor::startAdd(const QString& mode, const QString& caption) {
    setWindowTitle(caption);
    m_mode = mode;
    clearDetails();
    Eph.clear();  // taken when the row is written
    setEditing(true);
    // One key for the whole add. Pressing 确定 again after a failure uses the same key, which is how
    // a try that was stored after all is recognised.
    m_key.renew();
    if (m_number) {
        // Remembered so that confirmAdd() can tell a proposal left alone from a number typed by
        // hand.
        m_proposed = XinBianHao();
        m_number->setText(m_proposed);
        m_number->setFocus();
    } else {
        m_name->setFocus();
    }
}

// Needs no chosen node; without one the new node goes to the top level.
void TreeEditor::SpeedButton1Click() {
    startAdd(QStringLiteral("1"), QStringLiteral("添加>>") + EC_MuMingCheng + m_config.texts.siblingCaption);
}

void TreeEditor::SpeedButton2Click() {
    // Compares the length in characters of the chosen node's parent path: with a limit of 20, a
    // path of 19 passes and one of 20 is refused. A limit of zero or less turns the check off.
    if (m_config.depthLimit > 0 && EC_MuMingCheng.size() >= m_config.depthLimit) {
        ui::info(kDepthReached);
        return;
    }
    if (EID.isEmpty()) {
        ui::info(m_config.texts.noParent);
        return;
    }
    startAdd(QStringLiteral("2"), QStringLiteral("添加>>") + EC_ZiMingCheng + m_config.texts.childCaption);
}

bool TreeEditor::permits(Operation op) {
    const int p = op == Operation::Add      ? m_config.addPosition
                  : op == Operation::Modify ? m_config.modifyPosition
                                            : m_config.deletePosition;
    // Without a position for the operation, the right to the module as a whole decides.
    if (p <= 0) return CL_MoKuaiQuanXianCheck(m_config.module);
    const QString code = QString::number(int(op) + 1);
    bool allowed = false;
    // The gate runs the function only when it grants the operation, so allowed stays false on a
    // refusal. It has to do so within this call, as the result is returned right after.
    PermissionGate(m_config.module).operations(QStringList{code}).position(code, p).CL_QuanXian(code, [&](const QString&) {
        allowed = true;
    });
    return allowed;
}

// Takes the highest segment among all nodes of the level, under whichever parent, and adds one.
// With a parent code of 10 characters it reads characters 11 to 20 of the codes 20 long:
// 0000000007 gives 0000000008. The leading zeros make the highest text also the highest number.
QString TreeEditor::nextSegment(int parentLength) {
    // All codes of a level have the same length; the segment is its last part.
    SQL->close();
    SQL->query(QStringLiteral("SELECT MAX(SUBSTR(C_ZhuID, ") + QString::number(parentLength + 1) +
               QStringLiteral(", ") + QString::number(kSegment) + QStringLiteral(")) AS N FROM ") + m_config.table +
               QStringLiteral(" WHERE LENGTH(C_ZhuID) = ") + QString::number(parentLength + kSegment));
    // On a level without nodes there is no number to convert, toLongLong() gives 0 and the first
    // segment is 0000000001.
    const qint64 last = SQL->recordCount() > 0 ? SQL->fieldByName(QStringLiteral("N")).asString().toLongLong() : 0;
    return QStringLiteral("%1").arg(last + 1, kSegment, 10, QLatin1Char('0'));
}

void TreeEditor::SpeedButton4Click() {
    const TreeEditorTexts& t = m_config.texts;
    if (m_number && m_number->text().trimmed().isEmpty()) {
        ui::error(t.emptyNumber);
        m_number->setFocus();
        return;
    }
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        ui::error(t.emptyName);
        m_name->setFocus();
        return;
    }
    const bool modify = m_mode == QLatin1String("0");
    // Mode "0" is also the idle state, so 确定 may be pressed with no node chosen.
    if (modify && EID.isEmpty()) {
        ui::error(t.noModifySelection);
        return;
    }
    if (!permits(modify ? Operation::Modify : Operation::Add)) return;
    // True means the matter is closed, which includes a question answered with no and a node that
    // is gone. False keeps mode and boxes for another try.
    if (!(modify ? confirmModify(name) : confirmAdd(name))) return;
    finish();
}

// Returns false when the window stays as it is (a failed apply, a number in use).
bool TreeEditor::confirmModify(const QString& name) {
    const TreeEditorTexts& t = m_config.texts;
    if (!ui::ask(t.askModify)) return true;
    SQL->close();
    // Read again just before the change, so that it is made on the row as it now stands and a node
    // deleted meanwhile is noticed.
    SQL->query(QStringLiteral("SELECT * FROM ") + m_config.table + QStringLiteral(" WHERE ID = ?"), {EID.toLongLong()});
    if (SQL->recordCount() == 0) {
        ui::warn(t.modifyGone);
        rebuild();
        return true;
    }
    SQL->edit();
    // Only the node's own paths follow the new name; its descendants keep the
    // old one inside theirs.
    const QString mu = EC_MuMingCheng.trimmed();
    // A top-level node's path is its name alone. Below that it is the parent's path, a slash and
    // the name: under A/B the new name C gives A/B/C. When both stored paths are equal, the path
    // is left alone.
    if (m_config.namePaths && mu.isEmpty())
        SQL->fieldByName(QStringLiteral("C_ZiMingCheng")).setAsString(name);
    else if (m_config.namePaths && EC_MuMingCheng != EC_ZiMingCheng)
        SQL->fieldByName(QStringLiteral("C_ZiMingCheng")).setAsString(mu + QLatin1Char('/') + name);
    SQL->fieldByName(QStringLiteral("C_ZhuMingCheng")).setAsString(name);
    SQL->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(m_remark ? m_remark->toPlainText().trimmed() : QString());
    writeRow(SQL, false);
    SQL->post();
    if (!applyLogged(SQL, windowTitle(), t.logModify + name, QStringLiteral("修改成功"))) {
        ui::warn(applyFailure(t.modifyFailed, SQL));
        return false;
    }
    ui::info(t.modified);
    rebuild();
    return true;
}

bool TreeEditor::confirmAdd(const QString& name) {
    const TreeEditorTexts& t = m_config.texts;
    const bool child = m_mode == QLatin1String("2");
    QString number;
    // The proposed number moves on when another workstation stored it
    // meanwhile; a number the person typed must be new.
    const bool proposed = m_number && !m_proposed.isEmpty() && m_number->text().trimmed() == m_proposed;
    if (m_number) number = m_number->text().trimmed();
    // Only a typed number is looked up here; a proposed one is settled by storeUnderNewNumber()
    // while storing.
    if (m_number && !proposed) {
        SQL->close();
        SQL->query(QStringLiteral("SELECT ID FROM ") + m_config.table + QStringLiteral(" WHERE ") +
                       m_config.numberColumn + QStringLiteral(" = ?"),
                   {number});
        if (SQL->recordCount() > 0) {
            ui::warn(t.numberExists);
            return false;
        }
    }
    if (!ui::ask(child ? t.askAddChild : t.askAdd)) return true;

    // Say the chosen node is 00000000010000000002. A child takes that whole code as its parent, a
    // sibling takes 0000000001. If the chosen node is at the top its two codes are equal, and if
    // none is chosen both are empty; either way parentCode stays empty.
    QString parentCode, mu, path;
    if (child) {
        parentCode = EC_ZhuID.trimmed();
        mu = EC_ZiMingCheng.trimmed();
    } else if (EC_ZhuID.trimmed() != EC_ZiID.trimmed()) {
        // A sibling under the selected node's parent.
        parentCode = EC_ZiID.trimmed();
        mu = EC_MuMingCheng.trimmed();
    }
    // Without a parent it is a top-level node, whose parent path is empty.
    path = parentCode.isEmpty() ? name : mu + QLatin1Char('/') + name;
    // Asked for just before storing, so nodes added during the typing are counted. Under
    // 0000000001 a segment of 0000000004 makes the code 00000000010000000004.
    Eph = nextSegment(int(parentCode.size()));
    const QString code = parentCode + Eph;

    SQL->close();
    // Matches no row, but gives the dataset its columns, so append() has fields to fill and the
    // new row is the only one to apply.
    SQL->query(QStringLiteral("SELECT * FROM ") + m_config.table + QStringLiteral(" WHERE 1 = 0"));
    SQL->append();
    SQL->fieldByName(QStringLiteral("C_ZhuID")).setAsString(code);
    // A top-level node names itself as parent; buildTree() and the sibling case above recognise it
    // by that.
    SQL->fieldByName(QStringLiteral("C_ZiID")).setAsString(parentCode.isEmpty() ? code : parentCode);
    SQL->fieldByName(QStringLiteral("C_ZhuMingCheng")).setAsString(name);
    if (m_config.namePaths) {
        SQL->fieldByName(QStringLiteral("C_ZiMingCheng")).setAsString(path);
        SQL->fieldByName(QStringLiteral("C_MuMingCheng")).setAsString(parentCode.isEmpty() ? QString() : mu);
    }
    SQL->fieldByName(QStringLiteral("C_BeiZhu")).setAsString(m_remark ? m_remark->toPlainText().trimmed() : QString());
    if (m_number) SQL->fieldByName(m_config.numberColumn).setAsString(number);
    writeRow(SQL, true);
    SQL->post();
    bool stored = false;
    // Three ways to store: a proposed number may move on, a node without a number is protected by
    // its key, and a typed number is stored exactly as given.
    if (proposed) {
        QString n;
        const QString column = m_config.numberColumn;
        try {
            // The row and its log entry share one transaction. An empty n means nothing was
            // stored, and then nothing is logged.
            inTransactionApplying(SQL, [&] {
                n = storeUnderNewNumber(number, m_config.table, column, applyingUnder(SQL, column), m_key.text());
                if (!n.isEmpty()) CL_CaoZuoJiLu(windowTitle(), t.logAdd + name, QStringLiteral("添加成功"));
            });
        } catch (const StoredBefore& before) {
            // Added by a try whose end was never heard: the box shows its
            // number, no longer a proposal, so a second 确定 meets it as taken.
            m_proposed.clear();
            m_number->setText(before.number());
            ui::warn(before.message());
            rebuild();
            return false;
        }
        stored = !n.isEmpty();
        // The number stored, which moved on when another row had the one shown.
        if (stored && n != number) {
            m_proposed = n;
            m_number->setText(n);
        }
    } else if (!m_number) {
        // A node without a number goes with its key: one whose add was
        // never heard of is not added again.
        try {
            stored = applyLoggedOnce(SQL, m_config.table, m_key.text(), windowTitle(), t.logAdd + name,
                                     QStringLiteral("添加成功"));
        } catch (const StoredBefore& before) {
            ui::warn(before.message());
            rebuild();
            return false;
        }
    } else {
        stored = applyLogged(SQL, windowTitle(), t.logAdd + name, QStringLiteral("添加成功"));
    }
    if (!stored) {
        // The typed text and the key are kept, so 确定 can be pressed again for the same add.
        ui::warn(applyFailure(child ? t.addChildFailed : t.addFailed, SQL));
        return false;
    }
    ui::info(child ? t.childAdded : t.added);
    rebuild();
    return true;
}

// Clears the E fields but not the boxes, the reverse of what 放弃 does in SpeedButton5Click().
void TreeEditor::finish() {
    clearSelection();
    setEditing(false);
    setWindowTitle(m_config.texts.caption);
    m_mode = QStringLiteral("0");
}

// Each step depends on the one before: a node is chosen, the right is there, the question is
// answered with yes, the row still exists and no child hangs on it.
void TreeEditor::SpeedButton3Click() {
    const TreeEditorTexts& t = m_config.texts;
    if (EID.isEmpty()) {
        ui::info(t.noDeleteSelection);
        return;
    }
    if (!permits(Operation::Delete)) return;
    if (ui::ask(t.askDelete)) {
        const qint64 id = EID.toLongLong();
        SQL->close();
        SQL->query(QStringLiteral("SELECT * FROM ") + m_config.table + QStringLiteral(" WHERE ID = ?"), {id});
        if (SQL->recordCount() == 0) {
            ui::warn(t.deleteGone);
        } else {
            // Asked of the table, not of the tree as last loaded: a child
            // added elsewhere meanwhile also keeps the node.
            const QString code = str(SQL, "C_ZhuID");
            // Closing gives up the row, which is why its code was copied first.
            SQL->close();
            // The node itself is left out because a top-level node carries its own code in C_ZiID;
            // counted, it would look like its own child and could never be deleted.
            SQL->query(QStringLiteral("SELECT COUNT(*) AS N FROM ") + m_config.table +
                           QStringLiteral(" WHERE C_ZiID = ? AND ID <> ?"),
                       {code, id});
            if (SQL->fieldByName(QStringLiteral("N")).asInteger() > 0) {
                ui::warn(t.hasChildren);
            } else {
                SQL->close();
                SQL->exec(QStringLiteral("DELETE FROM ") + m_config.table + QStringLiteral(" WHERE ID = ?"), {id});
                // Deleted meanwhile elsewhere: nothing was deleted here.
                if (SQL->rowsAffected() < 1) {
                    ui::warn(t.deleteGone);
                } else {
                    ui::info(t.deleted);
                    clearDetails();
                    clearSelection();
                }
            }
        }
    }
    // Reached after a refusal or a no as well, so the tree shows the table's present state in each
    // case.
    rebuild();
}

// Closes the idle window; during an add it only drops the add and stays open. The menu item 退出
// runs this too and behaves the same.
void TreeEditor::SpeedButton5Click() {
    if (SpeedButton5->text() == kClose) {
        close();
        return;
    }
    setEditing(false);
    setWindowTitle(m_config.texts.caption);
    // The E fields stay, so the node chosen before still decides where a following add goes.
    clearDetails();
    clearNumber();
    m_mode = QStringLiteral("0");
}

void TreeEditor::N1Click() {
    // Opens the first top-level node with everything below it; other top-level nodes stay as they
    // are.
    if (TreeView1->topLevelItemCount() > 0) expandAllBelow(TreeView1->topLevelItem(0));
}

// Brings in what other workstations have changed and leaves every node open, with none chosen.
void TreeEditor::N2Click() { rebuild(); }

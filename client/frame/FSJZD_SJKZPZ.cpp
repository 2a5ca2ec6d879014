/*
 * Edits the five column titles of a record kind, kept as one table row per kind. Clicking a tree
 * node copies its text into Panel3, and that text is the key by which loadKind() finds the row and
 * fills the boxes. 修改 writes the boxes to the row or adds it; 初始 deletes the row so that the kind
 * falls back to the defaults. Both write their log row in the same transaction as the change and
 * report the result only after it has ended.
 */
#include "client/frame/FSJZD_SJKZPZ.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TSJZD_SJKZPZ* SJZD_SJKZPZ = nullptr;

const QString TSJZD_SJKZPZ::kTable = QStringLiteral("SJZD_ShuJuKuoZhanPeiZhi_SJB");

namespace {
const QString kDefaultTitle = QStringLiteral("自定标题");
const QString kCaption = QStringLiteral("数据扩展配置");
}  // namespace

TSJZD_SJKZPZ::TSJZD_SJKZPZ(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    SQL = newFormDataSet(this);

    // Leaves are the record kinds; the three roots only group them.
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    TreeView1->setFixedWidth(206);
    // The leaf texts double as keys: they are stored in Xiang_mu and searched for there, so
    // rewording one here loses sight of the titles already saved under it.
    const auto root = [this](const QString& text, const QStringList& kinds) {
        auto* r = new QTreeWidgetItem(TreeView1, {text});
        for (const QString& k : kinds) new QTreeWidgetItem(r, {k});
    };
    root(QStringLiteral("基本资料数据扩展"), {QStringLiteral("公司信息数据扩展"), QStringLiteral("公司员工数据扩展")});
    root(QStringLiteral("客户类别数据扩展"), {});
    root(QStringLiteral("基本资料数据扩展"), {QStringLiteral("公司部门数据扩展"), QStringLiteral("员工信息数据扩展")});
    TreeView1->expandAll();

    auto* titles = new QWidget(this);
    auto* form = new QFormLayout(titles);
    // Pointers to the members let one loop create the boxes; i = 0 makes Edit1, labelled 自定标题1,
    // which box(0) later pairs with column Biao_ti1.
    QLineEdit** boxes[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5};
    for (int i = 0; i < 5; ++i) {
        *boxes[i] = new QLineEdit(titles);
        (*boxes[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        form->addRow(kDefaultTitle + QString::number(i + 1), *boxes[i]);
    }

    ToolBar1 = new QToolBar(this);
    ToolButton1 = ui::addTextButton(ToolBar1, QStringLiteral("修改"), QStringLiteral("ToolButton1"));
    ToolButton2 = ui::addTextButton(ToolBar1, QStringLiteral("初始"), QStringLiteral("ToolButton2"));
    ToolButton3 = ui::addTextButton(ToolBar1, QStringLiteral("退出"), QStringLiteral("ToolButton3"));
    auto* help = new QToolBar(this);
    ToolButton4 = ui::addTextButton(help, QStringLiteral("帮助"), QStringLiteral("ToolButton4"));
    // Stays off until loadKind() finds a stored row, since without one there is nothing to delete.
    ToolButton2->setEnabled(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    Panel2 = new QLabel(QStringLiteral("系统提示："), StatusBar1);
    Panel3 = new QLabel(QStringLiteral("请选择相关扩展数据"), StatusBar1);
    StatusBar1->addWidget(Panel2);
    StatusBar1->addWidget(Panel3, 1);

    auto* bars = ui::buttonRow({help}, {ToolBar1});
    auto* body = new QHBoxLayout;
    body->addWidget(TreeView1);
    body->addWidget(titles, 1, Qt::AlignTop);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->addLayout(bars);
    top->addLayout(body, 1);
    top->addWidget(StatusBar1);
    resize(428, 380);

    connect(TreeView1, &QTreeWidget::itemClicked, this, &TSJZD_SJKZPZ::TreeView1Click);
    connect(ToolButton1, &QToolButton::clicked, this, &TSJZD_SJKZPZ::ToolButton1Click);
    connect(ToolButton2, &QToolButton::clicked, this, &TSJZD_SJKZPZ::ToolButton2Click);
    connect(ToolButton3, &QToolButton::clicked, this, &TSJZD_SJKZPZ::ToolButton3Click);
}

QLineEdit* TSJZD_SJKZPZ::box(int i) const { return QList<QLineEdit*>{Edit1, Edit2, Edit3, Edit4, Edit5}.at(i); }

void TSJZD_SJKZPZ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for example on restoring a minimised
    // window; resetting the boxes then would wipe titles being typed.
    if (!e->spontaneous()) FormShow();
}

void TSJZD_SJKZPZ::FormShow() { showDefaults(); }

void TSJZD_SJKZPZ::showDefaults() {
    for (int i = 0; i < 5; ++i) box(i)->setText(kDefaultTitle);
}

void TSJZD_SJKZPZ::loadKind() {
    // Panel3 must be set before the call. Should a kind have several rows, the one with the lowest
    // ID is shown, and ToolButton1Click() edits that same one.
    SQL->query(QStringLiteral("select * from ") + kTable + QStringLiteral(" where Xiang_mu = ? ORDER BY ID"), {Panel3->text()});
    if (SQL->recordCount() == 0) {
        showDefaults();
        ToolButton2->setEnabled(false);
        return;
    }
    SQL->first();
    for (int i = 0; i < 5; ++i) box(i)->setText(SQL->fieldByName(QStringLiteral("Biao_ti%1").arg(i + 1)).asString());
    ToolButton2->setEnabled(true);
}

void TSJZD_SJKZPZ::TreeView1Click() {
    ui::guarded([this] {
        QTreeWidgetItem* item = TreeView1->currentItem();
        if (!item) return;
        Panel3->setText(item->text(0));
        loadKind();
    });
}

void TSJZD_SJKZPZ::ToolButton1Click() {
    ui::guarded([this] {
        QTreeWidgetItem* item = TreeView1->currentItem();
        // Done before the checks, so the status line names the current item even when the save is
        // refused or declined.
        if (item) Panel3->setText(item->text(0));
        // Only a kind (a leaf) has titles; the roots group them.
        if (!item || !item->parent()) {
            ui::error(QStringLiteral("请选择扩展项目"));
            return;
        }
        if (!ui::ask(QStringLiteral("是否修改当前项目数据扩展"))) return;
        const QString kind = Panel3->text().trimmed();
        const QString action = QStringLiteral("修改") + item->text(0).trimmed();
        // Whether the kind has its row yet is read inside the transaction
        // that writes it: two workstations saving at once never add two.
        bool stored = false;
        inTransaction([&] {
            SQL->query(QStringLiteral("select * from ") + kTable + QStringLiteral(" where Xiang_mu = ? ORDER BY ID"), {kind});
            if (SQL->recordCount() > 0) {
                SQL->first();
                SQL->edit();
            } else {
                SQL->append();
            }
            SQL->fieldByName(QStringLiteral("Xiang_mu")).setAsString(kind);
            // A box left blank is saved as empty text, not as the default title.
            for (int i = 0; i < 5; ++i)
                SQL->fieldByName(QStringLiteral("Biao_ti%1").arg(i + 1)).setAsString(box(i)->text().trimmed());
            SQL->post();
            // Counts as stored only if no row failed to apply; the log row is written just in that
            // case, still inside the transaction.
            stored = SQL->applyUpdates(0) == 0;
            if (stored) CL_CaoZuoJiLu(kCaption, action, QStringLiteral("修改成功"));
        });
        // The messages wait until the transaction is over, so it is not held open while a box
        // waits for the person.
        if (!stored) {
            ui::warn(applyFailure(QStringLiteral("修改扩展数据失败"), SQL));
            return;
        }
        ui::info(QStringLiteral("修改扩展数据成功"));
    });
}

void TSJZD_SJKZPZ::ToolButton2Click() {
    ui::guarded([this] {
        if (ui::ask(QStringLiteral("是否初始当前扩展配置"))) {
            // The kind deleted is the one named in Panel3, read before that text is replaced
            // below.
            const QString kind = Panel3->text();
            // The delete and its log row together or not at all.
            bool gone = false;
            inTransaction([&] {
                gone = deleteRowsChecked(kTable, QStringLiteral("Xiang_mu = ?"), {kind});
                if (gone) CL_CaoZuoJiLu(kCaption, QStringLiteral("修改") + kind.trimmed(), QStringLiteral("修改成功"));
            });
            if (!gone) {
                ui::error(QStringLiteral("初始扩展数据失败"));
            } else {
                ToolButton2->setEnabled(false);
                ui::info(QStringLiteral("初始扩展数据成功"));
            }
        }
        // Runs after a declined question too: the boxes return to what is stored and unsaved
        // typing is dropped. After a successful delete loadKind() finds no row, shows the defaults
        // and leaves 初始 disabled.
        if (QTreeWidgetItem* item = TreeView1->currentItem()) Panel3->setText(item->text(0));
        loadKind();
    });
}

void TSJZD_SJKZPZ::ToolButton3Click() { close(); }

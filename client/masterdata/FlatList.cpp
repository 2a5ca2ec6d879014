/*
 * Runs a maintenance window for one table: a grid of all rows and a detail page with one box per
 * configured field. Each operation goes from operation() through the permission gate to
 * CL_GongNeng(), which prepares the page or deletes at once; save() later stores an add or a
 * modify through applyChange(), and CL_ChongZhi() brings the window back to browsing. GongNengHao
 * holds the operation in progress and DangQianID the ID of the row the boxes were last filled
 * from. The boxes in m_controls and the configured fields share one index, on which loading,
 * clearing, checking and saving depend.
 */
#include "client/masterdata/FlatList.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/RecordDialog.h"
#include "client/kit/SearchText.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The values GongNengHao takes. Browse is the resting state, in which closing asks nothing; the
// other three are also the codes given to the permission gate.
const QString kBrowse = QStringLiteral("0");
const QString kAdd = QStringLiteral("1");
const QString kModify = QStringLiteral("2");
const QString kDelete = QStringLiteral("3");

QToolButton* toolButton(const QString& caption, const QString& name, QWidget* parent) {
    QToolButton* b = ui::textButton(parent, caption, name);
    b->setAutoRaise(true);
    return b;
}

// The typed text is a plain value: LIKE's own characters in it are escaped.
QString likePattern(const QString& text) {
    // For example, 5%_a becomes %5\%\_a%, which finds the literal text 5%_a anywhere in a column.
    // The backslash is escaped as well, because search() names it as the escape character.
    QString out;
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_') out += u'\\';
        out += c;
    }
    return QStringLiteral("%") + out + QStringLiteral("%");
}

}  // namespace

// Makes a box show text whatever its kind. An editable box takes it directly; a fixed list can
// only show an entry, so an unknown text is appended first: with two entries and a third text, the
// new entry gets index 2 and is selected. A null box is ignored.
void setBoxText(QComboBox* box, const QString& text) {
    if (!box) return;
    if (box->isEditable()) {
        box->setEditText(text);
    } else {
        int i = box->findText(text);
        if (i < 0) {
            box->addItem(text);
            i = box->count() - 1;
        }
        box->setCurrentIndex(i);
    }
}

FlatList::FlatList(const FlatListConfig& config, QWidget* parent)
    : QDialog(parent), gate(config.module), m_config(config) {
    gate.operations(3);
    setWindowTitle(config.module);
    // Has to exist before build(), which binds the grid to it.
    SQL = newFormDataSet(this);
    build();
    ui::installEnterAsTab(this);
}

FlatList::~FlatList() = default;

// Creates the widgets in three blocks, toolbar, list page and detail page, and connects them at
// the end. No data is read here; the rows come with FormShow().
void FlatList::build() {
    // Toolbar: the operations in the first row, the search in the second.
    ToolBar1 = new QFrame(this);
    ToolBar1->setFrameShape(QFrame::StyledPanel);
    ToolButton13 = toolButton(QStringLiteral("添加"), QStringLiteral("ToolButton13"), ToolBar1);
    ToolButton14 = toolButton(QStringLiteral("修改"), QStringLiteral("ToolButton14"), ToolBar1);
    ToolButton16 = toolButton(QStringLiteral("删除"), QStringLiteral("ToolButton16"), ToolBar1);
    ToolButton1 = toolButton(QStringLiteral("关闭"), QStringLiteral("ToolButton1"), ToolBar1);
    auto* searchBox = new DropDownBox(ToolBar1);
    // Only a list with a parent table offers names in the search box. They are fetched at each
    // opening of the drop-down, so a parent added meanwhile is listed.
    if (!m_config.parentTable.isEmpty()) searchBox->onDropDown = [this, searchBox] { fillParentNames(searchBox); };
    ComboBox1 = searchBox;
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ui::makeTypable(ComboBox1);
    ComboBox1->setMinimumWidth(220);
    ComboBox1->lineEdit()->setPlaceholderText(m_config.searchHint);
    ComboBox1->setToolTip(m_config.searchTip);
    ToolButton2 = toolButton(QStringLiteral("查询"), QStringLiteral("ToolButton2"), ToolBar1);
    ToolButton12 = toolButton(QStringLiteral("选择"), QStringLiteral("ToolButton12"), ToolBar1);
    // Nothing is loaded yet, so there is no row to modify, delete or choose; CL_DaKaiSQL() enables
    // the buttons.
    ToolButton14->setEnabled(false);
    ToolButton16->setEnabled(false);
    ToolButton12->setEnabled(false);
    // Stays hidden until setOpener() is called. DBGrid1DblClick() reads this hidden state to tell
    // a chooser from a plain list.
    ToolButton12->hide();

    auto* row1 = new QHBoxLayout;
    row1->addWidget(ToolButton13);
    row1->addWidget(ToolButton14);
    row1->addWidget(ToolButton16);
    auto* sep = new QFrame(ToolBar1);
    sep->setFrameShape(QFrame::VLine);
    row1->addWidget(sep);
    row1->addWidget(ToolButton1);
    row1->addStretch();
    auto* row2 = new QHBoxLayout;
    row2->addWidget(ComboBox1, 1);
    row2->addWidget(ToolButton2);
    row2->addWidget(ToolButton12);
    auto* bar = new QVBoxLayout(ToolBar1);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addLayout(row1);
    bar->addLayout(row2);

    // List page.
    PageControl1 = new QTabWidget(this);
    TabSheet1 = new QWidget;
    DBGrid1 = new QTableView(TabSheet1);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    TSQL = DataSetModel::bind(DBGrid1, SQL, m_config.grid);
    auto* listLayout = new QVBoxLayout(TabSheet1);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(DBGrid1);
    PageControl1->addTab(TabSheet1, m_config.listPage);

    // Detail page: one box per field, in the order of the fields.
    TabSheet2 = new QWidget;
    auto* grid = new QGridLayout;
    int r = 0;
    // Adding a kind needs a case here, since w stays null for a kind the switch doesn't cover and
    // is used right after it. RecordDialog's textOf() and setTextOf() have to handle the new
    // widget too.
    for (const FlatField& f : m_config.fields) {
        QWidget* w = nullptr;
        switch (f.kind) {
        case FlatField::Kind::Edit:
        case FlatField::Kind::Amount: {
            auto* e = new QLineEdit(TabSheet2);
            if (f.kind == FlatField::Kind::Amount) ui::makeAmountBox(e);
            w = e;
            break;
        }
        case FlatField::Kind::Memo: {
            auto* m = new QPlainTextEdit(TabSheet2);
            m->setFixedHeight(60);
            w = m;
            break;
        }
        case FlatField::Kind::Box:
        case FlatField::Kind::ParentBox: {
            auto* c = f.kind == FlatField::Kind::ParentBox ? new DropDownBox(TabSheet2) : new QComboBox(TabSheet2);
            ui::makeTypable(c);
            // The cast succeeds for a parent box only, so a plain box keeps its own entries.
            if (auto* d = qobject_cast<DropDownBox*>(c)) d->onDropDown = [this, d] { fillParentNames(d); };
            w = c;
            break;
        }
        }
        // The name is what control() searches by, so it has to be unique among the fields; with
        // duplicates the first one is found.
        w->setObjectName(f.name);
        // Exactly one widget is appended per field, in field order. Skipping a field or inserting
        // another widget would shift the index and write texts into the wrong columns.
        m_controls.append(w);
        grid->addWidget(new QLabel(f.label, TabSheet2), r, 0, f.kind == FlatField::Kind::Memo ? Qt::AlignTop : Qt::Alignment());
        // Without a unit the box spans columns 1 and 2; with one, the unit label takes column 2.
        // Either way the boxes start at the same edge.
        if (f.unit.isEmpty()) {
            grid->addWidget(w, r, 1, 1, 2);
        } else {
            grid->addWidget(w, r, 1);
            grid->addWidget(new QLabel(f.unit, TabSheet2), r, 2);
        }
        ++r;
    }
    grid->setColumnStretch(1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("连续添加"), TabSheet2);
    SpeedButton1 = ui::dialogButton(TabSheet2, QStringLiteral("确定"));
    SpeedButton2 = ui::dialogButton(TabSheet2, QStringLiteral("放弃"));
    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2}, {CheckBox1});
    auto* detail = new QVBoxLayout(TabSheet2);
    detail->addLayout(grid);
    detail->addStretch();
    detail->addLayout(buttons);
    PageControl1->addTab(TabSheet2, m_config.detailPage);
    // The boxes can't be typed in until showDetailPage(true), so while browsing the page only
    // displays the current row.
    TabSheet2->setEnabled(false);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    m_status = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_status, 1);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(ToolBar1);
    top->addWidget(PageControl1, 1);
    top->addWidget(StatusBar1);
    setFixedSize(m_config.size);

    ui::onGuarded(ToolButton13, &QToolButton::clicked, this, [this] { ToolButton13Click(); });
    ui::onGuarded(ToolButton14, &QToolButton::clicked, this, [this] { ToolButton14Click(); });
    ui::onGuarded(ToolButton16, &QToolButton::clicked, this, [this] { ToolButton16Click(); });
    ui::onGuarded(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    ui::onGuarded(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    ui::onGuarded(ToolButton12, &QToolButton::clicked, this, [this] { ToolButton12Click(); });
    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    ui::onGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });

    ui::setEnterHandler(ComboBox1, [this] { search(); });
    ui::clearOnDoubleClick(ComboBox1->lineEdit());
    // Enter in the last memo saves.
    for (int i = m_config.fields.size() - 1; i >= 0; --i) {
        if (m_config.fields[i].kind == FlatField::Kind::Memo) {
            ui::setEnterHandler(m_controls[i], [this] { save(); });
            break;
        }
    }
    // Two filters are needed because Qt sends mouse and wheel events to the viewport of a table
    // view, but key events to the view itself.
    DBGrid1->viewport()->installEventFilter(this);
    DBGrid1->installEventFilter(this);
}

// --- controls ---------------------------------------------------------------------

QWidget* FlatList::control(const QString& name) const {
    for (QWidget* w : m_controls)
        if (w->objectName() == name) return w;
    // Null for an unknown name, including an empty focusField or nameField; callers here test for
    // it before use.
    return nullptr;
}

// These three return null as well when the field exists but is of another kind.
QLineEdit* FlatList::lineEdit(const QString& name) const { return qobject_cast<QLineEdit*>(control(name)); }
QPlainTextEdit* FlatList::memo(const QString& name) const { return qobject_cast<QPlainTextEdit*>(control(name)); }
QComboBox* FlatList::comboBox(const QString& name) const { return qobject_cast<QComboBox*>(control(name)); }

QString FlatList::status() const { return m_status->text(); }
void FlatList::setStatus(const QString& text) { m_status->setText(text); }

QString FlatList::textOf(const QWidget* control) { return RecordDialog::textOf(control); }
void FlatList::setTextOf(QWidget* control, const QString& text) { RecordDialog::setTextOf(control, text); }

// Takes the name from the box, not from the dataset, so during an add or modify it is the name as
// typed. It is used for the log and is empty when no name field is configured.
QString FlatList::nameText() const {
    const QWidget* w = control(m_config.nameField);
    return w ? textOf(w).trimmed() : QString();
}

// Having an opener is what turns the list into a chooser, so the choose button appears here.
void FlatList::setOpener(QObject* opener, const QString& code) {
    OpenerWriters::setOpener(opener, code);
    ToolButton12->setVisible(true);
}

QString FlatList::rowsStatus(int n) const {
    if (!m_config.rowsStatus.isEmpty()) return m_config.rowsStatus.arg(n);
    return QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral("条") + m_config.N + QStringLiteral("。");
}

QString FlatList::noRowsStatus(int n) const {
    if (!m_config.noRowsStatus.isEmpty()) return m_config.noRowsStatus.arg(n);
    return QStringLiteral("系统提示：当前没有") + m_config.N + QStringLiteral(",您按《添加》进行添加") + m_config.S
           + QStringLiteral("。");
}

// --- routines -----------------------------------------------------------------------

void FlatList::CL_DaKaiSQL() {
    // Reads the whole table again, which also ends any search filter, and sets buttons, boxes and
    // status to fit the result.
    SQL->query(QStringLiteral("select * from ") + m_config.table + QStringLiteral(" ORDER BY ID"));
    const int n = SQL->recordCount();
    ToolButton12->setEnabled(true);
    ToolButton13->setEnabled(true);
    // Modify and delete need a row. Add and choose are enabled even for an empty table;
    // CL_XuanZe() itself reports that there is nothing to choose.
    ToolButton14->setEnabled(n > 0);
    ToolButton16->setEnabled(n > 0);
    if (n > 0) {
        // The cursor goes to the first row before the boxes are filled, so grid, boxes and
        // DangQianID start out on the same row.
        SQL->first();
        setStatus(rowsStatus(n));
        CL_XianShiXiangXi();
    } else {
        CL_QingKong();
        setStatus(noRowsStatus(n));
    }
}

// The common way back after a save, a cancelled entry and every outcome of a delete. Reloading
// enables the buttons that CL_GongNeng() switched off. The status is emptied last, because
// CL_DaKaiSQL() has just written the row count there.
void FlatList::CL_ChongZhi() {
    CL_DaKaiSQL();
    PageControl1->setCurrentWidget(TabSheet1);
    TabSheet2->setEnabled(false);
    GongNengHao = kBrowse;
    setStatus(QString());
}

// Narrows SQL to the row the boxes came from. A DangQianID that isn't a number is replaced by -1,
// so the query still runs with a valid number: "12" looks for 12, "12a" for -1. Afterwards SQL
// holds this query, and save() relies on that when it closes and reopens it.
void FlatList::CL_ChaXun_ID() {
    bool ok = false;
    const qint64 id = DangQianID.toLongLong(&ok);
    SQL->query(QStringLiteral("select * from ") + m_config.table + QStringLiteral(" where ID = ?"), {ok ? id : qint64(-1)});
    SQL->first();
}

// Resets each box to its configured clear text, which need not be empty. Fields marked keepOnClear
// hold their value, which spares retyping it when several rows are added in a run.
void FlatList::CL_QingKong() {
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const FlatField& f = m_config.fields[i];
        if (f.keepOnClear) continue;
        setTextOf(m_controls[i], f.clearText);
    }
    if (m_config.clearEmptiesSearch) ComboBox1->setEditText(QString());
}

// Copies the current row into the boxes and remembers its ID. The two belong together: a modify
// writes the boxes into the row DangQianID names, so filling the boxes without setting it would
// change another row. With no rows, both are left as they are.
void FlatList::CL_XianShiXiangXi() {
    if (SQL->recordCount() == 0) return;
    for (int i = 0; i < m_config.fields.size(); ++i)
        setTextOf(m_controls[i], SQL->fieldByName(m_config.fields[i].column).asString());
    DangQianID = SQL->fieldByName(QStringLiteral("ID")).asString();
}

void FlatList::CL_FuZhi() {
    // Stored as typed: the boxes are not trimmed.
    for (int i = 0; i < m_config.fields.size(); ++i)
        SQL->fieldByName(m_config.fields[i].column).setAsString(textOf(m_controls[i]));
}

// The gate gets the operation and calls back with its code; CL_GongNeng() should be reached only
// through this callback, as it checks no permission itself.
void FlatList::CL_QuanXian() {
    gate.CL_QuanXian(GongNengHao, [this](const QString& code) { CL_GongNeng(code); });
}

void FlatList::setOperationButtons(bool on) {
    for (QToolButton* b : {ToolButton12, ToolButton13, ToolButton14, ToolButton16}) b->setEnabled(on);
}

// With false the page is shown but disabled, for reading a row without changing it.
void FlatList::showDetailPage(bool editable) {
    PageControl1->setCurrentWidget(TabSheet2);
    TabSheet2->setEnabled(editable);
}

// Carries out an operation the gate has let through. Add and modify only prepare the detail page
// and leave the storing to save(); delete runs to its end here.
void FlatList::CL_GongNeng(const QString& code) {
    // Keeps a second operation from being started during this one. Every branch that gives up has
    // to reach CL_ChongZhi(), which enables the buttons again.
    if (!m_config.toolbarAlwaysOn) setOperationButtons(false);
    QWidget* focus = control(m_config.focusField);
    if (code == kAdd) {
        // One key per add, not per attempt: applyChange() passes it along with the row, so
        // confirming again after a failed try carries the same key, and a row that was stored
        // after all is recognised.
        m_key.renew();
        setWindowTitle(m_config.C + QStringLiteral("添加"));
        setStatus(QStringLiteral("系统提示：按《确定》可添加当前") + m_config.S + QStringLiteral("，《放弃》取消添加。"));
        CL_QingKong();
        showDetailPage(true);
        if (focus) focus->setFocus();
    } else if (code == kModify) {
        setWindowTitle(m_config.C + QStringLiteral("修改"));
        setStatus(QStringLiteral("系统提示：按《确定》可修改当前") + m_config.S + QStringLiteral("，《放弃》取消修改。"));
        // The boxes aren't filled here; they already show the row that CL_XianShiXiangXi() loaded
        // last.
        showDetailPage(true);
        if (focus) focus->setFocus();
    } else if (code == kDelete) {
        setStatus(QStringLiteral("系统提示：按《是》删除当前") + m_config.S + QStringLiteral("，《否》放弃删除。"));
        const QString question = m_config.deleteQuestion.isEmpty() ? QStringLiteral("是否删除当前") + m_config.D
                                                                  : m_config.deleteQuestion;
        if (!ui::ask(question)) {
            CL_ChongZhi();
            return;
        }
        // No row listed (a search found none): nothing to delete.
        if (SQL->recordCount() == 0 || SQL->recNo() < 0) {
            CL_ChongZhi();
            return;
        }
        // ID and name are taken before the delete, while the row and its boxes are still there for
        // the log entry.
        const qint64 id = SQL->fieldByName(QStringLiteral("ID")).asInteger();
        const QString name = nameText();
        if (!deleteRowsChecked(m_config.table, QStringLiteral("ID = ?"), {id})) {
            ui::error(m_config.deleteFailed.isEmpty() ? QStringLiteral("删除") + m_config.D + QStringLiteral("失败")
                                                    : m_config.deleteFailed);
            // Back to browsing, so that the toolbar is usable again.
            CL_ChongZhi();
            return;
        }
        // Logged only after the delete has succeeded, and before CL_ChongZhi() reloads the list.
        CL_CaoZuoJiLu(windowTitle().trimmed(), QStringLiteral("删除") + m_config.N + name, QStringLiteral("删除成功"));
        ui::info(m_config.deleted.isEmpty() ? QStringLiteral("删除") + m_config.D + QStringLiteral("成功") : m_config.deleted);
        CL_ChongZhi();
    }
}

// Sets GongNengHao before asking the gate, since CL_QuanXian() reads the operation from there.
void FlatList::operation(const QString& code) {
    GongNengHao = code;
    CL_QuanXian();
}

// Checks the required boxes, then asks, stores, and returns to the list. If the check, the
// question or the storing stops it, the detail page stays open with the typed texts, so the person
// can correct them and confirm again. In browse mode nothing is stored, as neither branch applies.
void FlatList::save() {
    for (int i = 0; i < m_config.fields.size(); ++i) {
        const FlatField& f = m_config.fields[i];
        // Only the empty text is missing; blanks pass.
        if (!f.required.isEmpty() && textOf(m_controls[i]).isEmpty()) {
            ui::dialogs().message(QStringLiteral("您好"), f.required, m_config.requiredIcon);
            m_controls[i]->setFocus();
            return;
        }
    }
    if (GongNengHao == kAdd) {
        if (!ui::ask(QStringLiteral("是否添加当前") + m_config.N)) return;
        // The dataset is reopened before append(), so the new row goes onto freshly read rows.
        SQL->close();
        SQL->open();
        SQL->append();
        if (!applyChange(QStringLiteral("添加"))) return;
        // With the box ticked, the next add goes through operation() like a click on the button:
        // the permission is checked again, the key renewed and the boxes cleared.
        if (CheckBox1->isChecked())
            operation(kAdd);
        else
            CL_ChongZhi();
    } else if (GongNengHao == kModify) {
        const QString gone = m_config.goneText.isEmpty() ? QStringLiteral("当前") + m_config.N + QStringLiteral("不存在或已删除")
                                                       : m_config.goneText;
        // Reads the row by its ID, because another workstation may have deleted it since the list
        // was loaded. Testing before the question avoids asking about a row that is gone.
        CL_ChaXun_ID();
        if (SQL->recordCount() == 0) {
            ui::warn(gone);
            return;
        }
        if (!ui::ask(QStringLiteral("是否修改当前") + m_config.N)) return;
        // Runs the same query once more: the question may have stood open for a while, and the row
        // can have been deleted in that time. edit() needs a row, hence the second test.
        SQL->close();
        SQL->open();
        if (SQL->recordCount() == 0) {
            ui::warn(gone);
            return;
        }
        SQL->first();
        SQL->edit();
        if (!applyChange(QStringLiteral("修改"))) return;
        CL_ChongZhi();
    }
}

// Moves the boxes into the row and stores it together with its log entry. The caller must have put
// SQL into insert or edit state. It returns true only when the row was stored, and the caller
// leaves the detail page on that result.
bool FlatList::applyChange(const QString& verb) {
    // Read before post(), which ends the insert state; afterwards an add could no longer be told
    // from a modify.
    const bool adding = SQL->state() == ClientDataSet::State::Insert;
    CL_FuZhi();
    SQL->post();
    const QString category = windowTitle().trimmed(), action = verb + m_config.N + nameText(),
                  result = verb + QStringLiteral("成功");
    bool stored = false;
    try {
        // Only an add carries the key. A modify sent twice writes the same values to the same row,
        // while a repeated add would make a second row.
        stored = adding ? applyLoggedOnce(SQL, m_config.table, m_key.text(), category, action, result)
                        : applyLogged(SQL, category, action, result);
    } catch (const StoredBefore& before) {
        // Added by a try whose end was never heard.
        ui::warn(before.message());
        // Counts as not stored by this call, so the window stays in add mode; the message tells
        // the person that the row is already there.
        return false;
    }
    if (!stored) {
        ui::warn(applyFailure(m_config.N + verb + QStringLiteral("失败"), SQL));
        return false;
    }
    ui::info(m_config.N + verb + QStringLiteral("成功"));
    return true;
}

// Looks for the typed text in the configured columns and shows the first hit. The result replaces
// the rows in SQL until the next full load by CL_DaKaiSQL().
void FlatList::search() {
    // What was typed is bounded; the escapes added to it are not the person's.
    if (!searchFits(ComboBox1, ComboBox1->currentText())) return;
    const QString pattern = likePattern(ComboBox1->currentText());
    // One pattern is bound and the ESCAPE clause is put right behind the text of fuzzyWhere(), so
    // that text must hold a single question mark and end in its LIKE. The escape character has to
    // match the one likePattern() writes.
    SQL->query(QStringLiteral("select * from ") + m_config.table + QStringLiteral(" where ")
                   + fuzzyWhere(m_config.searchColumns) + QStringLiteral(" ESCAPE '\\' ORDER BY ID"),
               {pattern});
    const int n = SQL->recordCount();
    if (n > 0) {
        SQL->first();
        CL_XianShiXiangXi();
    } else {
        CL_QingKong();
    }
    setStatus(QStringLiteral("系统提示：当前共查询到 ") + QString::number(n) + m_config.T);
}

// Fills a box with the names of the parent table at the moment it is opened. The typed text is
// dropped, so the person picks from the full list. The query runs on the shared GOSQL dataset, so
// no caller may be in the middle of reading from it.
void FlatList::fillParentNames(QComboBox* box) {
    box->clear();
    box->setEditText(QString());
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("select ") + m_config.parentColumn + QStringLiteral(" from ") + m_config.parentTable
             + QStringLiteral(" ORDER BY ID"));
    QStringList names;
    for (q->first(); !q->eof(); q->next()) names << q->fieldByName(m_config.parentColumn).asString().trimmed();
    box->addItems(names);
    // Adding entries to an empty combo box makes Qt select the first one. Without this reset,
    // merely opening the list would leave the first parent chosen.
    box->setCurrentIndex(-1);
    box->setEditText(QString());
}

// Brings the boxes in line with the row under the grid's cursor, or clears them when the list is
// empty.
void FlatList::followGrid() {
    if (SQL->recordCount() > 0)
        CL_XianShiXiangXi();
    else
        CL_QingKong();
}

void FlatList::CL_XuanZe() {
    if (SQL->recordCount() == 0) {
        ui::warn(QStringLiteral("当前没有") + m_config.N + QStringLiteral("可选"));
        return;
    }
    const QString name = SQL->fieldByName(m_config.pickColumn).asString().trimmed();
    // The question names the row, and a refusal leaves the list open for another choice.
    if (!ui::ask(m_config.pickHead + DataSetModel::cellText(name) + m_config.pickTail)) return;
    // The window closes only when the writer accepts the row; otherwise the person can choose
    // again.
    if (writeChoice(*SQL)) done(QDialog::Accepted);
}

// --- events -----------------------------------------------------------------------------

void FlatList::FormShow() {
    // Starts each showing from the list page in browse mode, so nothing is left over from an
    // operation of an earlier showing.
    ui::guarded([this] {
        CL_DaKaiSQL();
        PageControl1->setCurrentWidget(TabSheet1);
        TabSheet2->setEnabled(false);
        GongNengHao = kBrowse;
    });
}

void FlatList::ToolButton13Click() { ui::guarded([this] { operation(kAdd); }); }
void FlatList::ToolButton14Click() { ui::guarded([this] { operation(kModify); }); }
void FlatList::ToolButton16Click() { ui::guarded([this] { operation(kDelete); }); }

void FlatList::ToolButton1Click() {
    ui::guarded([this] {
        // Asks only while an operation is in progress, and not at all when closeAtOnce is
        // configured.
        if (GongNengHao != kBrowse && !m_config.closeAtOnce
            && !ui::ask(QStringLiteral("当前正在") + windowTitle().trimmed() + QStringLiteral("中，是否退出")))
            return;
        // Calls done() and not reject(), because reject() is overridden to come here and the two
        // would call each other without end.
        done(QDialog::Rejected);
    });
}

void FlatList::ToolButton2Click() { ui::guarded([this] { search(); }); }
void FlatList::ToolButton12Click() { ui::guarded([this] { CL_XuanZe(); }); }
void FlatList::SpeedButton1Click() { ui::guarded([this] { save(); }); }

void FlatList::SpeedButton2Click() {
    ui::guarded([this] {
        if (ui::ask(QStringLiteral("当前正在") + windowTitle().trimmed() + QStringLiteral("中，是否放弃"))) CL_ChongZhi();
    });
}

void FlatList::DBGrid1DblClick() {
    ui::guarded([this] {
        // isHidden() tells whether the button itself was hidden, whereas isVisible() would also
        // depend on its parent being shown. In a chooser the double click chooses; in a plain list
        // it opens the detail page, editable only during an add or modify.
        if (!ToolButton12->isHidden())
            CL_XuanZe();
        else
            showDetailPage(GongNengHao == kAdd || GongNengHao == kModify);
    });
}

// Esc and the window's close box leave the way 关闭 does.
void FlatList::reject() { ToolButton1Click(); }

// Every way of closing that ends in done() passes here, so formClosed() runs for an accepted
// choice as well as for a cancel, after Qt has hidden the dialog.
void FlatList::done(int r) {
    QDialog::done(r);
    ui::guarded([this] { formClosed(); });
}

void FlatList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A spontaneous show event comes from the window system, for instance when a minimised window
    // is restored. Reloading then would throw away an entry in progress.
    if (!e->spontaneous()) FormShow();
}

bool FlatList::eventFilter(QObject* watched, QEvent* e) {
    if (watched == DBGrid1->viewport()) {
        // Reacts to the release, not the press: a filter sees an event before the grid does, and
        // by the release the press has already moved the cursor. The same holds for the key
        // release below.
        if (e->type() == QEvent::MouseButtonRelease
            || (e->type() == QEvent::Wheel && m_config.followWheel && static_cast<QWheelEvent*>(e)->angleDelta().y() > 0))
            ui::guarded([this] { followGrid(); });
    } else if (watched == DBGrid1 && e->type() == QEvent::KeyRelease && m_config.followKeys) {
        ui::guarded([this] { followGrid(); });
    }
    // The filter only watches; the events go on to the grid, which still handles them itself.
    return QDialog::eventFilter(watched, e);
}

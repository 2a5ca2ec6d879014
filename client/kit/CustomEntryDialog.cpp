/*
 * Builds the dialog that edits one custom entry and the page that lists an owner's entries, both
 * shaped by a CustomEntryOwner, where an empty column name drops the matching field or grid
 * column. The page holds its rows in SQL_a, to which the grid is bound. PageChange() looks up
 * whether the owner is stored, sets 添加 by that and reloads; searching, deleting and the dialog's
 * callback fill SQL_a again. The owner's number is asked of the record dialog at each use, so the
 * queries follow what its number box holds at that moment.
 */
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

QString CustomEntryOwner::ownerMissing() const {
    return QStringLiteral("当前") + word + QStringLiteral("不存在或已删除,不能管理当前信息");
}

// ---- the dialog -------------------------------------------------------------

QStringList CustomEntryDialog::namesFor(const QString& category) {
    // The category must match exactly.
    if (category == QStringLiteral("通信类别"))
        return {QStringLiteral("办公电话"), QStringLiteral("办公传真"), QStringLiteral("业务手机")};
    if (category == QStringLiteral("账户类别"))
        return {QStringLiteral("中国银行"), QStringLiteral("建设银行"), QStringLiteral("农业银行"),
                QStringLiteral("工商银行"), QStringLiteral("邮政银行")};
    // 其它类别 and other categories typed by hand end here: the name box then offers nothing and the
    // name has to be typed.
    return {};
}

CustomEntryDialog::CustomEntryDialog(const CustomEntryOwner& owner, QWidget* parent)
    : RecordDialog(parent), m_owner(owner) {
    setWindowTitle(owner.viewCaption);

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setEnabled(false);
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("通信类别"), QStringLiteral("账户类别"), QStringLiteral("其它类别")});
    // The text is emptied so that the placeholder shows and no category counts as already entered.
    ComboBox1->setEditText(QString());
    ComboBox1->lineEdit()->setPlaceholderText(QStringLiteral("请输入自定类别"));
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox2->lineEdit()->setPlaceholderText(QStringLiteral("请输入自定名称"));
    ComboBox3 = ui::typableBox(GroupBox1);
    ComboBox3->lineEdit()->setPlaceholderText(QStringLiteral("请输入自定方式"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(72);

    auto* form = new QFormLayout(GroupBox1);
    form->addRow(QStringLiteral("编号"), Edit1);
    form->addRow(QStringLiteral("类别"), ComboBox1);
    form->addRow(QStringLiteral("名称"), ComboBox2);
    form->addRow(QStringLiteral("方式"), ComboBox3);
    form->addRow(QStringLiteral("说明"), Memo1);
    // The archive's entries have no category and no way.
    if (owner.categoryColumn.isEmpty()) form->setRowVisible(ComboBox1, false);
    // A hidden box still exists, so the pointer stays valid, but further down it is neither bound
    // to a column nor required.
    if (owner.wayColumn.isEmpty()) form->setRowVisible(ComboBox3, false);

    CheckBox1->setChecked(true);
    placeBelow(GroupBox1);
    resize(380, 300);

    // Only a category that has a column is required; a required box that is hidden could not be
    // filled in by the user.
    if (!owner.categoryColumn.isEmpty()) {
        bind(ComboBox1, owner.categoryColumn);
        require(ComboBox1, QStringLiteral("自定类别不能为空"));
    }
    bind(ComboBox2, owner.nameColumn);
    require(ComboBox2, QStringLiteral("自定名称不能为空"));
    if (!owner.wayColumn.isEmpty()) {
        bind(ComboBox3, owner.wayColumn);
        require(ComboBox3, QStringLiteral("自定方式不能为空"));
    }
    bind(Memo1, owner.descriptionColumn);
    setLogKey(ComboBox2);
    // The focus goes to the first box the user can see: the name when the category row is hidden.
    setAddFocus(owner.categoryColumn.isEmpty() ? ComboBox2 : ComboBox1);

    Config s;
    s.table = owner.entryTable;
    s.keyColumn = owner.entryKeyColumn;
    // Entries are opened by their ID, which openDialog() passes, because several entries can carry
    // the same owner number.
    s.byId = true;
    s.requiredIcon = ui::Icon::Error;
    s.ownerTable = owner.ownerTable;
    s.ownerKeyColumn = owner.ownerKeyColumn;
    s.ownerMissingText = owner.ownerMissing();
    s.viewCaption = owner.viewCaption;
    s.addCaption = owner.addCaption;
    s.modifyCaption = owner.modifyCaption;
    s.textsFor(QStringLiteral("自定信息"), owner.word + QStringLiteral("自定信息"));
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    s.insertDateColumn = owner.dateColumn;
    s.refreshCodes = owner.refreshCodes;
    setupRecord(s, Edit1, GroupBox1);

    ui::setEnterHandler(Memo1, [this] { save(); });
    // activated fires on the user's choice, not when code sets the text, so filling the box from a
    // stored entry does not run ComboBox1Change() and wipe that entry's name.
    ui::onGuarded(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
}

void CustomEntryDialog::ComboBox1Change() {
    ComboBox2->clear();
    ComboBox2->addItems(namesFor(ComboBox1->currentText()));
    // An empty combo box that receives items selects the first one. Without this line, choosing
    // 账户类别 would leave 中国银行 standing as the name.
    ComboBox2->setEditText(QString());
}

// ---- the page ---------------------------------------------------------------

CustomEntryPage::CustomEntryPage(const CustomEntryOwner& owner, std::function<QString()> ownerNumber,
                                 std::function<bool()> ownerProposed, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_ownerNumber(std::move(ownerNumber)), m_ownerProposed(std::move(ownerProposed)) {
    // The page has its own dataset for the rows on show; lookups go through Tdata->GOSQL and leave
    // the grid alone.
    SQL_a = newFormDataSet(this);

    StatusBar1 = new QLabel(this);
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    SearchBox = new QLineEdit(this);
    SearchBox->setPlaceholderText(owner.searchPrompt);
    SearchBox->setToolTip(QStringLiteral("提示：双击可清除输入信息"));
    ui::clearOnDoubleClick(SearchBox);
    ui::setEnterHandler(SearchBox, [this] { ToolButton1Click(); });

    ToolButton1 = ui::textButton(this, QStringLiteral("查询"));
    ToolButton2 = ui::textButton(this, QStringLiteral("添加"));
    ToolButton3 = ui::textButton(this, QStringLiteral("修改"));
    ToolButton4 = ui::textButton(this, QStringLiteral("删除"));
    ToolButton5 = ui::textButton(this, QStringLiteral("详细"));
    // These stay disabled until PageChange() has found the owner and followRows() has counted the
    // rows.
    for (QToolButton* b : {ToolButton2, ToolButton3, ToolButton4, ToolButton5}) b->setEnabled(false);
    ui::onGuarded(ToolButton1, &QToolButton::clicked, this, [this] { ToolButton1Click(); });
    ui::onGuarded(ToolButton2, &QToolButton::clicked, this, [this] { ToolButton2Click(); });
    ui::onGuarded(ToolButton3, &QToolButton::clicked, this, [this] { ToolButton3Click(); });
    ui::onGuarded(ToolButton4, &QToolButton::clicked, this, [this] { ToolButton4Click(); });
    ui::onGuarded(ToolButton5, &QToolButton::clicked, this, [this] { ToolButton5Click(); });

    DBGrid1 = new QTableView(this);
    // The default column names give five grid columns; an owner with empty category, way and date
    // names gets two, 名称 and 说明.
    QVector<GridColumn> cols;
    if (!owner.categoryColumn.isEmpty()) cols.append({owner.categoryColumn, QStringLiteral("类别"), 80});
    cols.append({owner.nameColumn, QStringLiteral("名称"), 100});
    if (!owner.wayColumn.isEmpty()) cols.append({owner.wayColumn, QStringLiteral("方式"), 140});
    cols.append({owner.descriptionColumn, QStringLiteral("说明"), 160});
    if (!owner.dateColumn.isEmpty()) cols.append({owner.dateColumn, QStringLiteral("创建日期"), 90});
    DataSetModel::bind(DBGrid1, SQL_a, cols);
    ui::onGuarded(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(SearchBox, 1);
    for (QToolButton* b : {ToolButton1, ToolButton2, ToolButton3, ToolButton4, ToolButton5}) bar->addWidget(b);
    auto* top = new QVBoxLayout(this);
    top->addLayout(bar);
    top->addWidget(DBGrid1, 1);
    top->addWidget(StatusBar1);
}

// The dialog's own check box and buttons move to recordPage, since a layout reparents what is
// added to it. Both pages must come without a layout, because a widget that already has one does
// not take another.
CustomEntryPage* CustomEntryPage::arrange(RecordDialog* d, QWidget* fields, QWidget* recordPage, QWidget* entriesPage,
                                         const CustomEntryOwner& owner) {
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(d->CheckBox1);
    buttons->addStretch();
    buttons->addWidget(d->SpeedButton1);
    buttons->addWidget(d->SpeedButton2);
    auto* page1 = new QVBoxLayout(recordPage);
    page1->addWidget(fields);
    page1->addStretch();
    page1->addLayout(buttons);

    QLineEdit* number = d->numberBox();
    // Both lambdas read the dialog when they are called, not now, so a number typed later is seen.
    // They hold plain pointers: the page must not be used once the dialog is gone.
    auto* page = new CustomEntryPage(owner, [number] { return number->text(); }, [d] { return d->numberProposed(); },
                                     entriesPage);
    auto* page2 = new QVBoxLayout(entriesPage);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->addWidget(page);
    return page;
}

// Outer spaces are dropped, so " K001 " is looked up as K001; without a callback the number is
// empty.
QString CustomEntryPage::number() const { return m_ownerNumber ? m_ownerNumber().trimmed() : QString(); }

// Has to run after each change of the rows in SQL_a, or 修改, 删除 and 详细 keep the state of the
// previous list.
void CustomEntryPage::followRows() {
    const bool any = SQL_a->recordCount() > 0;
    for (QToolButton* b : {ToolButton3, ToolButton4, ToolButton5}) b->setEnabled(any);
}

void CustomEntryPage::showNone() {
    SQL_a->close();
    followRows();
}

// A proposed number is looked up as no owner: the row that holds it may be
// another workstation's of the same second.
void CustomEntryPage::PageChange() {
    bool stored = false;
    if (!proposed()) {
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("select ID from ") + m_owner.ownerTable + QStringLiteral(" where ")
                     + m_owner.ownerKeyColumn + QStringLiteral(" = ?"),
                 {number()});
        // GOSQL is shared, loadCustomTitles() uses it too, so the answer is kept in a local and
        // the dataset closed at once.
        stored = q->recordCount() > 0;
        q->close();
    }
    if (stored) {
        ToolButton2->setEnabled(true);
        StatusBar1->setText(m_owner.savedStatus);
    } else {
        // An owner still being added has no entries to manage yet.
        for (QToolButton* b : {ToolButton2, ToolButton3, ToolButton4, ToolButton5}) b->setEnabled(false);
        StatusBar1->setText(m_owner.unsavedStatus);
    }
    // Reloading comes last in both cases: its followRows() decides on 修改, 删除 and 详细 by the rows
    // found, while 添加 depends on the stored owner alone.
    CL_ChaXun_SQL_a();
}

// The search text plays no part here, so after a change or a delete the whole list of the owner
// returns, also when a search had narrowed it.
void CustomEntryPage::CL_ChaXun_SQL_a() {
    if (proposed()) {
        showNone();
        return;
    }
    SQL_a->query(QStringLiteral("select * from ") + m_owner.entryTable + QStringLiteral(" where ")
                     + m_owner.entryKeyColumn + QStringLiteral(" = ? ORDER BY ID"),
                 {number()});
    followRows();
}

void CustomEntryPage::ToolButton1Click() {
    const QString typed = searchTerm(SearchBox, SearchBox->text(), QStringLiteral("请输入自定方式"));
    // With no search term the list stays as it is.
    if (typed.isEmpty()) return;
    const QString column = m_owner.wayColumn.isEmpty() ? m_owner.nameColumn : m_owner.wayColumn;
    if (proposed()) {
        showNone();
        ui::warn(QStringLiteral("没有查询到您要查询的信息"));
        return;
    }
    // Table and column names come from the owner description; the number and the typed text are
    // passed as parameters in the order of the question marks. With the default columns, number
    // K001 and text 010, the entries of K001 whose C_FangShi equals 010 are listed. The
    // searchContains choice appears twice and must agree: fuzzyWhere() goes with fuzzyPattern(),
    // the plain comparison with the text itself.
    SQL_a->query(QStringLiteral("select * from ") + m_owner.entryTable + QStringLiteral(" where ")
                     + m_owner.entryKeyColumn + QStringLiteral(" = ? and ")
                     + (m_owner.searchContains ? fuzzyWhere({column}) : column + QStringLiteral(" = ?"))
                     + QStringLiteral(" ORDER BY ID"),
                 {number(), m_owner.searchContains ? fuzzyPattern(typed) : typed});
    followRows();
    if (SQL_a->recordCount() == 0) ui::warn(QStringLiteral("没有查询到您要查询的信息"));
}

// Hands the dialog its mode, caller code, entry ID and owner number, in that order, and reloads
// the list from the callback. With withId set, nothing opens unless there is a current row. The
// owner's makeDialog must be set, as calling an empty std::function throws.
void CustomEntryPage::openDialog(const QString& mode, bool withCaller, bool withId) {
    if (withId && SQL_a->recNo() < 0) return;
    const QString id = withId ? SQL_a->fieldByName(QStringLiteral("ID")).asString() : QString();
    RecordDialog::showOpened(m_owner.makeDialog(window()), this,
                             {mode, withCaller ? callerCode : QString(), id, number(), QString()},
                             [this](RecordDialog&) { CL_ChaXun_SQL_a(); });
}

// A new entry has no ID yet, so 添加 works on an empty list too.
void CustomEntryPage::ToolButton2Click() { openDialog(QStringLiteral("1"), true, false); }
void CustomEntryPage::ToolButton3Click() { openDialog(QStringLiteral("2"), true, true); }
// Viewing passes an empty caller code. A double click on the grid also ends here, and openDialog()
// ignores it when there is no current row.
void CustomEntryPage::ToolButton5Click() { openDialog(QStringLiteral("0"), false, true); }

void CustomEntryPage::ToolButton4Click() {
    if (SQL_a->recNo() < 0) return;
    if (!ui::ask(QStringLiteral("是否删除当前自定信息"))) return;
    // The ID and the text for the log are read while the row is still current; the reload at the
    // end replaces the rows.
    const QVariant id = SQL_a->fieldByName(QStringLiteral("ID")).value();
    const QString logged =
        SQL_a->fieldByName(m_owner.wayColumn.isEmpty() ? m_owner.nameColumn : m_owner.wayColumn).asString().trimmed();
    // Only the entry of this owner: an ID under another number is not touched.
    // The delete and its log row are stored together or not at all.
    bool gone = false;
    inTransaction([&] {
        gone = deleteRowsChecked(m_owner.entryTable, QStringLiteral("ID = ? and ") + m_owner.entryKeyColumn + QStringLiteral(" = ?"),
                                 {id, number()});
        // Written only when the row was deleted. With the default action and the way 010 the log
        // reads 删除自定信息010.
        if (gone) CL_CaoZuoJiLu(window()->windowTitle(), m_owner.deleteAction + logged, QStringLiteral("删除成功"));
    });
    // The messages come after the transaction, since a message box inside it would hold it open
    // until the user answers. After a failure the list is not reloaded.
    if (!gone) {
        ui::error(QStringLiteral("删除自定信息失败"));
        return;
    }
    ui::info(QStringLiteral("删除自定信息成功"));
    CL_ChaXun_SQL_a();
}

/*
 * Runs one child table below a list window, always through the number of the list's current row:
 * loading, searching, deleting and clearing all carry it as a condition. The constructor makes the
 * dataset alone; build() makes the widgets once and binds the grid to that dataset, so rows can be
 * loaded before there is anything to show them. reload() and searchClick() replace the rows and
 * then call followRows(), which sets the buttons. The slots ask allowed() first and do their work
 * inside ui::guarded(), and a delete or a clear ends in afterDelete().
 */
#include "client/kit/SubList.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/ListWindow.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

SubList::SubList(ListWindow* list, const SubListConfig& cfg, Open open, bool lazy)
    : QWidget(list), m_list(list), m_cfg(cfg), m_open(std::move(open)) {
    // Made even for a lazy page: reload() may fill it long before build() binds a grid to it.
    rows = newFormDataSet(this, QStringLiteral("SQL_a"));
    if (!lazy) build();
}

void SubList::showEvent(QShowEvent* e) {
    if (!m_built) {
        build();
        // Children made after the page became visible show only when told.
        bar->show();
        grid->show();
    }
    QWidget::showEvent(e);
}

void SubList::build() {
    if (m_built) return;
    // Set before the widgets are made, because followRows() at the end returns at once on an
    // unbuilt page and would leave the new buttons unset.
    m_built = true;
    bar = new QToolBar(this);
    // value() gives an empty string past the end of the list, so a short buttonNames leaves a
    // button unnamed and does no harm.
    const auto name = [this](int i) { return m_cfg.buttonNames.value(i); };
    if (!m_cfg.dateColumn.isEmpty()) {
        fromPicker = ui::dateBox(bar);
        fromPicker->setObjectName(m_cfg.rangeNames.value(0));
        toPicker = ui::dateBox(bar);
        toPicker->setObjectName(m_cfg.rangeNames.value(1));
        bar->addWidget(fromPicker);
        bar->addWidget(toPicker);
        rangeButton = ui::addTextButton(bar, QStringLiteral("统计"), m_cfg.rangeNames.value(2));
        connect(rangeButton, &QToolButton::clicked, this, &SubList::rangeClick);
        bar->addSeparator();
    }
    // Enter presses 查询, so a window that gives the button its own search
    // gets it from the box too.
    searchBox = ui::searchBox(bar, m_cfg.boxName, m_cfg.searchHint, 180, [this] { searchButton->click(); });

    // Made after the box, whose handler reads this pointer only when Enter is pressed.
    searchButton = ui::addTextButton(bar, QStringLiteral("查询"), name(0));
    if (m_open) {
        addButton = ui::addTextButton(bar, QStringLiteral("添加"), name(1));
        modifyButton = ui::addTextButton(bar, QStringLiteral("修改"), name(2));
    }
    // The two conditions for 删除 are exact opposites, so one button is made whatever the
    // configuration. Without a record dialog there is no 详细 to stand before or after, and this
    // first line makes it.
    if (m_cfg.deleteBeforeView || !m_open) deleteButton = ui::addTextButton(bar, QStringLiteral("删除"), name(4));
    if (m_open) viewButton = ui::addTextButton(bar, QStringLiteral("详细"), name(3));
    if (!m_cfg.deleteBeforeView && m_open) deleteButton = ui::addTextButton(bar, QStringLiteral("删除"), name(4));
    if (!m_cfg.clearQuestion.isEmpty()) clearButton = ui::addTextButton(bar, QStringLiteral("清空"), m_cfg.clearButtonName);
    exportButton = ui::addTextButton(bar, QStringLiteral("导出"), name(5));
    printButton = ui::addTextButton(bar, QStringLiteral("打印"), name(6));
    // A widget in a toolbar is hidden through its action, not by its own hide(). 打印 was added
    // last, so the last action is its own; printButton itself stays valid for the code below.
    if (!m_cfg.showPrint) bar->actions().constLast()->setVisible(false);

    grid = new QTableView(this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(22);
    source = DataSetModel::bind(grid, rows, m_cfg.columns);

    if (!m_cfg.popupWord.isEmpty()) {
        popup = new QMenu(this);
        // Each item clicks its button, so it goes through the same slot and check, and a disabled
        // button ignores it. clearButton is null without a clearQuestion and is skipped.
        for (QToolButton* b : {deleteButton, clearButton, exportButton, printButton}) {
            if (!b) continue;
            m_items.insert(b, popup->addAction(b->text() + m_cfg.popupWord, b, &QToolButton::click));
        }
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QTableView::customContextMenuRequested, this,
                [this](const QPoint& p) { popup->popup(grid->viewport()->mapToGlobal(p)); });
    }

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(grid, 1);

    connect(searchButton, &QToolButton::clicked, this, &SubList::searchClick);
    if (m_open) {
        connect(addButton, &QToolButton::clicked, this, &SubList::addClick);
        connect(modifyButton, &QToolButton::clicked, this, &SubList::modifyClick);
        connect(viewButton, &QToolButton::clicked, this, &SubList::viewClick);
        // 添加 needs a row in the list but none on this page, so the list switches it and
        // followRows() leaves it out.
        m_list->addRowWidget(addButton);
    }
    connect(deleteButton, &QToolButton::clicked, this, &SubList::deleteClick);
    if (clearButton) connect(clearButton, &QToolButton::clicked, this, &SubList::clearClick);
    connect(exportButton, &QToolButton::clicked, this, &SubList::exportClick);
    connect(printButton, &QToolButton::clicked, this, &SubList::printClick);
    connect(grid, &QTableView::doubleClicked, this, &SubList::gridDblClick);
    // The rows may have been loaded before the buttons existed, so their state is caught up here.
    followRows();
    // An eager page emits this inside its constructor, before a window can connect to it; built()
    // tells that case.
    emit widgetsMade();
}

QAction* SubList::popupItem(QToolButton* button) {
    build();
    return m_items.value(button);
}

QLineEdit* SubList::searchEdit() {
    build();
    return searchBox->lineEdit();
}

// Read anew at each call, so a query goes by the row the list stands on at that moment, not by the
// one the page was loaded for.
QString SubList::ownerNumber() const { return m_list->current(m_cfg.ownerField).trimmed(); }

bool SubList::allowed() { return m_list->subAllowed(m_cfg.code); }

void SubList::followRows() {
    // An unbuilt page sets its buttons when it is built.
    if (!m_built) return;
    // An unopened dataset counts as having no rows.
    const bool any = rows->active() && rows->recordCount() > 0;
    for (QToolButton* b : {modifyButton, viewButton, deleteButton, clearButton, exportButton, printButton}) {
        if (!b) continue;
        b->setEnabled(any);
        // Without a pop-up menu m_items is empty and value() returns nullptr.
        if (QAction* item = m_items.value(b)) item->setEnabled(any);
    }
}

void SubList::reload() {
    // The range is read from the pickers; both show today until they are made.
    const bool ranged = !m_cfg.dateColumn.isEmpty();
    const QString from = !ranged ? QString() : fromPicker ? dateText(fromPicker->date()) : todayText();
    const QString to = !ranged ? QString() : toPicker ? dateText(toPicker->date()) : todayText();
    // The condition and its parameters are built once and used for both the rows and the sums, so
    // the totals cover exactly what is listed. With a range there are three placeholders, in the
    // order number, start, end, and both end days count.
    QString where = m_cfg.ownerColumn + QStringLiteral(" = ?");
    QVariantList params{ownerNumber()};
    if (ranged) {
        where += QStringLiteral(" AND ") + m_cfg.dateColumn + QStringLiteral(" >= ? AND ") + m_cfg.dateColumn +
                 QStringLiteral(" <= ?");
        params << from << to;
    }
    rows->query(QStringLiteral("SELECT * FROM ") + m_cfg.table + QStringLiteral(" WHERE ") + where +
                    QStringLiteral(" ORDER BY ID"),
                params);
    followRows();
    if (!ranged || m_cfg.rangeStatus.isEmpty()) return;
    const int n = rows->recordCount();
    // A range without rows takes the other text and skips the sums.
    QString text = n == 0 ? m_cfg.emptyRangeStatus : m_cfg.rangeStatus;
    if (n > 0 && !m_cfg.sumColumns.isEmpty()) {
        // The sums over the same rows, exact; a stored amount that is no
        // amount is told, and the sums are left out.
        QStringList places;
        // Placeholders count from 1 and the results from 0: with two sum columns, cents 0 goes
        // into {sum1} and cents 1 into {sum2}.
        for (int i = 0; i < m_cfg.sumColumns.size(); ++i) places << QStringLiteral("{sum%1}").arg(i + 1);
        try {
            const QVector<qint64> cents =
                money::sums(Tdata->GOSQL, m_cfg.table, money::summedOf(m_cfg.sumColumns, m_cfg.columns), where, params);
            for (int i = 0; i < places.size(); ++i) text.replace(places.at(i), money::format(cents.value(i)));
        } catch (const money::Refused& r) {
            ui::error(r.message());
            text = withoutSums(text, places);
        }
    }
    // Filled in last, after the sums have been put in or taken out of the text.
    m_list->setStatus(statusText(text, {{"from", from}, {"to", to}, {"n", n}}));
}

void SubList::rangeClick() {
    build();
    if (!allowed()) return;
    ui::guarded([this] {
        // A range out of order leaves the rows and the status as they were.
        if (!ui::rangeInOrder(fromPicker, toPicker)) return;
        reload();
    });
}

void SubList::searchClick() {
    build();
    if (!allowed()) return;
    ui::guarded([this] {
        const QString text = searchTerm(searchBox, searchBox->currentText(), m_cfg.emptySearch);
        if (text.isEmpty()) return;
        // The placeholders are filled in order: the owner's number first, then the one pattern for
        // the joined search columns.
        rows->query(QStringLiteral("SELECT * FROM ") + m_cfg.table + QStringLiteral(" WHERE ") + m_cfg.ownerColumn +
                        QStringLiteral(" = ? AND ") + fuzzyWhere(m_cfg.searchColumns) + QStringLiteral(" ORDER BY ID"),
                    {ownerNumber(), fuzzyPattern(text)});
        followRows();
        const int n = rows->recordCount();
        if (!m_cfg.searchStatus.isEmpty()) m_list->setStatus(statusText(m_cfg.searchStatus, {{"n", n}}));
        // By now the grid is already empty; the rows listed before the search come back with the
        // next reload().
        if (n == 0 && !m_cfg.notFound.isEmpty()) ui::warn(m_cfg.notFound);
    });
}

// Needs m_open, which holds for the buttons leading here, since they are made only with a dialog.
void SubList::openRecord(const QString& GongNeng) {
    build();
    ui::guarded([this, GongNeng] {
        // Mode "1" passes an empty id even when a row is current. The other modes pass the current
        // row's ID, or an empty one when no row is current.
        const bool withRow = GongNeng != QLatin1String("1") && rows->active() && rows->recNo() >= 0;
        m_open(GongNeng, withRow ? rows->fieldByName(QStringLiteral("ID")).asString() : QString());
    });
}

void SubList::addClick() {
    if (allowed()) openRecord(QStringLiteral("1"));
}

void SubList::modifyClick() {
    if (allowed()) openRecord(QStringLiteral("2"));
}

void SubList::viewClick() {
    if (allowed()) openRecord(QStringLiteral("0"));
}

void SubList::deleteClick() {
    build();
    if (!allowed()) return;
    ui::guarded([this] {
        if (!rows->active() || rows->recordCount() == 0) return;
        if (!ui::ask(m_cfg.deleteQuestion)) return;
        // Key and log text are taken from the current row now, since afterDelete() loads the rows
        // again.
        const QVariant key = rows->fieldByName(m_cfg.deleteKey).value();
        const QString logged = m_cfg.deleteActionField.isEmpty()
                                   ? QString()
                                   : rows->fieldByName(m_cfg.deleteActionField).asString().trimmed();
        // Only the row of this owner: the same key under another number is not
        // touched. The delete and its log row go together.
        bool gone = false;
        // The messages wait until the transaction is over, so no open dialog holds it. When
        // nothing was deleted no log row is written either.
        inTransaction([&] {
            gone = deleteRowsChecked(m_cfg.table,
                                     m_cfg.deleteKey + QStringLiteral(" = ? AND ") + m_cfg.ownerColumn + QStringLiteral(" = ?"),
                                     {key, ownerNumber()});
            if (gone) CL_CaoZuoJiLu(m_list->windowTitle(), m_cfg.deleteAction + logged, QStringLiteral("删除成功"));
        });
        if (!gone) {
            ui::error(m_cfg.deleteFailed);
            return;
        }
        ui::info(m_cfg.deleted);
        afterDelete();
    });
}

void SubList::clearClick() {
    build();
    if (!allowed()) return;
    ui::guarded([this] {
        if (!rows->active() || rows->recordCount() == 0) return;
        if (!ui::ask(m_cfg.clearQuestion)) return;
        // Every row of the owner, whatever the page shows; with its log row.
        bool gone = false;
        // As in deleteClick(), but by the owner's number alone, without a row key.
        inTransaction([&] {
            gone = deleteRowsChecked(m_cfg.table, m_cfg.ownerColumn + QStringLiteral(" = ?"), {ownerNumber()});
            if (gone) CL_CaoZuoJiLu(m_list->windowTitle(), m_cfg.clearAction, QStringLiteral("删除成功"));
        });
        if (!gone) {
            ui::error(m_cfg.deleteFailed);
            return;
        }
        ui::info(m_cfg.cleared);
        afterDelete();
    });
}

// reload() goes back to the owner's rows, so a page that was showing a search result loses that
// search here.
void SubList::afterDelete() {
    if (m_cfg.reloadListAfterDelete)
        m_list->CL_ChuShi();
    else
        reload();
}

void SubList::exportClick() {
    build();
    if (!allowed()) return;
    ui::guarded([this] {
        const QString owner = m_cfg.exportOwnerField.isEmpty() ? QString() : m_list->current(m_cfg.exportOwnerField);
        // Exports the rows the page holds now: after a search these are the matches only.
        TGGMK_ExceDC::DaoChuXieYi(owner + m_cfg.exportTitle, rows, m_cfg.exportColumns);
    });
}

// Child rows are not printed; the button only runs the check.
void SubList::printClick() {
    build();
    allowed();
}

void SubList::gridDblClick() {
    build();
    // viewButton is null on a page without a dialog and disabled on one without rows; a double
    // click then does nothing.
    if (viewButton && viewButton->isEnabled()) viewClick();
}

/*
 * Lists the rows of one table that belong to one party, and lets the person narrow, search, delete
 * and clear them. reload and searchClick build a condition that starts with the owner's key and
 * hand it to load, which queries, sets the buttons, records the load in m_last, writes the status
 * and emits loaded. deleteClick and clearClick put the check, the question and the told result
 * around deleteCurrent and clearRows, then reload.
 */
#include "client/finance/PartyTab.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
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
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// GOSQL is shared, so a caller must be done with its own result there before asking for sums.
QVector<qint64> sumCents(const QString& table, const QVector<money::Summed>& amounts, const QString& where,
                         const QVariantList& params) {
    return money::sums(Tdata->GOSQL, table, amounts, where, params);
}

QString generalNumber(qint64 cents) {
    QString text = money::format(cents);
    // "%10.2f" without the zeros a general number form leaves out.
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    // The loop stops at the decimal point, so zeros of the whole part survive: 12000 cents go from
    // 120.00 to "120." and here to 120. This relies on money::format writing decimals.
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Nothing is loaded here; the rows appear with the first reload. The parent is kept in m_window
// because its title goes into the log, so it must not be null once rows are deleted or cleared.
// Moving the tab into another container changes its parent widget but not this pointer.
PartyTab::PartyTab(const PartyTabConfig& cfg, Check allowed, Owner owner, QWidget* parent)
    : QWidget(parent), m_cfg(cfg), m_allowed(std::move(allowed)), m_owner(std::move(owner)), m_window(parent) {
    rows = newFormDataSet(this, QStringLiteral("SQL"));
    bar = new QToolBar(this);
    // Without a date column both pickers stay null, and load and reload test fromPicker for that.
    if (!m_cfg.dateColumn.isEmpty()) {
        fromPicker = ui::dateBox(bar);
        fromPicker->setObjectName(m_cfg.rangeNames.value(0));
        fromPicker->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        toPicker = ui::dateBox(bar);
        toPicker->setObjectName(m_cfg.rangeNames.value(1));
        toPicker->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        bar->addWidget(fromPicker);
        bar->addWidget(toPicker);
        rangeButton = ui::addTextButton(bar, QStringLiteral("统计"), m_cfg.rangeNames.value(2));
        connect(rangeButton, &QToolButton::clicked, this, &PartyTab::rangeClick);
        bar->addSeparator();
    }
    searchBox = ui::searchBox(bar, m_cfg.boxName, m_cfg.searchHint, 180, [this] { searchClick(); });
    searchButton = ui::addTextButton(bar, QStringLiteral("查询"), m_cfg.searchButtonName);
    connect(searchButton, &QToolButton::clicked, this, &PartyTab::searchClick);

    grid = new QTableView(this);
    grid->setObjectName(m_cfg.gridName);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setDefaultSectionSize(22);
    source = DataSetModel::bind(grid, rows, m_cfg.columns);
    status = new QStatusBar(this);
    status->setObjectName(m_cfg.statusName);
    status->setSizeGripEnabled(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(grid, 1);
    column->addWidget(status);
}

QToolButton* PartyTab::addButton(const QString& caption, const QString& name, bool needsRow, bool visible) {
    QToolButton* b = ui::addTextButton(bar, caption, name);
    // A widget in a QToolBar is shown and hidden through its action, not by itself. The last
    // action is the one just added for this button.
    if (!visible) bar->actions().constLast()->setVisible(false);
    m_buttons.insert(name, b);
    if (needsRow) {
        m_rowButtons << b;
        b->setEnabled(hasRows());
    }
    return b;
}

bool PartyTab::hasRows() const { return rows->active() && rows->recordCount() > 0; }

void PartyTab::followRows() {
    const bool any = hasRows();
    for (QToolButton* b : m_rowButtons) b->setEnabled(any);
}

// The condition is joined into the SQL text, so it may hold only fixed names and marks, with the
// values in params. m_last is filled before the status function reads it, and loaded comes last,
// when rows, buttons and status agree.
void PartyTab::load(const QString& where, const QVariantList& params, bool search) {
    rows->query(QStringLiteral("SELECT * FROM ") + m_cfg.table + QStringLiteral(" WHERE ") + where +
                    QStringLiteral(" ORDER BY ID"),
                params);
    followRows();
    m_last = PartyTabLoad{};
    m_last.n = rows->recordCount();
    m_last.search = search;
    if (fromPicker) {
        m_last.from = dateText(fromPicker->date());
        m_last.to = dateText(toPicker->date());
    }
    m_last.where = where;
    m_last.params = params;
    if (m_cfg.status) {
        // A refused sum costs only the status text: the rows stay listed and loaded is still
        // emitted. Other exceptions go on to the caller.
        try {
            status->showMessage(m_cfg.status(m_last));
        } catch (const money::Refused& r) {
            status->clearMessage();
            ui::error(r.message());
        }
    }
    emit loaded();
}

// Runs neither the check nor a guard, so a window calling it directly must handle what the query
// throws.
void PartyTab::reload() {
    QString where = m_cfg.ownerColumn + QStringLiteral(" = ?");
    QVariantList params{ownerKey()};
    if (fromPicker) {
        where += QStringLiteral(" AND ") + m_cfg.dateColumn + QStringLiteral(" >= ? AND ") + m_cfg.dateColumn +
                 QStringLiteral(" <= ?");
        // The order must follow the marks: key, start, end. Both ends of the range are included.
        params << dateText(fromPicker->date()) << dateText(toPicker->date());
    }
    load(where, params, false);
}

void PartyTab::rangeClick() {
    if (!allowed()) return;
    ui::guarded([this] {
        // A range out of order stops before the query, so the rows listed so far stay.
        if (!ui::rangeInOrder(fromPicker, toPicker)) return;
        reload();
    });
}

void PartyTab::searchClick() {
    if (!allowed()) return;
    ui::guarded([this] {
        const QString text = searchTerm(searchBox, searchBox->currentText(), m_cfg.emptySearch);
        if (text.isEmpty()) return;
        // The range is left out, so a search covers the party's rows of every date. One pattern
        // serves all the search columns, hence two parameters.
        load(m_cfg.ownerColumn + QStringLiteral(" = ? AND ") + fuzzyWhere(m_cfg.searchColumns),
             {ownerKey(), fuzzyPattern(text)}, true);
    });
}

bool PartyTab::deleteCurrent(const QString& logAction) {
    if (!hasRows()) return false;
    const QVariant id = rows->fieldByName(QStringLiteral("ID")).value();
    bool gone = false;
    inTransaction([&] {
        // The key in the condition keeps the delete to this party, even if the stored row has
        // since passed to another.
        gone = deleteRowsChecked(m_cfg.table, QStringLiteral("ID = ? AND ") + m_cfg.ownerColumn + QStringLiteral(" = ?"),
                                 {id, ownerKey()});
        // Logged inside the transaction, so the delete and its log row stand or fall together.
        if (gone) CL_CaoZuoJiLu(m_window->windowTitle(), logAction, QStringLiteral("删除成功"));
    });
    return gone;
}

bool PartyTab::clearRows(const QString& extraWhere, const QVariantList& extraParams, const QString& logAction,
                         const QString& logResult) {
    QString where = m_cfg.ownerColumn + QStringLiteral(" = ?");
    QVariantList params{ownerKey()};
    if (!extraWhere.isEmpty()) {
        where += QStringLiteral(" AND ") + extraWhere;
        // Appended after the owner's key, in the order of the marks in the condition.
        params += extraParams;
    }
    bool gone = false;
    inTransaction([&] {
        gone = deleteRowsChecked(m_cfg.table, where, params);
        if (gone) CL_CaoZuoJiLu(m_window->windowTitle(), logAction, logResult);
    });
    return gone;
}

bool PartyTab::clearRows(const Chosen& chosen, const QString& logAction, const QString& logResult) {
    bool gone = false;
    inTransaction([&] {
        gone = false;
        const QVariantList ids = chosen(Tdata->GOSQL);
        // An empty choice must stop here, since the list below needs at least one mark.
        if (ids.isEmpty()) return;
        QVariantList params{ownerKey()};
        params += ids;
        // One mark is written per ID: three IDs give two repeats of "?, " and a last "?", so IN
        // (?, ?, ?). The key's mark comes first, as in params.
        gone = deleteRowsChecked(m_cfg.table,
                                 m_cfg.ownerColumn + QStringLiteral(" = ? AND ID IN (") +
                                     QStringLiteral("?, ").repeated(int(ids.size()) - 1) + QStringLiteral("?)"),
                                 params);
        if (gone) CL_CaoZuoJiLu(m_window->windowTitle(), logAction, logResult);
    });
    return gone;
}

void PartyTab::deleteClick(const Texts& t) {
    if (!allowed()) return;
    ui::guarded([this, t] {
        if (!hasRows()) return;
        if (!ui::ask(t.question)) return;
        // Read before the delete, while the row is still the current one.
        const QString logged = t.logField.isEmpty() ? QString() : rows->fieldByName(t.logField).asString().trimmed();
        if (!deleteCurrent(t.logAction + logged)) {
            ui::error(t.failed);
            return;
        }
        ui::info(t.done);
        reload();
    });
}

void PartyTab::clearClick(const Texts& t, const Chosen& chosen) {
    if (!allowed()) return;
    ui::guarded([this, t, chosen] {
        if (!hasRows()) return;
        if (!ui::ask(t.question)) return;
        // An empty chosen means the whole party: the other overload then runs with no extra
        // condition. On failure the tab is not reloaded.
        if (!(chosen ? clearRows(chosen, t.logAction, t.logResult) : clearRows(QString(), {}, t.logAction, t.logResult))) {
            ui::error(t.failed);
            return;
        }
        ui::info(t.done);
        reload();
    });
}

/*
 * Shows one page of a table at a time, ordered by ID, with a bar of buttons and a page box to move
 * through it. PageCount holds the row offset of the page and StartRowCount its zero-based index;
 * with pages of 20, the third page has offset 40 and index 2. A count sets the totals first, then
 * a click passes through goTo, which reads the page either by OFFSET or from the IDs at the edges
 * of the page last read. Both ways end by keeping the new edges and emitting pageLoaded. The
 * filter text and its parameters are shared by the count and the page queries, so they must change
 * together.
 */
#include "client/kit/PagedList.h"

#include "client/kit/Data.h"
#include "client/kit/ListWindow.h"
#include "client/kit/ListedColumns.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

#include <algorithm>

// The page size is raised to at least 1 because the page counts divide by it. This object and its
// panel are both children of barParent, which frees them.
PagedList::PagedList(ClientDataSet* ds, const QString& table, int pageSize, QWidget* barParent)
    : QObject(barParent), m_ds(ds), m_table(table), m_pageSize(std::max(1, pageSize)) {
    Panel2 = new QFrame(barParent);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("系统提示："), Panel2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(QStringLiteral("0"), Panel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFixedWidth(60);
    Edit1->setMaxLength(9);
    // The pattern also accepts an empty box, so the click handler still has to check for one.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Edit1));
    SpeedButton2 = ui::textButton(Panel2, QStringLiteral("首页"), QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(Panel2, QStringLiteral("上一页"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(Panel2, QStringLiteral("下一页"), QStringLiteral("SpeedButton4"));
    SpeedButton5 = ui::textButton(Panel2, QStringLiteral("尾页"), QStringLiteral("SpeedButton5"));
    SpeedButton6 = ui::textButton(Panel2, QStringLiteral("查询"), QStringLiteral("SpeedButton6"));

    auto* row = new QHBoxLayout(Panel2);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(Label1, 1);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton2), static_cast<QWidget*>(SpeedButton3),
                       static_cast<QWidget*>(SpeedButton4), static_cast<QWidget*>(SpeedButton5)})
        row->addWidget(w);
    row->addWidget(Edit1);
    row->addWidget(SpeedButton6);

    connect(SpeedButton2, &QToolButton::clicked, this, &PagedList::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &PagedList::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &PagedList::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &PagedList::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &PagedList::SpeedButton6Click);
    ui::setEnterHandler(Edit1, [this] { SpeedButton6Click(); });
}

// Only stores the filter: totals, position and rows stay those of the old one until the list is
// counted and loaded again.
void PagedList::setFilter(const QString& where, const QVariantList& params) {
    m_filter = where;
    m_filterParams = params;
}

void PagedList::setStatusFormat(const QString& format) { m_statusFormat = format; }

QString PagedList::selectFromTable() const {
    return QStringLiteral("SELECT ") + listedColumns(m_ds, m_table) + QStringLiteral(" FROM ") + m_table;
}

QString PagedList::where() const {
    return m_filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_filter;
}

// Returns to the first page without reading it. The edges are dropped because their IDs may not
// belong to the rows now counted.
void PagedList::reset(int rows) {
    m_edges = false;
    PageCount = 0;
    StartRowCount = 0;
    RowCount = std::max(0, rows);
    // Rounds up, so a part page counts as one: 45 rows in pages of 20 give (45 + 19) / 20 = 3, and
    // no rows give 0.
    MaxPageCount = (RowCount + m_pageSize - 1) / m_pageSize;
    Label1->setText(statusText(m_statusFormat, {{"n", RowCount}, {"pages", MaxPageCount}}));
}

void PagedList::recount() {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT COUNT(*) AS N FROM ") + m_table + where(), m_filterParams);
    reset(int(q->fieldByName(QStringLiteral("N")).asInteger()));
}

void PagedList::loadPage() {
    // The fields never go below zero (an empty list, page 0), so no
    // statement with a negative count is sent.
    QVariantList params = m_filterParams;
    // The placeholders are positional: the filter's values come first, then the limit, then the
    // offset.
    params << m_pageSize << std::max(0, PageCount);
    m_ds->query(selectFromTable() + where() + QStringLiteral(" ORDER BY ID LIMIT ? OFFSET ?"),
                params);
    keepEdges();
    emit pageLoaded();
}

// Reads the current page again after rows may have changed, counting first. The position fields
// are assigned only after the page query, so one that throws leaves them as they were.
void PagedList::reloadPage() {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT COUNT(*) AS N FROM ") + m_table + where(), m_filterParams);
    const int rows = std::max(0, int(q->fieldByName(QStringLiteral("N")).asInteger()));
    const int pages = (rows + m_pageSize - 1) / m_pageSize;
    // With 41 rows in pages of 20 and index 2 shown, losing one row leaves 2 pages and gives index
    // 1. An empty list gives min(index, -1), raised to 0.
    const int page = std::max(0, std::min(StartRowCount, pages - 1));
    if (m_edges && page == StartRowCount) {
        // The brackets keep an OR inside the filter from escaping the ID condition, as AND binds
        // tighter.
        const QString filter = m_filter.isEmpty() ? QString() : QLatin1Char('(') + m_filter + QStringLiteral(") AND ");
        QVariantList params = m_filterParams;
        // Starting from the first ID keeps the page in place when rows before it were added or
        // removed, where an offset would shift it.
        params << m_firstId << m_pageSize;
        m_ds->query(selectFromTable() + QStringLiteral(" WHERE ") + filter
                        + QStringLiteral("ID >= ? ORDER BY ID LIMIT ?"),
                    params);
    } else {
        // Rows went away behind the page: the last page there is now.
        QVariantList params = m_filterParams;
        params << m_pageSize << page * m_pageSize;
        m_ds->query(selectFromTable() + where() + QStringLiteral(" ORDER BY ID LIMIT ? OFFSET ?"),
                    params);
    }
    keepEdges();
    // Has to run before StartRowCount is overwritten below, since it compares the old index with
    // the new.
    if (page != StartRowCount) Edit1->setText(QString::number(page + 1));
    RowCount = rows;
    MaxPageCount = pages;
    StartRowCount = page;
    PageCount = page * m_pageSize;
    Label1->setText(statusText(m_statusFormat, {{"n", RowCount}, {"pages", MaxPageCount}}));
    emit pageLoaded();
}

void PagedList::loadByKey(Move move) {
    const QString from = selectFromTable();
    const QString filter = m_filter.isEmpty() ? QString() : QLatin1Char('(') + m_filter + QStringLiteral(") AND ");
    QVariantList params = m_filterParams;
    QString sql;
    if (move == Move::Next) {
        sql = from + QStringLiteral(" WHERE ") + filter + QStringLiteral("ID > ? ORDER BY ID LIMIT ?");
        params << m_lastId << m_pageSize;
    } else if (move == Move::Prior) {
        // The rows just before the page, read backwards and turned round.
        sql = QStringLiteral("SELECT * FROM (") + from + QStringLiteral(" WHERE ") + filter +
              QStringLiteral("ID < ? ORDER BY ID DESC LIMIT ?) AS p ORDER BY ID");
        params << m_firstId << m_pageSize;
    } else {
        // The last page holds what the count leaves after the full pages.
        sql = QStringLiteral("SELECT * FROM (") + from + where() + QStringLiteral(" ORDER BY ID DESC LIMIT ?) AS p ORDER BY ID");
        // PageCount is already the offset of the last page here, set by goTo: 45 rows with offset
        // 40 leave 5 to read from the end.
        params << std::max(0, RowCount - PageCount);
    }
    m_ds->query(sql, params);
    keepEdges();
    emit pageLoaded();
}

// Takes the first and last row as the lowest and highest ID, so every query that fills the page
// must return it in ascending ID order. Without rows or an ID column the old IDs stay but m_edges
// bars their use.
void PagedList::keepEdges() {
    const int id = m_ds->fieldIndex(QStringLiteral("ID"));
    const int n = m_ds->recordCount();
    m_edges = id >= 0 && n > 0;
    if (!m_edges) return;
    m_firstId = m_ds->valueAt(0, id).toLongLong();
    m_lastId = m_ds->valueAt(n - 1, id).toLongLong();
}

// Moves to a zero-based page. Last needs no edges, as it reads backwards from the end by count;
// Next and Prior do.
void PagedList::goTo(int page, Move move) {
    const int start = std::max(0, page);
    const int before = PageCount;
    // Set before loading because both loaders read it; the catch below puts the old offset back,
    // so offset and index still agree after a failure.
    PageCount = start * m_pageSize;
    try {
        // Without the edges of a page (after a reset, an empty list) the
        // rows are skipped.
        if (move == Move::Skip || (move != Move::Last && !m_edges) || MaxPageCount == 0)
            loadPage();
        else
            loadByKey(move);
    } catch (...) {
        PageCount = before;
        throw;
    }
    StartRowCount = start;
}

void PagedList::SpeedButton2Click() {
    ui::guarded([this] {
        goTo(0);
        Edit1->setText(QStringLiteral("1"));
    });
}

void PagedList::SpeedButton3Click() {
    ui::guarded([this] {
        if (StartRowCount <= 0) {
            ui::info(QStringLiteral("当前已到最前一页"));
            return;
        }
        // The box shows the 1-based number of the page before, which is the
        // current 0-based index.
        const int shown = StartRowCount;
        // The number was taken beforehand because goTo changes StartRowCount: from index 2 the box
        // gets 2 and the page read is index 1.
        goTo(StartRowCount - 1, Move::Prior);
        Edit1->setText(QString::number(shown));
    });
}

void PagedList::SpeedButton4Click() {
    ui::guarded([this] {
        if (StartRowCount + 1 >= MaxPageCount) {
            ui::info(QStringLiteral("当前已到最后一页"));
            return;
        }
        // Counted from what the box shows, also a number typed without 查询.
        const qint64 shown = Edit1->text().toLongLong() + 1;
        goTo(StartRowCount + 1, Move::Next);
        Edit1->setText(QString::number(shown));
    });
}

void PagedList::SpeedButton5Click() {
    ui::guarded([this] {
        // On an empty list this passes -1, which goTo raises to 0, and the box then shows 0.
        goTo(MaxPageCount - 1, Move::Last);
        Edit1->setText(QString::number(MaxPageCount));
    });
}

void PagedList::SpeedButton6Click() {
    ui::guarded([this] {
        const QString text = Edit1->text().trimmed();
        if (text.isEmpty()) {
            ui::error(QStringLiteral("请输入页数"));
            return;
        }
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        // Comparing n - 1 lets 0 through on an empty list, while 1 is refused there because 0 >=
        // 0. Text that is no number gets the same message.
        if (!ok || n - 1 >= MaxPageCount) {
            ui::error(QStringLiteral("您输入的页数已大于最大页数"));
            return;
        }
        if (n < 1) {
            // Page 0 is the first page.
            goTo(0);
            Edit1->setText(QStringLiteral("1"));
            return;
        }
        goTo(int(n - 1));
    });
}

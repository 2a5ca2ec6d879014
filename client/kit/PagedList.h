#pragma once
// One page of a long list at a time. The list is counted once at each reset
// (showing the window, 更新, after a delete); a page is the rows of the table
// in ID order after skipping PageCount of them. The five buttons move
// between pages; searches of the list load into the same dataset unpaged
// and leave the fields alone, so the next button pages the whole table again.
// 上一页, 下一页 and 尾页 read their page by the IDs at the edges of the page
// loaded last (keyset), not by skipping rows: an OFFSET costs every row it
// skips (the last page of a million rows took over 100 ms), a keyset page
// costs the same anywhere. 首页 and a typed page number still skip rows.
//
//   paging = new PagedList(SQL, QStringLiteral("YGJL_YuanGongCaoZuoJiLu_SJB"), 30, this);
//   paging->setStatusFormat(QStringLiteral("系统提示：操作记录共有 {n} 条，合计：{pages} 页，每页30条记录。"));
//   layout->addWidget(paging->Panel2);
//   paging->recount();
//   paging->SpeedButton2Click();  // 首页
#include <QObject>
#include <QString>
#include <QVariantList>

class ClientDataSet;
class QFrame;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

class PagedList : public QObject {
    Q_OBJECT
public:
    // Pages the rows of table into ds, pageSize rows a page. The bar's
    // controls are made as children of barParent.
    PagedList(ClientDataSet* ds, const QString& table, int pageSize, QWidget* barParent);

    // A fixed condition of the list ("C_ZhuangTai = ?") with its parameters;
    // counts and pages see only those rows.
    void setFilter(const QString& where, const QVariantList& params = {});
    // The status text of a reset; {n} is the row count, {pages} the page count.
    void setStatusFormat(const QString& format);

    int pageSize() const { return m_pageSize; }
    QString table() const { return m_table; }

    // Rows skipped before the current page (its 0-based index × page size).
    int PageCount = 0;
    // 0-based index of the current page.
    int StartRowCount = 0;
    // Rows of the whole list at the last reset.
    int RowCount = 0;
    // Pages of the whole list at the last reset (0 for an empty list).
    int MaxPageCount = 0;

    QFrame* Panel2;
    QLabel* Label1;             // status, "系统提示：..."
    QLineEdit* Edit1;           // page number; digits only
    QToolButton* SpeedButton2;  // 首页
    QToolButton* SpeedButton3;  // 上一页
    QToolButton* SpeedButton4;  // 下一页
    QToolButton* SpeedButton5;  // 尾页
    QToolButton* SpeedButton6;  // 查询 (go to the typed page)

    // Back to the first page with the counts of `rows` rows, and the status.
    void reset(int rows);
    // Counts the list's rows and resets.
    void recount();
    // Loads the page PageCount points at.
    void loadPage();
    // The page on screen read again (a record was saved): the list counted
    // anew, so the buttons reach added rows, and the rows from the first of
    // the page on (the same page when it went back to the whole table after
    // a search); the status text follows the new count.
    void reloadPage();

public slots:
    // Each runs inside the guard: a server error is shown and the fields
    // keep what they had before the page was asked for.
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();

signals:
    void pageLoaded();

private:
    // How a page is found: by skipping PageCount rows, or from the edges of
    // the page loaded last.
    enum class Move { Skip, Next, Prior, Last };

    QString where() const;
    // "SELECT <the listed columns> FROM <table>".
    QString selectFromTable() const;
    // Makes page index `page` current and loads it; the fields change only
    // when the load succeeded.
    void goTo(int page, Move move = Move::Skip);
    // Loads the page after, before or at the end, by ID.
    void loadByKey(Move move);
    // Keeps the IDs of the first and last row of the page just loaded.
    void keepEdges();

    ClientDataSet* m_ds;
    QString m_table;
    int m_pageSize;
    QString m_filter;
    QVariantList m_filterParams;
    QString m_statusFormat;
    // IDs at the edges of the page loaded last; only while m_edges is set
    // (a reset clears it, so the next move skips rows as before).
    bool m_edges = false;
    qint64 m_firstId = 0;
    qint64 m_lastId = 0;
};

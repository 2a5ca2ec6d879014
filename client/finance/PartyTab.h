#pragma once
// One tab of a party's money rows below the merchant and customer lists of
// the reconciliation and settlement windows: the rows of one table that
// carry the current party's key, with a date range of their own (统计),
// a search box (查询), the window's own operations, a grid and a status
// bar whose text the window writes from the rows just loaded. Every button
// first runs the window's check of the tab's management code.
//
//   cash = new PartyTab(cashConfig(), [this] { return subAllowed("5"); },
//                       [this] { return current("ID").trimmed(); }, this);
//   cash->reload();  // the party changed
#include "client/kit/Money.h"
#include "platform/data/DataSetModel.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <QWidget>

#include <functional>

class ClientDataSet;
class QComboBox;
class QDateEdit;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;

// What a load just listed, for the status text.
struct PartyTabLoad {
    int n = 0;
    bool search = false;   // by the search box (no range)
    QString from, to;      // the range's date texts
    QString where;         // the condition of the rows listed, with ...
    QVariantList params;   // ... its parameters
};

struct PartyTabConfig {
    QString caption;
    QString table;
    QString ownerColumn;  // the column holding the party's key
    QVector<GridColumn> columns;
    QString dateColumn;   // empty: no range, the party's rows of every date
    QStringList rangeNames;  // start picker, end picker, 统计
    QString boxName, searchHint, searchButtonName;
    QString emptySearch = QStringLiteral("请输入相关信息");
    QStringList searchColumns;
    QString gridName, statusName;
    // The status text of a load.
    std::function<QString(const PartyTabLoad&)> status;
};

class PartyTab : public QWidget {
    Q_OBJECT
public:
    using Check = std::function<bool()>;
    using Owner = std::function<QString()>;

    PartyTab(const PartyTabConfig& cfg, Check allowed, Owner owner, QWidget* parent = nullptr);

    ClientDataSet* rows;
    QToolBar* bar;
    QDateEdit* fromPicker = nullptr;
    QDateEdit* toPicker = nullptr;
    QToolButton* rangeButton = nullptr;  // 统计
    QComboBox* searchBox;
    QToolButton* searchButton;  // 查询
    QTableView* grid;
    DataSetModel* source;
    QStatusBar* status;

    // A button of the tab's own operations; needsRow: enabled exactly while
    // the tab lists rows. The window connects it (through the check).
    QToolButton* addButton(const QString& caption, const QString& name, bool needsRow, bool visible = true);
    QToolButton* button(const QString& name) const { return m_buttons.value(name); }

    // The party's rows (of the range, where the tab has one) and the status.
    void reload();
    // Whether the tab lists rows.
    bool hasRows() const;
    QString ownerKey() const { return m_owner(); }
    // The check of the tab's code.
    bool allowed() const { return m_allowed(); }
    const PartyTabConfig& config() const { return m_cfg; }
    const PartyTabLoad& lastLoad() const { return m_last; }

    // The window's own operations on the tab's rows, each one session
    // transaction with its log row (category: the window's title):
    // the current row deleted by its ID (and the party's key) and read back;
    // false, nothing logged, when it is still there.
    bool deleteCurrent(const QString& logAction);
    // The party's rows meeting extraWhere (every row when empty) deleted and
    // read back; false, nothing logged, when any is left.
    bool clearRows(const QString& extraWhere, const QVariantList& extraParams, const QString& logAction,
                   const QString& logResult);
    // The same for the rows chosen inside the transaction, from what is
    // stored there (read through the dataset given): their IDs; false,
    // nothing deleted, when none is chosen.
    using Chosen = std::function<QVariantList(ClientDataSet* q)>;
    bool clearRows(const Chosen& chosen, const QString& logAction, const QString& logResult);

    // 删除 and 清空 as the person uses them: the check, the question, the
    // work above, the failure or success told, the tab reloaded.
    struct Texts {
        QString question, failed, done, logAction;
        QString logField;  // the current row's field following logAction (删除)
        QString logResult = QStringLiteral("清空成功");  // (清空)
    };
    void deleteClick(const Texts& t);
    void clearClick(const Texts& t, const Chosen& chosen = nullptr);

public slots:
    void rangeClick();
    void searchClick();

signals:
    // After every load (range, search, reload).
    void loaded();

private:
    void load(const QString& where, const QVariantList& params, bool search);
    void followRows();

    PartyTabConfig m_cfg;
    Check m_allowed;
    Owner m_owner;
    QHash<QString, QToolButton*> m_buttons;
    QVector<QToolButton*> m_rowButtons;
    PartyTabLoad m_last;
    QWidget* m_window;  // the list window: its title is the log category
};

// The sums of stored amounts of table over a condition, exact, in cents
// (0 for no rows or no values): money::sums through GOSQL, Refused as it
// refuses. A tab's status that sums is shown without them, the refusal
// told, when one is refused.
QVector<qint64> sumCents(const QString& table, const QVector<money::Summed>& amounts, const QString& where,
                         const QVariantList& params);
// An amount in the shortest general number form: 12000 -> "120", 12345 -> "123.45", 12340 -> "123.4".
QString generalNumber(qint64 cents);

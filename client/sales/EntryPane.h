#pragma once
// The pane beside a list's grid showing the custom entries of the list's
// current product or warehouse (自定名称, 说明); it is shown only while
// there is at least one entry.
#include <QString>
#include <QWidget>

#include <functional>

class ClientDataSet;
class QTableView;

class EntryPane : public QWidget {
    Q_OBJECT
public:
    EntryPane(const QString& entryTable, QWidget* parent = nullptr);

    // The entries whose C_BianHaoID is ownerCode (trimmed); hides the pane without any.
    void reload(const QString& ownerCode);
    int count() const;
    // The current entry's ID ("" without one).
    QString currentId() const;

    ClientDataSet* rows;
    QTableView* grid;
    // A double click on an entry.
    std::function<void()> onDoubleClick;

private:
    QString m_table;
};

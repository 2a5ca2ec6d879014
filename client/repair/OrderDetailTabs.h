#pragma once
// The five pages of one order's details that the repair history lookup and
// the appliance archive list show under their order grid: parts used
// (损坏元件), charge items (维修项目), employees (维修员工), repair notes
// (维修记要) and warranty (保修说明).
#include <QString>
#include <QTabWidget>

class ClientDataSet;
class QLineEdit;
class QPlainTextEdit;
class QTableView;

class OrderDetailTabs : public QTabWidget {
    Q_OBJECT
public:
    explicit OrderDetailTabs(QWidget* parent = nullptr);

    QTableView* partsGrid;
    QTableView* itemsGrid;
    QTableView* staffGrid;
    QPlainTextEdit* notes;      // C_WXJY
    QLineEdit* warrantyFrom;    // T_WCSJ
    QLineEdit* warrantyTo;      // D_BXSJ
    QPlainTextEdit* warranty;   // C_BXSM

    ClientDataSet* parts;
    ClientDataSet* items;
    ClientDataSet* staff;

    // The rows of the order of that number and business kind; the notes
    // and warranty read from the kind's detail table (emptied when it has
    // no row). A kind without a detail table leaves the notes and warranty
    // as they were.
    void load(const QString& orderNumber, const QString& kind);
    // No order: every page empty.
    void clear();
};

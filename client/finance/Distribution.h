#pragma once
// The two distribution windows: the members of each node of a tree table
// counted per node (a child's members are not added to its parent), in bars
// and a pie. They differ by their table.
#include "client/kit/ChartWindow.h"

class ClientDataSet;

struct DistributionTable {
    QString caption;       // window and page
    QString title;         // both charts
    QString nodeTable;     // ID, C_ZhuMingCheng
    QString memberTable;
    QString memberColumn;  // the member's node ID
};

class DistributionWindow : public ChartWindow {
    Q_OBJECT
public:
    DistributionWindow(const DistributionTable& t, QWidget* parent);

    ClientDataSet* SQL;  // the node cursor

protected:
    void CL_TongJi() override;

private:
    DistributionTable m_t;
};

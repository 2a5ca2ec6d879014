#pragma once
// 公司仓库管理: the warehouses, searched by creation date and text; add,
// modify and view through the warehouse window, delete (refused while the
// warehouse holds stock rows; with its custom entries in one transaction),
// export; beside the grid the current warehouse's custom entries, below it
// its stock rows (库存情况) narrowed by first-stocked date or text, with
// 详细 删除 导出 guarded by operation 7 (库存情况管理).
#include "client/kit/ListWindow.h"

class EntryPane;
class QComboBox;
class QDateEdit;
class QTabWidget;
class QTableView;
class QToolButton;

class TXSYW_GSCPCKGL : public ListWindow {
    Q_OBJECT
public:
    explicit TXSYW_GSCPCKGL(QWidget* parent = nullptr);
    ~TXSYW_GSCPCKGL() override;

    // Reloads the warehouses and both panes; the warehouse window runs it
    // when it closes.
    void CL_ChuShi() override;
    // Reloads the stock rows of the current warehouse in the chosen dates.
    void CL_KuCun();

    EntryPane* ZiDingXinXi;   // the current warehouse's custom entries
    QTabWidget* PageControl2;  // 库存情况
    QDateEdit* DateTimePicker3;  // 开始
    QDateEdit* DateTimePicker4;  // 结束
    QToolButton* ToolButton12;   // 更新
    QComboBox* ComboBox1;        // search box
    QToolButton* ToolButton13;   // 查询
    QToolButton* ToolButton14;   // 详细
    QToolButton* ToolButton15;   // 删除
    QToolButton* ToolButton16;   // 导出
    QToolButton* ToolButton17;   // 打印 (hidden)
    QTableView* DBGrid2;
    ClientDataSet* SQL_a;        // the stock rows

public slots:
    void ToolButton12Click();
    void ToolButton13Click();
    void ToolButton14Click();
    void ToolButton15Click();
    void ToolButton16Click();
    void ToolButton17Click();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

private:
    void deleteWarehouse();
    void followStock();
    bool stockAllowed();
};

extern TXSYW_GSCPCKGL* XSYW_GSCPCKGL;

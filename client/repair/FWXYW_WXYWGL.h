#pragma once
// 维修安装管理: the desk of open repair orders. Lists them by day, range,
// search, a tree of fixed nodes (recent days, business kinds, order kinds,
// states) or appliance category; colours each row by kind and state; shows
// the selected order's customer, appliance and kind page, whose two action
// buttons follow the order's state and open the window of the order's next
// step (dispatch, work form, settlement, abandonment). The desk itself only
// cancels, and only from the state it showed.
#include "client/kit/ListWindow.h"

#include <QPair>

#include <vector>

class QAction;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
namespace repair {
struct OrderKind;
}

class TWXYW_WXYWGL : public ListWindow {
    Q_OBJECT
public:
    explicit TWXYW_WXYWGL(QWidget* parent = nullptr);
    ~TWXYW_WXYWGL() override;

    ClientDataSet* SQL_a;  // the appliance's custom entries, DBGrid2
    ClientDataSet* SQL_b;  // the appliance categories, DBGrid3
    QTableView* DBGrid2;
    QTableView* DBGrid3;

    QTabWidget* Panel4;          // customer and appliance, right of the grid
    QToolButton* SpeedButton17;  // collapses and opens Panel4
    QLineEdit* Edit36;           // 客户编号
    QLineEdit* Edit37;           // 客户姓名
    QLineEdit* Edit38;           // 客户类别
    QLineEdit* Edit39;           // 客户电话
    QLineEdit* Edit40;           // 客户手机
    QPlainTextEdit* Memo10;      // 详细地址
    QLineEdit* Edit3;            // 电器编号
    QLineEdit* Edit4;            // 电器类别
    QLineEdit* Edit5;            // 电器品种
    QLineEdit* Edit6;            // 电器型号
    QLineEdit* Edit7;            // 机心编码
    QPlainTextEdit* Memo1;       // 备注

    // The kind pages of PageControl2 and their two action buttons each.
    QToolButton* SpeedButton8;   // 送修维修业务
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton10;  // 预约维修业务
    QToolButton* SpeedButton11;
    QToolButton* SpeedButton12;  // 预约安装业务
    QToolButton* SpeedButton13;
    QToolButton* SpeedButton14;  // 预约拆机业务
    QToolButton* SpeedButton15;
    // 送修维修业务
    QLineEdit *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13, *Edit14;
    QPlainTextEdit *Memo2, *Memo3, *Memo11;
    // 预约维修业务
    QLineEdit *Edit15, *Edit16, *Edit19, *Edit20, *Edit21;
    QPlainTextEdit *Memo4, *Memo5;
    // 预约安装业务
    QLineEdit *Edit22, *Edit23, *Edit26, *Edit27, *Edit28;
    QPlainTextEdit *Memo6, *Memo7;
    // 预约拆机业务
    QLineEdit *Edit29, *Edit30, *Edit33, *Edit34, *Edit35;
    QPlainTextEdit *Memo8, *Memo9;

    // The grid's pop-up items that take the action buttons' captions.
    QAction* N3;
    QAction* N4;

    // Today's open orders; the panel stays as it was.
    Q_INVOKABLE void CL_DaKaiSQL();
    // The panel from the selected order.
    void CL_TongJi();
    // The appliance attributes from the archive row of the order's appliance.
    void CL_ChaXun_GOSQL_d();
    // The check of flag 8 that every panel action runs first.
    bool CL_ChuLiQuanXian();

public slots:
    void SpeedButton17Click();
    void DBGrid3CellClick();
    // The action buttons of the kind pages.
    void actionClick(QToolButton* button);

protected:
    void CL_GongNeng(const QString& code) override;
    // Showing and 更新: today's list, the categories, the panel.
    void CL_ChuShi() override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override { CL_TongJi(); }

private:
    struct KindPage;
    std::vector<KindPage> m_pages;
    QVector<QAction*> m_rowItems;  // the pop-up items enabled with the rows
    const KindPage* pageOf(const QString& kind) const;
    void buildPanels();
    void fillKindPages(const QString& order);
    // The texts of page p's boxes for the order, in the boxes' order.
    QStringList kindTexts(const KindPage& p, const QString& order);
    void clearPanel();
    // The two buttons of the page of a button.
    void disablePage(QToolButton* button);
    // The selected order read again by its ID, open; false (told, list
    // reloaded) when it is gone.
    bool orderStillThere();
    void openDispatch();
    // The work, settlement or receipt form of the caption the button showed.
    void openOrderWindow(const repair::OrderKind& k, const QString& caption);
    void openAbandoned();
    void printOrder();
    void cancelOrder(const QString& kind, const QString& state);
    // The captions of the two buttons of an order of kind k in state.
    static QPair<QString, QString> actionCaptions(const repair::OrderKind& k, const QString& state);
};

extern TWXYW_WXYWGL* WXYW_WXYWGL;

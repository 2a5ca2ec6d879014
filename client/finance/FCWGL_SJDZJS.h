#pragma once
// 商家对账结算: the merchants, and below them the current merchant's cash
// settlements, transfers with the company accounts and loans, each on a
// tab with its totals, searched, deleted, cleared and exported behind its
// own management code (5, 6, 7). Nothing is booked here.
#include "client/finance/PartyTab.h"
#include "client/kit/ListWindow.h"

class QTabWidget;

class TCWGL_SJDZJS : public ListWindow {
    Q_OBJECT
public:
    explicit TCWGL_SJDZJS(QWidget* parent = nullptr);
    ~TCWGL_SJDZJS() override;

    QTabWidget* PageControl2;
    PartyTab* TabSheet2;  // 现金收支情况 (SQL_a)
    PartyTab* TabSheet3;  // 公司转账情况 (SQL_b)
    PartyTab* TabSheet4;  // 现金借支情况 (SQL_c)

    // The three tabs for the current merchant.
    void reloadTabs();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;
    void CL_XianShi() override;

private:
    void clearTransfers();
    void deleteTransfer();
    bool m_treeFilled = false;
};

extern TCWGL_SJDZJS* CWGL_SJDZJS;

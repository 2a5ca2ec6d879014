#pragma once
// 商家对账结算: the merchants, and below them the current merchant's cash
// settlements, transfers with the company accounts and loans, each on a
// tab with its totals, searched, deleted, cleared and exported behind its
// own management code (5, 6, 7). Nothing is booked here.
#include "client/finance/PartyLists.h"

class QTabWidget;

class TCWGL_SJDZJS : public MerchantListWindow {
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
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

private:
    void clearTransfers();
    void deleteTransfer();
};

extern TCWGL_SJDZJS* CWGL_SJDZJS;

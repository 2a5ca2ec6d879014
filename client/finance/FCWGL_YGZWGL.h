#pragma once
// 员工账务管理: what finance holds about one employee at a time, in five
// pages below the employee list: cash settlements, loans, rewards and
// fines, the parts in hand and the business amounts of settled orders.
// Each page has its own permission flag; its search with an empty text
// lists all the employee's rows; 删除/作废 takes one row (read back, logged
// with it in one transaction) and moves no balance, ledger row or stock.
// 还款 hands the chosen loan to the loans dialog.
#include "client/kit/ListWindow.h"

class TCWGL_YGZWGL : public ListWindow {
    Q_OBJECT
public:
    explicit TCWGL_YGZWGL(QWidget* parent = nullptr);
    ~TCWGL_YGZWGL() override;

    enum Page { Cash, Loans, Rewards, Stock, Business };
    // The page, its widgets made.
    SubList* page(Page p) const;
    QToolButton* ToolButton21 = nullptr;  // 还款 of the loans page, made with its page

    // The loans page read again (the loans dialog's refresh).
    void CL_DaKaiSQL_b();

public slots:
    void ToolButton21Click();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

private:
    void reloadPages();
    void searchPage(Page p);
    void deleteRow(Page p);
    void clearCash();
    // This window's own controls on a page whose widgets were just made.
    void fitPage(Page p);

    QVector<SubList*> m_pages;
};

extern TCWGL_YGZWGL* CWGL_YGZWGL;

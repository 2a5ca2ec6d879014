#pragma once
// What the merchant and customer reconciliation and settlement windows
// share: the merchant list (whole, with a tree of merchant names) and the
// customer list (paged by 20, with the region tree), their toolbar of
// 详细 通信 导出 打印 and the repair statement rows tab with its six totals.
#include "client/finance/PartyTab.h"
#include "client/kit/ListWindow.h"

namespace party {

extern const QString kMerchants;           // SJGL_WangLaiShangJiaXiangXi_SJB
extern const QString kCustomers;           // KHZL_KeHuZiLiaoXiangXi_SJB
extern const QString kMerchantStatements;  // CWGL_ShangJiaWeiXiuAnZhuangYeWuDuiZhang_SJB
extern const QString kCustomerStatements;  // CWGL_KeHuWeiXiuAnZhuangYeWuDuiZhang_SJB

// The merchant list of a window: caption (also the module), the answer of
// its hidden 打印, and its management codes with their names.
ListConfig merchantList(const QString& caption, const QString& printAnswer,
                        const QVector<std::pair<QString, QString>>& subs);
// The customer list, paged by 20; the refusal spelling of the main codes.
ListConfig customerList(const QString& caption, const QString& printAnswer, PermissionGate::Refusal spelling,
                        const QVector<std::pair<QString, QString>>& subs);

// Fills the merchant tree: one node per merchant, its name, in table order.
void fillMerchantTree(QTreeWidget* tree);

// The repair statement rows tab (维修安装业务) of a party: the owner column
// holds the merchant's ID or the customer's number.
PartyTabConfig statementTab(const QString& table, const QString& ownerColumn);
// Its 18 export columns.
QVector<GridColumn> statementExportColumns();

}  // namespace party

namespace party {

// The cash settlements tab (现金收支情况) of a party: range on T_FSRQ with
// DateTimePicker3/4 and the given 统计; the count and the sums are of the
// rows shown.
PartyTabConfig cashTab(const QString& table, const QString& ownerColumn, const QString& rangeButton,
                       const QString& searchHint);
// The loans tab (现金借支情况): the range (D_CJRQ) only when rangeNames are given.
PartyTabConfig loanTab(const QString& table, const QString& ownerColumn, const QStringList& rangeNames,
                       const QString& noneStatus);
QVector<GridColumn> cashExportColumns();
QVector<GridColumn> loanExportColumns();

// The tab operations both settlement views share, each after its question,
// one transaction with its log row, told and reloaded.
void deleteCash(PartyTab* tab);
void clearCash(PartyTab* tab, const QString& logAction);
void deleteLoan(PartyTab* tab);
void clearLoans(PartyTab* tab, const QString& logAction);
// 删除 and 导出 of the statement rows tab; the export is titled with the party's name.
void deleteStatement(PartyTab* tab);
void exportStatements(PartyTab* tab, const QString& partyName);

}  // namespace party

// The main operations of the merchant lists: 1 详细 (the merchant, read
// only), 2 通信 (its telephone), 3 导出; and the tree of merchant names,
// filled once at the start (更新 leaves it).
class MerchantListWindow : public ListWindow {
    Q_OBJECT
public:
    using ListWindow::ListWindow;

protected:
    void CL_GongNeng(const QString& code) override;
    void CL_XianShi() override;

private:
    bool m_treeFilled = false;
};

// The same three of the customer lists.
class CustomerListWindow : public ListWindow {
    Q_OBJECT
public:
    using ListWindow::ListWindow;

protected:
    void CL_GongNeng(const QString& code) override;
};

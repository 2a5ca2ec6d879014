/*
 * Gives the names of the product, stock, sales, order and purchase tables as QString constants;
 * each is inline, so that the program holds a single object for a name however many files include
 * the header.
 */
#pragma once
// The table names of sales, purchasing and stock (db/sales.sql), once.
#include <QString>

namespace sales {

inline const QString kProducts = QStringLiteral("XSYW_GongSiChanPinjiBenZiLiaoXiangXi_SJB");
inline const QString kCategories = QStringLiteral("XSYW_ChanPinLeiBiePinZhongGuanLi_SJB");
inline const QString kWarehouses = QStringLiteral("XSYW_GongSiChanPinCangKuXiangXi_SJB");
inline const QString kStock = QStringLiteral("XSYW_CangKuChanPinKuCunQingKuangXiangXi_SJB");
inline const QString kProductEntries = QStringLiteral("XSYW_ChanPinZiDingXinXiXiangXi_SJB");
inline const QString kWarehouseEntries = QStringLiteral("XSYW_CangKuZiDingXinXiXiangXi_SJB");

// Sales history, transfer sales awaiting settlement, stored sales orders.
inline const QString kSales = QStringLiteral("CXZX_ChanPinXiaoShouLiShiDan_SJB");
inline const QString kSaleLines = QStringLiteral("CXZX_ChanPinXiaoShouLiShiXiangXi_SJB");
inline const QString kTransferSales = QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinDan_SJB");
inline const QString kTransferSaleLines = QStringLiteral("CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB");
inline const QString kOrders = QStringLiteral("XSLB_XiaoShouChanPinDingDan_SJB");
// The words stand in another order than in kOrders: XiaoShouChanPinDingDan there,
// XiaoShouDingDanChanPin here. A line table's name cannot be built from its slip's name by
// changing the ending.
inline const QString kOrderLines = QStringLiteral("XSLB_XiaoShouDingDanChanPinXiangXi_SJB");

// Purchase drafts, purchase orders, stock-in history.
inline const QString kPurchaseDrafts = QStringLiteral("XSLB_ChanPinCaiGouDanLinShi_SJB");
inline const QString kPurchaseDraftLines = QStringLiteral("XSLB_ChanPinCaiGouXiangXiLinShi_SJB");
inline const QString kPurchases = QStringLiteral("XSLB_ChanPinCaiGouDan_SJB");
inline const QString kPurchaseLines = QStringLiteral("XSLB_ChanPinCaiGouXiangXi_SJB");
inline const QString kStockIns = QStringLiteral("CXZX_ChanPinRuKuLiShiDan_SJB");
// Written RuKuliShi with a small l, where kStockIns has RuKuLiShi: the two differ in letter case,
// which matters wherever names are compared exactly.
inline const QString kStockInLines = QStringLiteral("CXZX_ChanPinRuKuliShiXiangXi_SJB");

// Technicians' pick-up slips.
inline const QString kPickUps = QStringLiteral("CXZX_YuanGongQuJianDan_SJB");
inline const QString kPickUpLines = QStringLiteral("CXZX_YuanGongQuJianLiShi_SJB");

}  // namespace sales

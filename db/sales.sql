-- Sales, purchasing and stock: products, their category tree, warehouses,
-- the stock of each product in each warehouse, custom entries, the sale
-- and sales-order slips, purchase drafts and orders, the stock-in history
-- and the technicians' pick-up slips. Every value is text; headers and
-- lines share their slip number only.

-- Products. The code is a time stamp the add window proposes and checks.
CREATE TABLE IF NOT EXISTS XSYW_GongSiChanPinjiBenZiLiaoXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BianHao TEXT, I_PinZhongID TEXT, C_MingCheng TEXT, C_GuiGe TEXT, C_DanWei TEXT,
  M_jinhuoJia TEXT, M_JinJinJia TEXT, M_PiFaJia TEXT, M_XiaoShouJia TEXT, C_ShangXian TEXT, C_XiaXian TEXT,
  C_ChanPinShuoMing TEXT, C_BeiZhu TEXT, D_ChuangJianRiQi TEXT, T_ZhiBaoShiJian TEXT
);
CREATE INDEX IF NOT EXISTS IX_ChanPin_BianHao ON XSYW_GongSiChanPinjiBenZiLiaoXiangXi_SJB (C_BianHao);
CREATE INDEX IF NOT EXISTS IX_ChanPin_PinZhongID ON XSYW_GongSiChanPinjiBenZiLiaoXiangXi_SJB (I_PinZhongID);
CREATE INDEX IF NOT EXISTS IX_ChanPin_MingCheng ON XSYW_GongSiChanPinjiBenZiLiaoXiangXi_SJB (C_MingCheng);

-- Product categories: a tree by path code, 10 characters per level.
CREATE TABLE IF NOT EXISTS XSYW_ChanPinLeiBiePinZhongGuanLi_SJB (
  ID SERIAL PRIMARY KEY,
  C_ZhuID TEXT, C_ZiID TEXT, C_ZhuMingCheng TEXT, C_ZiMingCheng TEXT, C_MuMingCheng TEXT, C_BeiZhu TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_ChanPinLeiBie_ZhuID ON XSYW_ChanPinLeiBiePinZhongGuanLi_SJB (C_ZhuID);
CREATE INDEX IF NOT EXISTS IX_ChanPinLeiBie_ZiID ON XSYW_ChanPinLeiBiePinZhongGuanLi_SJB (C_ZiID);

-- Warehouses. The picker selects one by its exact name.
CREATE TABLE IF NOT EXISTS XSYW_GongSiChanPinCangKuXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_CangKuBianBao TEXT, C_CangKuMingCheng TEXT, C_ZhuFuZeRen TEXT, I_LianXiFangShi TEXT, I_YeWuDianHua TEXT,
  I_YeWuChuanZhen TEXT, C_XiangXiDiZhi TEXT, C_JingYingFanWei TEXT, C_BeiZhu TEXT, D_ChuangJianRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_CangKu_BianBao ON XSYW_GongSiChanPinCangKuXiangXi_SJB (C_CangKuBianBao);
CREATE INDEX IF NOT EXISTS IX_CangKu_MingCheng ON XSYW_GongSiChanPinCangKuXiangXi_SJB (C_CangKuMingCheng);

-- Stock: one row per warehouse (its row ID) and product code. Two stock-ins
-- of a new product at once must not make two rows of one pair.
CREATE TABLE IF NOT EXISTS XSYW_CangKuChanPinKuCunQingKuangXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_CangKuID TEXT, I_PinZhongID TEXT, C_BianHao TEXT, C_MingCheng TEXT, C_GuiGe TEXT, C_DanWei TEXT,
  M_jinhuoJia TEXT, I_KunShuLiang TEXT, T_GengXinRiQi TEXT, C_BeiZhu TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_CangKuKuCun_CangKu_BianHao ON XSYW_CangKuChanPinKuCunQingKuangXiangXi_SJB (C_CangKuID, C_BianHao);
CREATE INDEX IF NOT EXISTS IX_CangKuKuCun_BianHao ON XSYW_CangKuChanPinKuCunQingKuangXiangXi_SJB (C_BianHao);

-- Custom entries of a product and of a warehouse, by the owner's code.
CREATE TABLE IF NOT EXISTS XSYW_ChanPinZiDingXinXiXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BianHaoID TEXT, C_LeiBie TEXT, C_MingCheng TEXT, C_FangShi TEXT, C_ShuoMing TEXT, T_ChuangJianRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_ChanPinZiDing_BianHaoID ON XSYW_ChanPinZiDingXinXiXiangXi_SJB (C_BianHaoID);
CREATE INDEX IF NOT EXISTS IX_ChanPinZiDing_FangShi ON XSYW_ChanPinZiDingXinXiXiangXi_SJB (C_FangShi);
CREATE TABLE IF NOT EXISTS XSYW_CangKuZiDingXinXiXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BianHaoID TEXT, C_LeiBie TEXT, C_MingCheng TEXT, C_FangShi TEXT, C_ShuoMing TEXT, T_ChuangJianRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_CangKuZiDing_BianHaoID ON XSYW_CangKuZiDingXinXiXiangXi_SJB (C_BianHaoID);
CREATE INDEX IF NOT EXISTS IX_CangKuZiDing_FangShi ON XSYW_CangKuZiDingXinXiXiangXi_SJB (C_FangShi);

-- Sales history: every sale, cash or transfer, header and lines.
CREATE TABLE IF NOT EXISTS CXZX_ChanPinXiaoShouLiShiDan_SJB (
  ID SERIAL PRIMARY KEY,
  I_XSDH TEXT, I_KHID TEXT, C_KHMC TEXT, C_FHFS TEXT, M_HJJE TEXT, M_SFJE TEXT, C_ZFFS TEXT, C_ZY TEXT,
  M_FSSJ TEXT, D_CJRQ TEXT, C_BZ TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XiaoShouLiShi_XSDH ON CXZX_ChanPinXiaoShouLiShiDan_SJB (I_XSDH);
CREATE INDEX IF NOT EXISTS IX_XiaoShouLiShi_CJRQ ON CXZX_ChanPinXiaoShouLiShiDan_SJB (D_CJRQ);
CREATE INDEX IF NOT EXISTS IX_XiaoShouLiShi_KHID ON CXZX_ChanPinXiaoShouLiShiDan_SJB (I_KHID, D_CJRQ);
CREATE TABLE IF NOT EXISTS CXZX_ChanPinXiaoShouLiShiXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_XSDH TEXT, C_CPLB TEXT, I_CPBH TEXT, C_CPMC TEXT, C_CPGG TEXT, C_CPDW TEXT, M_XSDJ TEXT, I_XSSL TEXT,
  M_HJJE TEXT, C_FHCK TEXT, D_BXRQ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_XiaoShouLiShiXiangXi_XSDH ON CXZX_ChanPinXiaoShouLiShiXiangXi_SJB (C_XSDH);

-- Transfer sales awaiting settlement with the customer.
CREATE TABLE IF NOT EXISTS CWGL_KeHuDingGouXiaoShouChanPinDan_SJB (
  ID SERIAL PRIMARY KEY,
  I_XSDH TEXT, I_KHID TEXT, C_KHMC TEXT, C_FHFS TEXT, M_HJJE TEXT, M_SFJE TEXT, C_ZFFS TEXT, C_ZY TEXT,
  M_FSSJ TEXT, D_CJRQ TEXT, C_BZ TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_DingGouXiaoShou_XSDH ON CWGL_KeHuDingGouXiaoShouChanPinDan_SJB (I_XSDH);
CREATE INDEX IF NOT EXISTS IX_DingGouXiaoShou_KHID ON CWGL_KeHuDingGouXiaoShouChanPinDan_SJB (I_KHID, D_CJRQ);
CREATE TABLE IF NOT EXISTS CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_XSDH TEXT, C_CPLB TEXT, I_CPBH TEXT, C_CPMC TEXT, C_CPGG TEXT, C_CPDW TEXT, M_XSDJ TEXT, I_XSSL TEXT,
  M_HJJE TEXT, C_FHCK TEXT, D_BXRQ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_DingGouXiaoShouXiangXi_XSDH ON CWGL_KeHuDingGouXiaoShouChanPinXiangXi_SJB (C_XSDH);

-- Stored sales orders; a line keeps the warehouse whose stock it took, so
-- that a void gives the stock back there.
CREATE TABLE IF NOT EXISTS XSLB_XiaoShouChanPinDingDan_SJB (
  ID SERIAL PRIMARY KEY,
  I_XSDH TEXT, I_KHID TEXT, C_KHMC TEXT, C_FHFS TEXT, C_ZFFS TEXT, C_ZY TEXT, M_FSSJ TEXT, D_CJRQ TEXT, C_BZ TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_XiaoShouDingDan_XSDH ON XSLB_XiaoShouChanPinDingDan_SJB (I_XSDH);
CREATE INDEX IF NOT EXISTS IX_XiaoShouDingDan_CJRQ ON XSLB_XiaoShouChanPinDingDan_SJB (D_CJRQ);
CREATE INDEX IF NOT EXISTS IX_XiaoShouDingDan_KHID ON XSLB_XiaoShouChanPinDingDan_SJB (I_KHID);
CREATE TABLE IF NOT EXISTS XSLB_XiaoShouDingDanChanPinXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_XSDH TEXT, C_CPLB TEXT, I_CPBH TEXT, C_CPMC TEXT, C_CPGG TEXT, C_CPDW TEXT, M_XSDJ TEXT, I_XSSL TEXT,
  M_HJJE TEXT, I_CKID TEXT, C_FHCK TEXT, D_BXRQ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_XiaoShouDingDanXiangXi_XSDH ON XSLB_XiaoShouDingDanChanPinXiangXi_SJB (C_XSDH);

-- Purchase drafts and purchase orders awaiting stock-in; a draft keeps its
-- "CG" number when it becomes an order.
CREATE TABLE IF NOT EXISTS XSLB_ChanPinCaiGouDanLinShi_SJB (
  ID SERIAL PRIMARY KEY,
  C_CGDH TEXT, I_CKID TEXT, I_SJID TEXT, I_CZYID TEXT, C_CGFS TEXT, C_ZFFS TEXT, C_ZY TEXT, D_CJRQ TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_CaiGouLinShi_CGDH ON XSLB_ChanPinCaiGouDanLinShi_SJB (C_CGDH);
CREATE INDEX IF NOT EXISTS IX_CaiGouLinShi_CJRQ ON XSLB_ChanPinCaiGouDanLinShi_SJB (D_CJRQ);
CREATE TABLE IF NOT EXISTS XSLB_ChanPinCaiGouXiangXiLinShi_SJB (
  ID SERIAL PRIMARY KEY,
  I_CGDH TEXT, C_CPLB TEXT, I_CPBH TEXT, C_CPMC TEXT, C_CPGG TEXT, C_CPDW TEXT, M_CPJJ TEXT, I_JHSL TEXT,
  M_HJJE TEXT, C_CZYZ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_CaiGouXiangXiLinShi_CGDH ON XSLB_ChanPinCaiGouXiangXiLinShi_SJB (I_CGDH);
CREATE TABLE IF NOT EXISTS XSLB_ChanPinCaiGouDan_SJB (
  ID SERIAL PRIMARY KEY,
  C_CGDH TEXT, I_CKID TEXT, I_SJID TEXT, I_CZYID TEXT, C_CGFS TEXT, C_ZFFS TEXT, C_ZY TEXT, D_CJRQ TEXT,
  C_BZ TEXT, M_HJJE TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_CaiGouDan_CGDH ON XSLB_ChanPinCaiGouDan_SJB (C_CGDH);
CREATE INDEX IF NOT EXISTS IX_CaiGouDan_CJRQ ON XSLB_ChanPinCaiGouDan_SJB (D_CJRQ);
CREATE TABLE IF NOT EXISTS XSLB_ChanPinCaiGouXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_CGDH TEXT, C_CPLB TEXT, I_CPBH TEXT, C_CPMC TEXT, C_CPGG TEXT, C_CPDW TEXT, M_CPJJ TEXT, I_JHSL TEXT,
  M_HJJE TEXT, C_CZYZ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_CaiGouXiangXi_CGDH ON XSLB_ChanPinCaiGouXiangXi_SJB (I_CGDH);

-- Stock-in history: one booked order each. M_HJJE holds the sum of its
-- lines, which a void of the stock-in presets as its refund.
CREATE TABLE IF NOT EXISTS CXZX_ChanPinRuKuLiShiDan_SJB (
  ID SERIAL PRIMARY KEY,
  C_CGDH TEXT, I_CKID TEXT, I_SJID TEXT, I_CZYID TEXT, C_CGFS TEXT, C_ZFFS TEXT, C_ZY TEXT, D_CJRQ TEXT,
  C_BZ TEXT, M_HJJE TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_RuKuLiShi_CGDH ON CXZX_ChanPinRuKuLiShiDan_SJB (C_CGDH);
CREATE INDEX IF NOT EXISTS IX_RuKuLiShi_CJRQ ON CXZX_ChanPinRuKuLiShiDan_SJB (D_CJRQ);
CREATE TABLE IF NOT EXISTS CXZX_ChanPinRuKuliShiXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_CGDH TEXT, C_CPLB TEXT, I_CPBH TEXT, C_CPMC TEXT, C_CPGG TEXT, C_CPDW TEXT, M_CPJJ TEXT, I_JHSL TEXT,
  M_HJJE TEXT, C_CZYZ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_RuKuLiShiXiangXi_CGDH ON CXZX_ChanPinRuKuliShiXiangXi_SJB (I_CGDH);

-- Technicians' pick-up slips: the header holds the employee number, the
-- lines the employee's row ID.
CREATE TABLE IF NOT EXISTS CXZX_YuanGongQuJianDan_SJB (
  ID SERIAL PRIMARY KEY,
  C_DH TEXT, C_CKID TEXT, C_YGXM TEXT, C_LXFS TEXT, M_HJJE TEXT, D_QJRQ TEXT, T_FSSJ TEXT, C_BZ TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_QuJianDan_DH ON CXZX_YuanGongQuJianDan_SJB (C_DH);
CREATE INDEX IF NOT EXISTS IX_QuJianDan_QJRQ ON CXZX_YuanGongQuJianDan_SJB (D_QJRQ);
CREATE TABLE IF NOT EXISTS CXZX_YuanGongQuJianLiShi_SJB (
  ID SERIAL PRIMARY KEY,
  C_DH TEXT, C_CKID TEXT, I_PZID TEXT, C_BH TEXT, C_MC TEXT, C_GG TEXT, C_DW TEXT, M_DJ TEXT, I_SL TEXT,
  M_HJ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_QuJianLiShi_DH ON CXZX_YuanGongQuJianLiShi_SJB (C_DH);

-- Product and warehouse windows: a product code and a warehouse code name
-- one record each (stock rows and slips address them by code), so a code
-- proposed by two workstations at once is stored once and the second moves on.
CREATE UNIQUE INDEX IF NOT EXISTS UX_ChanPin_BianHao ON XSYW_GongSiChanPinjiBenZiLiaoXiangXi_SJB (C_BianHao);
CREATE UNIQUE INDEX IF NOT EXISTS UX_CangKu_BianBao ON XSYW_GongSiChanPinCangKuXiangXi_SJB (C_CangKuBianBao);

-- Product shortages: free-text notes of missing or wanted products.
CREATE TABLE IF NOT EXISTS XSLB_ChanPinDuanQueXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_CPMC TEXT, C_GG TEXT, C_DW TEXT, I_SL TEXT, C_SM TEXT, C_XQCD TEXT, C_BZ TEXT, D_CJRQ TEXT
);
CREATE INDEX IF NOT EXISTS IX_ChanPinDuanQue_CJRQ ON XSLB_ChanPinDuanQueXiangXi_SJB (D_CJRQ);

-- The sale numbers already stored are taken (see GGMK_DanJuBianHao_SJB in
-- finance.sql, created before this file).
INSERT INTO GGMK_DanJuBianHao_SJB (C_DanHao)
SELECT DISTINCT H.C_DanHao FROM (
  SELECT I_XSDH AS C_DanHao FROM CXZX_ChanPinXiaoShouLiShiDan_SJB
  UNION SELECT I_XSDH FROM CWGL_KeHuDingGouXiaoShouChanPinDan_SJB
  UNION SELECT I_XSDH FROM XSLB_XiaoShouChanPinDingDan_SJB
) H
WHERE H.C_DanHao IS NOT NULL AND H.C_DanHao <> ''
  AND NOT EXISTS (SELECT 1 FROM GGMK_DanJuBianHao_SJB N WHERE N.C_DanHao = H.C_DanHao);

-- The purchase numbers already stored are taken as well: a document keeps
-- its number from draft to order to stock-in history.
INSERT INTO GGMK_DanJuBianHao_SJB (C_DanHao)
SELECT DISTINCT H.C_DanHao FROM (
  SELECT C_CGDH AS C_DanHao FROM XSLB_ChanPinCaiGouDanLinShi_SJB
  UNION SELECT C_CGDH FROM XSLB_ChanPinCaiGouDan_SJB
  UNION SELECT C_CGDH FROM CXZX_ChanPinRuKuLiShiDan_SJB
) H
WHERE H.C_DanHao IS NOT NULL AND H.C_DanHao <> ''
  AND NOT EXISTS (SELECT 1 FROM GGMK_DanJuBianHao_SJB N WHERE N.C_DanHao = H.C_DanHao);

-- Finance: the money records. Every value is text; finance sums the amount
-- columns in SQL with a cast (see client/kit/Money.h).

-- Company cash ledger, and the entries booked for audit (same columns).
CREATE TABLE IF NOT EXISTS CWGL_GongSiXianJinShouZhiQing_SJB (
  ID SERIAL PRIMARY KEY,
  C_DB TEXT, I_CZYID TEXT, T_FaShengRiQi TEXT, C_XMMC TEXT, I_LBID TEXT, C_SZLB TEXT,
  M_ShouRuJinE TEXT, M_ZhiChuJinE TEXT, C_ZY TEXT, T_CZSJ TEXT, C_JSFS TEXT, C_JSBH TEXT, C_JSMC TEXT,
  T_KPRQ TEXT, M_KPJE TEXT, C_FPHM TEXT, C_JSF TEXT, C_SZZX TEXT,
  C_NianFen TEXT, C_YueDu TEXT, C_RiQi TEXT, C_SuoShuShouZhi TEXT
);
-- One ledger row per document (an approved entry keeps its audit number).
CREATE UNIQUE INDEX IF NOT EXISTS UX_XianJin_DB ON CWGL_GongSiXianJinShouZhiQing_SJB (C_DB);
CREATE INDEX IF NOT EXISTS IX_XianJin_RiQi ON CWGL_GongSiXianJinShouZhiQing_SJB (T_FaShengRiQi);

CREATE TABLE IF NOT EXISTS CWGL_GongSiShouZhiShenHeQingKuang_SJB (
  ID SERIAL PRIMARY KEY,
  C_DB TEXT, I_CZYID TEXT, T_FaShengRiQi TEXT, C_XMMC TEXT, I_LBID TEXT, C_SZLB TEXT,
  M_ShouRuJinE TEXT, M_ZhiChuJinE TEXT, C_ZY TEXT, T_CZSJ TEXT, C_JSFS TEXT, C_JSBH TEXT, C_JSMC TEXT,
  T_KPRQ TEXT, M_KPJE TEXT, C_FPHM TEXT, C_JSF TEXT, C_SZZX TEXT,
  C_NianFen TEXT, C_YueDu TEXT, C_RiQi TEXT, C_SuoShuShouZhi TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_ShenHe_DB ON CWGL_GongSiShouZhiShenHeQingKuang_SJB (C_DB);

-- Income/expense history, in the company's view.
CREATE TABLE IF NOT EXISTS CXZX_GongSiShouZhiJiLuXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_DB TEXT, I_CZY_ID TEXT, T_FSRQ TEXT, C_XMMC TEXT, M_SRJE TEXT, M_ZCJE TEXT, C_GY TEXT, T_CZSJ TEXT,
  C_JSFS TEXT, T_KPRQ TEXT, M_KPJE TEXT, C_FPHM TEXT, C_JSR TEXT, C_BZ TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_ShouZhiJiLu_DB ON CXZX_GongSiShouZhiJiLuXiangXi_SJB (C_DB);
CREATE INDEX IF NOT EXISTS IX_ShouZhiJiLu_FSRQ ON CXZX_GongSiShouZhiJiLuXiangXi_SJB (T_FSRQ);

-- Settlement rows of each kind of party, in the party's view.
CREATE TABLE IF NOT EXISTS CWGL_KeHuXianJinJieSuan_SJB (
  ID SERIAL PRIMARY KEY,
  I_KeHuID TEXT, C_DH TEXT, I_CZY_ID TEXT, T_FSRQ TEXT, C_XMMC TEXT, M_SRJE TEXT, M_ZCJE TEXT, C_ZY TEXT,
  T_CZSJ TEXT, C_JSFS TEXT, T_KPRQ TEXT, M_KPJE TEXT, C_FPHM TEXT, C_JSR TEXT, C_BZ TEXT
);
-- A party's rows of a date range (the settlement views' tabs) read only
-- those rows; the index of the party alone it replaces goes.
CREATE INDEX IF NOT EXISTS IX_KeHuJieSuan_KeHu_RiQi ON CWGL_KeHuXianJinJieSuan_SJB (I_KeHuID, T_FSRQ);
DROP INDEX IF EXISTS IX_KeHuJieSuan_KeHu;

CREATE TABLE IF NOT EXISTS CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_ShangJiaID TEXT, C_DH TEXT, I_CZY_ID TEXT, T_FSRQ TEXT, C_XMMC TEXT, M_SRJE TEXT, M_ZCJE TEXT, C_ZY TEXT,
  T_CZSJ TEXT, C_JSFS TEXT, T_KPRQ TEXT, M_KPJE TEXT, C_FPHM TEXT, C_JSR TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_ShangJiaJieSuan_ShangJia_RiQi ON CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB (I_ShangJiaID, T_FSRQ);
DROP INDEX IF EXISTS IX_ShangJiaJieSuan_ShangJia;

CREATE TABLE IF NOT EXISTS CWGL_YuanGongXianJinJieSuan_SJB (
  ID SERIAL PRIMARY KEY,
  I_YuanGongID TEXT, C_DH TEXT, I_CZY_ID TEXT, T_FSRQ TEXT, C_XMMC TEXT, M_SRJE TEXT, M_ZCJE TEXT, C_ZY TEXT,
  T_CZSJ TEXT, C_JSFS TEXT, T_KPRQ TEXT, M_KPJE TEXT, C_FPHM TEXT, C_JSR TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_YuanGongJieSuan_YuanGong_RiQi ON CWGL_YuanGongXianJinJieSuan_SJB (I_YuanGongID, T_FSRQ);
DROP INDEX IF EXISTS IX_YuanGongJieSuan_YuanGong;

-- Company accounts, the money flows of each account, and the transfers
-- between an account and a merchant.
CREATE TABLE IF NOT EXISTS CWGL_GongSiZhangHuXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_GongSiZhangHao TEXT, C_ZhangHuMingCheng TEXT, C_KaiHuXingMing TEXT, M_ZhanghuZiJin TEXT,
  C_ZhangHuWangZhi TEXT, I_FuWuReXian TEXT, C_BeiZhu TEXT, D_ChuangJianRiQi TEXT
);
-- Two workstations adding the same account number: the second add fails.
CREATE UNIQUE INDEX IF NOT EXISTS UX_GongSiZhangHu_ZhangHao ON CWGL_GongSiZhangHuXiangXi_SJB (C_GongSiZhangHao);
CREATE INDEX IF NOT EXISTS IX_GongSiZhangHu_MingCheng ON CWGL_GongSiZhangHuXiangXi_SJB (C_ZhangHuMingCheng);

CREATE TABLE IF NOT EXISTS CWGL_GongSiZhangHuLiuDongQingKuang_SJB (
  ID SERIAL PRIMARY KEY,
  C_ZhangHuID TEXT, I_ZhiLiuBianHao TEXT, C_ZhiLiuLeiBie TEXT, C_ZhiLiuShuoMing TEXT,
  M_ZhiChuJinE TEXT, M_LiuRuJine TEXT, T_FaShengShiJian TEXT, C_CaoZuoYuanGong TEXT,
  D_ChuangJianRiQi TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_ZhangHuLiuDong_ZhangHu ON CWGL_GongSiZhangHuLiuDongQingKuang_SJB (C_ZhangHuID, D_ChuangJianRiQi);
CREATE INDEX IF NOT EXISTS IX_ZhangHuLiuDong_BianHao ON CWGL_GongSiZhangHuLiuDongQingKuang_SJB (I_ZhiLiuBianHao);

-- The numbers given to fund allocations ("DB" + time): an allocation between
-- two employees leaves no flow row, and two workstations may make the same
-- number in one second, so every number is kept here under a unique index.
CREATE TABLE IF NOT EXISTS CWGL_ZiJinDiaoBoDanHao_SJB (
  ID SERIAL PRIMARY KEY,
  C_DanHao TEXT, T_FaShengShiJian TEXT, C_CaoZuoYuanGong TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_ZiJinDiaoBo_DanHao ON CWGL_ZiJinDiaoBoDanHao_SJB (C_DanHao);

-- Every document number taken by the cash book, the loans, the sales, the
-- purchases and the follow-ups ("ZJ", "JZ", "XS", "CG", "GZ" + time), one
-- row each under a unique index, taken in the transaction that stores the
-- document: two tables that hold numbers of one kind (ledger and audit, the
-- three loan tables, the three sale headers, the three purchase headers)
-- never share one, and a follow-up's own number is taken once although
-- its column also holds the order numbers follow-ups repeat. A document
-- moving to another table keeps it.
CREATE TABLE IF NOT EXISTS GGMK_DanJuBianHao_SJB (
  ID SERIAL PRIMARY KEY,
  C_DanHao TEXT, T_FaShengShiJian TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_DanJuBianHao_DanHao ON GGMK_DanJuBianHao_SJB (C_DanHao);

-- The key of each document a window stored, with the number it holds:
-- made once per document by its window (client/kit DocumentKey) and
-- stored in the document's transaction, so a window that never heard
-- whether its commit went through finds the document on its next try and
-- stores it once.
CREATE TABLE IF NOT EXISTS GGMK_DanJuTiJiao_SJB (
  ID SERIAL PRIMARY KEY,
  C_TiJiaoHao TEXT, C_DanHao TEXT, T_FaShengShiJian TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_DanJuTiJiao_TiJiaoHao ON GGMK_DanJuTiJiao_SJB (C_TiJiaoHao);

CREATE TABLE IF NOT EXISTS CWGL_YeWuZhangDuiZhangXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_ShangJiaID TEXT, C_ZHMC TEXT, C_ZHBH TEXT, C_ZHXM TEXT, C_SY TEXT, C_SM TEXT,
  M_ZCJE TEXT, M_LRJE TEXT, T_FSSJ TEXT, C_CZYG TEXT, D_CJRQ TEXT, C_BZ TEXT
);
CREATE INDEX IF NOT EXISTS IX_YeWuZhang_ShangJia ON CWGL_YeWuZhangDuiZhangXiangXi_SJB (I_ShangJiaID, D_CJRQ);

-- Loans and business debts of customers, merchants and employees (one
-- table per kind of party; a party owes SUM(M_JCJE) - SUM(M_HRJE)).
CREATE TABLE IF NOT EXISTS CWGL_KeHuXianJinJieZhi_SJB (
  ID SERIAL PRIMARY KEY,
  I_KeHuID TEXT, I_DH TEXT, C_JHFS TEXT, C_JHQM TEXT, C_SY TEXT, C_SM TEXT, M_JCJE TEXT, M_HRJE TEXT,
  T_FSSJ TEXT, C_CZYG TEXT, D_CJRQ TEXT, C_BZ TEXT, CTQX TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_KeHuJieZhi_DH ON CWGL_KeHuXianJinJieZhi_SJB (I_DH);
CREATE INDEX IF NOT EXISTS IX_KeHuJieZhi_KeHu_RiQi ON CWGL_KeHuXianJinJieZhi_SJB (I_KeHuID, D_CJRQ);
DROP INDEX IF EXISTS IX_KeHuJieZhi_KeHu;

CREATE TABLE IF NOT EXISTS CWGL_ShangJiaJinEJieHuanXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_ShangJiaID TEXT, I_DH TEXT, C_JHFS TEXT, C_JHQM TEXT, C_SY TEXT, C_SM TEXT, M_JCJE TEXT, M_HRJE TEXT,
  T_FSSJ TEXT, C_CZYG TEXT, D_CJRQ TEXT, C_BZ TEXT, CTQX TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_ShangJiaJieHuan_DH ON CWGL_ShangJiaJinEJieHuanXiangXi_SJB (I_DH);
CREATE INDEX IF NOT EXISTS IX_ShangJiaJieHuan_ShangJia ON CWGL_ShangJiaJinEJieHuanXiangXi_SJB (I_ShangJiaID);

CREATE TABLE IF NOT EXISTS CWGL_YuanGongXianJinJieZhi_SJB (
  ID SERIAL PRIMARY KEY,
  I_YuanGongID TEXT, I_DH TEXT, C_JHFS TEXT, C_JHQM TEXT, C_SY TEXT, C_SM TEXT, M_JCJE TEXT, M_HRJE TEXT,
  T_FSSJ TEXT, C_CZYG TEXT, D_CJRQ TEXT, C_BZ TEXT, CTQX TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_YuanGongJieZhi_DH ON CWGL_YuanGongXianJinJieZhi_SJB (I_DH);
CREATE INDEX IF NOT EXISTS IX_YuanGongJieZhi_YuanGong ON CWGL_YuanGongXianJinJieZhi_SJB (I_YuanGongID);

-- The analyses' sums by year, month, day and kind: read in the index's
-- order and from the index alone.
CREATE INDEX IF NOT EXISTS IX_XianJin_NianYueRi ON CWGL_GongSiXianJinShouZhiQing_SJB
  (C_NianFen, C_YueDu, C_RiQi, C_SuoShuShouZhi, M_ShouRuJinE, M_ZhiChuJinE);

-- A database from before the number table: the numbers already stored are
-- taken (a number two tables share is taken once; init-db names it).
INSERT INTO GGMK_DanJuBianHao_SJB (C_DanHao)
SELECT DISTINCT H.C_DanHao FROM (
  SELECT C_DB AS C_DanHao FROM CWGL_GongSiXianJinShouZhiQing_SJB
  UNION SELECT C_DB FROM CWGL_GongSiShouZhiShenHeQingKuang_SJB
  UNION SELECT C_DB FROM CXZX_GongSiShouZhiJiLuXiangXi_SJB
  UNION SELECT I_DH FROM CWGL_KeHuXianJinJieZhi_SJB
  UNION SELECT I_DH FROM CWGL_ShangJiaJinEJieHuanXiangXi_SJB
  UNION SELECT I_DH FROM CWGL_YuanGongXianJinJieZhi_SJB
) H
WHERE H.C_DanHao IS NOT NULL AND H.C_DanHao <> ''
  AND NOT EXISTS (SELECT 1 FROM GGMK_DanJuBianHao_SJB N WHERE N.C_DanHao = H.C_DanHao);

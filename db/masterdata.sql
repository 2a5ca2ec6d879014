-- Master data: employees.
CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongJibenXinXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_XingMing TEXT, C_JianMa TEXT, C_MiMa TEXT, C_XingBie TEXT, C_JiGuan TEXT,
  C_MinZu TEXT, C_ShenFenZhengHao TEXT, C_HuKouSuoZaiDi TEXT, C_BuMenID TEXT, C_BeiZhu TEXT,
  T_ChuangJianRiQi TEXT,
  C_ZiDing1 TEXT, C_ZiDing2 TEXT, C_ZiDing3 TEXT, C_ZiDing4 TEXT, C_ZiDing5 TEXT,
  CTQX TEXT, M_YeWuJinE TEXT, V_XiangPian BLOB
);
CREATE INDEX IF NOT EXISTS IX_YuanGong_ID ON YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID);
CREATE INDEX IF NOT EXISTS IX_YuanGong_XingMing ON YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing);

-- Customer regions: a tree by path code, 10 characters per level, with a region number.
CREATE TABLE IF NOT EXISTS KHZL_KeHuQuYuXinangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_ZhuID TEXT, C_ZiID TEXT, C_ZhuMingCheng TEXT, C_ZiMingCheng TEXT, C_MuMingCheng TEXT, C_BeiZhu TEXT,
  C_BuMenID TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_KeHuQuYu_ZhuID ON KHZL_KeHuQuYuXinangXi_SJB (C_ZhuID);
CREATE INDEX IF NOT EXISTS IX_KeHuQuYu_ZiID ON KHZL_KeHuQuYuXinangXi_SJB (C_ZiID);
CREATE INDEX IF NOT EXISTS IX_KeHuQuYu_BuMenID ON KHZL_KeHuQuYuXinangXi_SJB (C_BuMenID);
CREATE INDEX IF NOT EXISTS IX_KeHuQuYu_ZiMingCheng ON KHZL_KeHuQuYuXinangXi_SJB (C_ZiMingCheng);

-- Customers; contacts and custom entries hang on the customer number C_BianHaoID.
CREATE TABLE IF NOT EXISTS KHZL_KeHuZiLiaoXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BianHaoID TEXT, C_KeHuLeiBie TEXT, C_KeHuMingCheng TEXT, C_ZhulianXiRen TEXT,
  I_DianHua TEXT, I_ChuanZhen TEXT, I_ShouJi TEXT, I_QQ TEXT, I_MSN TEXT, C_Email TEXT,
  C_QuYuID TEXT, C_YouZhengBianMa TEXT, C_XiangXiDiZhi TEXT, C_BeiZhu TEXT, D_ChuangJianRiQi TEXT
);
-- Customer numbers are unique; a number taken meanwhile is retried with the next.
CREATE UNIQUE INDEX IF NOT EXISTS UX_KeHu_BianHaoID ON KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID);
CREATE INDEX IF NOT EXISTS IX_KeHu_MingCheng ON KHZL_KeHuZiLiaoXiangXi_SJB (C_KeHuMingCheng);
CREATE INDEX IF NOT EXISTS IX_KeHu_QuYuID ON KHZL_KeHuZiLiaoXiangXi_SJB (C_QuYuID);
CREATE INDEX IF NOT EXISTS IX_KeHu_DianHua ON KHZL_KeHuZiLiaoXiangXi_SJB (I_DianHua);
CREATE INDEX IF NOT EXISTS IX_KeHu_RiQi ON KHZL_KeHuZiLiaoXiangXi_SJB (D_ChuangJianRiQi);

CREATE TABLE IF NOT EXISTS KHZL_KehuLianXiRenXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BianHaoID TEXT, C_XingMing TEXT, C_Xingbie TEXT, C_GuanXi TEXT,
  I_DianHua TEXT, I_ChuanZhen TEXT, I_ShouJi TEXT, I_QQ TEXT, I_MSN TEXT, C_Email TEXT,
  C_DiZhi TEXT, C_BeiZhu TEXT, D_ChuangJianRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_KeHuLianXiRen_BianHaoID ON KHZL_KehuLianXiRenXiangXi_SJB (C_BianHaoID);

CREATE TABLE IF NOT EXISTS KHZL_KeHuZiDingXinXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BianHaoID TEXT, C_LeiBie TEXT, C_MingCheng TEXT, C_FangShi TEXT, C_ShuoMing TEXT, T_ChuangJianRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_KeHuZiDing_BianHaoID ON KHZL_KeHuZiDingXinXi_SJB (C_BianHaoID);
CREATE INDEX IF NOT EXISTS IX_KeHuZiDing_FangShi ON KHZL_KeHuZiDingXinXi_SJB (C_FangShi);

-- Customer categories: a name list kept by its own dialog only.
CREATE TABLE IF NOT EXISTS KHZL_KeHuLeiBieXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_LBMC TEXT, C_BZ TEXT
);

-- Appliance repair catalog. A child names its parent by name, not by ID:
-- kinds and faults carry the category name, models the kind name.
CREATE TABLE IF NOT EXISTS WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_LeiBieMingCheng TEXT, T_BaoXiuShiJian TEXT, C_BaoXiuShuoMing TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_DianQiLeiBie_MingCheng ON WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng);

CREATE TABLE IF NOT EXISTS WXYWPZ_DianQiPinZhongXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_LeiBieMingCheng TEXT, C_PinZhongMingCheng TEXT, M_WeiXiuJinE TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_DianQiPinZhong_LeiBie ON WXYWPZ_DianQiPinZhongXiangXi_SJB (C_LeiBieMingCheng);
CREATE INDEX IF NOT EXISTS IX_DianQiPinZhong_MingCheng ON WXYWPZ_DianQiPinZhongXiangXi_SJB (C_PinZhongMingCheng);

CREATE TABLE IF NOT EXISTS WXYWPZ_DianQiXingHaoXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_PinZhongMingCheng TEXT, C_XingHaoMingCheng TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_DianQiXingHao_PinZhong ON WXYWPZ_DianQiXingHaoXiangXi_SJB (C_PinZhongMingCheng);

CREATE TABLE IF NOT EXISTS WXYWPZ_DianQiGuZhangXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_LeiBieMingCheng TEXT, C_GuZhangMingCheng TEXT, C_GuZhangShuoMing TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_DianQiGuZhang_LeiBie ON WXYWPZ_DianQiGuZhangXiangXi_SJB (C_LeiBieMingCheng);

CREATE TABLE IF NOT EXISTS WXYWPZ_DianQiFuXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_FuJianMingCheng TEXT, C_BeiZhu TEXT
);

-- Charge items: the price list copied into an order's items when chosen.
CREATE TABLE IF NOT EXISTS WXYWPZ_XiangMuJinEXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_MC TEXT, M_JE TEXT, C_SM TEXT, C_BZ TEXT
);

-- Freight companies offered to the sale slip.
CREATE TABLE IF NOT EXISTS WXYWPZ_FaHuoGongSiXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_GSMC TEXT, I_GSDH TEXT, I_GSCX TEXT, I_YWSJ TEXT, I_YWQQ TEXT, C_DZXX TEXT, C_WZ TEXT, C_DZ TEXT,
  C_SM TEXT, C_ZY TEXT
);

-- Merchants (trading partners); staff contacts and custom entries hang on the
-- merchant number C_BuMenID, which is unique. Other subsystems keep a merchant by its ID.
CREATE TABLE IF NOT EXISTS SJGL_WangLaiShangJiaXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BuMenID TEXT, C_ShangJiaMingCheng TEXT, C_DianHua TEXT, C_ShouJi TEXT, C_ChuanZhen TEXT, I_QQ TEXT,
  C_WangZhi TEXT, C_XinXiang TEXT, C_YinXingZhangHao TEXT, C_FaRenDaiBiao TEXT, I_YouZhengBianMa TEXT,
  C_DiZhi TEXT, C_JingYingFanWei TEXT, C_BeiZhu TEXT, T_ChuangJianRiQi TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_ShangJia_BuMenID ON SJGL_WangLaiShangJiaXiangXi_SJB (C_BuMenID);
CREATE INDEX IF NOT EXISTS IX_ShangJia_MingCheng ON SJGL_WangLaiShangJiaXiangXi_SJB (C_ShangJiaMingCheng);
CREATE INDEX IF NOT EXISTS IX_ShangJia_RiQi ON SJGL_WangLaiShangJiaXiangXi_SJB (T_ChuangJianRiQi);

CREATE TABLE IF NOT EXISTS SJGL_ShangJiaBuMenYuanGongLianXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_BuMenID TEXT, C_BuMenMingCheng TEXT, C_LianXiRen TEXT, C_ShouJi TEXT, C_DianHua TEXT, C_ChuanZhen TEXT,
  C_XinXiang TEXT, I_QQ TEXT, C_DiZhi TEXT, C_BeiZhu TEXT, T_ChuangJianRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_ShangJiaYuanGong_BuMenID ON SJGL_ShangJiaBuMenYuanGongLianXi_SJB (C_BuMenID);

CREATE TABLE IF NOT EXISTS SJGL_WangLaiShangJiaZiDingXinXiShuJuBiao_SJB (
  ID SERIAL PRIMARY KEY,
  C_BuMenID TEXT, C_LeiBie TEXT, C_MingCheng TEXT, C_FangShi TEXT, C_ShuoMing TEXT, T_ChuangJianRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_ShangJiaZiDing_BuMenID ON SJGL_WangLaiShangJiaZiDingXinXiShuJuBiao_SJB (C_BuMenID);
CREATE INDEX IF NOT EXISTS IX_ShangJiaZiDing_FangShi ON SJGL_WangLaiShangJiaZiDingXinXiShuJuBiao_SJB (C_FangShi);

-- Employee commission rules: at most one per employee and business category.
CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongYeWuTiCheng_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_LB TEXT, C_FS TEXT, C_TC TEXT, C_BZ TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_YeWuTiCheng_YuanGong_LB ON YGJBZL_YuanGongYeWuTiCheng_SJB (C_YuanGongID, C_LB);

-- Departments: a tree by path code, 10 characters per level, with a department
-- number; employees refer to a department by its ID (C_BuMenID of the employee).
-- C_MingCheng and CTQX (superior + "/" + name) belong to the department record.
CREATE TABLE IF NOT EXISTS YGJBZL_GongSiBuMenXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_ZhuID TEXT, C_ZiID TEXT, C_ZhuMingCheng TEXT, C_ZiMingCheng TEXT, C_MuMingCheng TEXT, C_BeiZhu TEXT,
  C_BuMenID TEXT, C_MingCheng TEXT, CTQX TEXT, C_DianHua TEXT, C_ChuanZhen TEXT, C_XinXiang TEXT, C_WangZhi TEXT,
  C_DiZhi TEXT, I_LingDao TEXT, T_ChuangJianRiQi TEXT,
  C_ZiDing1 TEXT, C_ZiDing2 TEXT, C_ZiDing3 TEXT, C_ZiDing4 TEXT, C_ZiDing5 TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_BuMen_ZhuID ON YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID);
CREATE UNIQUE INDEX IF NOT EXISTS UX_BuMen_BuMenID ON YGJBZL_GongSiBuMenXiangXi_SJB (C_BuMenID);
CREATE INDEX IF NOT EXISTS IX_BuMen_ZiID ON YGJBZL_GongSiBuMenXiangXi_SJB (C_ZiID);
CREATE INDEX IF NOT EXISTS IX_BuMen_ZiMingCheng ON YGJBZL_GongSiBuMenXiangXi_SJB (C_ZiMingCheng);
CREATE INDEX IF NOT EXISTS IX_YuanGong_BuMenID ON YGJBZL_YuanGongJibenXinXi_SJB (C_BuMenID);
-- The employee number is the key of permission, log and sub-record rows: two
-- workstations adding in the same second must not both get it.
CREATE UNIQUE INDEX IF NOT EXISTS UX_YuanGong_YuanGongID ON YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID);

-- An employee's sub-records, each hanging on the employee number C_YuanGongID.
CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongLianXiFangShi_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, I_LianXiHaoMa TEXT, C_LianXiFangShi TEXT, C_DiZhiWeiZhi TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_YuanGongLianXi_YuanGongID ON YGJBZL_YuanGongLianXiFangShi_SJB (C_YuanGongID, I_LianXiHaoMa);

CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongJuZhuDiZhi_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_JuZhuFangShi TEXT, I_LianXiDianHua TEXT, I_YouZhengBianMa TEXT, C_ZhuDiLianXiRen TEXT,
  C_JuZhuGuanXi TEXT, D_JuZhuQiRi TEXT, D_JuZhuZhiRi TEXT, C_XiangXiDiZhi TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_YuanGongJuZhu_YuanGongID ON YGJBZL_YuanGongJuZhuDiZhi_SJB (C_YuanGongID, I_LianXiDianHua);

CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongJiaoYuPeiXun_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_JiaoPeiFenLei TEXT, C_JiaoPeiFangShi TEXT, C_ZhuanYeNeiRong TEXT, C_XueYuanJiGou TEXT,
  C_ZeRenDaoShi TEXT, D_KaiShiRiQi TEXT, D_JieShiRiQi TEXT, M_PeiXunFei TEXT, C_ZhiFuRen TEXT, F_ZiFuBiLv TEXT,
  C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_YuanGongJiaoYu_YuanGongID ON YGJBZL_YuanGongJiaoYuPeiXun_SJB (C_YuanGongID);

CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongGongZuoLvLi_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_GongZuoXingZhi TEXT, C_GongZuoDanWei TEXT, C_ZhiWei TEXT, C_GongZuoZhiZe TEXT,
  D_RuZhiRiQi TEXT, D_LiZhiRiQi TEXT, D_JieShuRiQi TEXT, C_SheangSiXingMing TEXT, C_LianXiFangShi TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_YuanGongLvLi_YuanGongID ON YGJBZL_YuanGongGongZuoLvLi_SJB (C_YuanGongID);

-- Wage items: the monthly wage run sums M_JinE per C_FangShi.
CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongGongZinPeiZhi_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_Leibie TEXT, C_FangShi TEXT, M_JinE TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_YuanGongGongZi_YuanGongID ON YGJBZL_YuanGongGongZinPeiZhi_SJB (C_YuanGongID, C_Leibie);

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

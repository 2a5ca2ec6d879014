-- Client frame: company row, permissions, operation log.
CREATE TABLE IF NOT EXISTS XTWH_GongSiJiBenXinXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_MingCheng TEXT, C_JianCheng TEXT, I_DianBua TEXT, I_ChuanZhen TEXT, C_DiZhi TEXT, C_JianJie TEXT,
  C_ZiDing1 TEXT, C_ZiDing2 TEXT, C_ZiDing3 TEXT, C_ZiDing4 TEXT, C_ZiDing5 TEXT
);

CREATE TABLE IF NOT EXISTS YGJBZL_YuanGongCaoZuoQuanXian_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_CaoZuoMingCheng TEXT, C_QuanXianID TEXT, C_QuanXianMingCheng TEXT
);
-- One row per employee and module: the row is the grant, and removing it
-- must take the grant away.
CREATE UNIQUE INDEX IF NOT EXISTS UX_QuanXian_YuanGong ON YGJBZL_YuanGongCaoZuoQuanXian_SJB (C_YuanGongID, C_CaoZuoMingCheng);

CREATE TABLE IF NOT EXISTS YGJL_YuanGongCaoZuoJiLu_SJB (
  ID SERIAL PRIMARY KEY,
  C_YuanGongID TEXT, C_CaoZuoLeiBie TEXT, C_CaoZuoQingKuang TEXT, C_ChuLiJieGuo TEXT,
  T_FaShengShiJian TEXT, D_DengJiRiQi TEXT, C_BeiZhu TEXT
);
CREATE INDEX IF NOT EXISTS IX_CaoZuoJiLu_RiQi ON YGJL_YuanGongCaoZuoJiLu_SJB (D_DengJiRiQi);

CREATE TABLE IF NOT EXISTS SJZD_ShuJuKuoZhanPeiZhi_SJB (
  ID SERIAL PRIMARY KEY,
  Xiang_mu TEXT, Biao_ti1 TEXT, Biao_ti2 TEXT, Biao_ti3 TEXT, Biao_ti4 TEXT, Biao_ti5 TEXT
);

-- Income/expense categories: a tree by path code, 10 characters per level.
CREATE TABLE IF NOT EXISTS SJZD_ShouZhiLeiBie_SJB (
  ID SERIAL PRIMARY KEY,
  C_ZhuID TEXT, C_ZiID TEXT, C_ZhuMingCheng TEXT, C_ZiMingCheng TEXT, C_MuMingCheng TEXT, C_BeiZhu TEXT,
  C_LeiBie TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_ShouZhiLeiBie_ZhuID ON SJZD_ShouZhiLeiBie_SJB (C_ZhuID);
CREATE INDEX IF NOT EXISTS IX_ShouZhiLeiBie_ZiID ON SJZD_ShouZhiLeiBie_SJB (C_ZiID);
CREATE INDEX IF NOT EXISTS IX_ShouZhiLeiBie_ZiMingCheng ON SJZD_ShouZhiLeiBie_SJB (C_ZiMingCheng);

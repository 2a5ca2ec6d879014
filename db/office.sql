-- Office and communication: incoming calls.
CREATE TABLE IF NOT EXISTS BGZX_KehuLaiDianXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_LaiDianHaoMa TEXT, T_LaiDianShiJian TEXT, D_FaShengRiQi TEXT,
  C_YeWuShiXiang TEXT, C_ZhongYaoDengJi TEXT, C_ZhaiYao TEXT,
  C_ChuLiQiangKuang TEXT, C_ChuLiFangShi TEXT, C_CaoZuoYuan TEXT, CTQX TEXT
);
-- The call details list every call of one number.
CREATE INDEX IF NOT EXISTS IX_LaiDian_HaoMa ON BGZX_KehuLaiDianXiangXi_SJB (I_LaiDianHaoMa);
-- SMS
-- The shop's account with the SMS provider (the first row counts); the
-- password is kept scrambled with the installation's SMS key.
CREATE TABLE IF NOT EXISTS XTWH_DuanXinPingTaiZhangHuXinXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_ZHMC TEXT, C_KHMM TEXT, M_ZCRQ TEXT
);
-- Preset message texts.
CREATE TABLE IF NOT EXISTS XTWH_DuanXinPingTaiYuSheXinXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_YSNR TEXT, C_DXLB TEXT
);
-- The messages sent, with the provider's answer.
CREATE TABLE IF NOT EXISTS BGZX_DuanXinFaSongQingKugng_SJB (
  ID SERIAL PRIMARY KEY,
  C_DXLB TEXT, C_DXNR TEXT, I_FSHM TEXT, C_FSQK TEXT, T_FSSJ TEXT, D_CJRQ TEXT, C_CZYG TEXT
);
CREATE INDEX IF NOT EXISTS IX_DuanXinFaSong_CJRQ ON BGZX_DuanXinFaSongQingKugng_SJB (D_CJRQ);
-- Company affairs and rentals
CREATE TABLE IF NOT EXISTS BGZX_GongSiShiWuXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_ShiWuLeiBie TEXT, C_ZhongYaoDengJi TEXT, C_ShiWuBianBao TEXT, C_ShiWuMingCheng TEXT,
  C_shiWuFangShi TEXT, C_ShiYou TEXT, C_ZhaiYao TEXT,
  T_KaiShiShiJian TEXT, T_JieShuShhiJian TEXT, T_TiXingShiJian TEXT, C_ShiFouTiXing TEXT,
  T_FaShengShiJian TEXT, C_CaoZuoYuan TEXT, C_ChuLiQingKuang TEXT, D_ChuangJianRiQi TEXT
);
-- The day filters and the recent-affair nodes pick rows by their creation date.
CREATE INDEX IF NOT EXISTS IX_ShiWu_RiQi ON BGZX_GongSiShiWuXiangXi_SJB (D_ChuangJianRiQi);
CREATE TABLE IF NOT EXISTS BGZX_GongSiZuJieXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  C_ZuJieLeiBie TEXT, C_KeHuBianHao TEXT, C_KeHuMingCheng TEXT, C_LianXiFangShi TEXT,
  C_ZhengJiMingCheng TEXT, C_ZhengJianBaoma TEXT, C_XiangXiDiZhi TEXT, C_ZujiePinZhong TEXT,
  C_XiangGuanFuJian TEXT, C_ZuJieFangShi TEXT, T_ZuJieShiJian TEXT, M_ZujieJinE TEXT, M_ZuJieDingJin TEXT,
  T_KaiShiShiJian TEXT, T_JieShuShhiJian TEXT, C_BeiZhu TEXT, C_ShiFouTiXing TEXT,
  C_CaoZuoYuan TEXT, T_FaShengShiJian TEXT, D_DengJiRiQi TEXT
);
CREATE INDEX IF NOT EXISTS IX_ZuJie_RiQi ON BGZX_GongSiZuJieXiangXi_SJB (D_DengJiRiQi);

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

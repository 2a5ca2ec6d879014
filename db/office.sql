-- Office and communication: incoming calls.
CREATE TABLE IF NOT EXISTS BGZX_KehuLaiDianXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_LaiDianHaoMa TEXT, T_LaiDianShiJian TEXT, D_FaShengRiQi TEXT,
  C_YeWuShiXiang TEXT, C_ZhongYaoDengJi TEXT, C_ZhaiYao TEXT,
  C_ChuLiQiangKuang TEXT, C_ChuLiFangShi TEXT, C_CaoZuoYuan TEXT, CTQX TEXT
);
-- The call details list every call of one number.
CREATE INDEX IF NOT EXISTS IX_LaiDian_HaoMa ON BGZX_KehuLaiDianXiangXi_SJB (I_LaiDianHaoMa);

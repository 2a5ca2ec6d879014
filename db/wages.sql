-- Rewards and fines of the employees (counted by the wage run, listed and
-- voided in the employee accounts); I_YuanGongID is the employee row's ID.
CREATE TABLE IF NOT EXISTS CWGL_YuanGongJiangFaXiangXi_SJB (
  ID SERIAL PRIMARY KEY,
  I_YuanGongID TEXT, I_JFBH TEXT, C_SY TEXT, C_ZY TEXT, T_FSSJ TEXT, D_CJRQ TEXT, C_CZYID TEXT,
  M_JLJE TEXT, M_FKJE TEXT, C_JFLB TEXT
);
CREATE INDEX IF NOT EXISTS IX_JiangFa_YuanGong ON CWGL_YuanGongJiangFaXiangXi_SJB (I_YuanGongID, D_CJRQ);
CREATE UNIQUE INDEX IF NOT EXISTS UX_JiangFa_JFBH ON CWGL_YuanGongJiangFaXiangXi_SJB (I_JFBH);

-- The wage sheet: one line per employee and generated month (D_GZYF, "yyyy年MM月").
CREATE TABLE IF NOT EXISTS CWGL_YUanGongGongZiShengChengLinShi_SJB (
  ID SERIAL PRIMARY KEY,
  I_YuanGongID TEXT, I_BH TEXT, C_XM TEXT, M_GZZE TEXT, M_JTZE TEXT, M_BTZE TEXT, M_KCXE TEXT, M_KGZE TEXT,
  M_JKZE TEXT, M_HKZE TEXT, M_JLZE TEXT, M_FKZE TEXT, C_YWTC1 TEXT, C_YWTC2 TEXT, C_YWTC3 TEXT, C_YWTC4 TEXT,
  M_YFGZ TEXT, M_SFGZ TEXT, C_YGQM TEXT, D_QSRQ TEXT, D_SCRQ TEXT, D_GZYF TEXT
);
CREATE INDEX IF NOT EXISTS IX_GongZiShengCheng_GZYF ON CWGL_YUanGongGongZiShengChengLinShi_SJB (D_GZYF);
-- A month has one line per employee, whoever generates it.
CREATE UNIQUE INDEX IF NOT EXISTS UX_GongZiShengCheng_YueFen_YuanGong ON CWGL_YUanGongGongZiShengChengLinShi_SJB (D_GZYF, I_YuanGongID);

-- Paid months: a month is paid once (two workstations paying it at the
-- same moment store one row).
CREATE TABLE IF NOT EXISTS CWGL_YuanGongGongZiShengChengQingKuang_SJB (
  ID SERIAL PRIMARY KEY,
  C_SCYF TEXT, C_FFQK TEXT, C_FSSJ TEXT, D_CJRQ TEXT, C_CZYG TEXT
);
CREATE UNIQUE INDEX IF NOT EXISTS UX_GongZiFaFang_SCYF ON CWGL_YuanGongGongZiShengChengQingKuang_SJB (C_SCYF);


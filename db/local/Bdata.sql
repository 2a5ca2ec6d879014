-- Print layouts of this workstation (Data/Bdata.db beside the client), one
-- row per template, keyed by the template name. Values are kept as text and
-- converted when a slip is laid out.
CREATE TABLE IF NOT EXISTS 三联单打印模板数据表 (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  打印模板名称 TEXT NOT NULL,
  模板纸高 TEXT, 模板纸宽 TEXT,
  分割线长 TEXT, 一线高度 TEXT, 二线高度 TEXT,
  总标题名称 TEXT, 总标题横座标 TEXT, 总标题纵座标 TEXT,
  标题横座标1 TEXT, 标题横座标2 TEXT, 标题横座标3 TEXT, 标题横座标4 TEXT,
  标题横座标5 TEXT, 标题横座标6 TEXT, 标题横座标7 TEXT, 标题横座标8 TEXT,
  标题横座标9 TEXT, 标题横座标10 TEXT, 标题横座标11 TEXT, 标题横座标12 TEXT,
  标题横座标13 TEXT, 标题横座标14 TEXT, 标题横座标15 TEXT, 标题横座标16 TEXT,
  标题纵座标1 TEXT, 标题纵座标2 TEXT, 标题纵座标3 TEXT, 标题纵座标4 TEXT,
  标题纵座标5 TEXT, 标题纵座标6 TEXT, 标题纵座标7 TEXT, 标题纵座标8 TEXT,
  标题纵座标9 TEXT, 标题纵座标10 TEXT, 标题纵座标11 TEXT, 标题纵座标12 TEXT,
  标题纵座标13 TEXT, 标题纵座标14 TEXT, 标题纵座标15 TEXT, 标题纵座标16 TEXT,
  备注 TEXT
);

CREATE UNIQUE INDEX IF NOT EXISTS UX_DaYinMoBan_MingCheng ON 三联单打印模板数据表 (打印模板名称);

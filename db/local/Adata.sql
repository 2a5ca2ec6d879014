-- Local settings of this workstation (Data/Adata.db beside the client).
-- One row: the main window's title and its switch, and three switches that
-- are only stored and shown.
CREATE TABLE IF NOT EXISTS 系统配置数据表 (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  文本1 TEXT,
  True1 INTEGER NOT NULL DEFAULT 0 CHECK (True1 IN (0, 1)),
  True2 INTEGER NOT NULL DEFAULT 0 CHECK (True2 IN (0, 1)),
  True3 INTEGER NOT NULL DEFAULT 0 CHECK (True3 IN (0, 1)),
  True4 INTEGER NOT NULL DEFAULT 0 CHECK (True4 IN (0, 1))
);

INSERT INTO 系统配置数据表 (文本1, True1, True2, True3, True4)
  SELECT 'Brivon家电维修管理系统', 0, 0, 0, 0
  WHERE NOT EXISTS (SELECT 1 FROM 系统配置数据表);

#pragma once
// The workstation's two local SQLite files below the program folder:
// Data/Adata.db (系统配置数据表: the main window's title and switches) and
// Data/Bdata.db (三联单打印模板数据表: the print layouts). They ship with the
// installation; the client never creates them on the fly, so a missing file
// is an error and not a silently empty database.
#include "platform/ui/AppError.h"

#include <QSqlDatabase>
#include <QString>

class QWidget;

class LocalDbError : public AppError {
public:
    using AppError::AppError;
};

namespace localdb {

// Folder holding Adata.db and Bdata.db; <program folder>/Data unless set.
QString folder();
// Points the connections at another folder (tests); open connections close
// and reopen on next use. An empty path restores the default.
void setFolder(const QString& path);
QString adataPath();
QString bdataPath();

// Opens both files (the login does this before it lets anyone in). False with
// a readable reason when a file is missing or is no usable database.
bool open(QString* error = nullptr);
// The connections "Adata" and "Bdata", opened on demand; throw LocalDbError
// when the file cannot be opened.
QSqlDatabase adata();
QSqlDatabase bdata();
// Closes both connections.
void close();

// Creates whichever of the two files is missing in folder from the shipped
// table scripts (the same scripts the set-up feeds to sqlite3). Existing
// files are left alone.
bool createFiles(const QString& folder, QString* error = nullptr);

}  // namespace localdb

// Start-up, after the login: the main window takes the title stored in the
// local settings when its switch is on; otherwise it keeps its own.
void CL_QiDong(QWidget* mainWindow);

#pragma once
// The rule of every delete that another subsystem can refuse: a row goes
// only while no row of a referring table still keeps it. Which referring
// tables exist is asked of the database at each delete, so a table that a
// later subsystem adds counts from the moment it is there, and one that is
// not there yet holds nothing (no list of installed tables to keep up).
//
//   static const QVector<RowReference> refs = {
//       {"CWGL_KeHuXianJinJieSuan_SJB", "I_KeHuID", "当前客户现金结算还有数据存在，请先处理"}, ...};
//   const QString refusal = referenceRefusal(refs, id);
//   if (!refusal.isEmpty()) { ui::warn(refusal); return; }
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A table that keeps rows of another by a key: its column holds the key.
struct RowReference {
    QString table;
    QString column;
    QString refusal;  // told when a row still refers
};

// The refusal of the first reference, in order, whose table exists and
// holds a row with key in its column; empty when none does.
QString referenceRefusal(const QVector<RowReference>& refs, const QVariant& key);

// The dependent rows of a delete chain (for ListWindow::RowDelete::first):
// deletes the rows of each table whose column holds key and reads them
// back; leftText when a row is still there, else empty.
QString deleteDependents(const QStringList& tables, const QString& column, const QVariant& key,
                         const QString& leftText);

// Whether the database has a table of this name (any letter case).
bool tableExists(const QString& table);

#pragma once
// The client's data module: its one connection to the application server,
// the provider connection and the shared dataset GOSQL.
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlConnection.h"

#include <QObject>
#include <QStringList>

class TTdata : public QObject {
    Q_OBJECT
public:
    explicit TTdata(QObject* parent = nullptr);

    SqlConnection* SQLConnection1;
    ProviderConnection* DSProviderConnection1;
    ClientDataSet* GOSQL;
};

extern TTdata* Tdata;

// Drops and reopens the server session (a new session begins at once).
void CL_GengXin();

// A form dataset on provider "SQL" (or the given name), owned by owner.
ClientDataSet* newFormDataSet(QObject* owner, const QString& provider = QStringLiteral("SQL"));

// The fuzzy search over columns: their texts joined end to end (a NULL one
// counts as empty text, so it hides no row) + " LIKE ?", the parameter
// being fuzzyPattern(text).
QString fuzzyWhere(const QStringList& columns);
// "%" + text + "%", the text as typed.
QString fuzzyPattern(const QString& text);

// Deletes the rows of table meeting where (through GOSQL) and reads them
// back: whether none is left.
bool deleteRowsChecked(const QString& table, const QString& where, const QVariantList& params);

// Today's date and the current time as the stored texts.
QString dateText(const QDate& d);
QString todayText();
QString nowText();
// Prefix + the current time as yyyyMMddhhmmss.
QString XinBianHao(const QString& prefix = QString());

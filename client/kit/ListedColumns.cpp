/*
 * Builds the column list for a SELECT by running a query that matches no row and keeping the
 * allowed names it reports, remembered per table.
 */
#include "client/kit/ListedColumns.h"

#include "platform/data/ClientDataSet.h"

#include <QHash>
#include <QStringList>

namespace {

// Password values (hashes or scrambled) and pictures.
const QStringList kWithheld = {QStringLiteral("C_MiMa"), QStringLiteral("C_KHMM"), QStringLiteral("V_XiangPian")};

}  // namespace

bool neverListed(const QString& column, bool bytes) {
    return bytes || kWithheld.contains(column, Qt::CaseInsensitive);
}

QString listedColumns(ClientDataSet* ds, const QString& table) {
    // The schema does not change while the program runs.
    static QHash<QString, QString> known;
    // Lower case, so "Users" and "USERS" share one entry.
    const QString key = table.toLower();
    const auto it = known.constFind(key);
    // On a hit ds is not touched; only a table's first call runs a query and leaves ds closed.
    if (it != known.constEnd()) return it.value();
    ds->query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
    QStringList names;
    for (const wire::Column& c : ds->columns())
        if (!neverListed(c.name, c.type == wire::FieldType::Bytes)) names << c.name;
    ds->close();
    const QString list = names.isEmpty() ? QStringLiteral("*") : names.join(QStringLiteral(", "));
    known.insert(key, list);
    return list;
}

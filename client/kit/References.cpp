#include "client/kit/References.h"

#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/wire/WireClient.h"

namespace {

// The two engines keep their table lists apart. The standard catalogue is
// asked first: on PostgreSQL it always answers, and a failed statement there
// would break an open transaction; SQLite has none and answers with an error,
// which leaves its transaction as it was. The engine that answered is
// remembered, so the next asks go straight to it.
enum class Catalogue { Unknown, Standard, Sqlite };
Catalogue g_catalogue = Catalogue::Unknown;

const QString kStandard = QStringLiteral(
    "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
    "AND LOWER(table_name) = LOWER(?)");
const QString kSqlite = QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND LOWER(name) = LOWER(?)");

bool ask(Catalogue c, const QString& table) {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(c == Catalogue::Sqlite ? kSqlite : kStandard, {table});
    return q->recordCount() > 0;
}

}  // namespace

bool tableExists(const QString& table) {
    const Catalogue first = g_catalogue == Catalogue::Unknown ? Catalogue::Standard : g_catalogue;
    try {
        const bool found = ask(first, table);
        g_catalogue = first;
        return found;
    } catch (const wire::TransportError&) {
        throw;
    } catch (const wire::WireError&) {
        // The other engine's catalogue; its own error, if any, goes on.
        const Catalogue other = first == Catalogue::Standard ? Catalogue::Sqlite : Catalogue::Standard;
        const bool found = ask(other, table);
        g_catalogue = other;
        return found;
    }
}

QString referenceRefusal(const QVector<RowReference>& refs, const QVariant& key) {
    ClientDataSet* q = Tdata->GOSQL;
    for (const RowReference& ref : refs) {
        if (!tableExists(ref.table)) continue;
        q->close();
        q->query(QStringLiteral("SELECT ") + ref.column + QStringLiteral(" FROM ") + ref.table + QStringLiteral(" WHERE ")
                     + ref.column + QStringLiteral(" = ? LIMIT 1"),
                 {key});
        if (q->recordCount() > 0) return ref.refusal;
    }
    return QString();
}

QString deleteDependents(const QStringList& tables, const QString& column, const QVariant& key,
                         const QString& leftText) {
    ClientDataSet* q = Tdata->GOSQL;
    for (const QString& table : tables)
        q->exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"), {key});
    for (const QString& table : tables) {
        q->query(QStringLiteral("SELECT ID FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral(" = ? LIMIT 1"),
                 {key});
        if (q->recordCount() > 0) return leftText;
    }
    return QString();
}

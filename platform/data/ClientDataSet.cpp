/*
 * Loads the result of one query into memory, moves a cursor over the rows and collects edits to
 * send back as a list of changes. open() gives a row two sets of values, the working one and the
 * one as loaded; edit(), append() and post() work on the row at m_cur and set its status, and
 * deleteRecord() moves stored rows to m_deleted. applyUpdates() builds the changes from those
 * marks. m_state decides what is allowed: values can be set in Edit or Insert, and moving to
 * another row posts first. A Field holds a column number, so it reads whichever row is current.
 */
#include "platform/data/ClientDataSet.h"

namespace {

// 15 significant digits hide binary rounding: 0.1 + 0.2 comes out as 0.3, not 0.30000000000000004.
// Null gives an empty string.
QString variantText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double) return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

// Two nulls are equal, and a null differs from an empty text. Otherwise the types decide: bytes on
// either side compare as bytes, text on either side compares as text, so the number 5 equals the
// text "5".
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray) return a.toByteArray() == b.toByteArray();
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) return a.toString() == b.toString();
    return a == b;
}

}  // namespace

// --- Field -------------------------------------------------------------------

QString Field::fieldName() const { return m_ds->fieldName(m_col); }

// Throws when the dataset is closed or has no row, while isNull() and the typed getters below
// answer null, empty or 0 when m_cur is -1.
QVariant Field::value() const {
    m_ds->requireRow();
    return m_ds->m_rows[m_ds->m_cur].values.value(m_col);
}

bool Field::isNull() const {
    if (m_ds->m_cur < 0) return true;
    const QVariant v = m_ds->m_rows[m_ds->m_cur].values.value(m_col);
    return !v.isValid() || v.isNull();
}

QString Field::asString() const {
    if (m_ds->m_cur < 0) return QString();
    return variantText(value());
}

// A stored double is cut toward zero (2.9 gives 2), but text must be a whole number: " 42 " gives
// 42 and "2.9" throws. Null and blank text give 0.
qint64 Field::asInteger() const {
    if (isNull()) return 0;
    const QVariant v = value();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) return v.toLongLong();
    if (v.typeId() == QMetaType::Double) return qint64(v.toDouble());
    const QString s = variantText(v).trimmed();
    if (s.isEmpty()) return 0;
    bool ok = false;
    qint64 n = s.toLongLong(&ok);
    if (!ok) throw DataSetError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return n;
}

// Integers stored as Int take the road through text and arrive at the same number. Null and blank
// text give 0, other unreadable text throws.
double Field::asFloat() const {
    if (isNull()) return 0;
    const QVariant v = value();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) return v.toDouble();
    const QString s = variantText(v).trimmed();
    if (s.isEmpty()) return 0;
    bool ok = false;
    double d = s.toDouble(&ok);
    if (!ok) throw DataSetError(QStringLiteral("'%1' is not a valid floating point value").arg(s));
    return d;
}

QByteArray Field::asBytes() const {
    if (isNull()) return {};
    const QVariant v = value();
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : variantText(v).toUtf8();
}

void Field::setValue(const QVariant& v) { m_ds->setValue(m_col, v); }

// --- ClientDataSet -------------------------------------------------------------

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent) {}

ClientDataSet::ClientDataSet(ProviderConnection* remote, const QString& provider, QObject* parent)
    : QObject(parent), m_remote(remote), m_provider(provider) {}

// Goes through statementClient() rather than the plain client, so a statement is refused when the
// transaction it belongs to has lost its session.
wire::WireClient& ClientDataSet::client() {
    if (!m_remote || !m_remote->sqlConnection()) throw DataSetError(QStringLiteral("Missing connection"));
    return m_remote->sqlConnection()->statementClient();
}

void ClientDataSet::requireActive() const {
    if (m_state == State::Inactive) throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

// Checks for a closed dataset first, so that case gets its own message. After it returns,
// m_rows[m_cur] is a valid access.
void ClientDataSet::requireRow() const {
    requireActive();
    if (m_cur < 0 || m_cur >= m_rows.size()) throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
}

// The text is checked before close(), so an empty command leaves the loaded rows alone. A query
// that fails later leaves the dataset closed, since the state becomes Browse after the rows are
// in.
void ClientDataSet::open() {
    if (m_sql.trimmed().isEmpty()) throw DataSetError(QStringLiteral("CommandText does not return a result set"));
    close();
    wire::ResultSet rs = client().query(m_provider, m_sql, m_params);
    m_columns = rs.columns;
    m_rows.clear();
    m_rows.reserve(rs.rows.size());
    for (auto& values : rs.rows) {
        Row r;
        r.values = values;
        // The copy into values must come before this move, which empties the source. Both lists
        // share their data until setValue() writes to one.
        r.original = std::move(values);
        m_rows.append(std::move(r));
    }
    m_state = State::Browse;
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    // reset goes out before currentChanged: a bound grid drops its selection on the reset and
    // selects the row again from the second signal.
    emit reset();
    emit currentChanged(m_cur);
}

void ClientDataSet::execute() {
    if (m_sql.trimmed().isEmpty()) throw DataSetError(QStringLiteral("CommandText is empty"));
    close();
    // Zeroed first, so a statement that throws does not leave the previous count behind.
    m_rowsAffected = 0;
    m_rowsAffected = client().execute(m_provider, m_sql, m_params);
}

void ClientDataSet::close() {
    if (m_state == State::Inactive) return;
    m_state = State::Inactive;
    m_columns.clear();
    m_rows.clear();
    m_deleted.clear();
    m_cur = -1;
    m_eof = m_bof = true;
    emit reset();
}

// The old rows are gone even when the new command turns out to be empty, because this closes
// before open() checks the text.
void ClientDataSet::query(const QString& sql, const QVariantList& params) {
    close();
    m_sql = sql;
    m_params = params;
    open();
}

void ClientDataSet::exec(const QString& sql, const QVariantList& params) {
    close();
    m_sql = sql;
    m_params = params;
    execute();
}

// The edit must be posted before m_cur changes, since post() looks at the row m_cur points to. The
// bof and eof flags are left to the callers.
void ClientDataSet::moveTo(int row) {
    if (m_state == State::Edit || m_state == State::Insert) post();
    m_cur = row;
    emit currentChanged(m_cur);
}

void ClientDataSet::first() {
    requireActive();
    moveTo(m_rows.isEmpty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.isEmpty();
}

void ClientDataSet::last() {
    requireActive();
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.isEmpty();
}

// On the last row the cursor stays and eof is raised. With 3 rows, calls go 0, 1, 2, and the third
// call sets eof with m_cur still 2, so a loop that runs until eof() handles the last row once.
void ClientDataSet::next() {
    requireActive();
    m_bof = false;
    if (m_cur + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    moveTo(m_cur + 1);
}

void ClientDataSet::prior() {
    requireActive();
    m_eof = false;
    if (m_cur <= 0) {
        m_bof = true;
        return;
    }
    moveTo(m_cur - 1);
}

// A row out of range is ignored without an error, and a pending edit stays open.
void ClientDataSet::setRecNo(int row) {
    requireActive();
    if (row < 0 || row >= m_rows.size()) return;
    moveTo(row);
    m_bof = m_eof = false;
}

// Takes the first row that matches by value or by displayed text, so a double 1.5 is found by
// "1.5", and a null is found by an empty text. The search sees edited values, not the loaded ones.
// With no match the cursor stays.
bool ClientDataSet::locate(const QString& field, const QVariant& value) {
    requireActive();
    const int col = fieldIndex(field);
    if (col < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(field));
    for (int i = 0; i < m_rows.size(); ++i) {
        if (sameValue(m_rows[i].values.value(col), value) ||
            variantText(m_rows[i].values.value(col)) == variantText(value)) {
            setRecNo(i);
            return true;
        }
    }
    return false;
}

int ClientDataSet::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Field ClientDataSet::fieldByName(const QString& name) {
    const int i = fieldIndex(name);
    if (i < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(this, i);
}

// Reads any row without moving the cursor. Out of range, on either index, gives an invalid
// QVariant instead of an error.
QVariant ClientDataSet::valueAt(int row, int col) const {
    if (row < 0 || row >= m_rows.size()) return {};
    return m_rows[row].values.value(col);
}

void ClientDataSet::setValue(int col, const QVariant& v) {
    requireRow();
    if (m_state != State::Edit && m_state != State::Insert)
        throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    if (col < 0 || col >= m_columns.size()) throw DataSetError(QStringLiteral("Field index out of range"));
    // Writing here separates values from original, which keeps the loaded value for post() and
    // applyUpdates() to compare with.
    m_rows[m_cur].values[col] = wire::toWireValue(v);
    emit rowChanged(m_cur);
}

void ClientDataSet::edit() {
    requireRow();
    // A second edit() must not take a new backup, or cancel() would return to half-edited values.
    if (m_state == State::Edit || m_state == State::Insert) return;
    // The backup holds the status too, so cancelling an edit on a row already Modified brings back
    // its earlier posted values and its mark.
    m_editBackup = m_rows[m_cur];
    m_state = State::Edit;
}

// Puts an empty row at the end and makes it current. It is marked Inserted at once, so
// changeCount() counts it before post().
void ClientDataSet::append() {
    requireActive();
    if (m_state == State::Edit || m_state == State::Insert) post();
    Row r;
    r.values = QVector<QVariant>(m_columns.size());
    r.original = r.values;
    r.status = Row::Inserted;
    m_rows.append(r);
    m_cur = int(m_rows.size()) - 1;
    m_state = State::Insert;
    m_eof = m_bof = false;
    emit reset();
    emit currentChanged(m_cur);
}

void ClientDataSet::post() {
    if (m_state == State::Edit) {
        Row& r = m_rows[m_cur];
        // An Inserted row keeps its status, because the server does not know it yet and must get
        // an insert, not a modify. An edit that changes nothing leaves the row Unchanged, and
        // nothing is sent for it.
        if (r.status == Row::Unchanged) {
            for (int i = 0; i < r.values.size(); ++i)
                if (!sameValue(r.values[i], r.original[i])) {
                    r.status = Row::Modified;
                    break;
                }
        }
    }
    if (m_state == State::Edit || m_state == State::Insert) m_state = State::Browse;
}

void ClientDataSet::cancel() {
    if (m_state == State::Edit) {
        m_rows[m_cur] = m_editBackup;
        m_state = State::Browse;
        emit rowChanged(m_cur);
    } else if (m_state == State::Insert) {
        m_rows.removeAt(m_cur);
        m_state = State::Browse;
        // The new row was the last one: with 4 rows and m_cur 3, removal leaves 3 and the cursor
        // goes to 2.
        m_cur = m_rows.isEmpty() ? -1 : qMin(m_cur, int(m_rows.size()) - 1);
        emit reset();
        emit currentChanged(m_cur);
    }
}

void ClientDataSet::deleteRecord() {
    requireRow();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    // Cancelled first, so the unposted values do not go along with the deleted row.
    if (m_state == State::Edit) cancel();
    Row r = m_rows.takeAt(m_cur);
    // A row that was never stored has nothing to delete on the server, so it is just dropped.
    if (r.status != Row::Inserted) m_deleted.append(r);
    // The cursor now stands on the row that followed. After deleting the last row it steps back by
    // one, which gives -1 when none are left.
    if (m_cur >= m_rows.size()) m_cur = int(m_rows.size()) - 1;
    m_eof = m_rows.isEmpty();
    emit reset();
    emit currentChanged(m_cur);
}

// An edit in progress on a loaded row counts after post() has marked it, not before.
int ClientDataSet::changeCount() const {
    int n = int(m_deleted.size());
    for (const auto& r : m_rows)
        if (r.status != Row::Unchanged) ++n;
    return n;
}

// Copies are cheap, because the lists share their data until one side changes. Command text,
// parameters and last errors are not included.
ClientDataSet::Pending ClientDataSet::pending() const {
    Pending p;
    p.state = m_state;
    p.columns = m_columns;
    p.rows = m_rows;
    p.deleted = m_deleted;
    p.editBackup = m_editBackup;
    p.cur = m_cur;
    p.eof = m_eof;
    p.bof = m_bof;
    return p;
}

// The state comes back as well, so an edit that was open at the snapshot can go on or be
// cancelled.
void ClientDataSet::restorePending(const Pending& p) {
    m_state = p.state;
    m_columns = p.columns;
    m_rows = p.rows;
    m_deleted = p.deleted;
    m_editBackup = p.editBackup;
    m_cur = p.cur;
    m_eof = p.eof;
    m_bof = p.bof;
    emit reset();
    emit currentChanged(m_cur);
}

int ClientDataSet::applyUpdates(int maxErrors) {
    requireActive();
    // A row still in Edit has no mark yet; without this post its changes would be missed.
    post();
    m_lastErrors.clear();
    QVector<wire::Change> changes;
    // Adds a field for each column in column order, which lets the Modify branch address
    // c.fields[i] by column number.
    auto oldFields = [this](const Row& r, wire::Change& c) {
        for (int i = 0; i < m_columns.size(); ++i) {
            wire::ChangeField f;
            f.name = m_columns[i].name;
            f.type = m_columns[i].type;
            f.hasOld = true;
            f.oldValue = r.original.value(i);
            c.fields.append(f);
        }
    };
    // Deletes come first in the list, so a new row that reuses a deleted row's key follows the
    // delete. The values sent are those loaded, even if the row was modified before deletion.
    for (const auto& r : m_deleted) {
        wire::Change c;
        c.kind = wire::ChangeKind::Delete;
        oldFields(r, c);
        changes.append(c);
    }
    for (const auto& r : m_rows) {
        if (r.status == Row::Inserted) {
            wire::Change c;
            c.kind = wire::ChangeKind::Insert;
            for (int i = 0; i < m_columns.size(); ++i) {
                const QVariant& v = r.values[i];
                // Null columns are left out of an insert.
                if (!v.isValid() || v.isNull()) continue;
                wire::ChangeField f;
                f.name = m_columns[i].name;
                f.type = m_columns[i].type;
                f.hasNew = true;
                f.newValue = v;
                c.fields.append(f);
            }
            changes.append(c);
        } else if (r.status == Row::Modified) {
            wire::Change c;
            c.kind = wire::ChangeKind::Modify;
            oldFields(r, c);
            for (int i = 0; i < m_columns.size(); ++i) {
                // A modify carries old values for all columns but new values just for those that
                // differ: changing one of five columns sends five old values and one new.
                if (sameValue(r.values[i], r.original[i])) continue;
                c.fields[i].hasNew = true;
                c.fields[i].newValue = r.values[i];
            }
            changes.append(c);
        }
    }
    if (changes.isEmpty()) return 0;
    wire::ApplyResult res = client().apply(m_provider, changes, maxErrors);
    for (const auto& f : res.failed) m_lastErrors << f.text;
    // Above the limit the rows keep their marks and the deleted list, so the same changes can be
    // sent again. Within it, the present values become the new baseline for later comparisons.
    if (res.errorCount <= maxErrors) {
        m_deleted.clear();
        for (auto& r : m_rows) {
            r.original = r.values;
            r.status = Row::Unchanged;
        }
    }
    return res.errorCount;
}

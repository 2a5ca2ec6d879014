#pragma once
// The client's data module: its one connection to the application server,
// the provider connection and the shared dataset GOSQL.
#include "platform/data/ClientDataSet.h"
#include "platform/data/SqlConnection.h"
#include "platform/ui/AppError.h"

#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>

class TTdata : public QObject {
    Q_OBJECT
public:
    explicit TTdata(QObject* parent = nullptr);
    ~TTdata() override;
    TTdata(const TTdata&) = delete;
    TTdata& operator=(const TTdata&) = delete;

    SqlConnection* SQLConnection1;
    ProviderConnection* DSProviderConnection1;
    ClientDataSet* GOSQL;
};

extern TTdata* Tdata;

// Drops and reopens the server session (a new session begins at once).
void CL_GengXin();

// The reconnect of a window that reconnects each time it becomes active.
// An error box takes the activation away and hands it back as it closes,
// so a failure is told once: while the server stays away, the activations
// that follow try again quietly, and a reconnect that succeeds ends the
// failure. The window's own actions run through run(), whose told failure
// counts as well.
class ActivationReconnect {
public:
    void activated();
    // fn inside the guard; false (and the failure told) when it threw.
    bool run(const std::function<void()>& fn);
    bool failureTold() const { return m_told; }

private:
    bool m_told = false;
};

// Runs work as one session transaction: begin, work, commit. Any exception
// rolls it back and then goes on (so the error box comes after the
// rollback). Every business write of more than one row goes through it. A
// session that ends inside (a dropped connection, a CL_GengXin) fails the
// whole bracket: nothing of it is stored, and no later statement of it runs
// on its own in a new session.
void inTransaction(const std::function<void()>& work);
// inTransaction for work that applies ds: a try undone has taken ds's
// pending changes away unstored, so every try starts from them as they were
// before, and they stay pending when nothing was stored.
void inTransactionApplying(ClientDataSet* ds, const std::function<void()>& work);

// A refusal met inside a booking's transaction (a balance found too low by
// its conditional statement, a row gone meanwhile): thrown there, it undoes
// the whole booking and is told once the rollback is done.
struct BookingRefused {
    QString text;
};
// Runs work as one session transaction; true when it committed. A
// BookingRefused is told (error icon, caption "您好") after the rollback and
// gives false, and so is a StoredBefore (warning icon): the document an
// earlier try stored; any other error also rolls back and then goes on to
// the caller's guard (the default error box).
bool bookTogether(const std::function<void()>& work);

// What the person is told when an apply of ds stored nothing: failed, as
// the window words it, then the server's reason for each row it refused
// at ds's last apply, one a line (failed alone when it gave none).
QString applyFailure(const QString& failed, const ClientDataSet* ds);
// The same for a save by statements that threw e: failed, then e's text
// (the server's reason) below it, unless it is failed itself.
QString applyFailure(const QString& failed, const std::exception& e);

// A form dataset on provider "SQL" (or the given name), owned by owner.
ClientDataSet* newFormDataSet(QObject* owner, const QString& provider = QStringLiteral("SQL"));
// The current row's value of field name, as text.
QString field(ClientDataSet& row, const char* name);

// The fuzzy search over columns: their texts joined end to end (a NULL one
// counts as empty text, so it hides no row) + " LIKE ?", the parameter
// being fuzzyPattern(text).
QString fuzzyWhere(const QStringList& columns);
// "%" + text + "%", the text as typed.
QString fuzzyPattern(const QString& text);

// Deletes the rows of table meeting where (through GOSQL) and reads them
// back: whether it deleted some and none is left (rows another workstation
// deleted first were not deleted here). For deletes where a row must go;
// the lines of a document, which may have none, go by deleteDependents.
bool deleteRowsChecked(const QString& table, const QString& where, const QVariantList& params);

// Today's date and the current time as the stored texts.
QString dateText(const QDate& d);
QString todayText();
QString nowText();
// Prefix + the current time as yyyyMMddhhmmss.
QString XinBianHao(const QString& prefix = QString());
// The number after a generated one: the same prefix, the time one second
// on ("KH20260105093059" -> "KH20260105093100", and the same from
// "KH20260105093059-002"); empty for a number that does not end in such a
// time.
QString nextBianHao(const QString& number);

// Generated document numbers are unique in the database (a unique index on
// the number column); two workstations may still propose the same number
// in the same second. insert(number) stores the new row under number and
// says whether it did (or throws). When it did not and the number is
// found taken now, the next free number of that second is tried: the
// proposed one with "-" and three digits past the highest such suffix
// held ("KH20261215060000", then "KH20261215060000-001", "-002", ...; past
// "-999" the next second), so however many workstations store one kind in
// one second, none is refused for its number, and a clash is never told in
// the engine's words. Returns the number stored; empty when the insert
// failed for another reason (or rethrows its error). Inside a session
// transaction, where the write turn is held, the free number is looked up
// first and insert called once. Its own statements go through GOSQL:
// insert must not apply through GOSQL.
// With a key (DocumentKey), called inside the document's session
// transaction, a document an earlier try stored under that key is
// StoredBefore, thrown before insert is called.
QString storeUnderNewNumber(const QString& number, const QString& table, const QString& column,
                            const std::function<bool(const QString& number)>& insert, const QString& key = QString());
// The same through q and its connection (a workstation of its own), a
// number counting as taken when any of tables holds it in column (numbers
// that move from one table to another stay unique across them).
QString storeUnderNewNumber(ClientDataSet* q, const QString& number, const QStringList& tables, const QString& column,
                            const std::function<bool(const QString& number)>& insert, const QString& key = QString());
// The insert for storeUnderNewNumber of a row already posted in row (a
// dataset other than GOSQL): the row's column set to each number tried,
// then row's changes applied (true when they were).
std::function<bool(const QString& number)> applyingUnder(ClientDataSet* row, const QString& column);

// The ID of the row of table that holds number in column, read through q
// (0 when none does). Under the column's unique index a number just stored
// is that row's alone: read in the transaction that stored it, this is the
// new row's ID, by which it is changed from then on.
qint64 storedRowId(ClientDataSet* q, const QString& table, const QString& column, const QString& number);

// The document numbers held under one unique index across the tables that
// share a kind of number (GGMK_DanJuBianHao_SJB: the cash book's "ZJ", the
// loans' "JZ", the sales' "XS", the purchases' "CG", the follow-ups' "GZ"):
// a number is taken by its row there, in the transaction that stores the
// document, and stays taken when the document moves to another table or is
// removed.
extern const QString kDocumentNumbers;
// storeUnderNewNumber with the number taken there first: a number taken
// there, or held by any of tables in column, moves on to the next free one
// of its second. Call it inside the document's session transaction.
QString storeUnderTakenNumber(ClientDataSet* q, const QString& number, const QStringList& tables, const QString& column,
                              const std::function<bool(const QString& number)>& insert, const QString& key = QString());

// The key of one document a window stores, the same however often the
// window tries: made when the window begins the document, renewed when it
// begins the next one. A save given it (storeUnderNewNumber,
// storeUnderTakenNumber) stores it with the document's number in the
// document's own transaction (kDocumentKeys, under a unique index), and
// first looks whether it is there: a try after one whose end the window
// never heard (the connection lost at the commit, "…本次提交是否完成未能确认…")
// finds the document that one stored, and stores nothing again.
class DocumentKey {
public:
    DocumentKey() { renew(); }
    void renew();
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// The keys of the documents stored, each with the number it was stored under.
extern const QString kDocumentKeys;

// A save whose key an earlier try stored: thrown inside the transaction
// before the document is written, so that the transaction is undone and
// nothing stored again; number() is the number the document holds (empty
// for a row without one). Its text is storedBeforeText(number()).
class StoredBefore : public AppError {
public:
    explicit StoredBefore(const QString& number);
    ~StoredBefore() override;
    const QString& number() const { return m_number; }

private:
    QString m_number;
};
// "当前单据已保存，单号：" + number + "，不能重复保存"; without a number
// "当前数据已保存，不能重复保存".
QString storedBeforeText(const QString& number);
// The same for a document stored under a number it does not take (one
// given, that other documents share): inside its transaction, before it is
// written, StoredBefore when an earlier try stored key, else key stored
// with number.
void takeDocumentKey(ClientDataSet* q, const QString& key, const QString& number);
// The number a document was stored under with key, read through q (empty
// when none was; for a row without a number, its table and ID): for a
// window that looks before it asks anything; the save looks again inside
// its transaction.
QString storedUnderKey(ClientDataSet* q, const QString& key);
// The same for a row without a number of its own (an account's transfer,
// a line added to a stored order, a tree node without a number): inside
// its transaction, StoredBefore when an earlier try stored key (its
// number() empty, its text storedBeforeText of none); else insert() writes
// the row (true when it did), and key is kept with the row's table and ID,
// the newest of table (the transaction runs alone). Returns insert's
// answer. Its own statements go through q: insert must not apply through q.
bool storeRowOnce(ClientDataSet* q, const QString& key, const QString& table, const std::function<bool()>& insert);

#pragma once
// Many workstations raising one counter row at once, each client in its own
// thread and server session and on a loopback address of its own, in the bracket form the code must use for
// balances and stock: begin, (a read,) one conditional
// UPDATE ... SET N = N + ? WHERE ID = ? (in the row's text) with its affected rows checked,
// commit; rollback on any error.
#include <QString>
#include <QStringList>
#include <QVector>

class DbFixture;

struct CounterRun {
    int succeeded = 0;
    int failed = 0;
    QStringList errors;         // distinct error texts, the first few
    QVector<double> bracketMs;  // duration of every bracket that succeeded
    double seconds = 0;         // the whole run
};

// The counter row at 0 (fresh for each test function): a row of one of the
// shop's tables, its number kept as text as the shop keeps its amounts.
void createCounter(DbFixture& fx);
qint64 counterValue(DbFixture& fx);
// Its statements: the number read (as N), set to a value given as text, and
// raised by n.
QString counterRead();
QString counterSet();
QString counterAdd(int n);

// clients threads x brackets brackets, each adding 1. readFirst reads the
// row inside the bracket before the update, as a business commit that shows
// or checks a value first does.
CounterRun runCounterBrackets(quint16 port, int clients, int brackets, bool readFirst);

// The same UPDATE sent alone, outside any bracket, as a statement of its own
// (bracketMs then holds the duration of each statement).
CounterRun runCounterStatements(quint16 port, int clients, int statements);

// Whether a session's begin takes SQLite's write lock at once (BEGIN
// IMMEDIATE), so that writers queue instead of failing on the upgrade.
bool sessionBeginTakesWriteLock(DbFixture& fx);

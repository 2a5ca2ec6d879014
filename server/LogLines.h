#pragma once
// The server's log against what clients send: a line that quotes a
// client's text quotes a few hundred characters of it, and the lines that
// one kind of client work makes come at a bounded rate.
#include <QString>
#include <QtGlobal>

#include <limits>
#include <mutex>

namespace loglines {

constexpr int kQuotedChars = 300;
constexpr qint64 kPeriodMs = 10000;
constexpr int kLinesPerPeriod = 20;

// text, its first kQuotedChars characters and how long it was.
QString quoted(const QString& text);

// A few lines a period, then, with the next period's first, how many of
// this kind were left out.
class Rate {
public:
    explicit Rate(const char* what) : m_what(what) {}
    // True when this line is to be written.
    bool allow();

private:
    const char* m_what;
    std::mutex m_mutex;
    qint64 m_periodStart = std::numeric_limits<qint64>::min() / 2;
    int m_lines = 0;
    qint64 m_skipped = 0;
};

// An engine refused a client's statement: its text, which may quote the
// client's, to the log, cut and at a bounded rate.
void refusedStatement(const char* engine, const QString& text);

}  // namespace loglines

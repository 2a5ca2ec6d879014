/*
 * Shortens quoted statement text and limits log lines per period; callers of refusedStatement
 * share one limiter, whichever engine they name.
 */
#include "server/LogLines.h"

#include <chrono>

namespace loglines {

QString quoted(const QString& text) {
    if (text.size() <= kQuotedChars) return text;
    qsizetype cut = kQuotedChars;
    // A surrogate pair across the cut is left out whole: 299 characters are kept, not 300.
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QStringLiteral("... (%1 characters)").arg(text.size());
}

bool Rate::allow() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const qint64 now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (now - m_periodStart >= kPeriodMs) {
        // Reported only when a later call opens a new period: after 50 calls in one period, 20
        // passed and this says 30.
        if (m_skipped > 0) qWarning("qvhost: %lld more lines about %s were left out", static_cast<long long>(m_skipped), m_what);
        m_periodStart = now;
        m_lines = 0;
        m_skipped = 0;
    }
    if (m_lines < kLinesPerPeriod) {
        ++m_lines;
        return true;
    }
    ++m_skipped;
    return false;
}

void refusedStatement(const char* engine, const QString& text) {
    static Rate rate("refused statements");
    if (rate.allow()) qInfo("qvhost: %s refused a statement: %s", engine, qPrintable(quoted(text)));
}

}  // namespace loglines

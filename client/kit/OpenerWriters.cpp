#include "client/kit/OpenerWriters.h"

void OpenerWriters::setOpener(QObject* opener, const QString& code) {
    m_opener = opener;
    Var_YinYong = code;
}

void OpenerWriters::addWriter(const QString& code, Writer writer, bool needsOpener) {
    m_writers.insert(code, {std::move(writer), needsOpener});
}

bool OpenerWriters::writeChoice(ClientDataSet& row) const {
    const auto entry = m_writers.constFind(Var_YinYong);
    if (entry == m_writers.constEnd()) return true;
    // No opener to write into (none given, or gone meanwhile): nothing is written.
    if (entry->needsOpener && !m_opener) return true;
    return entry->writer(m_opener.data(), row);
}

#include "client/kit/OpenerWriters.h"

void OpenerWriters::setOpener(QObject* opener, const QString& code) {
    m_opener = opener;
    Var_YinYong = code;
}

void OpenerWriters::addWriter(const QString& code, Writer writer) { m_writers.insert(code, std::move(writer)); }

bool OpenerWriters::writeChoice(ClientDataSet& row) const {
    const auto writer = m_writers.constFind(Var_YinYong);
    // No opener to write into (none given, or gone meanwhile): nothing is written.
    if (writer == m_writers.constEnd() || !m_opener) return true;
    return (*writer)(m_opener.data(), row);
}

#include "support/SlipText.h"

#include <QProcess>
#include <QRegularExpression>

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return QString();
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    // Some ideographs come back as their Kangxi radicals,
    // and the face's variants of 户 and 门.
    for (QChar& c : t) {
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF) c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
        if (c.unicode() == 0x6236) c = QChar(0x6237);
        if (c.unicode() == 0x2ED4) c = QChar(0x95E8);
    }
    return t.remove(QRegularExpression(QStringLiteral("\\s")));
}

QStringList slipPieces(const QString& line) {
    QStringList p = line.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
    for (QString& s : p) s.remove(QRegularExpression(QStringLiteral("\\s")));
    return p;
}

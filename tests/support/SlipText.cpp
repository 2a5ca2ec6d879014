/*
 * Runs the pdftotext program on a printed slip and turns its output into something a test can
 * compare. pdfText gives the bare text, while pdfWords gives the first page's words with their
 * boxes, which slipLayoutFaults checks against the paper and each other. Both pass what they read
 * through readBack, so expected texts can be written with ordinary ideographs.
 */
#include "support/SlipText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace {
// Some ideographs come back as their Kangxi radicals,
// and the face's variants of 户 and 门.
void readBack(QString& t) {
    // Compatibility normalization turns a Kangxi radical into its ideograph. The order of the
    // steps matters: U+2F3E first becomes U+6236, which the next line turns into U+6237. U+2ED4
    // lies outside the range and is mapped by itself. Each change swaps one character for one, so
    // the length stays.
    for (QChar& c : t) {
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FDF) c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
        if (c.unicode() == 0x6236) c = QChar(0x6237);
        if (c.unicode() == 0x2ED4) c = QChar(0x95E8);
    }
}
}  // namespace

QString pdfText(const QString& path, bool raw) {
    QProcess p;
    QStringList args{path, QStringLiteral("-")};
    if (raw) args.prepend(QStringLiteral("-raw"));
    p.start(QStringLiteral("pdftotext"), args);
    // Also false when the program could not be started, so that case and a run of over 30 seconds
    // both give an empty string.
    if (!p.waitForFinished(30000)) return QString();
    QString t = QString::fromUtf8(p.readAllStandardOutput());
    readBack(t);
    return t.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The split comes before the blanks are removed, since the wide gaps are what separates the
// pieces: "a b  c" gives "ab" and "c".
QStringList slipPieces(const QString& line) {
    QStringList p = line.split(QRegularExpression(QStringLiteral("\\s{2,}")), Qt::SkipEmptyParts);
    for (QString& s : p) s.remove(QRegularExpression(QStringLiteral("\\s")));
    return p;
}

bool havePdfToText() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

PdfWords pdfWords(const QString& path) {
    PdfWords page;
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), path,
                                          QStringLiteral("-")});
    // On failure the page has no words and a size of zero, which slipLayoutFaults reports as no
    // faults. Callers should test havePdfToText and the text first.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return page;
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression pageRe(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    // The minus sign is allowed in coordinates so that a word starting left of or above the paper
    // is still read and can be reported.
    static const QRegularExpression wordRe(QStringLiteral(
        "<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"(-?[\\d.]+)\" yMax=\"(-?[\\d.]+)\">([^<]*)</word>"));
    const auto pm = pageRe.match(html);
    if (pm.hasMatch()) {
        page.width = pm.captured(1).toDouble();
        page.height = pm.captured(2).toDouble();
    }
    for (auto it = wordRe.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        readBack(text);
        page.words << PdfWord{text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                              m.captured(4).toDouble()};
    }
    return page;
}

QStringList slipLayoutFaults(const QString& path) {
    // The lines of one wrapped box touch; a tenth of the 10-point face is
    // the slack allowed before two boxes count as drawn over each other.
    constexpr double slack = 1.0;
    const PdfWords page = pdfWords(path);
    QStringList faults;
    const auto name = [](const PdfWord& w) {
        return QStringLiteral("\"%1\" (%2,%3 to %4,%5)")
            .arg(w.text)
            .arg(w.x0, 0, 'f', 1)
            .arg(w.y0, 0, 'f', 1)
            .arg(w.x1, 0, 'f', 1)
            .arg(w.y1, 0, 'f', 1);
    };
    for (int i = 0; i < page.words.size(); ++i) {
        const PdfWord& a = page.words.at(i);
        if (a.x0 < 0 || a.y0 < 0 || a.x1 > page.width || a.y1 > page.height)
            faults << name(a) + QStringLiteral(" leaves the paper");
        // Starting at i + 1 reports each pair once and keeps a word from being compared with
        // itself.
        for (int j = i + 1; j < page.words.size(); ++j) {
            const PdfWord& b = page.words.at(j);
            // Width and height of the shared area, negative when the boxes are apart. Both must
            // exceed the slack: x spans 10 to 50 and 45 to 90 share 5, but y spans 100 to 110 and
            // 109.5 to 119.5 share 0.5, so these two pass as lines of one box.
            const double w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0);
            const double h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
            if (w > slack && h > slack) faults << name(a) + QStringLiteral(" over ") + name(b);
        }
    }
    return faults;
}

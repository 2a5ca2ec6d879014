#pragma once
// A printed slip read back from its PDF, for the tests of the slips.
#include <QString>
#include <QList>
#include <QStringList>

// The text of a PDF, without white space (long lines wrap in their boxes),
// with the CJK face's stand-in glyphs read as the ideographs they stand for.
// In drawing order when raw: a box's wrapped lines stay together.
QString pdfText(const QString& path, bool raw = false);

// The pieces of a slip line: a line wraps in its box, so the pieces its
// gaps (two blanks or more) separate are read one by one, without blanks.
QStringList slipPieces(const QString& line);

// A word of a PDF page and its box, in points from the page's top-left.
struct PdfWord {
    QString text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PdfWords {
    double width = 0, height = 0;  // the first page, in points
    QList<PdfWord> words;
};

// Whether pdftotext is there to read the word boxes.
bool havePdfToText();
// The words of a PDF's first page with their boxes (pdftotext -bbox).
PdfWords pdfWords(const QString& path);

// What is wrong with the look of a printed slip: every pair of words whose
// boxes overlap and every word that leaves the paper; empty when it reads
// cleanly (and when the PDF has no words: the caller checks the text).
QStringList slipLayoutFaults(const QString& path);

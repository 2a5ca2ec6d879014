#pragma once
// Reading a printed slip back from its PDF.
#include <QString>
#include <QStringList>

// The text of a PDF, without white space (long lines wrap in their boxes).
QString pdfText(const QString& path);

// The pieces of a slip line: a line wraps in its box, so the pieces its
// gaps separate are read one by one.
QStringList slipPieces(const QString& line);

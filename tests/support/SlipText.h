#pragma once
// A printed slip read back from its PDF, for the tests of the slips.
#include <QString>
#include <QStringList>

// The text of a PDF, without white space (long lines wrap in their boxes),
// with the CJK face's stand-in glyphs read as the ideographs they stand for.
QString pdfText(const QString& path);

// The pieces of a slip line: a line wraps in its box, so the pieces its
// gaps (two blanks or more) separate are read one by one, without blanks.
QStringList slipPieces(const QString& line);

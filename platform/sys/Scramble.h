#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Raised by CL_JieMi when a pair of its input is not two hex digits. The
// message is the text the user and the server log get to see.
class ConversionError : public std::runtime_error
{
public:
    explicit ConversionError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Reversible scramble of short texts with an 8-byte key: each UTF-16 code
// unit's low byte XOR key[position mod 8], written as two upper-case hex
// digits. The high byte of a code unit is dropped, so only texts up to
// U+00FF come back whole. Missing key bytes (a key shorter than 8) count as 0.
QString CL_JiaMi(const QString& text, const QByteArray& key);

// Inverse of CL_JiaMi. An odd last character is ignored; upper- and
// lower-case digits are read alike. Throws ConversionError on a non-hex pair.
QString CL_JieMi(const QString& hex, const QByteArray& key);

// 16 hex digits -> the 8 key bytes; anything else -> an empty array.
QByteArray scrambleKeyFromHex(const QString& hex16);

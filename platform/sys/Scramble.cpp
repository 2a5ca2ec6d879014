/*
 * Turns short texts into hex pairs and back by XOR with a repeating 8-byte key, and reads such a
 * key from its own hex form. Both directions take the key byte from keyByte by character index, so
 * a piece cut from the middle of a scrambled text decodes correctly only if it starts at a
 * multiple of 8 characters. Bad hex makes CL_JieMi throw, while scrambleKeyFromHex returns an
 * empty array.
 */
#include "platform/sys/Scramble.h"

namespace {

inline quint8 keyByte(const QByteArray& key, int position)
{
    const int k = position % 8;
    return k < key.size() ? quint8(key.at(k)) : quint8(0);
}

inline int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

ConversionError::ConversionError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString CL_JiaMi(const QString& text, const QByteArray& key)
{
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 2);
    for (int i = 0; i < text.size(); ++i) {
        // 'A' is 0x41; with key byte 0x0F it becomes 0x4E and is written as "4E".
        const quint8 b = quint8(text.at(i).unicode() & 0xFF) ^ keyByte(key, i);
        out.append(QLatin1Char(digits[b >> 4]));
        out.append(QLatin1Char(digits[b & 0x0F]));
    }
    return out;
}

QString CL_JieMi(const QString& hex, const QByteArray& key)
{
    const int pairs = int(hex.size() / 2);
    QString out;
    out.reserve(pairs);
    for (int i = 0; i < pairs; ++i) {
        const int hi = hexDigit(hex.at(2 * i));
        const int lo = hexDigit(hex.at(2 * i + 1));
        // The message quotes the pair at fault, so "G1" is reported as '$G1'.
        if (hi < 0 || lo < 0)
            throw ConversionError(QStringLiteral("'$") + hex.mid(2 * i, 2)
                                  + QStringLiteral("' is not a valid integer value"));
        out.append(QChar(char16_t(quint8((hi << 4) | lo) ^ keyByte(key, i))));
    }
    return out;
}

QByteArray scrambleKeyFromHex(const QString& hex16)
{
    const QString t = hex16.trimmed();
    if (t.size() != 16)
        return QByteArray();
    QByteArray key(8, '\0');
    for (int i = 0; i < 8; ++i) {
        const int hi = hexDigit(t.at(2 * i));
        const int lo = hexDigit(t.at(2 * i + 1));
        if (hi < 0 || lo < 0)
            return QByteArray();
        key[i] = char((hi << 4) | lo);
    }
    return key;
}

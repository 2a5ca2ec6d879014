/*
 * Turns a password into a self-describing text and checks a password against such a text.
 * hashPassword draws a salt, derives the hash and joins scheme, count, salt and hash with '$'.
 * parse is the one reader of that form, and both isPasswordHash and verifyPassword go through it.
 * The process-wide iteration count affects new hashes only, because verification takes count, salt
 * and hash length from the stored text.
 */
#include "platform/sys/PasswordHash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>

namespace {

const QLatin1String kScheme("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count above this is treated as malformed rather than letting a
// tampered row pin a session thread for minutes.
constexpr int kMaxIterations = 10000000;

std::atomic<int> g_iterations{120000};

QByteArray derive(const QString& plain, const QByteArray& salt, int iterations, int length)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, plain.toUtf8(), salt,
                                              iterations, quint64(length));
}

bool isHex(const QString& s)
{
    if (s.isEmpty() || s.size() % 2 != 0)
        return false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Fills *out only after every check has passed, so a false return leaves it untouched. Nine digits
// at most keep toInt within range: 999999999 still converts and is then refused as above
// kMaxIterations.
bool parse(const QString& stored, Parsed* out)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    const QString& iter = parts.at(1);
    if (iter.isEmpty() || iter.size() > 9)
        return false;
    for (QChar c : iter) {
        if (!c.isDigit() || c.unicode() > 0x7F)
            return false;
    }
    const int n = iter.toInt();
    if (n < 1 || n > kMaxIterations)
        return false;
    // fromHex skips bad characters instead of failing, so the text is checked first; this also
    // refuses an empty salt.
    if (!isHex(parts.at(2)) || !isHex(parts.at(3)))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray hash = QByteArray::fromHex(parts.at(3).toLatin1());
    if (hash.size() < 16 || hash.size() > 64)
        return false;
    out->iterations = n;
    out->salt = salt;
    out->hash = hash;
    return true;
}

bool constantTimeEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differences over the whole length without an early exit, so the time taken does
    // not show where the first mismatch lies.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

} // namespace

void setPasswordHashIterations(int iterations)
{
    g_iterations.store(qBound(1, iterations, kMaxIterations));
}

int passwordHashIterations()
{
    return g_iterations.load();
}

QString hashPassword(const QString& plain)
{
    QByteArray salt(kSaltBytes, '\0');
    // fillRange counts 32-bit words, here 16 / 4 = 4, so kSaltBytes must stay a multiple of 4.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    // Read once, so that the count written is the one used even if another thread changes the
    // setting meanwhile.
    const int n = g_iterations.load();
    const QByteArray hash = derive(plain, salt, n, kHashBytes);
    return kScheme + QLatin1Char('$') + QString::number(n) + QLatin1Char('$')
           + QString::fromLatin1(salt.toHex()) + QLatin1Char('$')
           + QString::fromLatin1(hash.toHex());
}

bool isPasswordHash(const QString& stored)
{
    Parsed p;
    return parse(stored, &p);
}

bool verifyPassword(const QString& plain, const QString& stored)
{
    Parsed p;
    if (!parse(stored, &p))
        return false;
    return constantTimeEqual(derive(plain, p.salt, p.iterations, int(p.hash.size())), p.hash);
}

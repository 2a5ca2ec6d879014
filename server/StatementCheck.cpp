#include "server/StatementCheck.h"

#include <QVector>

namespace statementcheck {
namespace {

struct Token {
    enum Kind { Word, Quoted, Semicolon, Open, Close, Other } kind;
    QString text;  // words and quoted names in lower case
    int pos = 0;   // where it starts in the text, and ends
    int end = 0;
};

struct Lexed {
    QVector<Token> tokens;
    bool open = false;  // a quote or comment not closed
};

bool wordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
bool wordChar(QChar c) { return wordStart(c) || c.isDigit(); }

// Index after a quoted part opened at i and closed by close, a doubled
// close being part of it. Unterminated: the end, and *open set.
int skipQuoted(const QString& s, int i, QChar close, bool* open) {
    const int n = int(s.size());
    for (int j = i + 1; j < n; ++j) {
        if (s.at(j) != close) continue;
        if (j + 1 < n && s.at(j + 1) == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    *open = true;
    return n;
}

// Reads the text as SQLite's scanner does, as far as strings, quoted
// names, comments and statement ends go. SQLite itself then prepares
// exactly this text, under its authorizer.
Lexed lex(const QString& s) {
    Lexed out;
    const int n = int(s.size());
    auto at = [&](int k) { return k < n ? s.at(k) : QChar(); };
    int start = 0;  // of the token being read
    auto add = [&](Token::Kind k, const QString& text, int end) { out.tokens.append({k, text, start, end}); };
    for (int i = 0; i < n;) {
        const QChar c = s.at(i);
        start = i;
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            int j = i + 2;
            while (j < n && s.at(j) != QLatin1Char('\n')) ++j;
            i = j < n ? j + 1 : n;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0) out.open = true;
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'')) {
            i = skipQuoted(s, i, c, &out.open);
            add(Token::Other, QString(), i);
        } else if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = skipQuoted(s, i, close, &out.open);
            QString name = s.mid(i + 1, end - i - 2);
            if (close != QLatin1Char(']')) name.replace(QString(2, close), QString(close));
            add(Token::Quoted, name.toLower(), end);
            i = end;
        } else if (wordStart(c)) {
            int j = i;
            while (j < n && wordChar(s.at(j))) ++j;
            add(Token::Word, s.mid(i, j - i).toLower(), j);
            i = j;
        } else if (c.isDigit()) {
            int j = i;
            while (j < n && (wordChar(s.at(j)) || s.at(j) == QLatin1Char('.'))) ++j;
            add(Token::Other, QString(), j);
            i = j;
        } else {
            const Token::Kind k = c == QLatin1Char(';')   ? Token::Semicolon
                                  : c == QLatin1Char('(') ? Token::Open
                                  : c == QLatin1Char(')') ? Token::Close
                                                          : Token::Other;
            add(k, QString(), i + 1);
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* w) { return t.kind == Token::Word && t.text == QLatin1String(w); }

}  // namespace

QString refusal(const QString& sql, bool inTransaction) {
    const QVector<Token> t = lex(sql).tokens;
    // One statement: past the first semicolon only semicolons.
    bool ended = false;
    for (const Token& k : t) {
        if (k.kind == Token::Semicolon) {
            ended = true;
        } else if (ended) {
            return QStringLiteral("一次只能执行一条语句");
        }
    }
    int first = 0;
    while (first < t.size() && t.at(first).kind == Token::Open) ++first;
    if (first >= t.size()) return t.isEmpty() ? QString() : QStringLiteral("一次只能执行一条语句");
    const Token& head = t.at(first);
    const QString kind = head.kind == Token::Word ? head.text.toUpper() : QString();
    static const char* const rows[] = {"select", "with", "values", "insert", "update", "delete"};
    bool allowed = false;
    for (const char* w : rows) allowed = allowed || isWord(head, w);
    // SQLite's own forms: REPLACE INTO, and PRAGMA (the connection's
    // authorizer lets only reading ones through).
    allowed = allowed || isWord(head, "replace") || isWord(head, "pragma");
    const bool savepoint = isWord(head, "savepoint") || isWord(head, "release") ||
                           (isWord(head, "rollback") &&
                            ((first + 1 < t.size() && isWord(t.at(first + 1), "to")) ||
                             (first + 2 < t.size() &&
                              (isWord(t.at(first + 1), "transaction") || isWord(t.at(first + 1), "work")) &&
                              isWord(t.at(first + 2), "to"))));
    if (savepoint) {
        if (!inTransaction) return QStringLiteral("保存点只能在事务中使用");
        allowed = true;
    }
    if (!allowed) {
        if (isWord(head, "begin") || isWord(head, "start") || isWord(head, "commit") || isWord(head, "end") ||
            isWord(head, "rollback") || isWord(head, "abort"))
            return QStringLiteral("事务须由客户端的事务操作开始和结束，不能以语句 %1 执行").arg(kind);
        if (kind.isEmpty()) return QStringLiteral("不允许执行此类语句");
        return QStringLiteral("不允许执行 %1 语句（只允许查询和增删改数据）").arg(kind);
    }
    return QString();
}

QString tableOfCommand(const QString& sql) {
    const QVector<Token> t = lex(sql).tokens;
    int depth = 0;
    for (int i = 0; i < t.size(); ++i) {
        const Token& k = t.at(i);
        if (k.kind == Token::Open) ++depth;
        if (k.kind == Token::Close) depth = qMax(0, depth - 1);
        if (depth > 0 || !isWord(k, "from")) continue;
        // The name that follows, dotted parts with it, as written; a
        // parenthesis or a quoted name there names no table here.
        int last = i + 1;
        if (last >= t.size() || t.at(last).kind != Token::Word) return QString();
        while (last + 2 < t.size() && t.at(last + 1).end == t.at(last + 2).pos &&
               t.at(last).end == t.at(last + 1).pos && sql.at(t.at(last + 1).pos) == QLatin1Char('.') &&
               t.at(last + 2).kind == Token::Word)
            last += 2;
        return sql.mid(t.at(i + 1).pos, t.at(last).end - t.at(i + 1).pos);
    }
    return QString();
}

bool repeatable(const QString& sql) {
    for (const Token& k : lex(sql).tokens) {
        if (k.kind != Token::Word && k.kind != Token::Quoted) continue;
        if (k.text == QLatin1String("insert") || k.text == QLatin1String("replace")) return false;
    }
    return true;
}

}  // namespace statementcheck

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
    bool unsupported = false;  // a form read differently by the engine, or not at all
    bool open = false;         // a quote or comment not closed, parentheses not paired
};

// As PostgreSQL's scanner: any character past ASCII may be part of a name.
bool wordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
bool wordChar(QChar c, bool pg) {
    return wordStart(c) || c.isDigit() || (pg && c == QLatin1Char('$'));
}

// Index after a quoted part opened at i by open and closed by close, a
// doubled close being part of it; backslash: a backslash takes the next
// character with it (PostgreSQL's E'...'). Unterminated: the end, and
// *open set.
int skipQuoted(const QString& s, int i, QChar close, bool backslash, bool* open) {
    const int n = int(s.size());
    for (int j = i + 1; j < n; ++j) {
        const QChar c = s.at(j);
        if (backslash && c == QLatin1Char('\\')) {
            ++j;
            continue;
        }
        if (c == close) {
            if (j + 1 < n && s.at(j + 1) == close) {
                ++j;
                continue;
            }
            return j + 1;
        }
    }
    *open = true;
    return n;
}

// Reads the text as the engine's own scanner does, as far as strings,
// quoted names, comments and statement ends go. Where the two could read
// it differently, it is marked unsupported rather than guessed.
Lexed lex(const QString& s, bool pg) {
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
            // PostgreSQL's line comment ends at a carriage return too.
            int j = i + 2;
            while (j < n && s.at(j) != QLatin1Char('\n') && !(pg && s.at(j) == QLatin1Char('\r'))) ++j;
            i = j < n ? j + 1 : n;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            if (pg) {  // PostgreSQL's block comments nest
                int depth = 1, j = i + 2;
                while (j < n && depth > 0) {
                    if (s.at(j) == QLatin1Char('/') && at(j + 1) == QLatin1Char('*')) {
                        ++depth;
                        j += 2;
                    } else if (s.at(j) == QLatin1Char('*') && at(j + 1) == QLatin1Char('/')) {
                        --depth;
                        j += 2;
                    } else {
                        ++j;
                    }
                }
                if (depth > 0) out.open = true;
                i = j;
            } else {
                const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
                if (end < 0) out.open = true;
                i = end < 0 ? n : end + 2;
            }
        } else if (c == QLatin1Char('\'')) {
            i = skipQuoted(s, i, c, false, &out.open);
            add(Token::Other, QString(), i);
        } else if (c == QLatin1Char('"') || (!pg && (c == QLatin1Char('`') || c == QLatin1Char('[')))) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const int end = skipQuoted(s, i, close, false, &out.open);
            QString name = s.mid(i + 1, end - i - 2);
            if (close != QLatin1Char(']')) name.replace(QString(2, close), QString(close));
            add(Token::Quoted, name.toLower(), end);
            i = end;
        } else if (pg && c == QLatin1Char('$')) {
            // $n is a value; $tag$ ... $tag$ a string.
            int j = i + 1;
            if (at(j).isDigit()) {
                while (at(j).isDigit()) ++j;
                if (wordChar(at(j), pg)) out.unsupported = true;
                add(Token::Other, QString(), j);
                i = j;
                continue;
            }
            if (wordStart(at(j)))
                while (j < n && (at(j).isLetterOrNumber() || at(j) == QLatin1Char('_'))) ++j;
            if (at(j) != QLatin1Char('$')) {
                out.unsupported = true;
                i = j;
                continue;
            }
            const QString tag = s.mid(i, j + 1 - i);
            const int end = int(s.indexOf(tag, j + 1));
            if (end < 0) out.open = true;
            i = end < 0 ? n : end + int(tag.size());
            add(Token::Other, QString(), i);
        } else if (wordStart(c)) {
            int j = i;
            while (j < n && wordChar(s.at(j), pg)) ++j;
            const QString word = s.mid(i, j - i).toLower();
            i = j;
            if (pg && at(i) == QLatin1Char('\'')) {
                // E'...' takes backslash escapes; B'', X'', N'' are plain.
                if (word == QLatin1String("e")) {
                    i = skipQuoted(s, i, QLatin1Char('\''), true, &out.open);
                } else if (word == QLatin1String("b") || word == QLatin1String("x") || word == QLatin1String("n")) {
                    i = skipQuoted(s, i, QLatin1Char('\''), false, &out.open);
                } else {
                    out.unsupported = true;
                }
                add(Token::Other, QString(), i);
                continue;
            }
            // U&'...' and U&"..." spell characters by their codes.
            if (pg && word == QLatin1String("u") && at(i) == QLatin1Char('&') &&
                (at(i + 1) == QLatin1Char('\'') || at(i + 1) == QLatin1Char('"')))
                out.unsupported = true;
            add(Token::Word, word, i);
        } else if (c.isDigit()) {
            int j = i;
            if (pg) {
                // A number, its exponent; a name or quote glued to it is read
                // differently by different versions.
                while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.') || s.at(j) == QLatin1Char('_'))) ++j;
                if ((at(j) == QLatin1Char('e') || at(j) == QLatin1Char('E')) &&
                    (at(j + 1).isDigit() || at(j + 1) == QLatin1Char('+') || at(j + 1) == QLatin1Char('-'))) {
                    j += 2;
                    while (j < n && s.at(j).isDigit()) ++j;
                }
                if (j < n && (wordChar(s.at(j), pg) || s.at(j) == QLatin1Char('\'') || s.at(j) == QLatin1Char('"')))
                    out.unsupported = true;
            } else {
                while (j < n && (wordChar(s.at(j), pg) || s.at(j) == QLatin1Char('.'))) ++j;
            }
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
    int depth = 0;
    for (const Token& t : std::as_const(out.tokens)) {
        if (t.kind == Token::Open) ++depth;
        if (t.kind == Token::Close && --depth < 0) break;
    }
    if (depth != 0) out.open = true;
    return out;
}

bool isWord(const Token& t, const char* w) { return t.kind == Token::Word && t.text == QLatin1String(w); }

bool isDot(const Token& t, const QString& sql) {
    return t.kind == Token::Other && t.end == t.pos + 1 && sql.at(t.pos) == QLatin1Char('.');
}

// The functions the shop's statements call on PostgreSQL. None of them runs
// a text, takes a lock, changes a setting or a sequence, or reaches a file
// or another session.
bool shopFunction(const QString& name) {
    static const char* const names[] = {"abs", "count",  "current_schema", "length", "lower",
                                        "max", "min",    "round",          "substr", "sum"};
    for (const char* f : names)
        if (name == QLatin1String(f)) return true;
    return false;
}

// Words of the SQL grammar written before a parenthesis; none of them names
// a function that does more than compute its value.
bool keywordBeforeParenthesis(const QString& word) {
    static const char* const words[] = {
        "select", "from",  "where", "and",    "or",       "not",     "in",       "exists", "values", "as",
        "on",     "join",  "using", "by",     "then",     "else",    "when",     "case",   "any",    "all",
        "some",   "cast",  "coalesce", "nullif", "trim",  "union",   "intersect", "except", "limit", "offset",
        "having", "like",  "between", "distinct", "lateral", "array", "row",     "numeric", "decimal",
        "varchar", "char", "character"};
    for (const char* w : words)
        if (word == QLatin1String(w)) return true;
    return false;
}

// The parenthesis opened at open names the columns of a WITH query:
// name (columns) AS ( ... ), never a call, which no AS ( may follow.
bool namesWithColumns(const QVector<Token>& t, int open) {
    int depth = 0, i = open;
    for (; i < t.size(); ++i) {
        if (t.at(i).kind == Token::Open) ++depth;
        if (t.at(i).kind == Token::Close && --depth == 0) break;
    }
    if (i + 2 >= t.size() || !isWord(t.at(i + 1), "as")) return false;
    const Token& next = t.at(i + 2);
    return next.kind == Token::Open || isWord(next, "materialized") || isWord(next, "not");
}

// Every name written before a parenthesis, at any depth: a function the
// shop calls, a keyword of the grammar, a table with its columns after
// INTO, or a WITH query with its columns. Anything else is refused, so that
// no function given a text (of a statement, a setting, a lock) can run it.
QString callRefusal(const QVector<Token>& t, const QString& sql) {
    for (int i = 0; i + 1 < t.size(); ++i) {
        const Token& k = t.at(i);
        if (t.at(i + 1).kind != Token::Open || (k.kind != Token::Word && k.kind != Token::Quoted)) continue;
        int first = i;  // where the name starts, with its qualifiers
        while (first >= 2 && isDot(t.at(first - 1), sql) &&
               (t.at(first - 2).kind == Token::Word || t.at(first - 2).kind == Token::Quoted))
            first -= 2;
        const bool qualified = first < i;
        if (first > 0 && isWord(t.at(first - 1), "into")) continue;
        if (!qualified && namesWithColumns(t, i + 1)) continue;
        if (!qualified && k.kind == Token::Word && (keywordBeforeParenthesis(k.text) || shopFunction(k.text))) continue;
        // A quoted name is taken as written: only the very name of one.
        if (!qualified && k.kind == Token::Quoted && shopFunction(k.text) &&
            sql.mid(k.pos + 1, k.end - k.pos - 2) == k.text)
            continue;
        return QStringLiteral("不允许在语句中调用函数 %1").arg(sql.mid(t.at(first).pos, k.end - t.at(first).pos));
    }
    return QString();
}

}  // namespace

QString refusal(const QString& sql, bool postgres, bool inTransaction) {
    const Lexed l = lex(sql, postgres);
    if (l.unsupported) return QStringLiteral("语句中有不支持的写法（字符串或名称的特殊写法）");
    // PostgreSQL refuses these too; a text read to its end is what may be
    // put inside the reply's check.
    if (postgres && l.open) return QStringLiteral("语句不完整（引号、注释或括号没有闭合）");
    const QVector<Token>& t = l.tokens;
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
    if (!postgres) allowed = allowed || isWord(head, "replace") || isWord(head, "pragma");
    // PostgreSQL's SHOW reads a setting.
    if (postgres) allowed = allowed || isWord(head, "show");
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
    if (postgres) {
        const QString call = callRefusal(t, sql);
        if (!call.isEmpty()) return call;
        for (int i = 0; i < t.size(); ++i) {
            const Token& k = t.at(i);
            // SELECT ... INTO makes a table.
            if (isWord(k, "into") && !(i > 0 && isWord(t.at(i - 1), "insert")))
                return QStringLiteral("不允许执行 SELECT INTO 语句（它会建立新表）");
            // The rows a write returns would reach the server unchecked.
            if (isWord(k, "returning"))
                return QStringLiteral("不允许在语句中使用 RETURNING（增删改语句不返回行）");
        }
    }
    return QString();
}

bool mayWrite(const QString& sql) {
    // Words that make a SELECT or WITH write or lock: data-modifying parts,
    // SELECT INTO, FOR UPDATE / SHARE, and the functions that change
    // something (the shop's database has none of its own).
    static const char* const writers[] = {"insert", "update", "delete", "merge",      "into", "share",
                                          "lock",   "nextval", "setval", "set_config", "copy", "call"};
    const Lexed l = lex(sql, true);
    if (l.unsupported || l.open) return true;
    QString first;
    for (const Token& k : l.tokens) {
        if (k.kind == Token::Semicolon) return true;  // only the first statement is read here
        if (k.kind != Token::Word && k.kind != Token::Quoted) continue;
        if (first.isEmpty() && k.kind == Token::Word) first = k.text;
        for (const char* w : writers)
            if (k.text == QLatin1String(w)) return true;
        if (k.text.startsWith(QLatin1String("pg_")) || k.text.startsWith(QLatin1String("lo_")) ||
            k.text.startsWith(QLatin1String("dblink")))
            return true;
    }
    // SHOW reads a setting.
    return first != QLatin1String("select") && first != QLatin1String("with") && first != QLatin1String("show");
}

QString tableOfCommand(const QString& sql, bool postgres) {
    const QVector<Token> t = lex(sql, postgres).tokens;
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

QString rowsChecked(const QString& sql, quint32 maxBytes) {
    const Lexed l = lex(sql, true);
    const QVector<Token>& t = l.tokens;
    int first = 0;
    while (first < t.size() && t.at(first).kind == Token::Open) ++first;
    if (l.unsupported || l.open || first >= t.size()) return sql;
    bool rows = isWord(t.at(first), "select") || isWord(t.at(first), "values");
    if (isWord(t.at(first), "with")) {
        // The statement the WITH list leads to: the first verb outside it.
        rows = true;
        int depth = 0;
        for (int i = first + 1; i < t.size(); ++i) {
            const Token& k = t.at(i);
            if (k.kind == Token::Open) ++depth;
            if (k.kind == Token::Close) --depth;
            if (depth != 0 || k.kind != Token::Word) continue;
            if (k.text == QLatin1String("select") || k.text == QLatin1String("values") || k.text == QLatin1String("table"))
                break;
            if (k.text == QLatin1String("insert") || k.text == QLatin1String("update") ||
                k.text == QLatin1String("delete") || k.text == QLatin1String("merge")) {
                rows = false;
                break;
            }
        }
    }
    if (!rows) return sql;
    int end = int(sql.size());
    for (const Token& k : t)
        if (k.kind == Token::Semicolon) {
            end = k.pos;
            break;
        }
    // The row's size as text is worked out from the row itself, so that it
    // is checked row by row as the rows are made, never once at planning.
    // A line of its own ends a closing comment of the text.
    const QString size = QStringLiteral("octet_length(CAST(ROW(qv_r.*) AS text))");
    return QStringLiteral("SELECT qv_r.* FROM (\n%1\n) qv_r WHERE CASE WHEN %2 <= %3 THEN true "
                          "ELSE CAST('%4' || CAST(%2 AS text) AS integer) > 0 END")
        .arg(sql.left(end), size, QString::number(maxBytes), QLatin1String(kRowTooLarge));
}

bool rowTooLarge(const QString& code, const QString& message) {
    return code == QLatin1String("22P02") && message.contains(QLatin1String(kRowTooLarge));
}

bool repeatable(const QString& sql, bool postgres) {
    const Lexed l = lex(sql, postgres);
    for (const Token& k : l.tokens) {
        if (k.kind != Token::Word && k.kind != Token::Quoted) continue;
        if (k.text == QLatin1String("insert") || (!postgres && k.text == QLatin1String("replace")) ||
            k.text == QLatin1String("nextval") || k.text == QLatin1String("setval"))
            return false;
    }
    return true;
}

}  // namespace statementcheck

#include "server/PgCheck.h"

#include "server/Schema.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QQueue>
#include <QSet>
#include <QThreadPool>

#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <cstring>
#include <future>

namespace pgcheck {
namespace {

// What the shop's statements are made of, read from every statement the
// client and the platform send. Anything else is refused.

// Node types of the parse tree.
const char* const kNodes[] = {
    "ParseResult", "RawStmt", "Node", "List", "String", "Integer", "AConst", "AStar",
    "SelectStmt", "InsertStmt", "UpdateStmt", "DeleteStmt", "VariableShowStmt", "TransactionStmt",
    "ResTarget", "ColumnRef", "ParamRef", "AExpr", "BoolExpr", "NullTest", "FuncCall", "TypeCast", "TypeName",
    "RangeVar", "Alias", "RangeSubselect", "JoinExpr", "SortBy", "SubLink", "CoalesceExpr", "CaseExpr",
    "CaseWhen", "WithClause", "CommonTableExpr", "LockingClause", "OnConflictClause"};

// Functions, called by name.
const char* const kFunctions[] = {"abs", "count", "current_schema", "length", "lower",
                                  "max", "min",   "round",          "substr", "sum"};
// Functions of the catalog that PostgreSQL's parser calls, by their
// qualified name, for the SQL forms the shop writes (TRIM(...), LIKE ...
// ESCAPE ...).
const char* const kSyntaxFunctions[] = {"btrim", "ltrim", "rtrim", "like_escape"};

// Operators, by name.
const char* const kOperators[] = {"=", "<>", "<", ">", "<=", ">=", "+", "-", "*", "/", "%", "||", "~~"};

// Types a value is cast to, by PostgreSQL's own name.
const char* const kTypes[] = {"numeric", "int8", "text"};

// The shop's longest statement has a few hundred tokens; a list of values
// as long as a statement may carry (4096) some 8,200.
constexpr size_t kMaxTokens = 20000;

// The one look at the catalog the client takes: whether a table exists.
const char* const kCatalogSchema = "information_schema";
const char* const kCatalogView = "tables";

bool listed(const char* name, const char* const* list, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (std::strcmp(name, list[i]) == 0) return true;
    return false;
}
template <size_t N>
bool listed(const char* name, const char* const (&list)[N]) {
    return listed(name, list, N);
}

const char* stringOf(const PgQuery__Node* n) {
    return n && n->node_case == PG_QUERY__NODE__NODE_STRING && n->string ? n->string->sval : nullptr;
}

QString joined(PgQuery__Node* const* names, size_t n) {
    QStringList parts;
    for (size_t i = 0; i < n; ++i) {
        const char* s = stringOf(names[i]);
        parts << (s ? QString::fromUtf8(s) : QStringLiteral("?"));
    }
    return parts.join(QLatin1Char('.'));
}


// The walk over one tree: every message is of a listed kind, and the
// kinds that name something name what the shop uses.
class Walk {
public:
    QString refusal;
    int highestValue = 0;
    bool writes = false;
    bool inserts = false;

    void message(const ProtobufCMessage* m) {
        if (!m || !refusal.isEmpty()) return;
        const ProtobufCMessageDescriptor* d = m->descriptor;
        if (d == &pg_query__node__descriptor) {
            // One of PostgreSQL's node types, held by its field of the oneof.
            const auto* n = reinterpret_cast<const PgQuery__Node*>(m);
            // An empty item: SELECT DISTINCT's list holds one.
            if (n->node_case == PG_QUERY__NODE__NODE__NOT_SET) return;
            const ProtobufCFieldDescriptor* f = protobuf_c_message_descriptor_get_field(d, n->node_case);
            if (!f) return refuse(QStringLiteral("语句中有不支持的写法"));
            field(m, *f);
            return;
        }
        if (!listed(d->short_name, kNodes))
            return refuse(QStringLiteral("语句中有不支持的写法（%1）").arg(QLatin1String(d->short_name)));
        if (!particular(m)) return;
        fields(m, nullptr);
    }

private:
    QVector<QByteArray> m_withNames;  // of the WITH lists around the part walked

    void node(const PgQuery__Node* n) {
        if (n) message(&n->base);
    }

    void refuse(const QString& text) {
        if (refusal.isEmpty()) refusal = text;
    }

    void fields(const ProtobufCMessage* m, const void* skip) {
        const ProtobufCMessageDescriptor* d = m->descriptor;
        for (unsigned i = 0; i < d->n_fields && refusal.isEmpty(); ++i) {
            const ProtobufCFieldDescriptor& f = d->fields[i];
            if (f.type != PROTOBUF_C_TYPE_MESSAGE) continue;
            const char* base = reinterpret_cast<const char*>(m);
            if (skip && base + f.offset == skip) continue;
            field(m, f);
        }
    }

    void field(const ProtobufCMessage* m, const ProtobufCFieldDescriptor& f) {
        const char* base = reinterpret_cast<const char*>(m);
        if (f.label == PROTOBUF_C_LABEL_REPEATED) {
            const size_t n = *reinterpret_cast<const size_t*>(base + f.quantifier_offset);
            const auto* items = *reinterpret_cast<ProtobufCMessage* const* const*>(base + f.offset);
            for (size_t k = 0; k < n; ++k) message(items[k]);
            return;
        }
        if ((f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) &&
            *reinterpret_cast<const uint32_t*>(base + f.quantifier_offset) != f.id)
            return;
        message(*reinterpret_cast<const ProtobufCMessage* const*>(base + f.offset));
    }

    // One of the listed operators, by its unqualified name.
    bool operatorAllowed(PgQuery__Node* const* name, size_t n) {
        if (n == 1 && stringOf(name[0]) && listed(stringOf(name[0]), kOperators)) return true;
        refuse(QStringLiteral("不允许在语句中使用运算符 %1").arg(joined(name, n)));
        return false;
    }

    bool withNameInScope(const char* name) const {
        for (const QByteArray& w : m_withNames)
            if (w == name) return true;
        return false;
    }

    // A statement with a WITH list: each query of a plain list sees the
    // ones before it, of a recursive list all of them; the statement all.
    void withStatement(const ProtobufCMessage* m, const PgQuery__WithClause* with, const void* withField) {
        const int outer = m_withNames.size();
        if (with->recursive)
            for (size_t i = 0; i < with->n_ctes; ++i)
                if (with->ctes[i]->node_case == PG_QUERY__NODE__NODE_COMMON_TABLE_EXPR)
                    m_withNames << QByteArray(with->ctes[i]->common_table_expr->ctename);
        for (size_t i = 0; i < with->n_ctes && refusal.isEmpty(); ++i) {
            const PgQuery__Node* n = with->ctes[i];
            if (n->node_case != PG_QUERY__NODE__NODE_COMMON_TABLE_EXPR) return refuse(QStringLiteral("语句中有不支持的写法"));
            const PgQuery__CommonTableExpr* cte = n->common_table_expr;
            if (!cte->ctequery || cte->ctequery->node_case != PG_QUERY__NODE__NODE_SELECT_STMT)
                return refuse(QStringLiteral("WITH 中只能查询，不能增删改数据"));
            message(&cte->base);
            if (!with->recursive) m_withNames << QByteArray(cte->ctename);
        }
        fields(m, withField);
        m_withNames.resize(outer);
    }

    // What a node of the kinds listed may hold; false when refused or
    // already walked.
    bool particular(const ProtobufCMessage* m) {
        const ProtobufCMessageDescriptor* d = m->descriptor;
        if (d == &pg_query__select_stmt__descriptor) {
            const auto* s = reinterpret_cast<const PgQuery__SelectStmt*>(m);
            if (s->into_clause) {
                refuse(QStringLiteral("不允许执行 SELECT INTO 语句（它会建立新表）"));
                return false;
            }
            if (s->n_locking_clause) writes = true;
            if (s->with_clause) {
                withStatement(m, s->with_clause, &s->with_clause);
                return false;
            }
        } else if (d == &pg_query__insert_stmt__descriptor || d == &pg_query__update_stmt__descriptor ||
                   d == &pg_query__delete_stmt__descriptor) {
            size_t returning;
            const PgQuery__WithClause* const* with;
            if (d == &pg_query__insert_stmt__descriptor) {
                const auto* s = reinterpret_cast<const PgQuery__InsertStmt*>(m);
                returning = s->n_returning_list;
                with = &s->with_clause;
                inserts = true;
                // ON CONFLICT DO NOTHING: an insert that a row of the same
                // key keeps out.
                if (s->on_conflict_clause && (s->on_conflict_clause->action != PG_QUERY__ON_CONFLICT_ACTION__ONCONFLICT_NOTHING ||
                                              s->on_conflict_clause->infer)) {
                    refuse(QStringLiteral("语句中有不支持的写法（ON CONFLICT）"));
                    return false;
                }
            } else if (d == &pg_query__update_stmt__descriptor) {
                const auto* s = reinterpret_cast<const PgQuery__UpdateStmt*>(m);
                returning = s->n_returning_list;
                with = &s->with_clause;
            } else {
                const auto* s = reinterpret_cast<const PgQuery__DeleteStmt*>(m);
                returning = s->n_returning_list;
                with = &s->with_clause;
            }
            writes = true;
            // The rows a write returns would reach the client unchecked.
            if (returning) {
                refuse(QStringLiteral("不允许在语句中使用 RETURNING（增删改语句不返回行）"));
                return false;
            }
            if (*with) {
                withStatement(m, *with, with);
                return false;
            }
        } else if (d == &pg_query__func_call__descriptor) {
            const auto* f = reinterpret_cast<const PgQuery__FuncCall*>(m);
            const char* name = f->n_funcname == 1 ? stringOf(f->funcname[0]) : nullptr;
            const bool syntax = f->n_funcname == 2 && stringOf(f->funcname[0]) && std::strcmp(stringOf(f->funcname[0]), "pg_catalog") == 0 &&
                                stringOf(f->funcname[1]) && listed(stringOf(f->funcname[1]), kSyntaxFunctions);
            if (!(name && listed(name, kFunctions)) && !syntax) {
                refuse(QStringLiteral("不允许在语句中调用函数 %1").arg(joined(f->funcname, f->n_funcname)));
                return false;
            }
            if (f->func_variadic || f->over || f->agg_within_group) {
                refuse(QStringLiteral("语句中有不支持的写法（%1）").arg(joined(f->funcname, f->n_funcname)));
                return false;
            }
        } else if (d == &pg_query__range_var__descriptor) {
            const auto* r = reinterpret_cast<const PgQuery__RangeVar*>(m);
            const bool plain = !*r->catalogname && !*r->schemaname;
            const bool allowed = (plain && (shopTables().contains(QByteArray(r->relname)) || withNameInScope(r->relname))) ||
                                 (!*r->catalogname && std::strcmp(r->schemaname, kCatalogSchema) == 0 &&
                                  std::strcmp(r->relname, kCatalogView) == 0);
            if (!allowed) {
                QString name = QString::fromUtf8(r->relname);
                if (*r->schemaname) name.prepend(QString::fromUtf8(r->schemaname) + QLatin1Char('.'));
                if (*r->catalogname) name.prepend(QString::fromUtf8(r->catalogname) + QLatin1Char('.'));
                refuse(QStringLiteral("不允许在语句中使用表 %1").arg(name));
                return false;
            }
        } else if (d == &pg_query__type_name__descriptor) {
            const auto* t = reinterpret_cast<const PgQuery__TypeName*>(m);
            size_t first = 0;
            if (t->n_names == 2 && stringOf(t->names[0]) && std::strcmp(stringOf(t->names[0]), "pg_catalog") == 0)
                first = 1;
            const char* name = t->n_names == first + 1 ? stringOf(t->names[first]) : nullptr;
            if (!name || !listed(name, kTypes) || t->setof || t->pct_type || t->n_array_bounds) {
                refuse(QStringLiteral("不允许在语句中转换为类型 %1").arg(joined(t->names, t->n_names)));
                return false;
            }
            // Its names are read; its length (numeric(12, 2)) is walked.
            for (size_t i = 0; i < t->n_typmods; ++i) node(t->typmods[i]);
            return false;
        } else if (d == &pg_query__a__expr__descriptor) {
            const auto* e = reinterpret_cast<const PgQuery__AExpr*>(m);
            switch (e->kind) {
            case PG_QUERY__A__EXPR__KIND__AEXPR_OP:
            case PG_QUERY__A__EXPR__KIND__AEXPR_NULLIF:
            case PG_QUERY__A__EXPR__KIND__AEXPR_IN:
            case PG_QUERY__A__EXPR__KIND__AEXPR_LIKE:
                if (!operatorAllowed(e->name, e->n_name)) return false;
                break;
            case PG_QUERY__A__EXPR__KIND__AEXPR_BETWEEN: break;
            default:
                refuse(QStringLiteral("语句中有不支持的写法（%1）").arg(joined(e->name, e->n_name)));
                return false;
            }
            // The operator's name is read; its operands are walked.
            node(e->lexpr);
            node(e->rexpr);
            return false;
        } else if (d == &pg_query__param_ref__descriptor) {
            const auto* p = reinterpret_cast<const PgQuery__ParamRef*>(m);
            if (p->number < 1) {
                refuse(QStringLiteral("语句中有不支持的写法（$0）"));
                return false;
            }
            highestValue = qMax(highestValue, int(p->number));
        } else if (d == &pg_query__sort_by__descriptor) {
            if (reinterpret_cast<const PgQuery__SortBy*>(m)->n_use_op) {
                refuse(QStringLiteral("语句中有不支持的写法（ORDER BY USING）"));
                return false;
            }
        } else if (d == &pg_query__sub_link__descriptor) {
            const auto* s = reinterpret_cast<const PgQuery__SubLink*>(m);
            if (s->n_oper_name && !operatorAllowed(s->oper_name, s->n_oper_name)) return false;
            switch (s->sub_link_type) {
            case PG_QUERY__SUB_LINK_TYPE__EXISTS_SUBLINK:
            case PG_QUERY__SUB_LINK_TYPE__ANY_SUBLINK:
            case PG_QUERY__SUB_LINK_TYPE__EXPR_SUBLINK: break;
            default: refuse(QStringLiteral("语句中有不支持的写法（子查询）")); return false;
            }
            node(s->testexpr);
            node(s->subselect);
            return false;
        } else if (d == &pg_query__locking_clause__descriptor) {
            // FOR UPDATE OF names the statement's own FROM items, not tables.
            writes = true;
            return false;
        }
        return true;
    }
};

// The statement's first word as written, for the answer to one not allowed.
QString firstWord(const QByteArray& text, const PgQuery__ScanResult* scan) {
    for (size_t i = 0; scan && i < scan->n_tokens; ++i) {
        const PgQuery__ScanToken* t = scan->tokens[i];
        if (t->token == PG_QUERY__TOKEN__SQL_COMMENT || t->token == PG_QUERY__TOKEN__C_COMMENT ||
            t->token == PG_QUERY__TOKEN__ASCII_40)
            continue;
        return QString::fromUtf8(text.mid(t->start, t->end - t->start)).toUpper();
    }
    return QString();
}

// The table after the outer FROM: the leftmost item of the outer query's
// (or its first part's) FROM list, through its joins.
QString tableOf(const PgQuery__Node* st) {
    const PgQuery__Node* from = nullptr;
    if (st->node_case == PG_QUERY__NODE__NODE_DELETE_STMT)
        return QString::fromUtf8(st->delete_stmt->relation->relname);
    if (st->node_case != PG_QUERY__NODE__NODE_SELECT_STMT) return QString();
    const PgQuery__SelectStmt* s = st->select_stmt;
    while (s->larg && s->op != PG_QUERY__SET_OPERATION__SETOP_NONE) s = s->larg;
    if (!s->n_from_clause) return QString();
    from = s->from_clause[0];
    while (from && from->node_case == PG_QUERY__NODE__NODE_JOIN_EXPR) from = from->join_expr->larg;
    if (!from || from->node_case != PG_QUERY__NODE__NODE_RANGE_VAR) return QString();
    const PgQuery__RangeVar* r = from->range_var;
    return *r->schemaname ? QString::fromUtf8(r->schemaname) + QLatin1Char('.') + QString::fromUtf8(r->relname)
                          : QString::fromUtf8(r->relname);
}

// The client marks its values with ?, an operator character to
// PostgreSQL: each ? of an operator token, as PostgreSQL's scanner reads
// the text (never one in a string, a name or a comment), becomes the next $n.
QByteArray numbered(const QByteArray& text, const PgQuery__ScanResult* scan) {
    QByteArray out;
    int from = 0, next = 0;
    for (size_t i = 0; scan && i < scan->n_tokens; ++i) {
        const PgQuery__ScanToken* t = scan->tokens[i];
        if (t->token != PG_QUERY__TOKEN__Op && t->token != PG_QUERY__TOKEN__ASCII_63) continue;
        for (int k = t->start; k < t->end; ++k) {
            if (text.at(k) != '?') continue;
            out += text.mid(from, k - from);
            out += " $" + QByteArray::number(++next) + ' ';
            from = k + 1;
        }
    }
    out += text.mid(from);
    return out;
}

QString parseError(const PgQueryError* e) {
    return QStringLiteral("语句有错误：%1").arg(QString::fromUtf8(e->message));
}

Checked read(const QString& sql) {
    Checked c;
    const QByteArray text = sql.toUtf8();
    if (text.contains('\0')) {
        c.refusal = QStringLiteral("语句中有不支持的字符");
        return c;
    }
    PgQueryScanResult scanned = pg_query_scan(text.constData());
    if (scanned.error) {
        c.refusal = parseError(scanned.error);
        pg_query_free_scan_result(scanned);
        return c;
    }
    PgQuery__ScanResult* scan = pg_query__scan_result__unpack(nullptr, scanned.pbuf.len,
                                                              reinterpret_cast<const uint8_t*>(scanned.pbuf.data));
    pg_query_free_scan_result(scanned);
    if (!scan) {
        c.refusal = QStringLiteral("语句中有不支持的写法");
        return c;
    }
    const size_t tokens = scan->n_tokens;
    const QByteArray numberedText = numbered(text, scan);
    const QString first = firstWord(text, scan);
    pg_query__scan_result__free_unpacked(scan, nullptr);
    // The parser's tree is as deep as a chain of operators is long, and
    // reading it takes stack at every level.
    if (tokens > kMaxTokens) {
        c.refusal = QStringLiteral("语句过于复杂（超过 %1 个词）").arg(kMaxTokens);
        return c;
    }

    PgQueryProtobufParseResult parsed = pg_query_parse_protobuf(numberedText.constData());
    const auto freeParsed = [&] { pg_query_free_protobuf_parse_result(parsed); };
    if (parsed.error) {
        c.refusal = parseError(parsed.error);
        freeParsed();
        return c;
    }
    PgQuery__ParseResult* tree = pg_query__parse_result__unpack(nullptr, parsed.parse_tree.len,
                                                                reinterpret_cast<const uint8_t*>(parsed.parse_tree.data));
    const auto done = [&] {
        if (tree) pg_query__parse_result__free_unpacked(tree, nullptr);
        freeParsed();
    };
    if (!tree || tree->n_stmts == 0 || !tree->stmts[0]->stmt) {
        c.refusal = tree && tree->n_stmts ? QStringLiteral("不允许执行此类语句") : QStringLiteral("语句为空");
        done();
        return c;
    }
    if (tree->n_stmts > 1) {
        c.refusal = QStringLiteral("一次只能执行一条语句");
        done();
        return c;
    }
    const PgQuery__Node* st = tree->stmts[0]->stmt;
    switch (st->node_case) {
    case PG_QUERY__NODE__NODE_SELECT_STMT: c.rows = true; break;
    case PG_QUERY__NODE__NODE_INSERT_STMT:
    case PG_QUERY__NODE__NODE_UPDATE_STMT:
    case PG_QUERY__NODE__NODE_DELETE_STMT:
    case PG_QUERY__NODE__NODE_VARIABLE_SHOW_STMT: break;
    case PG_QUERY__NODE__NODE_TRANSACTION_STMT:
        switch (st->transaction_stmt->kind) {
        case PG_QUERY__TRANSACTION_STMT_KIND__TRANS_STMT_SAVEPOINT:
        case PG_QUERY__TRANSACTION_STMT_KIND__TRANS_STMT_RELEASE:
        case PG_QUERY__TRANSACTION_STMT_KIND__TRANS_STMT_ROLLBACK_TO: c.savepoint = true; break;
        default:
            c.refusal = QStringLiteral("事务须由客户端的事务操作开始和结束，不能以语句 %1 执行").arg(first);
            done();
            return c;
        }
        break;
    default:
        c.refusal = first.isEmpty() ? QStringLiteral("不允许执行此类语句")
                                    : QStringLiteral("不允许执行 %1 语句（只允许查询和增删改数据）").arg(first);
        done();
        return c;
    }
    Walk walk;
    walk.message(&tree->base);
    if (!walk.refusal.isEmpty()) {
        c.refusal = walk.refusal;
        done();
        return c;
    }
    c.values = walk.highestValue;
    c.writes = walk.writes;
    c.repeatable = !walk.inserts;
    c.table = tableOf(st);
    PgQueryDeparseResult deparsed = pg_query_deparse_protobuf(parsed.parse_tree);
    if (deparsed.error)
        c.refusal = parseError(deparsed.error);
    else
        c.text = QString::fromUtf8(deparsed.query);
    pg_query_free_deparse_result(deparsed);
    done();
    return c;
}

// libpg_query, and the reading of its tree, recurse once for every level of
// the statement: a text is read on a thread with room for the deepest one
// the token limit lets through (some 10,000 levels, about 20 MB), never on
// a session's own.
struct Reading {
    Checked checked;
    qint64 ns = 0;  // the reading itself, not the wait for a thread
};
Reading readOnParserThread(const QString& sql) {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool;  // kept to the end: its threads may still wait
        p->setMaxThreadCount(2);
        p->setStackSize(64u << 20);
        return p;
    }();
    std::promise<Reading> result;
    std::future<Reading> done = result.get_future();
    pool->start([&result, &sql] {
        try {
            shopTables();  // read once, before the first text is timed
            QElapsedTimer timer;
            timer.start();
            Checked c = read(sql);
            result.set_value({std::move(c), timer.nsecsElapsed()});
        } catch (...) {
            result.set_exception(std::current_exception());
        }
    });
    return done.get();
}

// One store of read texts for the whole server: a text is read once,
// whichever session sends it; a session that sends a text another one is
// reading waits for that reading. Bounded by what its texts hold.
class Store {
public:
    using Read = std::shared_ptr<const Checked>;

    Read get(const QString& sql) {
        const bool keep = sql.size() <= kMaxChars / 16;  // long texts are read each time
        std::promise<Read> mine;
        if (keep) {
            QMutexLocker lock(&m_mutex);
            if (auto it = m_entries.constFind(sql); it != m_entries.constEnd()) {
                const std::shared_future<Read> ready = *it;
                lock.unlock();
                return ready.get();
            }
            // A text and its reading (about as long as the text).
            while (!m_order.isEmpty() && (m_entries.size() >= kMaxEntries || m_chars + 3 * sql.size() > kMaxChars)) {
                const QString oldest = m_order.dequeue();
                m_chars -= 3 * oldest.size();
                m_entries.remove(oldest);
            }
            m_entries.insert(sql, mine.get_future().share());
            m_order.enqueue(sql);
            m_chars += 3 * sql.size();
        }
        try {
            Reading r = readOnParserThread(sql);
            const Read c = std::make_shared<const Checked>(std::move(r.checked));
            QMutexLocker lock(&m_mutex);
            ++m_parses;
            m_parseNs += r.ns;
            lock.unlock();
            mine.set_value(c);
            return c;
        } catch (...) {
            // Not kept: the next one to send it reads it again.
            if (keep) {
                QMutexLocker lock(&m_mutex);
                if (m_entries.remove(sql)) {
                    m_order.removeOne(sql);
                    m_chars -= 3 * sql.size();
                }
            }
            mine.set_exception(std::current_exception());
            throw;
        }
    }
    CacheStats stats() {
        QMutexLocker lock(&m_mutex);
        return {m_entries.size(), m_parses, m_parseNs};
    }

private:
    // The shop sends a few thousand distinct texts, most of a few hundred
    // characters.
    static constexpr qint64 kMaxEntries = 50000;
    static constexpr qint64 kMaxChars = 16 << 20;
    QMutex m_mutex;
    QHash<QString, std::shared_future<Read>> m_entries;
    QQueue<QString> m_order;
    qint64 m_chars = 0;
    qint64 m_parses = 0, m_parseNs = 0;
};

Store& store() {
    static Store s;
    return s;
}

constexpr const char* kRowTooLarge = "qv_row_too_large_";

}  // namespace

// Read with the parser from the schema's CREATE TABLEs.
const QSet<QByteArray>& shopTables() {
    static const QSet<QByteArray> tables = [] {
        QSet<QByteArray> out;
        for (const QString& s : schemaStatements(true)) {
            PgQueryProtobufParseResult r = pg_query_parse_protobuf(s.toUtf8().constData());
            if (!r.error) {
                PgQuery__ParseResult* tree = pg_query__parse_result__unpack(
                    nullptr, r.parse_tree.len, reinterpret_cast<const uint8_t*>(r.parse_tree.data));
                for (size_t i = 0; tree && i < tree->n_stmts; ++i) {
                    const PgQuery__Node* st = tree->stmts[i]->stmt;
                    if (st && st->node_case == PG_QUERY__NODE__NODE_CREATE_STMT && st->create_stmt->relation)
                        out.insert(QByteArray(st->create_stmt->relation->relname));
                }
                if (tree) pg_query__parse_result__free_unpacked(tree, nullptr);
            }
            pg_query_free_protobuf_parse_result(r);
        }
        return out;
    }();
    return tables;
}

std::shared_ptr<const Checked> check(const QString& sql) { return store().get(sql); }

CacheStats cacheStats() { return store().stats(); }

QString runText(const Checked& c, quint32 maxBytes) {
    if (!c.rows) return c.text;
    // The row's size as text is worked out from the row itself, so that it
    // is checked row by row as the rows are made, never once at planning.
    const QString size = QStringLiteral("octet_length(CAST(ROW(qv_r.*) AS text))");
    return QStringLiteral("SELECT qv_r.* FROM (%1) qv_r WHERE CASE WHEN %2 <= %3 THEN true "
                          "ELSE CAST('%4' || CAST(%2 AS text) AS integer) > 0 END")
        .arg(c.text, size, QString::number(maxBytes), QLatin1String(kRowTooLarge));
}

bool rowTooLarge(const QString& code, const QString& message, qint64* rowBytes) {
    if (code != QLatin1String("22P02")) return false;
    const qsizetype at = message.indexOf(QLatin1String(kRowTooLarge));
    if (at < 0) return false;
    if (rowBytes) {
        qsizetype end = at + qsizetype(qstrlen(kRowTooLarge));
        const qsizetype digits = end;
        while (end < message.size() && message.at(end).isDigit()) ++end;
        *rowBytes = message.mid(digits, end - digits).toLongLong();
    }
    return true;
}

}  // namespace pgcheck

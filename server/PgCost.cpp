#include "server/PgCost.h"

#include "server/SessionDb.h"

#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <QSet>

#include <algorithm>
#include <cstring>

namespace pgcost {
namespace {

// A numeric holds at most 131,072 digits before its point and 16,383 after.
constexpr double kMaxDigits = 131072 + 16383;
// round(x, n) keeps at most 16,383 places, however many n asks for.
constexpr double kMaxRoundPlaces = 16383;
// A quotient has at most 1,000 places whatever its parts' (PostgreSQL's
// largest display scale); planned at twice that.
constexpr double kDivisionPlaces = 2000;
// numeric(p, s): p at most 1,000, s from -1,000 to 1,000.
constexpr int kMaxTypmod = 1000;
// The names PostgreSQL's own functions give, at most.
constexpr double kNameBytes = 64;
// A stored picture: at most what one request carries.
constexpr double kMaxStoredBytes = 64.0 * 1024 * 1024;

// Work per unit, measured on PostgreSQL 15 (about nanoseconds): a byte
// copied or scanned, lowered, compared; a decimal digit read, written or
// added; a pair of base-10,000 digits multiplied or divided; a text byte
// against a pattern character in LIKE.
// A remainder (%) is a whole division and the product of its quotient and
// the divisor (131,072 digits % 30,000: 0.75 s, where / takes 0.67 s).
constexpr double kByte = 5, kLower = 25, kCompare = 10, kDigit = 10, kMulPair = 1.5, kDivPair = 3, kModPair = 3.5, kLike = 6;
// A sub-select's value: each byte copied out of its row at every
// evaluation (1 MB: 30 ms a reference).
constexpr double kScalarByte = 30;
// A text value's byte taken in (its message, then the value read from it),
// and a byte of a read's row sent (as text, in the row's measure, its
// message): work and the bytes held for each (4 MB of quotes sent took
// 0.3 s and 26 MB more than 4 MB taken in).
constexpr double kValueByte = 30, kValueHeld = 3, kSentByte = 80, kSentHeld = 7;

// A value's largest size: as text in bytes and characters, as a number in
// decimal digits; and what making it took, in work and memory.
struct Cost {
    Kind kind = Kind::Unknown;
    double bytes = 0, chars = 0, digits = 1;
    double work = 0, memory = 0;
    bool lowered = false;  // a text lowered already, which lowering keeps
};

// The number of decimal digits a text makes as a numeric, an exponent at
// its full size; a text that is no number makes none (it fails).
double numericDigits(const QString& s) {
    qsizetype i = 0, n = s.size();
    while (i < n && s.at(i).isSpace()) ++i;
    if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) ++i;
    double digits = 0;
    while (i < n && s.at(i).isDigit()) ++i, ++digits;
    if (i < n && s.at(i) == QLatin1Char('.'))
        for (++i; i < n && s.at(i).isDigit(); ++i) ++digits;
    // An exponent of either sign: digits after the point count as much as before it.
    if (i < n && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) ++i;
        double exponent = 0;
        while (i < n && s.at(i).isDigit() && exponent < kMaxDigits) exponent = exponent * 10 + s.at(i++).digitValue();
        digits += exponent;
    }
    return std::min(std::max(digits, 1.0), kMaxDigits);
}

const char* stringOf(const PgQuery__Node* n) {
    return n && n->node_case == PG_QUERY__NODE__NODE_STRING && n->string ? n->string->sval : nullptr;
}

bool named(const char* s, const char* name) { return s && std::strcmp(s, name) == 0; }

// A value as text: its own bytes, or a number's digits with sign and point.
double textBytes(const Cost& c) {
    return c.kind == Kind::Int || c.kind == Kind::Number ? c.digits + 2 : c.bytes;
}

bool integer(const Cost& c) { return c.kind == Kind::Int; }

}  // namespace


enum class Op : unsigned char {
    Leaf,      // a stored column, a literal: its size given
    Value,     // a value sent: as large as it is
    Row,       // a star read as one value: its columns as text, side by side
    RowText,   // a read's row as text, from its outputs made once
    Choice,    // one of its parts (COALESCE, CASE, a derived column)
    Scalar,    // a sub-select's one value, copied out of its row at every evaluation
    Truth,     // a yes or no, or a count
    Concat,
    Lower,
    Part,      // TRIM, substr: at most its text
    Length,
    Compare,
    In,        // the first part against each of the others
    InList,    // IN: as In, the others made one array first
    NullIf,
    Like,
    Add,
    Mul,
    Div,
    Mod,       // PostgreSQL's %: a truncated division, a product and a difference
    Abs,
    Round,
    Sum,
    MinMax,
    ToText,
    ToNumber,
    ToInt,
    Self,      // a recursive query's row, as its first part makes it
    Cap,       // what may be stored (or, value 1, a recursive query's row): a text of at most kMaxStoredText bytes
};

// A part of a node is another node: its index, never later than the node
// itself. kNone is no part (a value sent is a node of its own).
constexpr int kNone = -1;

struct Node {
    Op op = Op::Leaf;
    Kind kind = Kind::Unknown;
    bool recursive = false;  // Cap: a recursive query's row
    bool picture = false;    // Cap: a picture column, where bytes are stored whole
    int value = 0;           // Value: its number (1 for $1)
    int first = 0, args = 0, also = 0;  // its parts in Plan::parts: those whose values it takes, then
                                        // those that run with it for a yes or no
    double bytes = 0, chars = 0, digits = 0;  // Leaf: its size; ToNumber: the most digits its type writes (0: no type's size)
    double places = 0;                        // Round, ToNumber: the places it writes after the point, at most
};

struct Plan {
    QVector<Node> nodes;  // every node after the nodes it takes
    QVector<int> parts;   // the nodes' parts, in order
    QVector<int> roots;   // what one row evaluates, each counted once more
    bool ordinaryFits = false;
};

namespace {

// Builds a plan from the tree. A node is built once; a derived column takes
// its output's node again at every reference, which counts it again.
class Builder {
public:
    Builder(const Sources& sources, const QHash<const void*, int>& again, Plan* plan)
        : m_sources(sources), m_again(again), m_plan(plan) {}
    QString refusal;

    void statement(const PgQuery__Node* n) {
        switch (n->node_case) {
        case PG_QUERY__NODE__NODE_SELECT_STMT:
            select(n->select_stmt);
            wrapped(n->select_stmt);
            break;
        case PG_QUERY__NODE__NODE_INSERT_STMT: insert(n->insert_stmt); break;
        case PG_QUERY__NODE__NODE_UPDATE_STMT: update(n->update_stmt); break;
        case PG_QUERY__NODE__NODE_DELETE_STMT: erase(n->delete_stmt); break;
        default: break;  // SHOW, savepoints: nothing of a row's
        }
    }

private:
    const Sources& m_sources;
    const QHash<const void*, int>& m_again;
    Plan* m_plan;
    QHash<const void*, int> m_built;
    QSet<const void*> m_building;

    void cannot(const QString& what) {
        if (refusal.isEmpty()) refusal = QStringLiteral("语句中有无法估计计算量的写法（%1）").arg(what);
    }

    int add(Node n, const QVector<int>& args = {}, const QVector<int>& also = {}) {
        n.first = int(m_plan->parts.size());
        n.args = int(args.size());
        n.also = int(also.size());
        m_plan->parts += args;
        m_plan->parts += also;
        m_plan->nodes << n;
        return int(m_plan->nodes.size() - 1);
    }
    int leaf(Kind kind, double bytes, double digits) {
        Node n;
        n.kind = kind;
        n.bytes = n.chars = bytes;
        n.digits = digits;
        return add(n);
    }
    int storedText() { return leaf(Kind::Text, kMaxStoredText, kMaxDigits); }
    int make(Op op, const QVector<int>& args, const QVector<int>& also = {}) {
        Node n;
        n.op = op;
        return add(n, args, also);
    }
    void root(int i) {
        if (i != kNone) m_plan->roots << i;
    }
    void roots(PgQuery__Node* const* list, size_t n) {
        for (size_t i = 0; i < n; ++i) root(expr(list[i]));
    }

    // --- statements

    void withList(const PgQuery__WithClause* with) {
        if (!with) return;
        for (size_t i = 0; i < with->n_ctes; ++i) {
            const PgQuery__CommonTableExpr* cte = with->ctes[i]->common_table_expr;
            if (!cte->ctequery || cte->ctequery->node_case != PG_QUERY__NODE__NODE_SELECT_STMT) continue;
            const PgQuery__SelectStmt* q = cte->ctequery->select_stmt;
            select(q);
            // Each row a recursive query makes is read by the next one as
            // its own: no row may be larger than the query's own column is
            // taken to be, or a row could double at every step.
            if (with->recursive && q->op != PG_QUERY__SET_OPERATION__SETOP_NONE) recursiveRows(q);
        }
    }
    void recursiveRows(const PgQuery__SelectStmt* q) {
        if (!q) return;
        if (q->op != PG_QUERY__SET_OPERATION__SETOP_NONE) {
            recursiveRows(q->larg);
            recursiveRows(q->rarg);
            return;
        }
        for (size_t k = 0; k < q->n_target_list; ++k) {
            QVector<int> made = starColumns(q->target_list[k]);
            if (made.isEmpty()) made << expr(q->target_list[k]);
            for (int m : made) {
                if (m == kNone) continue;
                Node cap;
                cap.op = Op::Cap;
                cap.recursive = true;
                root(add(cap, {m}));
            }
        }
    }

    // A SELECT's parts, each once; its outputs are built (and counted) as
    // the roots of its own level.
    void select(const PgQuery__SelectStmt* s) {
        if (!s || !refusal.isEmpty()) return;
        withList(s->with_clause);
        if (s->op != PG_QUERY__SET_OPERATION__SETOP_NONE) {
            select(s->larg);
            select(s->rarg);
        }
        for (size_t i = 0; i < s->n_from_clause; ++i) from(s->from_clause[i]);
        for (size_t i = 0; i < s->n_values_lists; ++i) {
            const PgQuery__Node* row = s->values_lists[i];
            if (row->node_case == PG_QUERY__NODE__NODE_LIST) roots(row->list->items, row->list->n_items);
        }
        // A star in the list is its columns, each an output of its own.
        for (size_t i = 0; i < s->n_target_list; ++i) {
            const QVector<int> columns = starColumns(s->target_list[i]);
            if (columns.isEmpty()) root(expr(s->target_list[i]));
            for (int k : columns) root(k);
        }
        root(expr(s->where_clause));
        root(expr(s->having_clause));
        roots(s->group_clause, s->n_group_clause);
        roots(s->distinct_clause, s->n_distinct_clause);
        roots(s->sort_clause, s->n_sort_clause);
        root(expr(s->limit_count));
        root(expr(s->limit_offset));
    }

    // A read's rows are measured as they are made (pgcheck::runText): each
    // row written once more as text, its outputs taken as they are.
    void wrapped(const PgQuery__SelectStmt* q) {
        if (!q || !refusal.isEmpty()) return;
        if (q->op != PG_QUERY__SET_OPERATION__SETOP_NONE) {
            wrapped(q->larg);
            wrapped(q->rarg);
            return;
        }
        QVector<int> outputs;
        if (q->n_values_lists) {
            const PgQuery__Node* row = q->values_lists[0];
            if (row->node_case == PG_QUERY__NODE__NODE_LIST) outputs = exprs(row->list->items, row->list->n_items);
        }
        for (size_t i = 0; i < q->n_target_list; ++i) {
            const QVector<int> columns = starColumns(q->target_list[i]);
            if (!columns.isEmpty()) {
                outputs += columns;
                continue;
            }
            const int k = expr(q->target_list[i]);
            if (k != kNone) outputs << k;
        }
        root(make(Op::RowText, outputs));
    }

    void from(const PgQuery__Node* n) {
        switch (n->node_case) {
        case PG_QUERY__NODE__NODE_RANGE_SUBSELECT:
            if (n->range_subselect->subquery && n->range_subselect->subquery->node_case == PG_QUERY__NODE__NODE_SELECT_STMT)
                select(n->range_subselect->subquery->select_stmt);
            break;
        case PG_QUERY__NODE__NODE_JOIN_EXPR:
            from(n->join_expr->larg);
            from(n->join_expr->rarg);
            root(expr(n->join_expr->quals));
            break;
        default: break;  // a table
        }
    }

    // What a write stores is capped at what a workstation may store, so
    // that a stored column's size holds for every statement that reads it.
    int stored(const PgQuery__Node* n, bool picture) {
        const int i = expr(n);
        return i == kNone ? i : cap(i, picture);
    }
    int cap(int i, bool picture) {
        Node c;
        c.op = Op::Cap;
        c.picture = picture;
        return add(c, {i});
    }
    // Whether the k-th column a write names is a picture column.
    static bool pictureAt(const char* table, PgQuery__Node* const* names, size_t n, size_t k) {
        const char* name = k < n && names[k]->node_case == PG_QUERY__NODE__NODE_RES_TARGET ? names[k]->res_target->name : nullptr;
        return table && name && isPictureColumn(QString::fromUtf8(table), QString::fromUtf8(name));
    }

    void insert(const PgQuery__InsertStmt* s) {
        withList(s->with_clause);
        if (!s->select_stmt || s->select_stmt->node_case != PG_QUERY__NODE__NODE_SELECT_STMT) return;
        const char* table = s->relation ? s->relation->relname : nullptr;
        const PgQuery__SelectStmt* q = s->select_stmt->select_stmt;
        if (q->n_values_lists && q->op == PG_QUERY__SET_OPERATION__SETOP_NONE && !q->n_from_clause) {
            withList(q->with_clause);
            for (size_t i = 0; i < q->n_values_lists; ++i) {
                const PgQuery__Node* row = q->values_lists[i];
                if (row->node_case != PG_QUERY__NODE__NODE_LIST) continue;
                for (size_t k = 0; k < row->list->n_items; ++k)
                    root(stored(row->list->items[k], pictureAt(table, s->cols, s->n_cols, k)));
            }
            return;
        }
        select(q);
        capOutputs(q, s);
    }

    void capOutputs(const PgQuery__SelectStmt* q, const PgQuery__InsertStmt* s) {
        if (q->op != PG_QUERY__SET_OPERATION__SETOP_NONE) {
            capOutputs(q->larg, s);
            capOutputs(q->rarg, s);
            return;
        }
        const char* table = s->relation ? s->relation->relname : nullptr;
        // A star stores each column behind it; without named columns, a
        // star of the table's own rows keeps a picture in its place.
        size_t at = 0;
        for (size_t i = 0; i < q->n_target_list; ++i) {
            const QVector<int> columns = starColumns(q->target_list[i]);
            if (columns.isEmpty()) root(stored(q->target_list[i], pictureAt(table, s->cols, s->n_cols, at++)));
            for (int k : columns)
                root(cap(k, s->n_cols ? pictureAt(table, s->cols, s->n_cols, at++) : table && hasPictureColumn(table)));
        }
    }

    void update(const PgQuery__UpdateStmt* s) {
        withList(s->with_clause);
        for (size_t i = 0; i < s->n_from_clause; ++i) from(s->from_clause[i]);
        const char* table = s->relation ? s->relation->relname : nullptr;
        for (size_t i = 0; i < s->n_target_list; ++i) root(stored(s->target_list[i], pictureAt(table, s->target_list, s->n_target_list, i)));
        root(expr(s->where_clause));
    }

    void erase(const PgQuery__DeleteStmt* s) {
        withList(s->with_clause);
        for (size_t i = 0; i < s->n_using_clause; ++i) from(s->using_clause[i]);
        root(expr(s->where_clause));
    }

    // --- expressions

    int expr(const PgQuery__Node* n) {
        if (!n || !refusal.isEmpty() || n->node_case == PG_QUERY__NODE__NODE__NOT_SET) return kNone;
        const auto built = m_built.constFind(n);
        if (built != m_built.constEnd()) return *built;
        // A recursive WITH query's column, read within the query itself.
        if (m_building.contains(n)) return storedText();
        m_building.insert(n);
        int i = build(n);
        m_building.remove(n);
        // Evaluated as often as PostgreSQL copies it: each copy's work, and
        // its value held till the row is done.
        if (const int k = m_again.value(n); k > 0 && i != kNone) i = make(Op::Choice, QVector<int>(k + 1, i));
        m_built.insert(n, i);
        return i;
    }

    QVector<int> exprs(PgQuery__Node* const* list, size_t n) {
        QVector<int> out;
        for (size_t i = 0; i < n; ++i) {
            const int k = expr(list[i]);
            if (k != kNone) out << k;
        }
        return out;
    }

    int column(const PgQuery__ColumnRef* c) {
        const auto it = m_sources.constFind(c);
        // Not resolved as a column: an output named in ORDER BY or GROUP
        // BY, which takes the output's value.
        if (it == m_sources.constEnd()) return leaf(Kind::Unknown, 0, 1);
        return source(*it);
    }

    // The columns behind a star, each as a part of its own; empty for
    // what is no star.
    QVector<int> starColumns(const PgQuery__Node* n) {
        QVector<int> out;
        if (n && n->node_case == PG_QUERY__NODE__NODE_RES_TARGET) n = n->res_target->val;
        if (!n || n->node_case != PG_QUERY__NODE__NODE_COLUMN_REF) return out;
        const auto it = m_sources.constFind(n->column_ref);
        if (it == m_sources.constEnd() || !it->every) return out;
        for (const Source& s : it->columns) {
            const int k = source(s);
            if (k != kNone) out << k;
        }
        return out;
    }

    int source(const Source& s) {
        // A star read as one value (a whole row, or a sub-select's one
        // column): its columns side by side.
        if (s.every) {
            QVector<int> columns;
            for (const Source& c : s.columns) {
                const int k = source(c);
                if (k != kNone) columns << k;
            }
            return make(Op::Row, columns);
        }
        // Each row of a recursive query, read by the next: of its first
        // part's kind, and of a text no longer than a stored one (checked
        // on what the query makes).
        if (s.self) {
            const int anchor = s.made.isEmpty() ? kNone : expr(s.made.first());
            return anchor == kNone ? storedText() : make(Op::Self, {anchor});
        }
        if (s.made.isEmpty()) {
            switch (s.kind) {
            case Kind::Int: return leaf(Kind::Int, 20, 20);
            case Kind::Bytes: return leaf(Kind::Bytes, kMaxStoredBytes, kMaxDigits);
            default: return storedText();
            }
        }
        QVector<int> made;
        for (const PgQuery__Node* m : s.made) {
            const int k = expr(m);
            if (k != kNone) made << k;
        }
        // One of a union's branches.
        return make(Op::Choice, made);
    }

    int constant(const PgQuery__AConst* a) {
        if (a->isnull) return leaf(Kind::Unknown, 0, 1);
        switch (a->val_case) {
        case PG_QUERY__A__CONST__VAL_IVAL: return leaf(Kind::Int, 11, 11);
        case PG_QUERY__A__CONST__VAL_FVAL: {
            const QString f = QString::fromUtf8(a->fval->fval);
            return leaf(Kind::Number, f.size(), numericDigits(f));
        }
        case PG_QUERY__A__CONST__VAL_SVAL: {
            const QString s = QString::fromUtf8(a->sval->sval);
            Node n;
            n.bytes = double(std::strlen(a->sval->sval));
            n.chars = double(s.size());
            n.digits = numericDigits(s);
            return add(n);  // unknown until used: a text, or a number
        }
        case PG_QUERY__A__CONST__VAL_BOOLVAL: return leaf(Kind::Int, 1, 1);
        case PG_QUERY__A__CONST__VAL_BSVAL: return leaf(Kind::Text, double(std::strlen(a->bsval->bsval)), 1);
        default: cannot(QStringLiteral("常量")); return kNone;
        }
    }

    int operation(const PgQuery__AExpr* e) {
        const char* op = e->n_name == 1 ? stringOf(e->name[0]) : nullptr;
        switch (e->kind) {
        case PG_QUERY__A__EXPR__KIND__AEXPR_NULLIF: return make(Op::NullIf, {expr(e->lexpr), expr(e->rexpr)});
        case PG_QUERY__A__EXPR__KIND__AEXPR_IN:
        case PG_QUERY__A__EXPR__KIND__AEXPR_BETWEEN: {
            // The value against each item of the list.
            QVector<int> compared{expr(e->lexpr)};
            if (e->rexpr && e->rexpr->node_case == PG_QUERY__NODE__NODE_LIST)
                compared += exprs(e->rexpr->list->items, e->rexpr->list->n_items);
            const bool array = e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_IN && compared.size() > 2;
            return make(array ? Op::InList : Op::In, compared);
        }
        case PG_QUERY__A__EXPR__KIND__AEXPR_LIKE:
        case PG_QUERY__A__EXPR__KIND__AEXPR_OP: break;
        default: cannot(QStringLiteral("运算")); return kNone;
        }
        if (!op) {
            cannot(QStringLiteral("运算"));
            return kNone;
        }
        if (named(op, "~~")) {
            const PgQuery__Node* pattern = e->rexpr;
            // LIKE ... ESCAPE: the pattern is the escape function's first part.
            if (pattern && pattern->node_case == PG_QUERY__NODE__NODE_FUNC_CALL && pattern->func_call->n_args == 2 &&
                pattern->func_call->n_funcname == 2 && named(stringOf(pattern->func_call->funcname[1]), "like_escape"))
                return make(Op::Like, {expr(e->lexpr), expr(pattern->func_call->args[0])}, {expr(pattern->func_call->args[1])});
            return make(Op::Like, {expr(e->lexpr), expr(pattern)});
        }
        const int left = expr(e->lexpr), right = expr(e->rexpr);
        if (named(op, "||")) return make(Op::Concat, {left, right});
        // A sign is an operator written with nothing on its left.
        if (!e->lexpr && (named(op, "+") || named(op, "-"))) return make(Op::Abs, {right});
        if (named(op, "+") || named(op, "-")) return make(Op::Add, {left, right});
        if (named(op, "*")) return make(Op::Mul, {left, right});
        if (named(op, "/")) return make(Op::Div, {left, right});
        if (named(op, "%")) return make(Op::Mod, {left, right});
        for (const char* c : {"=", "<>", "<", ">", "<=", ">="})
            if (named(op, c)) return make(Op::Compare, {left, right});
        cannot(QString::fromUtf8(op));
        return kNone;
    }

    int call(const PgQuery__FuncCall* f) {
        const char* name = f->n_funcname ? stringOf(f->funcname[f->n_funcname - 1]) : nullptr;
        const QVector<int> args = exprs(f->args, f->n_args);
        QVector<int> also = exprs(f->agg_order, f->n_agg_order);
        if (f->agg_filter) also << expr(f->agg_filter);
        const auto first = [&](Op op) { return args.isEmpty() ? make(Op::Truth, {}, also) : make(op, {args.first()}, args.mid(1) + also); };
        if (named(name, "count")) return make(Op::Truth, {}, args + also);
        if (named(name, "sum")) return first(Op::Sum);
        if (named(name, "min") || named(name, "max")) return first(Op::MinMax);
        if (named(name, "length")) return first(Op::Length);
        if (named(name, "lower")) return first(Op::Lower);
        if (named(name, "substr") || named(name, "btrim") || named(name, "ltrim") || named(name, "rtrim"))
            return first(Op::Part);
        if (named(name, "abs")) return first(Op::Abs);
        if (named(name, "round")) {
            if (args.isEmpty()) return kNone;
            Node n;
            n.op = Op::Round;
            // The places asked for: a number written is its own, any other
            // may be as many as round keeps.
            if (args.size() > 1) {
                also << args.at(1);
                const PgQuery__Node* s = f->args[1];
                n.places = kMaxRoundPlaces;
                if (s->node_case == PG_QUERY__NODE__NODE_A_CONST && !s->a_const->isnull &&
                    s->a_const->val_case == PG_QUERY__A__CONST__VAL_IVAL)
                    n.places = std::clamp(double(s->a_const->ival->ival), 0.0, kMaxRoundPlaces);
            }
            return add(n, {args.first()}, also);
        }
        if (named(name, "current_schema")) return leaf(Kind::Text, kNameBytes, 1);
        cannot(QString::fromUtf8(name ? name : "?"));
        return kNone;
    }

    int cast(const PgQuery__TypeCast* c) {
        const PgQuery__TypeName* t = c->type_name;
        const char* type = t && t->n_names ? stringOf(t->names[t->n_names - 1]) : nullptr;
        const int arg = expr(c->arg);
        if (named(type, "text")) return make(Op::ToText, {arg});
        if (named(type, "int8") || named(type, "int4") || named(type, "int2")) return make(Op::ToInt, {arg});
        if (named(type, "numeric")) {
            Node n;
            n.op = Op::ToNumber;
            if (t->n_typmods) {
                // numeric(p, s) writes s places, and as many zeros before
                // the point as s is below 0: max(p, s) - min(s, 0) digits.
                // What is not a number written may be any.
                const auto written = [](const PgQuery__Node* m, int* to) {
                    if (!m || m->node_case != PG_QUERY__NODE__NODE_A_CONST || m->a_const->isnull ||
                        m->a_const->val_case != PG_QUERY__A__CONST__VAL_IVAL)
                        return false;
                    *to = std::clamp(m->a_const->ival->ival, -kMaxTypmod, kMaxTypmod);
                    return true;
                };
                int precision = 0, scale = 0;
                const bool known = written(t->typmods[0], &precision) &&
                                   (t->n_typmods == 1 || (t->n_typmods == 2 && written(t->typmods[1], &scale)));
                if (!known) precision = scale = kMaxTypmod;
                const int zeros = known ? std::max(0, -scale) : kMaxTypmod;
                n.digits = std::max({precision, scale, 1}) + zeros + 1;
                n.places = std::max(scale, 0);
            }
            return add(n, {arg});
        }
        cannot(QString::fromUtf8(type ? type : "?"));
        return kNone;
    }

    int build(const PgQuery__Node* n) {
        switch (n->node_case) {
        case PG_QUERY__NODE__NODE_COLUMN_REF: return column(n->column_ref);
        case PG_QUERY__NODE__NODE_PARAM_REF: {
            Node v;
            v.op = Op::Value;
            v.value = n->param_ref->number;
            return add(v);
        }
        case PG_QUERY__NODE__NODE_A_CONST: return constant(n->a_const);
        case PG_QUERY__NODE__NODE_A_EXPR: return operation(n->a_expr);
        case PG_QUERY__NODE__NODE_BOOL_EXPR: return make(Op::Truth, {}, exprs(n->bool_expr->args, n->bool_expr->n_args));
        case PG_QUERY__NODE__NODE_NULL_TEST: return make(Op::Truth, {}, {expr(n->null_test->arg)});
        case PG_QUERY__NODE__NODE_FUNC_CALL: return call(n->func_call);
        case PG_QUERY__NODE__NODE_TYPE_CAST: return cast(n->type_cast);
        case PG_QUERY__NODE__NODE_COALESCE_EXPR:
            return make(Op::Choice, exprs(n->coalesce_expr->args, n->coalesce_expr->n_args));
        case PG_QUERY__NODE__NODE_CASE_EXPR: {
            const PgQuery__CaseExpr* c = n->case_expr;
            QVector<int> results, conditions;
            if (c->arg) conditions << expr(c->arg);
            for (size_t i = 0; i < c->n_args; ++i) {
                if (c->args[i]->node_case != PG_QUERY__NODE__NODE_CASE_WHEN) continue;
                conditions << expr(c->args[i]->case_when->expr);
                results << expr(c->args[i]->case_when->result);
            }
            if (c->defresult) results << expr(c->defresult);
            return make(Op::Choice, results, conditions);
        }
        case PG_QUERY__NODE__NODE_SUB_LINK: {
            const PgQuery__SubLink* s = n->sub_link;
            const PgQuery__SelectStmt* q =
                s->subselect && s->subselect->node_case == PG_QUERY__NODE__NODE_SELECT_STMT ? s->subselect->select_stmt : nullptr;
            // Its parts count with it: each copy PostgreSQL makes of it (a
            // sub-select's column named again is the sub-plan again) works
            // out the outer values it takes anew, within the outer row.
            const int before = int(m_plan->roots.size());
            select(q);
            QVector<int> inner = m_plan->roots.mid(before);
            m_plan->roots.resize(before);
            const int test = expr(s->testexpr);
            if (s->sub_link_type == PG_QUERY__SUB_LINK_TYPE__EXPR_SUBLINK) {
                while (q && q->op != PG_QUERY__SET_OPERATION__SETOP_NONE) q = q->larg;
                if (!q || !q->n_target_list) return make(Op::Choice, {storedText()}, inner);
                const int item = expr(q->target_list[0]);
                inner.removeOne(item);
                return make(Op::Scalar, {item}, inner);
            }
            if (s->sub_link_type == PG_QUERY__SUB_LINK_TYPE__ANY_SUBLINK && test != kNone && q) {
                while (q->op != PG_QUERY__SET_OPERATION__SETOP_NONE && q->larg) q = q->larg;
                const int item = q->n_target_list ? expr(q->target_list[0]) : storedText();
                inner.removeOne(item);
                return make(Op::Truth, {}, QVector<int>{make(Op::Compare, {test, item})} + inner);
            }
            return make(Op::Truth, {}, QVector<int>{test} + inner);
        }
        case PG_QUERY__NODE__NODE_RES_TARGET: return expr(n->res_target->val);
        case PG_QUERY__NODE__NODE_SORT_BY: return expr(n->sort_by->node);
        case PG_QUERY__NODE__NODE_LIST: return make(Op::Truth, {}, exprs(n->list->items, n->list->n_items));
        default: cannot(QStringLiteral("写法")); return kNone;
        }
    }
};

Cost valueCost(const QVariant* v) {
    Cost c;
    if (!v) return c;  // the smallest a value may be
    if (v->isNull()) return c;
    switch (v->typeId()) {
    case QMetaType::QByteArray:
        c.kind = Kind::Bytes;
        c.bytes = c.chars = double(v->toByteArray().size());
        c.digits = kMaxDigits;
        return c;
    case QMetaType::QString: {
        const QString s = v->toString();
        c.chars = double(s.size());
        c.bytes = s.size() * 3 <= kOrdinaryValue ? double(s.size()) * 3 : double(s.toUtf8().size());
        c.digits = numericDigits(s);
        return c;
    }
    default: {
        const QString s = v->toString();
        c.bytes = c.chars = double(s.size());
        c.digits = numericDigits(s);
        return c;
    }
    }
}

// One row's cost: every part in order, its own cost on those of its parts.
// ordinary: each value as large as an ordinary request sends (its digits
// as many as a number may have); values: the values sent; neither: the
// smallest.
struct Evaluation {
    Cost row;
    QString refusal;
};

Evaluation evaluate(const Plan& plan, const QVariantList* values, bool ordinary) {
    QVector<Cost> cost(plan.nodes.size());
    // The values sent, as large as they are or would be.
    QVector<Cost> sent(values ? values->size() : 0);
    for (int v = 0; v < sent.size(); ++v) sent[v] = valueCost(&values->at(v));
    Cost ordinaryValue;
    ordinaryValue.bytes = ordinaryValue.chars = kOrdinaryValue;
    ordinaryValue.digits = kMaxDigits;
    const Cost none;
    const auto at = [&](int k) -> const Cost& { return k == kNone ? none : cost.at(k); };
    Evaluation out;
    for (int i = 0; i < plan.nodes.size(); ++i) {
        const Node& n = plan.nodes.at(i);
        const int* args = plan.parts.constData() + n.first;
        Cost c;
        double partsWork = 0, partsMemory = 0;
        for (int p = 0; p < n.args + n.also && n.op != Op::Self && n.op != Op::RowText; ++p) {
            partsWork += at(args[p]).work;
            partsMemory += at(args[p]).memory;
        }
        const Cost& a = n.args > 0 ? at(args[0]) : none;
        const Cost& b = n.args > 1 ? at(args[1]) : none;
        double work = 0, made = 0;  // this node's own
        switch (n.op) {
        case Op::Leaf:
            c.kind = n.kind;
            c.bytes = n.bytes;
            c.chars = n.chars;
            c.digits = n.digits;
            break;
        case Op::Value:
            if (ordinary)
                c = ordinaryValue;
            else if (n.value >= 1 && n.value <= sent.size())
                c = sent.at(n.value - 1);
            break;
        case Op::RowText:
            // A picture read is as large as it was stored, within what a
            // request carries.
            c.kind = Kind::Text;
            for (int k = 0; k < n.args; ++k)
                if (at(args[k]).kind != Kind::Bytes) c.bytes += textBytes(at(args[k]));
            c.chars = c.bytes;
            work = kSentByte * c.bytes;
            made = kSentHeld * c.bytes;
            break;
        case Op::Row:
            // As PostgreSQL writes a row as text: parentheses, commas and
            // quotes around each column, whose quotes and backslashes it doubles.
            c.kind = Kind::Text;
            c.digits = kMaxDigits;
            c.bytes = 1;
            for (int k = 0; k < n.args; ++k) c.bytes += 2 * textBytes(at(args[k])) + 3;
            c.chars = c.bytes;
            work = kByte * c.bytes;
            made = c.bytes;
            break;
        case Op::Choice:
            c = a;
            for (int k = 0; k < n.args; ++k) {
                const Cost& p = at(args[k]);
                // PostgreSQL takes the common type: a number beside an integer makes it a number.
                if (c.kind == Kind::Unknown || (c.kind == Kind::Int && p.kind == Kind::Number)) c.kind = p.kind;
                c.bytes = std::max(c.bytes, p.bytes);
                c.chars = std::max(c.chars, p.chars);
                c.digits = std::max(c.digits, p.digits);
                c.lowered = c.lowered && p.lowered;
            }
            break;
        case Op::Scalar:
            c = a;
            work = kScalarByte * textBytes(a);
            made = textBytes(a);
            break;
        case Op::Truth: c.kind = Kind::Int; c.bytes = c.chars = c.digits = 20; break;
        case Op::Concat:
            c.kind = Kind::Text;
            c.bytes = textBytes(a) + textBytes(b);
            c.chars = (a.kind == Kind::Text || a.kind == Kind::Unknown ? a.chars : textBytes(a)) +
                      (b.kind == Kind::Text || b.kind == Kind::Unknown ? b.chars : textBytes(b));
            c.digits = kMaxDigits;
            work = kByte * c.bytes;
            made = c.bytes;
            break;
        case Op::Lower:
        case Op::Part:
            c = a;
            c.kind = Kind::Text;
            c.bytes = textBytes(a);
            work = (n.op == Op::Lower ? kLower : kByte) * c.bytes;
            // PostgreSQL lowers Ⱥ and Ⱦ, two bytes each, to three, and
            // keeps what it lowered.
            if (n.op == Op::Lower && !a.lowered) c.bytes *= 1.5;
            if (n.op == Op::Lower) c.lowered = true;
            made = c.bytes;
            break;
        case Op::Length:
        case Op::ToInt:
            c.kind = Kind::Int;
            c.bytes = c.chars = c.digits = 20;
            work = kByte * textBytes(a);
            break;
        case Op::Compare:
            c.kind = Kind::Int;
            c.bytes = c.chars = c.digits = 1;
            work = kCompare * std::max(textBytes(a), textBytes(b));
            break;
        case Op::In:
        case Op::InList:
            c.kind = Kind::Int;
            c.bytes = c.chars = c.digits = 1;
            for (int k = 1; k < n.args; ++k) {
                work += kCompare * std::max(textBytes(a), textBytes(at(args[k])));
                // An IN list of more than one item is made one array of copies of them
                // (transformAExprIn, folded by eval_const_expressions).
                if (n.op == Op::InList) made += textBytes(at(args[k]));
            }
            break;
        case Op::NullIf:
            c = a;
            work = kCompare * std::max(textBytes(a), textBytes(b));
            break;
        case Op::Like:
            c.kind = Kind::Int;
            c.bytes = c.chars = c.digits = 1;
            work = kLike * textBytes(a) * std::max(1.0, b.chars) + kByte * textBytes(a);
            break;
        case Op::Add:
        case Op::Mul:
        case Op::Div:
        case Op::Mod:
            if (integer(a) && integer(b)) {
                c.kind = Kind::Int;
                c.bytes = c.chars = c.digits = 20;
                work = 1;
                break;
            }
            c.kind = Kind::Number;
            // A number's digits are not told apart before and after its
            // point: one's whole digits may meet the other's fraction.
            if (n.op == Op::Add) {
                c.digits = a.digits + b.digits;
                work = kDigit * (a.digits + b.digits);
            } else if (n.op == Op::Mul) {
                c.digits = a.digits + b.digits;
                work = kMulPair * (a.digits / 4 + 1) * (b.digits / 4 + 1) + kDigit * (a.digits + b.digits);
            } else if (n.op == Op::Div) {
                // The quotient's digits (a divisor's fraction moves the
                // point), each against every digit of the divisor.
                c.digits = a.digits + b.digits + kDivisionPlaces;
                work = kDivPair * ((a.digits + b.digits + kDivisionPlaces) / 4 + 1) * (b.digits / 4 + 1) + kDigit * (a.digits + b.digits);
            } else {
                // A whole quotient, multiplied back by the divisor and taken
                // from the dividend: the remainder has the whole digits of
                // the smaller and the fraction of the finer, no more digits
                // than the longer.
                c.digits = std::max(a.digits, b.digits);
                work = kModPair * (a.digits / 4 + 1) * (b.digits / 4 + 1) + kDigit * (2 * a.digits + b.digits);
            }
            c.digits = std::min(c.digits, kMaxDigits);
            c.bytes = c.chars = c.digits + 2;
            made = c.digits;
            break;
        case Op::Abs:
            c = a;
            work = kDigit * textBytes(a);
            made = textBytes(a);
            break;
        case Op::Round:
        case Op::Sum:
            c.kind = Kind::Number;
            // Rounded: the whole digits, one more carried, and the places
            // kept; a sum: a carry of at most 20 digits.
            c.digits = std::min(kMaxDigits, a.digits + (n.op == Op::Round ? 1 + n.places : 20));
            c.bytes = c.chars = c.digits + 2;
            work = kDigit * (a.digits + c.digits);
            made = c.digits;
            break;
        case Op::MinMax:
            c = a;
            work = kCompare * textBytes(a);
            made = textBytes(a);
            break;
        case Op::ToText:
            c = a;
            c.kind = Kind::Text;
            c.bytes = textBytes(a);
            c.chars = a.kind == Kind::Text || a.kind == Kind::Unknown ? a.chars : c.bytes;
            work = kDigit * c.bytes;
            made = c.bytes;
            break;
        case Op::ToNumber:
            c.kind = Kind::Number;
            // Its type's places are written whatever the value has: at
            // most the value's whole digits, one more carried, and those.
            c.digits = n.digits > 0 ? std::min(n.digits, a.digits + 1 + n.places) : a.digits;
            c.bytes = c.chars = c.digits + 2;
            // Read in whole before any precision is applied.
            work = kByte * textBytes(a) + kDigit * a.digits;
            made = a.digits;
            break;
        case Op::Self:
            c.kind = a.kind;
            if (a.kind == Kind::Int) {
                c.bytes = c.chars = c.digits = 20;
            } else if (a.kind == Kind::Number) {
                c.digits = kMaxDigits;
                c.bytes = c.chars = kMaxDigits + 2;
            } else if (a.kind == Kind::Bytes) {
                c.bytes = c.chars = kMaxStoredBytes;
            } else {
                c.bytes = c.chars = kMaxStoredText;
                c.digits = kMaxDigits;
            }
            break;
        case Op::Cap:
            c = a;
            // A recursive query's numbers are bounded by their type; bytes
            // outside a picture column are kept as their hex text.
            if ((a.kind == Kind::Text || a.kind == Kind::Unknown || !n.recursive) &&
                (a.kind == Kind::Bytes ? !n.picture && storedBytesWeight(qint64(a.bytes)) > kMaxStoredText
                                       : textBytes(a) > kMaxStoredText)) {
                if (out.refusal.isEmpty())
                    out.refusal = n.recursive ? QStringLiteral("WITH RECURSIVE 每一行的文字不能超过 %1 字节").arg(kMaxStoredText)
                                          : wire::storedTextTooLong();
            }
            break;
        }
        c.work = partsWork + work;
        c.memory = partsMemory + made;
        cost[i] = c;
    }
    for (int r : plan.roots) {
        out.row.work += at(r).work;
        out.row.memory += at(r).memory;
    }
    // A text value is taken in and held as it came and as the value read
    // from it (a picture is what a request carries at most, stored as it came).
    for (const Cost& v : sent)
        if (v.kind != Kind::Bytes) {
            out.row.work += kValueByte * v.bytes;
            out.row.memory += kValueHeld * v.bytes;
        }
    if (out.refusal.isEmpty()) {
        if (out.row.memory > kMaxRowMemory)
            out.refusal = QStringLiteral("语句每一行需要的内存超过服务器允许的 %1 MB，请改写")
                              .arg(qint64(kMaxRowMemory) >> 20);
        else if (out.row.work > kMaxRowWork)
            out.refusal = QStringLiteral("语句每一行的计算量超过服务器允许的上限，请改写");
    }
    return out;
}

}  // namespace

std::shared_ptr<const Plan> plan(const PgQuery__Node* statement, const Sources& columns, QString* refusal,
                                 const QHash<const void*, int>& again) {
    auto p = std::make_shared<Plan>();
    Builder b(columns, again, p.get());
    b.statement(statement);
    if (!b.refusal.isEmpty()) {
        *refusal = b.refusal;
        return p;
    }
    const Evaluation smallest = evaluate(*p, nullptr, false);
    if (!smallest.refusal.isEmpty()) {
        *refusal = smallest.refusal;
        return p;
    }
    p->ordinaryFits = evaluate(*p, nullptr, true).refusal.isEmpty();
    return p;
}

bool valuesMatter(const Plan& plan, const QVariantList& values) {
    if (!plan.ordinaryFits) return true;
    for (const QVariant& v : values) {
        if (v.typeId() == QMetaType::QString) {
            const QString& s = *static_cast<const QString*>(v.constData());
            if (s.size() > kOrdinaryValue / 3 && (s.size() > kOrdinaryValue || s.toUtf8().size() > kOrdinaryValue))
                return true;
        } else if (v.typeId() == QMetaType::QByteArray) {
            if (static_cast<const QByteArray*>(v.constData())->size() > kOrdinaryValue) return true;
        }
    }
    return false;
}

QString refusal(const Plan& plan, const QVariantList& values) {
    return valuesMatter(plan, values) ? evaluate(plan, &values, false).refusal : QString();
}

RowCost rowCost(const Plan& plan, const QVariantList& values) {
    const Evaluation e = evaluate(plan, &values, false);
    return {e.row.work, e.row.memory};
}

}  // namespace pgcost

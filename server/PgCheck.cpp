#include "server/PgCheck.h"

#include "server/LogLines.h"
#include "server/PgCost.h"
#include "server/PgReading.h"
#include "server/PgTree.h"
#include "server/PgShapes.h"
#include "server/Schema.h"
#include "server/SessionDb.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QQueue>
#include <QSet>

#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <future>
#include <optional>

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

// The one look at the catalog the client takes: whether a table exists.
const char* const kCatalogSchema = "information_schema";
const char* const kCatalogView = "tables";
// Its columns that the client reads (client/kit/References.cpp).
const char* const kCatalogColumns[] = {"table_name", "table_schema"};

// A LIKE's text joins at most this many columns (the widest search, over
// the repair orders, joins 14); each holds at most kMaxStoredText bytes.
constexpr int kMaxLikeColumns = 16;

// PostgreSQL plans a FROM list of many items (a thousand sub-selects took
// its process's memory) before any row, where no cancel reaches it. The
// shop's widest statement names 7 (a loan number looked up in every place
// it may be held).
constexpr int kMaxFromItems = 12;

// What the walk builds of a text's names is counted before it is built, so
// that a short text of stars over stars costs the server little to read.
// A level's columns, in its FROM list and among its outputs: PostgreSQL
// takes at most 1,664 entries in a target list; the shop's widest
// statement names some 160 columns.
constexpr int kMaxLevelColumns = 1664;
// The columns of every FROM item of a statement, each looked up by name.
constexpr int kMaxNamedColumns = 2048;
// What the names stand for, all told (each a part the cost plan takes).
constexpr int kMaxMade = 1 << 17;
// PostgreSQL merges a sub-select in FROM, or a WITH query it inlines, into
// the query around it, and each reference to one of its outputs becomes a
// copy of that output's expression: K references over L levels are K^L
// copies, made while planning, where no cancel reaches. The nodes of the
// statement's expressions with those copies made, counted before it runs
// (every sub-select and WITH query taken as merged): at the bound PostgreSQL
// 15 plans the costliest form (the output in an EXISTS's join) in some
// 24 MB and 0.2 s; a text of 20,000 tokens makes some 40,000 nodes, the
// shop's largest statement a few thousand.
constexpr double kMaxPlanned = 1 << 15;

// What a plan may hold in one database process until its statement ends,
// in the units the server sets on every connection (Database.cpp): a sort,
// a materialisation, a CTE scan or a bitmap work_mem; a hash aggregate or a
// Memoize work_mem x hash_mem_multiplier. PostgreSQL plans a join problem
// by every order of its relations, in memory that grows past any other
// part as the relations do (a FROM list of n shop-like tables of three
// indexes, each pair joined on two columns and each next one on two more,
// EXPLAIN's VmHWM growth, PostgreSQL 15: 5: 2.5 MB, 6: 5.5, 7: 14.3, 8: 41.2,
// 9: 123, 10: 373, 11: 1,132; from 12 on the genetic search, 3.6): the
// table is that, a quarter more. Every plan's level takes some 0.5 MB
// besides (200 sub-plans of one table: 81 kB each), every expression node
// a kB.
//
// And by every order of the keys between two of its inputs (joinpath.c
// sort_inner_and_outer, match_unsorted_outer), in memory that grows about
// as their square: 8 copies of the repair orders' table, 50,000 rows, its
// 12 indexes, every pair equal on k columns (one equivalence class a
// column), EXPLAIN's VmHWM growth: k = 2: 19.6 MB, 4: 37.6, 8: 134, 16: 393,
// 23 (NATURAL JOIN): 785. The windows' statements have one equality between
// two relations at most (953 texts the window tests send); a join problem
// has at most kMaxJoinKeys equalities that name two of its relations or
// more, whatever the equivalence classes make of them. Of such problems
// the costliest form, by relations, is the keys between one pair and the
// rest unjoined (every subset planned with them): 2: 0.5 MB, 3: 0.6, 4: 0.8,
// 5: 1.3, 6: 2.6, 7: 6.3, 8: 17.4, 9: 50, 10: 149, 11: 442 (every pair
// equal on classes of columns, 2: 0.8, 3: 0.8, 4: 1.0; chains and cliques
// of distinct keys less): within the table but for 2 to 4 relations,
// whose entries are those, a quarter more.
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kWorkMem = 4 * kMiB;
constexpr double kLevelBytes = 0.5 * kMiB;
constexpr double kNodeBytes = 1024;
constexpr double kJoinSearch[] = {0, 0, 1.0, 1.0, 1.25, 3.2, 7, 18, 52, 155, 467, 1415, 8};  // MiB, by relations
constexpr int kCollapseLimit = 8;  // from_collapse_limit, join_collapse_limit (PostgreSQL's default)
constexpr int kMaxJoinKeys = 8;
// The columns the count of join keys may read through sub-selects' outputs
// (a statement's columns read again for each layer under them), some 0.2 s.
constexpr qint64 kMaxKeyWork = 1 << 17;
constexpr double kMaxHeld = 512 * kMiB;
// PostgreSQL folds the values sent into the plan made for them, a constant
// for every copy of the part that names one, and keeps some three copies of
// each (measured: a 4-value IN list of 1 MB values in a sub-select named 8
// times, its WHERE planned again for a max, grew the process 171.5 MB, 2.7
// times the 64 MB of its 16 copies; 196 MB, 3.1 times, as equalities; named
// 26 times, 533 MB). The first copy is the row's (PgCost.cpp kValueHeld);
// each other is counted with the plan.
constexpr double kFoldedCopies = 3.5;

double joinSearch(int relations) {
    const int n = std::max(0, relations);
    constexpr int last = int(sizeof kJoinSearch / sizeof kJoinSearch[0]) - 1;
    // Past the table the genetic search's pool grows with the relations: none planned here (kMaxFromItems).
    return (n > last ? kJoinSearch[last] * n : kJoinSearch[n]) * kMiB;
}

using Names = QVector<QByteArray>;
using pgcost::Source;
using Made = QVector<Source>;  // what each of a list of columns stands for, in order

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

bool isStar(const PgQuery__Node* n) { return n && n->node_case == PG_QUERY__NODE__NODE_A_STAR; }

QString joined(PgQuery__Node* const* names, size_t n) {
    QStringList parts;
    for (size_t i = 0; i < n; ++i) {
        const char* s = stringOf(names[i]);
        parts << (s ? QString::fromUtf8(s) : isStar(names[i]) ? QStringLiteral("*") : QStringLiteral("?"));
    }
    return parts.join(QLatin1Char('.'));
}


// The shop's schema as the parser reads its CREATE TABLEs: each table's
// columns in order.
struct ShopSchema {
    QSet<QByteArray> tables;
    QHash<QByteArray, Names> columns;
    QHash<QByteArray, Made> kinds;  // each column's kind, in order
};
const ShopSchema& shopSchema();

// Characters of a UTF-8 text, as PostgreSQL counts them.
// A LIKE pattern's length as it is matched: an escape and the character
// after it are one (a search box escapes its wildcards).
qsizetype matchedLength(const QString& pattern, char32_t escape) {
    const QList<uint> points = pattern.toUcs4();
    qsizetype n = 0;
    for (qsizetype i = 0; i < points.size(); ++i, ++n)
        if (points.at(i) == escape && i + 1 < points.size()) ++i;
    return n;
}

int characters(const char* utf8) {
    int n = 0;
    for (const char* p = utf8; *p; ++p)
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++n;
    return n;
}

const char* textConstant(const PgQuery__Node* n) {
    return n && n->node_case == PG_QUERY__NODE__NODE_A_CONST && !n->a_const->isnull &&
                   n->a_const->val_case == PG_QUERY__A__CONST__VAL_SVAL
               ? n->a_const->sval->sval
               : nullptr;
}

// A plain call of a function by its name (and schema, when given), with
// that many arguments and nothing else.
const PgQuery__FuncCall* plainCall(const PgQuery__Node* n, const char* schema, const char* name, size_t args) {
    if (!n || n->node_case != PG_QUERY__NODE__NODE_FUNC_CALL) return nullptr;
    const PgQuery__FuncCall* f = n->func_call;
    const size_t names = schema ? 2 : 1;
    if (f->n_funcname != names || f->n_args != args || f->n_agg_order || f->agg_filter || f->over || f->agg_within_group ||
        f->agg_star || f->agg_distinct || f->func_variadic)
        return nullptr;
    if (schema && !(stringOf(f->funcname[0]) && std::strcmp(stringOf(f->funcname[0]), schema) == 0)) return nullptr;
    const char* last = stringOf(f->funcname[names - 1]);
    return last && std::strcmp(last, name) == 0 ? f : nullptr;
}

// The name of the one operator an expression applies.
const char* operatorOf(const PgQuery__AExpr* e) { return e->n_name == 1 ? stringOf(e->name[0]) : nullptr; }

bool isOperator(const PgQuery__Node* n, const char* op) {
    return n && n->node_case == PG_QUERY__NODE__NODE_A_EXPR && n->a_expr->kind == PG_QUERY__A__EXPR__KIND__AEXPR_OP &&
           operatorOf(n->a_expr) && std::strcmp(operatorOf(n->a_expr), op) == 0;
}

bool castTo(const PgQuery__Node* n, const char* type) {
    if (!n || n->node_case != PG_QUERY__NODE__NODE_TYPE_CAST || !n->type_cast->type_name) return false;
    const PgQuery__TypeName* t = n->type_cast->type_name;
    return t->n_names && stringOf(t->names[t->n_names - 1]) && std::strcmp(stringOf(t->names[t->n_names - 1]), type) == 0 &&
           !t->n_typmods && !t->n_array_bounds && !t->setof && !t->pct_type;
}

// A whole number of at most 64 bits: its text is at most 20 characters.
bool wholeNumber(const PgQuery__Node* n) {
    if (!n) return false;
    switch (n->node_case) {
    case PG_QUERY__NODE__NODE_A_CONST: return !n->a_const->isnull && n->a_const->val_case == PG_QUERY__A__CONST__VAL_IVAL;
    case PG_QUERY__NODE__NODE_TYPE_CAST: return castTo(n, "int8");
    case PG_QUERY__NODE__NODE_FUNC_CALL: {
        const PgQuery__FuncCall* f = plainCall(n, nullptr, "abs", 1);
        return f && wholeNumber(f->args[0]);
    }
    case PG_QUERY__NODE__NODE_A_EXPR: {
        const PgQuery__AExpr* e = n->a_expr;
        const char* op = operatorOf(e);
        if (e->kind != PG_QUERY__A__EXPR__KIND__AEXPR_OP || !op) return false;
        if (!e->lexpr) return std::strcmp(op, "-") == 0 && wholeNumber(e->rexpr);
        for (const char* o : {"+", "-", "*", "/", "%"})
            if (std::strcmp(op, o) == 0) return wholeNumber(e->lexpr) && wholeNumber(e->rexpr);
        return false;
    }
    default: return false;
    }
}

// A text whose length the statement bounds whatever the rows hold: texts
// written in it and whole numbers as text, joined (the money text the
// balance updates write, client/kit/Money.cpp).
bool boundedText(const PgQuery__Node* n) {
    if (!n) return false;
    if (textConstant(n)) return true;
    if (isOperator(n, "||")) return boundedText(n->a_expr->lexpr) && boundedText(n->a_expr->rexpr);
    if (n->node_case == PG_QUERY__NODE__NODE_TYPE_CAST) return castTo(n, "text") && wholeNumber(n->type_cast->arg);
    if (n->node_case == PG_QUERY__NODE__NODE_CASE_EXPR) {
        const PgQuery__CaseExpr* c = n->case_expr;
        for (size_t i = 0; i < c->n_args; ++i)
            if (c->args[i]->node_case != PG_QUERY__NODE__NODE_CASE_WHEN || !boundedText(c->args[i]->case_when->result))
                return false;
        return !c->defresult || boundedText(c->defresult);
    }
    return false;
}

// The walk over one tree: every message is of a listed kind, and the
// kinds that name something name what the shop uses. Column names are
// resolved as PostgreSQL resolves them, level by level of the query.
bool sameMessage(const ProtobufCMessage* a, const ProtobufCMessage* b);

class Walk {
public:
    QString refusal;
    int highestValue = 0;
    bool writes = false;
    bool inserts = false;
    bool stores = false;  // given: the statement inserts, updates or deletes
    pgcost::Sources sources;  // what each column named stands for
    QVector<int> patternValues;
    char32_t patternEscape = U'\\';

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
        fields(m, {});
    }

    // What PostgreSQL's planner makes of a walked tree, before any row:
    // its expression nodes, the sub-plans, and the bytes the plan may hold
    // in its process until the statement ends (planning too).
    struct Planned {
        double nodes = 0, subPlans = 0, held = 0;
        QHash<int, double> values;  // each value sent: its copies in the plan
        Planned& operator+=(const Planned& o) {
            nodes += o.nodes;
            subPlans += o.subPlans;
            held += o.held;
            for (auto it = o.values.cbegin(); it != o.values.cend(); ++it) values[it.key()] += it.value();
            return *this;
        }
        Planned times(double k) const {
            Planned p{nodes * k, subPlans * k, held * k, values};
            for (double& v : p.values) v *= k;
            return p;
        }
    };
    // Each node of the tree counted as the planner holds it: a reference to
    // a sub-select's or WITH query's output as a copy of what makes it (of
    // a union, every branch's); what parse analysis and the planner copy
    // (again, copiedInPlan) as often as they copy it; each scalar sub-select
    // and each EXISTS not made a join a sub-plan of its own, each copy
    // too; each query level with what its nodes may hold. Each node's count
    // is kept, so the count takes as long as the tree is large.
    Planned planned(const ProtobufCMessage* m) {
        if (!m) return {};
        const bool node = m->descriptor == &pg_query__node__descriptor;
        if (node) {
            if (const auto it = m_planned.constFind(m); it != m_planned.constEnd()) return *it;
            const auto* n = reinterpret_cast<const PgQuery__Node*>(m);
            if (n->node_case == PG_QUERY__NODE__NODE_COLUMN_REF)
                if (const auto s = sources.constFind(n->column_ref); s != sources.constEnd() && copies(*s)) {
                    const Planned c = planned(*s).times(1 + again.value(m) + copiedInPlan.value(m));
                    m_planned.insert(m, c);
                    return c;
                }
        }
        Planned p;
        p.nodes = node ? 1 : 0;
        const ProtobufCMessageDescriptor* d = m->descriptor;
        if (d == &pg_query__param_ref__descriptor) p.values.insert(reinterpret_cast<const PgQuery__ParamRef*>(m)->number, 1);
        // A sub-select merged into its level: its outputs are planned where
        // they are named, as copies, and nowhere else.
        const void* outputs = nullptr;
        if (d == &pg_query__select_stmt__descriptor && m_merged.contains(m))
            outputs = &reinterpret_cast<const PgQuery__SelectStmt*>(m)->target_list;
        pgtree::eachField(m, {outputs}, [] { return true; }, [&](const ProtobufCMessage* c) { p += planned(c); });
        if (d == &pg_query__a__expr__descriptor) {
            // BETWEEN: a >= b AND a <= c; IN: an = or <> for each copy of its left.
            const auto* e = reinterpret_cast<const PgQuery__AExpr*>(m);
            if (e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_BETWEEN) p.nodes += 2;
            if (e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_IN) p.nodes += again.value(e->lexpr) + 1;
        } else if (d == &pg_query__sub_link__descriptor) {
            if (!m_joined.contains(m)) p.subPlans += 1;
        } else if (d == &pg_query__with_clause__descriptor) {
            // A recursive WITH query is planned as a sub-plan of its own (a CTE scan's).
            const auto* w = reinterpret_cast<const PgQuery__WithClause*>(m);
            if (w->recursive) p.subPlans += double(w->n_ctes);
        } else if (d == &pg_query__select_stmt__descriptor || d == &pg_query__update_stmt__descriptor ||
                   d == &pg_query__delete_stmt__descriptor) {
            p.held += levelHeld(m);
            p.nodes += joinTargets(m);
            // Each min/max aggregate an initplan of its own (preprocess_minmax_aggregates): the level
            // planned again for its one relation, its WHERE and the argument (also tested IS NOT NULL).
            if (const auto it = m_shapes.constFind(m); it != m_shapes.constEnd() && !it->minMax.isEmpty()) {
                Planned where;
                for (const PgQuery__Node* w : it->wheres) where += planned(&w->base);
                for (const PgQuery__Node* arg : it->minMax) {
                    const Planned a = planned(&arg->base);
                    p.subPlans += 1;
                    p.nodes += where.nodes + 2 * a.nodes + 3;
                    p.held += kLevelBytes + kWorkMem;
                    Planned copied;
                    copied.values = where.values;
                    copied += a.times(2);
                    for (auto v = copied.values.cbegin(); v != copied.values.cend(); ++v) p.values[v.key()] += v.value();
                }
            }
        }
        if (node) {
            const double k = 1 + again.value(m) + copiedInPlan.value(m);
            if (k != 1) p = p.times(k);
            m_planned.insert(m, p);
        }
        return p;
    }

    // The nodes parse analysis or the planner evaluates more than once: how
    // many times more (BETWEEN's left, IN's left once a copy, a HAVING copied
    // into WHERE, an OR join clause's parts for one relation).
    QHash<const void*, int> again;
    // The clauses the planner copies without evaluating them again: a
    // clause on a UNION ALL's outputs, into each of its branches.
    QHash<const void*, double> copiedInPlan;

    // After the walk, before the count: which EXISTS the planner makes
    // joins, into which join problems (pullUps).
    void joinSublinks() { pullUps(); }
    // The most equalities between the relations of one join problem.
    int joinKeys() const {
        int most = 0;
        for (auto it = m_shapes.cbegin(); it != m_shapes.cend(); ++it)
            if (!m_merged.contains(it.key()) && !m_existsJoined.contains(it.key())) most = std::max(most, it->keys);
        return most;
    }

private:
    QHash<const void*, Planned> m_planned;  // each node's count so far

    // A column whose reference the planner replaces by what makes it.
    static bool copies(const Source& s) { return !s.self && (s.every || !s.made.isEmpty()); }
    Planned planned(const Source& s) {
        Planned n;
        if (s.every) {
            for (const Source& c : s.columns) n += copies(c) ? planned(c) : Planned{1, 0, 0};
            return n;
        }
        for (const PgQuery__Node* m : s.made) n += planned(m ? &m->base : nullptr);
        return n;
    }

    // What one query level holds besides its expressions: planning its join
    // problems; for each relation a bitmap, for each join what a merge join
    // holds (two sorts and a materialisation) or a nested loop (a
    // materialisation or a Memoize); grouping and DISTINCT hashed, ORDER BY
    // sorted; a sort for each DISTINCT or ordered aggregate (identical ones
    // share one); its WITH queries' scans and recursions. A sub-select merged
    // into the level around it is planned there.
    struct LevelShape {
        QVector<int> problems;  // the relations of each join problem kept apart from the level's own
        int top = 0;            // the relations (or problems kept apart) of the level's own join problem
        int relations = 0;
        int columns = 0;        // the distinct columns named of its relations (levelColumns)
        int keys = 0;           // the equalities between its relations (joinKeys)
        double nodes = 0;       // work_mem of each node that may hold it, hashed ones twice
        // The arguments of the min/max aggregates planned as sub-plans of their own, and the WHERE
        // clauses each copies.
        QVector<const PgQuery__Node*> minMax;
        QVector<const PgQuery__Node*> wheres;
    };
    QHash<const void*, LevelShape> m_shapes;  // by the SelectStmt, UpdateStmt or DeleteStmt
    QSet<const void*> m_merged;               // sub-selects the planner merges into their level
    QSet<const void*> m_joined;               // EXISTS the planner makes a join
    QHash<const void*, const void*> m_mergedInto;  // a merged sub-select or joined EXISTS: the level it is planned in
    QSet<const void*> m_existsJoined;         // the selects of the EXISTS made joins, planned in their level's problem
    QSet<const void*> m_fromSelects;          // sub-selects and WITH queries named in FROM
    QHash<int, QVector<const PgQuery__FuncCall*>> m_outerAggregates;  // by the depth of the level they are of

    // Each column a join problem reads is carried up from its scan through
    // every join above it to where it is used (each plan node's target
    // list, an entry and a variable): grouped by every column of 9 copies of
    // a table, 1,326 plan nodes where the text makes 342.
    double joinTargets(const ProtobufCMessage* m) const {
        if (m_merged.contains(m) || m_existsJoined.contains(m)) return 0;
        const auto it = m_shapes.constFind(m);
        if (it == m_shapes.constEnd() || it->relations < 2) return 0;
        return 2.0 * it->relations * it->columns;
    }

    double levelHeld(const ProtobufCMessage* m) const {
        if (m_merged.contains(m) || m_existsJoined.contains(m)) return 0;
        const auto it = m_shapes.constFind(m);
        if (it == m_shapes.constEnd()) return kLevelBytes;
        double held = kLevelBytes + it->nodes * kWorkMem + joinSearch(it->top);
        for (const int n : it->problems) held += joinSearch(n);
        if (it->relations > 0) held += it->relations * kWorkMem + (it->relations - 1) * 3 * kWorkMem;
        return held;
    }

    // Where each column named was found: the level (0 the outermost) and
    // its FROM item (-1 a star's, of every item).
    struct At {
        int depth = -1, item = -1;
    };
    QHash<const PgQuery__ColumnRef*, At> m_at;
    QHash<int, double> m_branches;                 // by FROM item: a UNION ALL's branches
    QHash<const void*, const void*> m_entrySimple;  // a FROM entry merged into its level: the SELECT merged
    int m_items = 0;                               // FROM items so far, for their ids

    template <class Visit>
    void eachColumn(const ProtobufCMessage* m, Visit&& visit) const {
        if (!m) return;
        if (m->descriptor == &pg_query__column_ref__descriptor) {
            if (const auto it = m_at.constFind(reinterpret_cast<const PgQuery__ColumnRef*>(m)); it != m_at.constEnd())
                visit(*it);
            return;
        }
        pgtree::eachField(m, {}, [] { return true; }, [&](const ProtobufCMessage* c) { eachColumn(c, visit); });
    }
    bool namesLevel(const PgQuery__Node* n, int depth) const {
        bool found = false;
        if (n) eachColumn(&n->base, [&](const At& a) { found = found || a.depth == depth; });
        return found;
    }
    // A condition's parts as PostgreSQL flattens them: the arms of its ANDs.
    static void andArms(const PgQuery__Node* n, QVector<const PgQuery__Node*>* out) {
        if (!n) return;
        if (n->node_case == PG_QUERY__NODE__NODE_BOOL_EXPR && n->bool_expr->boolop == PG_QUERY__BOOL_EXPR_TYPE__AND_EXPR) {
            for (size_t i = 0; i < n->bool_expr->n_args; ++i) andArms(n->bool_expr->args[i], out);
            return;
        }
        *out << n;
    }
    static bool aggregateCall(const PgQuery__FuncCall* f) {
        const char* name = f->n_funcname == 1 ? stringOf(f->funcname[0]) : nullptr;
        return name && (std::strcmp(name, "count") == 0 || std::strcmp(name, "sum") == 0 || std::strcmp(name, "min") == 0 ||
                        std::strcmp(name, "max") == 0);
    }
    // The aggregate calls of a level's part, not of its sub-selects.
    template <class Visit>
    static void eachAggregate(const ProtobufCMessage* m, Visit&& visit) {
        if (!m || m->descriptor == &pg_query__select_stmt__descriptor) return;
        if (m->descriptor == &pg_query__func_call__descriptor && aggregateCall(reinterpret_cast<const PgQuery__FuncCall*>(m)))
            visit(reinterpret_cast<const PgQuery__FuncCall*>(m));
        pgtree::eachField(m, {}, [] { return true; }, [&](const ProtobufCMessage* c) { eachAggregate(c, visit); });
    }
    static bool hasSubLink(const ProtobufCMessage* m) {
        if (!m) return false;
        if (m->descriptor == &pg_query__sub_link__descriptor) return true;
        bool found = false;
        pgtree::eachField(m, {}, [&] { return !found; }, [&](const ProtobufCMessage* c) { found = hasSubLink(c); });
        return found;
    }
    static bool aggregates(const PgQuery__SelectStmt* s) {
        bool found = false;
        const auto seen = [&](const PgQuery__FuncCall*) { found = true; };
        for (size_t i = 0; i < s->n_target_list; ++i) eachAggregate(&s->target_list[i]->base, seen);
        for (size_t i = 0; i < s->n_sort_clause; ++i) eachAggregate(&s->sort_clause[i]->base, seen);
        if (s->having_clause) eachAggregate(&s->having_clause->base, seen);
        return found;
    }
    // A sub-select PostgreSQL merges into the level around it (is_simple_subquery).
    static bool simple(const PgQuery__SelectStmt* s) {
        return s->op == PG_QUERY__SET_OPERATION__SETOP_NONE && !s->n_group_clause && !s->having_clause &&
               !s->n_distinct_clause && !s->n_sort_clause && !s->limit_count && !s->limit_offset && !s->n_locking_clause &&
               !s->with_clause && !s->n_values_lists && !aggregates(s);
    }

    // A FROM entry in its level's join problem (deconstruct_jointree): the
    // relations it brings, a join whose sides would pass the collapse
    // limit kept as problems of their own.
    int members(const PgQuery__Node* n, LevelShape* shape, const void* level) {
        if (n->node_case == PG_QUERY__NODE__NODE_JOIN_EXPR) {
            const int l = members(n->join_expr->larg, shape, level), r = members(n->join_expr->rarg, shape, level);
            if (l + r <= kCollapseLimit) return l + r;
            for (const int side : {l, r})
                if (side > 1) shape->problems << side;
            return 2;
        }
        const void* merged = m_entrySimple.value(n);
        const auto sub = merged ? m_shapes.constFind(merged) : m_shapes.constEnd();
        if (sub == m_shapes.constEnd()) {
            ++shape->relations;
            return 1;
        }
        m_merged.insert(merged);
        m_mergedInto.insert(merged, level);
        shape->problems += sub->problems;
        shape->relations += sub->relations;
        shape->columns += sub->columns;
        shape->keys += sub->keys;
        shape->nodes += sub->nodes;
        return sub->top;
    }
    LevelShape fromShape(PgQuery__Node* const* from, size_t n, int written, const void* level) {
        LevelShape shape;
        shape.relations = written;
        int list = written;
        for (size_t i = 0; i < n; ++i) {
            const int sub = members(from[i], &shape, level);
            const int remaining = int(n - i - 1);
            if (sub <= 1 || list + sub + remaining <= kCollapseLimit) {
                list += sub;
            } else {
                shape.problems << sub;
                ++list;
            }
        }
        shape.top = list;
        return shape;
    }

    // The clauses ANDed into a WHERE or ON of the level at depth: each one
    // on a UNION ALL's outputs (or on nothing, the union the level's one
    // relation) is copied into each branch
    // (apply_child_basequals, set_append_rel_size); of an OR naming more
    // than one relation, the parts of each arm that name only a relation
    // named in every arm are evaluated again at its scan
    // (extract_restriction_or_clauses).
    void clauses(const PgQuery__Node* where, int depth) {
        QVector<const PgQuery__Node*> arms;
        andArms(where, &arms);
        for (const PgQuery__Node* arm : arms) {
            QSet<int> items;
            bool star = false;
            eachColumn(&arm->base, [&](const At& a) {
                if (a.depth != depth) return;
                if (a.item < 0) star = true;
                else items.insert(a.item);
            });
            // A clause naming none of them (a pseudo-constant) is the one relation's of a level of one.
            if (items.isEmpty() && depth < m_levels.size() && m_levels.at(depth).items.size() == 1)
                items.insert(m_levels.at(depth).items.first().id);
            double copies = 0;
            for (const int id : items) copies += m_branches.value(id);
            if (copies > 0) copiedInPlan[arm] += copies;
            if (star || items.size() < 2 || arm->node_case != PG_QUERY__NODE__NODE_BOOL_EXPR ||
                arm->bool_expr->boolop != PG_QUERY__BOOL_EXPR_TYPE__OR_EXPR)
                continue;
            for (const int id : items) {
                QVector<const PgQuery__Node*> parts;
                bool every = true;
                for (size_t k = 0; k < arm->bool_expr->n_args && every; ++k) {
                    QVector<const PgQuery__Node*> own;
                    andArms(arm->bool_expr->args[k], &own);
                    bool any = false;
                    for (const PgQuery__Node* part : own) {
                        bool only = true, named = false;
                        eachColumn(&part->base, [&](const At& a) {
                            if (a.depth != depth) return;
                            if (a.item == id) named = true;
                            else only = false;
                        });
                        if (only && named) {
                            parts << part;
                            any = true;
                        }
                    }
                    every = any;
                }
                if (every)
                    for (const PgQuery__Node* part : parts) again[part] += 1;
            }
        }
    }
    // What pull_up_sublinks sees of each query level: its own FROM items
    // (a sub-select one item: sub-selects are merged after it), its WHERE
    // and the rest of its FROM (the ON of its joins, its sub-selects).
    struct LevelParts {
        QSet<int> items;
        const PgQuery__Node* where = nullptr;
        QVector<const PgQuery__Node*> on;
        PgQuery__Node* const* from = nullptr;
        size_t fromItems = 0;
    };
    QHash<const void*, LevelParts> m_parts;  // by the SelectStmt, UpdateStmt or DeleteStmt
    QSet<const void*> m_existsArms;         // the selects of EXISTS ANDed into a WHERE

    // A level's parts, and the EXISTS ANDed into its WHERE.
    void recordParts(const void* level, const QSet<int>& items, const PgQuery__Node* where,
                     const QVector<const PgQuery__Node*>& on, PgQuery__Node* const* from, size_t n) {
        LevelParts p;
        p.items = items;
        p.where = where;
        p.on = on;
        p.from = from;
        p.fromItems = n;
        QVector<const PgQuery__Node*> arms;
        andArms(where, &arms);
        for (const PgQuery__Node* arm : arms)
            if (const PgQuery__SelectStmt* q = existsSelectOf(arm, nullptr)) m_existsArms.insert(&q->base);
        m_parts.insert(level, p);
    }
    // The select of an EXISTS or NOT EXISTS arm.
    static const PgQuery__SelectStmt* existsSelectOf(const PgQuery__Node* arm, bool* negated) {
        if (negated) *negated = false;
        if (arm->node_case == PG_QUERY__NODE__NODE_BOOL_EXPR && arm->bool_expr->boolop == PG_QUERY__BOOL_EXPR_TYPE__NOT_EXPR &&
            arm->bool_expr->n_args == 1) {
            arm = arm->bool_expr->args[0];
            if (negated) *negated = true;
        }
        if (arm->node_case != PG_QUERY__NODE__NODE_SUB_LINK ||
            arm->sub_link->sub_link_type != PG_QUERY__SUB_LINK_TYPE__EXISTS_SUBLINK || !arm->sub_link->subselect ||
            arm->sub_link->subselect->node_case != PG_QUERY__NODE__NODE_SELECT_STMT)
            return nullptr;
        return arm->sub_link->subselect->select_stmt;
    }

    // The items among those given that a part names (a star: taken as all).
    bool names(const PgQuery__Node* n, const QSet<int>& among, QSet<int>* found = nullptr) const {
        bool any = false;
        if (n)
            eachColumn(&n->base, [&](const At& a) {
                if (a.item >= 0 && !among.contains(a.item)) return;
                any = true;
                if (found) found->insert(a.item);
            });
        return any;
    }
    // A sub-select or WITH query named in FROM: the items of its query's
    // levels, and of theirs, and the SELECT the planner merges.
    struct Derived {
        QSet<int> under, all;
        const void* simple = nullptr;
    };
    QHash<int, Derived> m_derived;  // by FROM item
    QSet<int> leafItems(const PgQuery__SelectStmt* s) const {
        if (!s) return {};
        if (s->op != PG_QUERY__SET_OPERATION__SETOP_NONE) return leafItems(s->larg) + leafItems(s->rarg);
        return m_parts.value(&s->base).items;
    }
    template <class Visit>
    void eachColumnRef(const ProtobufCMessage* m, Visit&& visit) const {
        if (!m) return;
        if (m->descriptor == &pg_query__column_ref__descriptor) {
            const auto* c = reinterpret_cast<const PgQuery__ColumnRef*>(m);
            if (const auto it = m_at.constFind(c); it != m_at.constEnd()) visit(c, *it);
            return;
        }
        pgtree::eachField(m, {}, [] { return true; }, [&](const ProtobufCMessage* c) { eachColumnRef(c, visit); });
    }

    // The distinct columns a level names of its own FROM items, in all its
    // parts and in the sub-selects that name it (a star: the columns behind
    // it). Walked for levels with a FROM, at most the statement's FROM items.
    int levelColumns(const ProtobufCMessage* level, int depth) const {
        if (m_levels.isEmpty() || m_levels.last().items.isEmpty()) return 0;
        QSet<QPair<int, QByteArray>> seen;
        int stars = 0;
        eachColumnRef(level, [&](const PgQuery__ColumnRef* c, const At& a) {
            if (a.depth != depth || !c->n_fields) return;
            const PgQuery__Node* last = c->fields[c->n_fields - 1];
            if (isStar(last)) {
                const auto s = sources.constFind(c);
                if (s != sources.constEnd()) stars += int(s->columns.size());
                return;
            }
            if (const char* name = stringOf(last)) seen.insert({a.item, QByteArray(name).toLower()});
        });
        return int(seen.size()) + stars;
    }

    // Where a comparison read among the items given is a join key once the
    // planner has merged what it merges: 1 between two of them (or of the
    // items under the one derived item it names, when that one is merged,
    // and so on down), -1 between two items under one that is not merged
    // (its query gets it as a clause of its own), 0 nowhere. bases: stored
    // columns reached through a star, by the item they are read from.
    int keyAt(const QVector<const ProtobufCMessage*>& parts, const QSet<int>& bases, const QSet<int>& among,
              bool merged) const {
        // The columns read so far, all told: past the bound every comparison
        // is taken as a key (the statement then has too many).
        if (m_keyWork > kMaxKeyWork) return merged ? 1 : -1;
        QSet<int> items;
        QVector<const PgQuery__ColumnRef*> columns;
        QVector<const ProtobufCMessage*> next;  // what the columns named stand for, among the items under
        // A column of an item under one of them (a star's output passed on) stays as it is.
        const auto owners = [&](int item) {
            bool any = false;
            for (const int m : among)
                if (m_derived.value(m).all.contains(item)) {
                    items.insert(m);
                    any = true;
                }
            return any;
        };
        for (const ProtobufCMessage* p : parts)
            eachColumnRef(p, [&](const PgQuery__ColumnRef* c, const At& a) {
                ++m_keyWork;
                if (a.item < 0 || among.contains(a.item)) {
                    items.insert(a.item);
                    columns << c;
                } else if (owners(a.item)) {
                    next << &c->base;
                }
            });
        for (const int b : bases)
            if (among.contains(b)) items.insert(b);
            else owners(b);
        if (items.contains(-1) || items.size() >= 2) return merged ? 1 : -1;
        if (items.size() != 1) return 0;
        const int d = *items.cbegin();
        const auto it = m_derived.constFind(d);
        if (it == m_derived.constEnd()) return 0;
        QSet<int> under;
        QSet<const void*> seen;
        for (const PgQuery__ColumnRef* c : columns) {
            const Source s = sources.value(c);
            if (s.every) return merged && mergedItem(*it) ? 1 : -1;
            if (s.item >= 0) under.insert(s.item);
            for (const PgQuery__Node* m : s.made)
                if (m && !seen.contains(m)) {
                    seen.insert(m);
                    next << &m->base;
                }
        }
        for (const int b : bases)
            if (it->all.contains(b)) under.insert(b);
        // Comparisons of the same outputs read the same parts under it.
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        QVector<int> sorted(under.cbegin(), under.cend());
        std::sort(sorted.begin(), sorted.end());
        const bool m = merged && mergedItem(*it);
        QByteArray key(reinterpret_cast<const char*>(next.constData()), next.size() * qsizetype(sizeof(void*)));
        key += QByteArray(reinterpret_cast<const char*>(sorted.constData()), sorted.size() * qsizetype(sizeof(int)));
        key += QByteArray::number(d) + (m ? "m" : "n");
        if (const auto known = m_keyMemo.constFind(key); known != m_keyMemo.constEnd()) return *known;
        const int at = keyAt(next, under, it->under, m);
        m_keyMemo.insert(key, at);
        return at;
    }
    mutable QHash<QByteArray, int> m_keyMemo;  // keyAt below a derived item, by what it read
    mutable qint64 m_keyWork = 0;
    bool mergedItem(const Derived& d) const { return d.simple && m_merged.contains(d.simple); }

    // The comparisons PostgreSQL may make a join key of a clause: `=`, and
    // `<>` under a NOT, anywhere in the clause's ANDs and ORs
    // (canonicalize_qual pulls a part common to every arm of an OR out of
    // it; eval_const_expressions drops an arm that folds to a constant,
    // makes NOT (a <> b) a = b, b = true b and a CASE whose condition folds
    // its result, and a value sent folds in a plan made for it); any of
    // them inside another expression; through a sub-select's or WITH
    // query's output, what makes it (pull-up puts it in the clause). Not
    // inside a sub-select, a level of its own. sign: 1 as written, 2
    // negated, 3 either.
    // own: at the clause's own level, the items whose keys are counted already.
    template <class Visit>
    void comparisons(const PgQuery__Node* n, int sign, const QSet<int>& among, bool merged, bool counted,
                     const QSet<int>* own, QSet<QPair<const void*, int>>* seen, Visit&& visit) const {
        if (!n || n->node_case == PG_QUERY__NODE__NODE_SUB_LINK) return;
        const int state = sign | (merged ? 4 : 0) | (counted ? 8 : 0);
        if (seen->contains({n, state})) return;
        seen->insert({n, state});
        const auto inner = [&](const PgQuery__Node* c, int s) { comparisons(c, s, among, merged, counted, own, seen, visit); };
        switch (n->node_case) {
        case PG_QUERY__NODE__NODE_BOOL_EXPR: {
            const PgQuery__BoolExpr* b = n->bool_expr;
            const int s = b->boolop == PG_QUERY__BOOL_EXPR_TYPE__NOT_EXPR ? (sign == 1 ? 2 : sign == 2 ? 1 : 3) : sign;
            for (size_t i = 0; i < b->n_args; ++i) inner(b->args[i], s);
            return;
        }
        case PG_QUERY__NODE__NODE_A_EXPR:
            if ((isOperator(n, "=") && (sign & 1)) || (isOperator(n, "<>") && (sign & 2)))
                visit(n, among, merged, counted || (own && keyAt({&n->base}, {}, *own, true) != 0));
            inner(n->a_expr->lexpr, 3);
            inner(n->a_expr->rexpr, 3);
            return;
        case PG_QUERY__NODE__NODE_COLUMN_REF: {
            const auto at = m_at.constFind(n->column_ref);
            if (at == m_at.constEnd()) return;
            const auto d = m_derived.constFind(at->item);
            if (d == m_derived.constEnd()) return;
            // Of an item among them, or passed on through a star from one under them.
            int owner = among.contains(at->item) ? at->item : -1;
            for (auto m = among.cbegin(); owner < 0 && m != among.cend(); ++m)
                if (m_derived.value(*m).all.contains(at->item)) owner = *m;
            if (owner < 0) return;
            const Source s = sources.value(n->column_ref);
            const bool m = merged && mergedItem(*d) && mergedItem(m_derived.value(owner));
            const bool c = counted || (own && own->contains(owner));
            const std::vector<Source> all = s.every ? s.columns : std::vector<Source>{s};
            for (const Source& one : all)
                for (const PgQuery__Node* made : one.made) comparisons(made, sign, d->under, m, c, nullptr, seen, visit);
            return;
        }
        default: eachNode(&n->base, [&](const PgQuery__Node* c) { inner(c, 3); });
        }
    }
    // The nodes a message holds, through the messages between.
    template <class Visit>
    static void eachNode(const ProtobufCMessage* m, Visit&& visit) {
        pgtree::eachField(m, {}, [] { return true; }, [&](const ProtobufCMessage* c) {
            if (!c) return;
            if (c->descriptor == &pg_query__node__descriptor) visit(reinterpret_cast<const PgQuery__Node*>(c));
            else eachNode(c, visit);
        });
    }

    // The join keys among the arms between items of those given (a star's
    // item -1 counts as two). own: those between two of these (or under
    // one of them) are counted already. A key that only a sub-select's own
    // join problem gets, one the planner does not merge, is refused.
    int keysAmong(const QVector<const PgQuery__Node*>& arms, const QSet<int>& among, const QSet<int>* own = nullptr) {
        int keys = 0;
        QSet<QPair<const void*, int>> seen;
        QSet<const void*> found;
        for (const PgQuery__Node* arm : arms)
            comparisons(arm, 1, among, true, false, own, &seen,
                        [&](const PgQuery__Node* eq, const QSet<int>& in, bool merged, bool counted) {
                            if (found.contains(eq)) return;
                            const int at = keyAt({&eq->base}, {}, in, merged);
                            if (at < 0) {
                                refuse(QStringLiteral("语句中有不支持的写法（子查询之外比较其中两个表的列）"));
                                return;
                            }
                            if (!at || counted) return;
                            found.insert(eq);
                            ++keys;
                        });
        return keys;
    }
    static QVector<const PgQuery__Node*> armsOf(const PgQuery__Node* where, const QVector<const PgQuery__Node*>& on) {
        QVector<const PgQuery__Node*> arms;
        andArms(where, &arms);
        for (const PgQuery__Node* q : on) andArms(q, &arms);
        return arms;
    }

    // The level a merged sub-select's parts are planned in.
    const void* plannedIn(const void* level) const {
        for (int guard = 0; m_mergedInto.contains(level) && guard < 1000; ++guard) level = m_mergedInto.value(level);
        return level;
    }

    // EXISTS and NOT EXISTS ANDed into a WHERE that PostgreSQL makes a
    // semi or anti join (prepjointree.c pull_up_sublinks_qual_recurse,
    // subselect.c convert_EXISTS_sublink_to_join): its select has a FROM,
    // nothing of it but its WHERE names the level planned around it, its
    // WHERE does (through the sub-selects inside it too), and the items of
    // that level its WHERE names are all available where it stands: a
    // level's own WHERE has all of its items; the WHERE of an EXISTS made a
    // join, which becomes the join's condition, has those of either side
    // (of a NOT EXISTS: its own side only). Its items then join the level's
    // join problem, its equalities its keys, and its WHERE is read as that
    // join's. Any other EXISTS stays a sub-plan, planned as a level of its
    // own; one that names the level around it PostgreSQL may hash
    // (convert_EXISTS_to_ANY), keeping every row it reads: refused.
    void pullUps() {
        for (auto it = m_parts.cbegin(); it != m_parts.cend() && ok(); ++it)
            if (!m_existsArms.contains(it.key())) ownLevel(it.key());
    }
    void ownLevel(const void* level) {
        const LevelParts& p = m_parts[level];
        sublinks(p.where, plannedIn(level), p.items, p.items, nullptr);
    }
    void sublinks(const PgQuery__Node* where, const void* into, const QSet<int>& planned, const QSet<int>& first,
                  const QSet<int>* second) {
        QVector<const PgQuery__Node*> arms;
        andArms(where, &arms);
        for (const PgQuery__Node* arm : arms) {
            if (!ok()) return;
            bool negated = false;
            const PgQuery__SelectStmt* q = existsSelectOf(arm, &negated);
            const auto parts = q ? m_parts.constFind(&q->base) : m_parts.constEnd();
            if (parts == m_parts.constEnd()) continue;
            const LevelParts sub = *parts;
            QSet<int> upper;
            names(q->where_clause, planned, &upper);
            bool rest = false;
            for (size_t i = 0; i < sub.fromItems && !rest; ++i) rest = names(sub.from[i], planned);
            const bool inFirst = !upper.contains(-1) && first.contains(upper);
            const bool inSecond = second && !upper.contains(-1) && second->contains(upper);
            if (sub.fromItems && !rest && !upper.isEmpty() && (inFirst || inSecond)) {
                const PgQuery__SubLink* link = negated ? arm->bool_expr->args[0]->sub_link : arm->sub_link;
                m_joined.insert(&link->base);
                const QSet<int> wider = planned + sub.items;
                joinInto(into, &q->base, keysAmong(armsOf(q->where_clause, {}), wider, &sub.items));
                if (negated)
                    sublinks(q->where_clause, into, wider, sub.items, nullptr);
                else
                    sublinks(q->where_clause, into, wider, inFirst ? first : *second, &sub.items);
                continue;
            }
            if ((rest || !upper.isEmpty()) && hashable(q, planned, sub, rest))
                return refuse(QStringLiteral("语句中有不支持的写法（引用外层查询而不能成为联接的 EXISTS）"));
            ownLevel(&q->base);
        }
    }
    // An EXISTS made a join: its relations, work and keys join the level's problem.
    void joinInto(const void* into, const void* exists, int keys) {
        const LevelShape s = m_shapes.value(exists);
        LevelShape& t = m_shapes[into];
        m_existsJoined.insert(exists);
        m_mergedInto.insert(exists, into);
        t.problems += s.problems;
        t.relations += s.relations;
        t.columns += s.columns;
        t.nodes += s.nodes;
        t.keys += s.keys + keys;
        if (t.top + s.top <= kCollapseLimit) {
            t.top += s.top;
            return;
        }
        for (const int side : {t.top, s.top})
            if (side > 1) t.problems << side;
        t.top = 2;
    }
    // Whether an EXISTS kept a sub-plan may be hashed: its WHERE's arms that
    // name the level around it all equalities of one side naming it (and
    // nothing of the EXISTS's own items nor a sub-select) to one that does
    // not, one at least, and nothing else of it names that level.
    bool hashable(const PgQuery__SelectStmt* q, const QSet<int>& planned, const LevelParts& sub, bool rest) const {
        QSet<int> named;
        names(q->where_clause, planned, &named);
        if (named.contains(-1)) return true;  // a star: taken as the worst
        if (rest) return false;
        bool any = false;
        QVector<const PgQuery__Node*> arms;
        andArms(q->where_clause, &arms);
        for (const PgQuery__Node* arm : arms) {
            if (!names(arm, planned)) continue;
            if (!isOperator(arm, "=") || !arm->a_expr->lexpr) return false;
            const bool left = names(arm->a_expr->lexpr, planned);
            const PgQuery__Node* outer = left ? arm->a_expr->lexpr : arm->a_expr->rexpr;
            const PgQuery__Node* inner = left ? arm->a_expr->rexpr : arm->a_expr->lexpr;
            if (names(inner, planned) || names(outer, sub.items) || hasSubLink(&outer->base)) return false;
            any = true;
        }
        return any;
    }
    // A level's own nodes that may hold work_mem, and its HAVING copied
    // into WHERE when it has no GROUP BY (subquery_planner).
    void levelNodes(const PgQuery__SelectStmt* s, LevelShape* shape) {
        if (s->n_group_clause) shape->nodes += 2;
        if (s->n_distinct_clause) shape->nodes += 2;
        if (s->n_sort_clause) shape->nodes += 1;
        QVector<const PgQuery__FuncCall*> sorted;
        const auto seen = [&](const PgQuery__FuncCall* f) {
            if (!f->agg_distinct && !f->n_agg_order) return;
            for (const PgQuery__FuncCall* g : sorted)
                if (sameMessage(&f->base, &g->base)) return;
            sorted << f;
        };
        for (size_t i = 0; i < s->n_target_list; ++i) eachAggregate(&s->target_list[i]->base, seen);
        for (size_t i = 0; i < s->n_sort_clause; ++i) eachAggregate(&s->sort_clause[i]->base, seen);
        if (s->having_clause) eachAggregate(&s->having_clause->base, seen);
        shape->nodes += sorted.size();
        if (s->with_clause)
            for (size_t i = 0; i < s->with_clause->n_ctes; ++i) shape->nodes += s->with_clause->recursive ? 3 : 1;
        if (s->having_clause && !s->n_group_clause) {
            QVector<const PgQuery__Node*> arms;
            andArms(s->having_clause, &arms);
            for (const PgQuery__Node* arm : arms) {
                bool aggregate = false;
                eachAggregate(&arm->base, [&](const PgQuery__FuncCall*) { aggregate = true; });
                if (!aggregate && !hasSubLink(&arm->base)) again[arm] += 1;
            }
        }
    }

    // The min/max aggregates PostgreSQL may make initplans of (preprocess_minmax_aggregates,
    // can_minmax_aggs): a level without GROUP BY or WITH whose FROM is one relation once
    // sub-selects are merged, every aggregate of it (identical ones once) a min or max of one
    // argument without ORDER BY or FILTER calling no function that is not immutable. Whether a
    // path gives the argument's order (an index, or a sort key folded to a constant) is for the
    // planner's folding to tell: every such aggregate is taken as an initplan.
    static bool callsStable(const ProtobufCMessage* m) {
        if (!m) return false;
        if (m->descriptor == &pg_query__func_call__descriptor) {
            const auto* f = reinterpret_cast<const PgQuery__FuncCall*>(m);
            const char* name = f->n_funcname ? stringOf(f->funcname[f->n_funcname - 1]) : nullptr;
            if (name && std::strcmp(name, "current_schema") == 0) return true;
        }
        bool found = false;
        pgtree::eachField(m, {}, [&] { return !found; }, [&](const ProtobufCMessage* c) { found = callsStable(c); });
        return found;
    }
    // Whether a FROM entry is one relation once merged (pull_up_subqueries): a table, a WITH
    // query (which may be inlined, whatever it holds), or a sub-select merged over one such
    // entry; with the WHERE clauses each merged sub-select brings.
    static bool oneRelation(const PgQuery__Node* entry, QVector<const PgQuery__Node*>* wheres) {
        if (!entry) return false;
        if (entry->node_case == PG_QUERY__NODE__NODE_RANGE_VAR) return true;
        if (entry->node_case != PG_QUERY__NODE__NODE_RANGE_SUBSELECT || !entry->range_subselect->subquery ||
            entry->range_subselect->subquery->node_case != PG_QUERY__NODE__NODE_SELECT_STMT)
            return false;
        const PgQuery__SelectStmt* s = entry->range_subselect->subquery->select_stmt;
        if (!simple(s) || s->n_from_clause != 1) return false;
        if (s->where_clause) *wheres << s->where_clause;
        return oneRelation(s->from_clause[0], wheres);
    }
    void minMaxPlans(const PgQuery__SelectStmt* s, int depth, LevelShape* shape) {
        // An aggregate naming only the columns of levels around its own is theirs (agglevelsup):
        // those of sub-selects of this level's parts are this level's.
        const auto owner = [&](const PgQuery__FuncCall* f) {
            int at = -1;
            eachColumn(&f->base, [&](const At& a) {
                if (a.depth <= depth) at = std::max(at, a.depth);
            });
            return at < 0 ? depth : at;
        };
        const QVector<const PgQuery__FuncCall*> fromInside = m_outerAggregates.take(depth);
        pgtree::eachField(&s->base, {}, [] { return true; }, [&](const ProtobufCMessage* c) {
            eachAggregate(c, [&](const PgQuery__FuncCall* f) {
                if (const int d = owner(f); d < depth) m_outerAggregates[d] << f;
            });
        });
        QVector<const PgQuery__Node*> wheres;
        if (s->where_clause) wheres << s->where_clause;
        if (s->op != PG_QUERY__SET_OPERATION__SETOP_NONE || s->n_group_clause || s->with_clause || s->n_from_clause != 1 ||
            !oneRelation(s->from_clause[0], &wheres))
            return;
        const auto fits = [&](const PgQuery__FuncCall* f) {
            const char* name = stringOf(f->funcname[0]);
            return (std::strcmp(name, "min") == 0 || std::strcmp(name, "max") == 0) && f->n_args == 1 && !f->n_agg_order &&
                   !f->agg_filter && !f->agg_star && !callsStable(&f->args[0]->base);
        };
        QVector<const PgQuery__FuncCall*> aggs;
        bool all = true;
        const auto add = [&](const QVector<const PgQuery__FuncCall*>& part) {
            for (const PgQuery__FuncCall* f : part) {
                bool known = false;
                for (const PgQuery__FuncCall* g : aggs) known = known || sameMessage(&f->base, &g->base);
                if (!known) aggs << f;
            }
        };
        // A sub-select in FROM loses the outputs its level does not name (remove_unused_subquery_outputs):
        // an output with an aggregate that does not fit may be gone, and is taken as gone; one that fits
        // is taken as kept.
        const bool dropsOutputs = m_fromSelects.contains(s) && !s->n_distinct_clause;
        const auto part = [&](const ProtobufCMessage* m, bool mayGo) {
            QVector<const PgQuery__FuncCall*> found;
            bool fit = true;
            eachAggregate(m, [&](const PgQuery__FuncCall* f) {
                if (owner(f) < depth) return;
                if (fits(f)) found << f;
                else fit = false;
            });
            if (fit) add(found);
            else if (!mayGo) all = false;
        };
        for (size_t i = 0; i < s->n_target_list; ++i) part(&s->target_list[i]->base, dropsOutputs);
        for (size_t i = 0; i < s->n_sort_clause; ++i) part(&s->sort_clause[i]->base, false);
        if (s->having_clause) part(&s->having_clause->base, false);
        for (const PgQuery__FuncCall* f : fromInside) {
            if (fits(f)) add({f});
            else if (!dropsOutputs) all = false;
        }
        if (!all || aggs.isEmpty()) return;
        QVector<const PgQuery__Node*> args;
        for (const PgQuery__FuncCall* f : aggs) args << f->args[0];
        shape->minMax = args;
        shape->wheres = wheres;
    }

    // A FROM item as the names of a query see it.
    struct Item {
        QByteArray name;  // its alias, or the relation's own name
        Names columns;    // in order
        Made made;        // what each column stands for
        bool shopTable = false;
        int id = 0;               // the statement's FROM item it is
        double branches = 0;      // a UNION ALL: the branches its clauses are copied into
        int members = 1;          // the relations it brings to its level's join problem
        const void* simple = nullptr;  // a sub-select (or WITH query) merged into the level: its SELECT
        bool derived = false;     // a sub-select or a (not recursive) WITH query
        QSet<int> under;          // then: the items of its query's levels
    };
    // One level of a query: its FROM items, and its own output columns
    // (which its ORDER BY, GROUP BY and DISTINCT ON may name).
    struct Level {
        QVector<Item> items;
        Names outputs;
        bool shopTablesOnly = true;  // every item a shop table named as such
        QVector<const PgQuery__Node*> on;  // the ON of its joins
    };
    struct Cte {
        QByteArray name;
        Names columns;
        Made made;
        double branches = 0;
        int members = 1;
        const void* simple = nullptr;
        bool derived = false;
        QSet<int> under;
    };
    QVector<Level> m_levels;  // the levels around the part walked, innermost last
    static QSet<int> itemIds(const Level& level) {
        QSet<int> ids;
        for (const Item& it : level.items) ids.insert(it.id);
        return ids;
    }
    QVector<Cte> m_ctes;      // the WITH queries around it
    int m_likeText = 0;       // inside a LIKE's text side
    int m_likes = 0;          // the statement's LIKEs so far
    int m_fromItems = 0;      // the statement's tables and sub-selects in FROM so far
    int m_boundedText = 0;    // inside a join of texts found bounded
    qint64 m_named = 0;       // columns of the statement's FROM items so far
    qint64 m_made = 0;        // what the names stand for, built so far
    const PgQuery__FuncCall* m_likeEscape = nullptr;  // the ESCAPE of the LIKE walked

    bool ok() const { return refusal.isEmpty(); }

    void node(const PgQuery__Node* n) {
        if (n) message(&n->base);
    }

    void refuse(const QString& text) {
        if (refusal.isEmpty()) refusal = text;
    }

    // Before a level's list of columns grows by n.
    bool roomForColumns(qsizetype have, qsizetype n) {
        if (have + n <= kMaxLevelColumns) return true;
        refuse(QStringLiteral("语句过于复杂（一层查询的列超过 %1 个）").arg(kMaxLevelColumns));
        return false;
    }
    // Before the FROM items' columns grow by n.
    bool roomForNamed(qsizetype n) {
        m_named += n;
        if (m_named <= kMaxNamedColumns) return true;
        refuse(QStringLiteral("语句过于复杂（FROM 中各项的列共超过 %1 个）").arg(kMaxNamedColumns));
        return false;
    }
    // Before n more of what names stand for are built.
    bool spend(qsizetype n) {
        m_made += n;
        if (m_made <= kMaxMade) return true;
        refuse(QStringLiteral("语句过于复杂（列的展开超过 %1 个）").arg(kMaxMade));
        return false;
    }
    // A column name resolved: what it stands for is a part of the plan.
    void resolved(const PgQuery__ColumnRef* c, const Source& s) {
        if (spend(1 + s.made.size() + qsizetype(s.columns.size()))) sources.insert(c, s);
    }

    // Every field of the message that holds messages, except those at skip.
    void fields(const ProtobufCMessage* m, std::initializer_list<const void*> skip) {
        pgtree::eachField(m, skip, [this] { return refusal.isEmpty(); }, [this](const ProtobufCMessage* c) { message(c); });
    }

    void field(const ProtobufCMessage* m, const ProtobufCFieldDescriptor& f) {
        pgtree::eachIn(m, f, [this](const ProtobufCMessage* c) { message(c); });
    }

    // One of the listed operators, by its unqualified name.
    bool operatorAllowed(PgQuery__Node* const* name, size_t n) {
        if (n == 1 && stringOf(name[0]) && listed(stringOf(name[0]), kOperators)) return true;
        refuse(QStringLiteral("不允许在语句中使用运算符 %1").arg(joined(name, n)));
        return false;
    }

    // --- names in scope

    const Cte* cteInScope(const char* name) const {
        for (int i = m_ctes.size() - 1; i >= 0; --i)
            if (m_ctes.at(i).name == name) return &m_ctes.at(i);
        return nullptr;
    }
    // The FROM item a qualified column names: of the innermost level that has one.
    const Item* itemInScope(const char* name) const {
        for (int l = m_levels.size() - 1; l >= 0; --l)
            for (const Item& it : m_levels.at(l).items)
                if (it.name == name) return &it;
        return nullptr;
    }
    bool columnInScope(const char* name) const {
        for (const Level& l : m_levels)
            for (const Item& it : l.items)
                if (it.columns.contains(name)) return true;
        return false;
    }
    // What an unqualified column stands for: of the innermost level that has it.
    Source sourceInScope(const char* name) const {
        for (int l = m_levels.size() - 1; l >= 0; --l)
            for (const Item& it : m_levels.at(l).items) {
                const int k = int(it.columns.indexOf(name));
                if (k >= 0) return it.made.value(k);
            }
        return {};
    }
    // The level and item a column (or, by its name, an item) resolves to.
    At found(const char* column, const char* item) const {
        for (int l = m_levels.size() - 1; l >= 0; --l)
            for (const Item& it : m_levels.at(l).items)
                if (item ? it.name == item : it.columns.contains(column)) return {l, it.id};
        return {};
    }
    // A star's columns: every one of them taken, each as what it stands for.
    Source every(const Made& made) {
        Source all;
        all.every = true;
        qsizetype n = made.size();
        for (const Source& m : made) n += m.made.size() + qsizetype(m.columns.size());
        if (!spend(n)) return all;
        all.columns.assign(made.begin(), made.end());
        return all;
    }

    static void rename(Names* columns, PgQuery__Node* const* names, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            const QByteArray name(stringOf(names[i]) ? stringOf(names[i]) : "");
            if (int(i) < columns->size())
                (*columns)[int(i)] = name;
            else
                *columns << name;
        }
    }

    // A FROM item of the statement, for its clauses and join problem.
    void numberItem(const PgQuery__Node* entry, Item* item) {
        item->id = ++m_items;
        for (Source& c : item->made)
            if (!c.every && !c.self && c.made.isEmpty() && c.item < 0) c.item = item->id;
        if (item->derived) {
            Derived& d = m_derived[item->id];
            d.simple = item->simple;
            d.under = item->under;
            d.all = item->under;
            for (const int u : item->under) d.all += m_derived.value(u).all;
        }
        if (item->branches > 0) m_branches.insert(item->id, item->branches);
        if (item->simple) m_entrySimple.insert(entry, item->simple);
    }
    // A UNION ALL named in FROM: an append relation of its branches.
    static double appended(const PgQuery__SelectStmt* s) {
        return s->op == PG_QUERY__SET_OPERATION__SETOP_UNION && s->all ? unionBranches(s) : 0;
    }
    static double unionBranches(const PgQuery__SelectStmt* s) {
        if (!s || !(s->op == PG_QUERY__SET_OPERATION__SETOP_UNION && s->all)) return 1;
        return unionBranches(s->larg) + unionBranches(s->rarg);
    }

    // A relation named in a FROM list or as the table a statement writes.
    bool relation(const PgQuery__RangeVar* r, Item* item) {
        const bool plain = !*r->catalogname && !*r->schemaname;
        if (const Cte* cte = plain ? cteInScope(r->relname) : nullptr) {
            item->columns = cte->columns;
            item->made = cte->made;
            // Inlined where it is named (taken as once, or NOT MATERIALIZED).
            item->branches = cte->branches;
            item->simple = cte->simple;
            item->derived = cte->derived;
            item->under = cte->under;
        } else if (plain && shopSchema().tables.contains(QByteArray(r->relname))) {
            item->columns = shopSchema().columns.value(QByteArray(r->relname));
            item->made = shopSchema().kinds.value(QByteArray(r->relname));
            item->shopTable = true;
        } else if (!*r->catalogname && std::strcmp(r->schemaname, kCatalogSchema) == 0 &&
                   std::strcmp(r->relname, kCatalogView) == 0) {
            for (const char* c : kCatalogColumns) {
                item->columns << QByteArray(c);
                item->made << Source{pgcost::Kind::Text, {}, false, false};
            }
        } else {
            QString name = QString::fromUtf8(r->relname);
            if (*r->schemaname) name.prepend(QString::fromUtf8(r->schemaname) + QLatin1Char('.'));
            if (*r->catalogname) name.prepend(QString::fromUtf8(r->catalogname) + QLatin1Char('.'));
            refuse(QStringLiteral("不允许在语句中使用表 %1").arg(name));
            return false;
        }
        item->name = r->alias ? QByteArray(r->alias->aliasname) : QByteArray(r->relname);
        if (r->alias) rename(&item->columns, r->alias->colnames, r->alias->n_colnames);
        return true;
    }

    // One entry of a FROM list: its items join the level, its columns (in
    // the order * gives them) the list.
    void fromEntry(const PgQuery__Node* n, Level* level, Names* columns) {
        if (!ok()) return;
        if ((n->node_case == PG_QUERY__NODE__NODE_RANGE_VAR || n->node_case == PG_QUERY__NODE__NODE_RANGE_SUBSELECT) &&
            ++m_fromItems > kMaxFromItems)
            return refuse(QStringLiteral("语句中的表和子查询过多（超过 %1 个）").arg(kMaxFromItems));
        switch (n->node_case) {
        case PG_QUERY__NODE__NODE_RANGE_VAR: {
            Item item;
            if (!relation(n->range_var, &item)) return;
            if (!roomForColumns(columns->size(), item.columns.size()) || !roomForNamed(item.columns.size())) return;
            numberItem(n, &item);
            level->shopTablesOnly = level->shopTablesOnly && item.shopTable;
            *columns += item.columns;
            level->items << item;
            return;
        }
        case PG_QUERY__NODE__NODE_RANGE_SUBSELECT: {
            const PgQuery__RangeSubselect* r = n->range_subselect;
            if (r->lateral || !r->subquery || r->subquery->node_case != PG_QUERY__NODE__NODE_SELECT_STMT)
                return refuse(QStringLiteral("语句中有不支持的写法（FROM 中的子查询）"));
            // It sees the levels around this one, not this one's items.
            Item item;
            m_fromSelects.insert(r->subquery->select_stmt);
            item.columns = select(r->subquery->select_stmt, &item.made);
            item.branches = appended(r->subquery->select_stmt);
            item.simple = simple(r->subquery->select_stmt) ? r->subquery->select_stmt : nullptr;
            item.derived = true;
            item.under = leafItems(r->subquery->select_stmt);
            numberItem(n, &item);
            if (r->alias) {
                item.name = r->alias->aliasname;
                rename(&item.columns, r->alias->colnames, r->alias->n_colnames);
            }
            if (!ok() || !roomForColumns(columns->size(), item.columns.size()) || !roomForNamed(item.columns.size())) return;
            level->shopTablesOnly = false;
            *columns += item.columns;
            level->items << item;
            return;
        }
        case PG_QUERY__NODE__NODE_JOIN_EXPR: {
            const PgQuery__JoinExpr* j = n->join_expr;
            if (j->alias || j->join_using_alias || !j->larg || !j->rarg)
                return refuse(QStringLiteral("语句中有不支持的写法（JOIN 的别名）"));
            // PostgreSQL plans a hash join for a FULL JOIN even when hash
            // joins are off, and such a join keeps a batch of one key's rows
            // in memory, however many. The shop writes none.
            if (j->jointype == PG_QUERY__JOIN_TYPE__JOIN_FULL)
                return refuse(QStringLiteral("语句中有不支持的写法（FULL JOIN）"));
            Level join;
            Names left, right, merged;
            fromEntry(j->larg, &join, &left);
            fromEntry(j->rarg, &join, &right);
            if (!ok()) return;
            if (j->is_natural) {
                for (const QByteArray& c : left)
                    if (right.contains(c)) merged << c;
            }
            for (size_t i = 0; i < j->n_using_clause; ++i)
                if (stringOf(j->using_clause[i])) merged << QByteArray(stringOf(j->using_clause[i]));
            if (!roomForColumns(columns->size(), left.size() + right.size() + merged.size())) return;
            *columns += merged;
            for (const Names* side : {&left, &right})
                for (const QByteArray& c : *side)
                    if (!merged.contains(c)) *columns << c;
            // ON sees the join's own items.
            if (j->quals) {
                m_levels.push_back(join);
                node(j->quals);
                if (ok()) clauses(j->quals, int(m_levels.size()) - 1);
                m_levels.pop_back();
            }
            level->items += join.items;
            level->shopTablesOnly = level->shopTablesOnly && join.shopTablesOnly;
            level->on += join.on;
            if (j->quals) level->on << j->quals;
            return;
        }
        default:
            node(n);
            refuse(QStringLiteral("语句中有不支持的写法"));
        }
    }

    // The name PostgreSQL gives an output column it was not given one for,
    // with how sure it is of it (FigureColname).
    static std::pair<QByteArray, int> figure(const PgQuery__Node* n) {
        if (!n) return {};
        switch (n->node_case) {
        case PG_QUERY__NODE__NODE_COLUMN_REF: {
            const PgQuery__ColumnRef* c = n->column_ref;
            const char* last = c->n_fields ? stringOf(c->fields[c->n_fields - 1]) : nullptr;
            if (last) return {QByteArray(last), 2};
            return {};
        }
        case PG_QUERY__NODE__NODE_FUNC_CALL: {
            const PgQuery__FuncCall* f = n->func_call;
            const char* last = f->n_funcname ? stringOf(f->funcname[f->n_funcname - 1]) : nullptr;
            if (last) return {QByteArray(last), 2};
            return {};
        }
        case PG_QUERY__NODE__NODE_A_EXPR:
            if (n->a_expr->kind == PG_QUERY__A__EXPR__KIND__AEXPR_NULLIF) return {QByteArrayLiteral("nullif"), 2};
            return {};
        case PG_QUERY__NODE__NODE_TYPE_CAST: {
            auto r = figure(n->type_cast->arg);
            const PgQuery__TypeName* t = n->type_cast->type_name;
            if (r.second <= 1 && t && t->n_names && stringOf(t->names[t->n_names - 1]))
                return {QByteArray(stringOf(t->names[t->n_names - 1])), 1};
            return r;
        }
        case PG_QUERY__NODE__NODE_CASE_EXPR: {
            auto r = figure(n->case_expr->defresult);
            if (r.second <= 1) return {QByteArrayLiteral("case"), 1};
            return r;
        }
        case PG_QUERY__NODE__NODE_COALESCE_EXPR: return {QByteArrayLiteral("coalesce"), 2};
        case PG_QUERY__NODE__NODE_SUB_LINK:
            switch (n->sub_link->sub_link_type) {
            case PG_QUERY__SUB_LINK_TYPE__EXISTS_SUBLINK: return {QByteArrayLiteral("exists"), 2};
            case PG_QUERY__SUB_LINK_TYPE__ARRAY_SUBLINK: return {QByteArrayLiteral("array"), 2};
            case PG_QUERY__SUB_LINK_TYPE__EXPR_SUBLINK: {
                // The name of the sub-query's one column.
                const PgQuery__Node* q = n->sub_link->subselect;
                const PgQuery__SelectStmt* s = q && q->node_case == PG_QUERY__NODE__NODE_SELECT_STMT ? q->select_stmt : nullptr;
                while (s && s->op != PG_QUERY__SET_OPERATION__SETOP_NONE) s = s->larg;
                if (!s || !s->n_target_list || s->target_list[0]->node_case != PG_QUERY__NODE__NODE_RES_TARGET) return {};
                const PgQuery__ResTarget* t = s->target_list[0]->res_target;
                if (*t->name) return {QByteArray(t->name), 2};
                auto r = figure(t->val);
                return {r.second ? r.first : QByteArrayLiteral("?column?"), 2};
            }
            default: return {};
            }
        default: return {};
        }
    }

    // The output columns of the select whose level is innermost.
    // *made: what each stands for.
    Names outputs(const PgQuery__SelectStmt* s, const Names& fromColumns, Made* made) {
        Names out;
        if (s->n_values_lists) {
            const PgQuery__Node* first = s->values_lists[0];
            const size_t n = first->node_case == PG_QUERY__NODE__NODE_LIST ? first->list->n_items : 0;
            if (!roomForColumns(0, qsizetype(n)) || !spend(qsizetype(n * s->n_values_lists))) return out;
            for (size_t i = 0; i < n; ++i) {
                out << "column" + QByteArray::number(qulonglong(i + 1));
                Source m;
                for (size_t r = 0; r < s->n_values_lists; ++r) {
                    const PgQuery__Node* row = s->values_lists[r];
                    if (row->node_case == PG_QUERY__NODE__NODE_LIST && i < row->list->n_items) m.made << row->list->items[i];
                }
                *made << m;
            }
            return out;
        }
        for (size_t i = 0; i < s->n_target_list; ++i) {
            if (s->target_list[i]->node_case != PG_QUERY__NODE__NODE_RES_TARGET) continue;
            const PgQuery__ResTarget* t = s->target_list[i]->res_target;
            if (!roomForColumns(out.size(), 1)) return out;
            if (*t->name) {
                out << QByteArray(t->name);
                *made << Source{pgcost::Kind::Unknown, {t->val}, false, false};
                continue;
            }
            if (t->val && t->val->node_case == PG_QUERY__NODE__NODE_COLUMN_REF) {
                const PgQuery__ColumnRef* c = t->val->column_ref;
                if (c->n_fields && isStar(c->fields[c->n_fields - 1])) {
                    if (c->n_fields == 1) {
                        if (!roomForColumns(out.size(), fromColumns.size()) || !spend(fromColumns.size())) return out;
                        out += fromColumns;
                        // Of this level's items, the first that has the name, as a name resolves.
                        QHash<QByteArray, Source> own;
                        if (!m_levels.isEmpty())
                            for (const Item& it : m_levels.last().items)
                                for (int k = 0; k < it.columns.size(); ++k)
                                    if (!own.contains(it.columns.at(k))) own.insert(it.columns.at(k), it.made.value(k));
                        for (const QByteArray& name : fromColumns) *made << own.value(name);
                    } else if (c->n_fields == 2 && stringOf(c->fields[0])) {
                        if (const Item* it = itemInScope(stringOf(c->fields[0]))) {
                            if (!roomForColumns(out.size(), it->columns.size()) || !spend(it->columns.size())) return out;
                            out += it->columns;
                            *made += it->made;
                        }
                    }
                    continue;
                }
            }
            const auto r = figure(t->val);
            out << (r.second ? r.first : QByteArrayLiteral("?column?"));
            *made << Source{pgcost::Kind::Unknown, {t->val}, false, false};
        }
        return out;
    }

    // A bare name that ORDER BY, GROUP BY or DISTINCT ON takes for an output column.
    bool outputNamed(const PgQuery__Node* n) const {
        if (!n || n->node_case != PG_QUERY__NODE__NODE_COLUMN_REF || n->column_ref->n_fields != 1) return false;
        const char* name = stringOf(n->column_ref->fields[0]);
        return name && m_levels.last().outputs.contains(name);
    }

    // A SELECT, with its own level of names; returns its output columns.
    // *made, when asked: what each output stands for.
    Names select(const PgQuery__SelectStmt* s, Made* made = nullptr) {
        Names out;
        Made mine;
        if (!made) made = &mine;
        if (!ok()) return out;
        if (s->into_clause) {
            refuse(QStringLiteral("不允许执行 SELECT INTO 语句（它会建立新表）"));
            return out;
        }
        if (s->n_locking_clause) writes = true;
        const int ctes = m_ctes.size();
        if (s->with_clause) withList(s->with_clause);
        Level level;
        Names fromColumns;
        if (s->op != PG_QUERY__SET_OPERATION__SETOP_NONE) {
            // A union's ORDER BY names its output columns only.
            if (!s->larg || !s->rarg) {
                refuse(QStringLiteral("语句中有不支持的写法"));
                return out;
            }
            // Each output is the one of either branch.
            Made right;
            out = select(s->larg, made);
            select(s->rarg, &right);
            for (int k = 0; k < made->size() && k < right.size() && spend(right.at(k).made.size()); ++k)
                (*made)[k].made += right.at(k).made;
            level.shopTablesOnly = false;
        } else {
            for (size_t i = 0; i < s->n_from_clause; ++i) fromEntry(s->from_clause[i], &level, &fromColumns);
        }
        if (ok()) {
            m_levels.push_back(level);
            if (s->op == PG_QUERY__SET_OPERATION__SETOP_NONE) out = outputs(s, fromColumns, made);
            m_levels.last().outputs = out;
            for (auto [list, n] :
                 {std::pair{s->distinct_clause, s->n_distinct_clause}, std::pair{s->group_clause, s->n_group_clause}})
                for (size_t i = 0; i < n; ++i)
                    if (!outputNamed(list[i])) node(list[i]);
            for (size_t i = 0; i < s->n_sort_clause; ++i) {
                const PgQuery__Node* n = s->sort_clause[i];
                if (n->node_case == PG_QUERY__NODE__NODE_SORT_BY && !n->sort_by->n_use_op && outputNamed(n->sort_by->node))
                    continue;
                node(n);
            }
            fields(&s->base, {&s->with_clause, &s->from_clause, &s->larg, &s->rarg, &s->distinct_clause, &s->group_clause,
                              &s->sort_clause});
            if (ok()) {
                const int depth = int(m_levels.size()) - 1;
                clauses(s->where_clause, depth);
                LevelShape shape;
                if (s->op == PG_QUERY__SET_OPERATION__SETOP_NONE) {
                    const Level& own = m_levels.last();
                    recordParts(&s->base, itemIds(own), s->where_clause, own.on, s->from_clause, s->n_from_clause);
                    shape = fromShape(s->from_clause, s->n_from_clause, 0, &s->base);
                    shape.columns += levelColumns(&s->base, depth);
                    QVector<const PgQuery__Node*> arms = armsOf(s->where_clause, own.on);
                    andArms(s->having_clause, &arms);  // moved into WHERE when it has no aggregate
                    shape.keys += keysAmong(arms, m_parts.value(&s->base).items);
                }
                levelNodes(s, &shape);
                minMaxPlans(s, depth, &shape);
                m_shapes.insert(&s->base, shape);
            }
            m_levels.pop_back();
        }
        m_ctes.resize(ctes);
        return out;
    }

    // A WITH list: each query of a plain list sees the ones before it, of
    // a recursive list all of them; the statement all. The caller drops
    // them after the statement.
    void withList(const PgQuery__WithClause* with) {
        const int first = m_ctes.size();
        for (size_t i = 0; i < with->n_ctes; ++i)
            if (with->ctes[i]->node_case != PG_QUERY__NODE__NODE_COMMON_TABLE_EXPR)
                return refuse(QStringLiteral("语句中有不支持的写法"));
        if (with->recursive)
            for (size_t i = 0; i < with->n_ctes; ++i) {
                const PgQuery__CommonTableExpr* cte = with->ctes[i]->common_table_expr;
                Cte c{QByteArray(cte->ctename), {}, {}};
                rename(&c.columns, cte->aliascolnames, cte->n_aliascolnames);
                // Within the query, its own rows: of the kind its first part
                // makes, as large as the query lets them be.
                const PgQuery__SelectStmt* anchor =
                    cte->ctequery && cte->ctequery->node_case == PG_QUERY__NODE__NODE_SELECT_STMT ? cte->ctequery->select_stmt : nullptr;
                while (anchor && anchor->op != PG_QUERY__SET_OPERATION__SETOP_NONE) anchor = anchor->larg;
                for (int k = 0; k < c.columns.size(); ++k) {
                    Source self{pgcost::Kind::Unknown, {}, false, true};
                    if (anchor && size_t(k) < anchor->n_target_list &&
                        anchor->target_list[k]->node_case == PG_QUERY__NODE__NODE_RES_TARGET)
                        self.made << anchor->target_list[k]->res_target->val;
                    c.made << self;
                }
                m_ctes << c;
            }
        for (size_t i = 0; i < with->n_ctes && ok(); ++i) {
            const PgQuery__CommonTableExpr* cte = with->ctes[i]->common_table_expr;
            if (!cte->ctequery || cte->ctequery->node_case != PG_QUERY__NODE__NODE_SELECT_STMT)
                return refuse(QStringLiteral("WITH 中只能查询，不能增删改数据"));
            if (cte->search_clause || cte->cycle_clause) return refuse(QStringLiteral("语句中有不支持的写法（WITH）"));
            Made made;
            if (!with->recursive) m_fromSelects.insert(cte->ctequery->select_stmt);
            Names columns = select(cte->ctequery->select_stmt, &made);
            rename(&columns, cte->aliascolnames, cte->n_aliascolnames);
            if (with->recursive) {
                m_ctes[first + int(i)].columns = columns;
                m_ctes[first + int(i)].made = made;
            } else {
                const PgQuery__SelectStmt* q = cte->ctequery->select_stmt;
                m_ctes << Cte{QByteArray(cte->ctename), columns, made, appended(q), 1, simple(q) ? q : nullptr, true, leafItems(q)};
            }
        }
    }

    // An INSERT, UPDATE or DELETE: the table it writes and, but for an
    // INSERT, the items of its FROM or USING list are its level of names.
    void write(const ProtobufCMessage* m) {
        const ProtobufCMessageDescriptor* d = m->descriptor;
        writes = true;
        const PgQuery__WithClause* const* with;
        PgQuery__RangeVar* const* target;
        PgQuery__Node* const* const* from = nullptr;
        const size_t* n = nullptr;
        size_t returning;
        if (d == &pg_query__insert_stmt__descriptor) {
            const auto* s = reinterpret_cast<const PgQuery__InsertStmt*>(m);
            returning = s->n_returning_list;
            with = &s->with_clause;
            target = &s->relation;
            inserts = true;
            // ON CONFLICT DO NOTHING: an insert that a row of the same
            // key keeps out.
            if (s->on_conflict_clause && (s->on_conflict_clause->action != PG_QUERY__ON_CONFLICT_ACTION__ONCONFLICT_NOTHING ||
                                          s->on_conflict_clause->infer))
                return refuse(QStringLiteral("语句中有不支持的写法（ON CONFLICT）"));
        } else if (d == &pg_query__update_stmt__descriptor) {
            const auto* s = reinterpret_cast<const PgQuery__UpdateStmt*>(m);
            returning = s->n_returning_list;
            with = &s->with_clause;
            target = &s->relation;
            from = &s->from_clause;
            n = &s->n_from_clause;
        } else {
            const auto* s = reinterpret_cast<const PgQuery__DeleteStmt*>(m);
            returning = s->n_returning_list;
            with = &s->with_clause;
            target = &s->relation;
            from = &s->using_clause;
            n = &s->n_using_clause;
        }
        // The rows a write returns would reach the client unchecked.
        if (returning) return refuse(QStringLiteral("不允许在语句中使用 RETURNING（增删改语句不返回行）"));
        if (!*target) return refuse(QStringLiteral("语句中有不支持的写法"));
        const int ctes = m_ctes.size();
        if (*with) withList(*with);
        Item item;
        if (ok() && relation(*target, &item)) {
            if (!from) {
                // The table inserted into is no name of the rows inserted.
                fields(m, {with, target});
            } else {
                Level level;
                Names ignored;
                item.id = ++m_items;
                level.items << item;
                level.shopTablesOnly = item.shopTable;
                for (size_t i = 0; i < *n; ++i) fromEntry((*from)[i], &level, &ignored);
                if (ok()) {
                    m_levels.push_back(level);
                    fields(m, {with, target, from});
                    if (ok()) {
                        const PgQuery__Node* where = d == &pg_query__update_stmt__descriptor
                                                         ? reinterpret_cast<const PgQuery__UpdateStmt*>(m)->where_clause
                                                         : reinterpret_cast<const PgQuery__DeleteStmt*>(m)->where_clause;
                        const int depth = int(m_levels.size()) - 1;
                        clauses(where, depth);
                        const Level& own = m_levels.last();
                        recordParts(m, itemIds(own), where, own.on, *from, *n);
                        LevelShape shape = fromShape(*from, *n, 1, m);
                        shape.columns += levelColumns(m, depth);
                        shape.keys += keysAmong(armsOf(where, own.on), m_parts.value(m).items);
                        m_shapes.insert(m, shape);
                    }
                    m_levels.pop_back();
                }
            }
        }
        m_ctes.resize(ctes);
    }

    // A column is a column: of a FROM item in scope, by its own name or
    // qualified by the item's; never a whole row nor a function called on
    // one (PostgreSQL reads t.f, f no column of t, as f(t)).
    void column(const PgQuery__ColumnRef* c) {
        const char* first = c->n_fields ? stringOf(c->fields[0]) : nullptr;
        if (c->n_fields == 1 && isStar(c->fields[0])) {
            Made all;
            if (!m_levels.isEmpty())
                for (const Item& it : m_levels.last().items) all += it.made;
            resolved(c, every(all));
            m_at.insert(c, {int(m_levels.size()) - 1, -1});
            return;
        }
        if (c->n_fields == 1 && first && columnInScope(first)) {
            resolved(c, sourceInScope(first));
            m_at.insert(c, found(first, nullptr));
            return;
        }
        if (c->n_fields == 2 && first) {
            if (const Item* it = itemInScope(first)) {
                const char* name = stringOf(c->fields[1]);
                if (isStar(c->fields[1])) {
                    resolved(c, every(it->made));
                    m_at.insert(c, found(nullptr, first));
                    return;
                }
                if (name && it->columns.contains(name)) {
                    resolved(c, it->made.value(int(it->columns.indexOf(name))));
                    m_at.insert(c, found(nullptr, first));
                    return;
                }
            }
        }
        refuse(QStringLiteral("不允许在语句中使用列 %1").arg(joined(c->fields, c->n_fields)));
    }

    // A column of one of the shop's tables, named through its table: a
    // LIKE's text is made of stored values only.
    bool shopColumn(const PgQuery__ColumnRef* c) const {
        const char* first = c->n_fields ? stringOf(c->fields[0]) : nullptr;
        if (!first) return false;
        if (c->n_fields == 2) {
            const Item* it = itemInScope(first);
            const char* name = stringOf(c->fields[1]);
            return it && it->shopTable && name && it->columns.contains(name);
        }
        if (c->n_fields != 1) return false;
        for (const Level& l : m_levels)
            if (!l.shopTablesOnly) return false;
        return columnInScope(first);
    }

    // What a LIKE's text may be made of: the shop's columns and texts
    // written in the statement, joined, in lower case, with COALESCE and
    // CAST AS TEXT.
    bool likeText(const PgQuery__Node* n, int* columns) const {
        if (!n) return false;
        switch (n->node_case) {
        case PG_QUERY__NODE__NODE_COLUMN_REF: ++*columns; return shopColumn(n->column_ref);
        case PG_QUERY__NODE__NODE_A_CONST: return textConstant(n) != nullptr;
        case PG_QUERY__NODE__NODE_A_EXPR:
            return isOperator(n, "||") && likeText(n->a_expr->lexpr, columns) && *columns <= kMaxLikeColumns &&
                   likeText(n->a_expr->rexpr, columns);
        case PG_QUERY__NODE__NODE_FUNC_CALL: {
            const PgQuery__FuncCall* f = plainCall(n, nullptr, "lower", 1);
            return f && likeText(f->args[0], columns);
        }
        case PG_QUERY__NODE__NODE_COALESCE_EXPR:
            for (size_t i = 0; i < n->coalesce_expr->n_args; ++i)
                if (*columns > kMaxLikeColumns || !likeText(n->coalesce_expr->args[i], columns)) return false;
            return n->coalesce_expr->n_args > 0;
        case PG_QUERY__NODE__NODE_TYPE_CAST: return castTo(n, "text") && likeText(n->type_cast->arg, columns);
        default: return false;
        }
    }

    // LIKE looks for no cancel inside one match, so what one match costs is
    // bounded before it runs: the pattern a value (its length checked when
    // the values come) or a short text, the text the shop's columns.
    void like(const PgQuery__AExpr* e) {
        if (!e->lexpr || !e->rexpr) return refuse(QStringLiteral("语句中有不支持的写法（LIKE）"));
        // A row's matches, one after another, are not stopped either: the
        // shop searches with one.
        if (++m_likes > 1) return refuse(QStringLiteral("一条语句只能有一个 LIKE 查找"));
        const PgQuery__Node* pattern = e->rexpr;
        const PgQuery__FuncCall* escape = plainCall(pattern, "pg_catalog", "like_escape", 2);
        if (escape) pattern = escape->args[0];
        if (const PgQuery__FuncCall* lower = plainCall(pattern, nullptr, "lower", 1)) pattern = lower->args[0];
        const char* text = textConstant(pattern);
        const int value = pattern->node_case == PG_QUERY__NODE__NODE_PARAM_REF ? pattern->param_ref->number : 0;
        if (escape && !(textConstant(escape->args[1]) && characters(textConstant(escape->args[1])) == 1))
            return refuse(QStringLiteral("LIKE 的 ESCAPE 只能是一个字符"));
        if (escape) patternEscape = QString::fromUtf8(textConstant(escape->args[1])).toUcs4().value(0);
        if (value <= 0 && !(text && std::strlen(text) <= 8 * kMaxLikePattern &&
                            matchedLength(QString::fromUtf8(text), patternEscape) <= kMaxLikePattern))
            return refuse(QStringLiteral("LIKE 的模式只能是传入的值或不超过 %1 个字的文字").arg(kMaxLikePattern));
        int columns = 0;
        if (!likeText(e->lexpr, &columns))
            return refuse(columns > kMaxLikeColumns
                              ? QStringLiteral("LIKE 一次查找的列过多（超过 %1 个）").arg(kMaxLikeColumns)
                              : QStringLiteral("LIKE 只能在店里各表的列中查找"));
        if (columns > kMaxLikeColumns)
            return refuse(QStringLiteral("LIKE 一次查找的列过多（超过 %1 个）").arg(kMaxLikeColumns));
        ++m_likeText;
        node(e->lexpr);
        --m_likeText;
        m_likeEscape = escape;
        node(e->rexpr);
        m_likeEscape = nullptr;
        if (value > 0 && !patternValues.contains(value)) patternValues << value;
    }

    // Parse analysis copies BETWEEN's left (a >= b AND a <= c), and IN's
    // once for each item naming a column of the IN's own level (a
    // correlated sub-select too) and once for the other items, one copy
    // each when there is one, else one shared (transformAExprBetween,
    // transformAExprIn); each copy is evaluated.
    void copiedLeft(const PgQuery__AExpr* e) {
        if (e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_BETWEEN) {
            again[e->lexpr] += 1;
            return;
        }
        if (e->kind != PG_QUERY__A__EXPR__KIND__AEXPR_IN || !e->rexpr || e->rexpr->node_case != PG_QUERY__NODE__NODE_LIST)
            return;
        const int depth = int(m_levels.size()) - 1;
        int vars = 0, others = 0;
        for (size_t i = 0; i < e->rexpr->list->n_items; ++i) ++(namesLevel(e->rexpr->list->items[i], depth) ? vars : others);
        const int copies = vars + (others > 1 ? 1 : others);
        if (copies > 1) again[e->lexpr] += copies - 1;
    }

    // What a node of the kinds listed may hold; false when refused or
    // already walked.
    bool particular(const ProtobufCMessage* m) {
        const ProtobufCMessageDescriptor* d = m->descriptor;
        if (d == &pg_query__select_stmt__descriptor) {
            select(reinterpret_cast<const PgQuery__SelectStmt*>(m));
            return false;
        } else if (d == &pg_query__insert_stmt__descriptor || d == &pg_query__update_stmt__descriptor ||
                   d == &pg_query__delete_stmt__descriptor) {
            write(m);
            return false;
        } else if (d == &pg_query__column_ref__descriptor) {
            column(reinterpret_cast<const PgQuery__ColumnRef*>(m));
            return false;
        } else if (d == &pg_query__func_call__descriptor) {
            const auto* f = reinterpret_cast<const PgQuery__FuncCall*>(m);
            const char* name = f->n_funcname == 1 ? stringOf(f->funcname[0]) : nullptr;
            const bool syntax = f->n_funcname == 2 && stringOf(f->funcname[0]) && std::strcmp(stringOf(f->funcname[0]), "pg_catalog") == 0 &&
                                stringOf(f->funcname[1]) && listed(stringOf(f->funcname[1]), kSyntaxFunctions);
            // like_escape makes the pattern of the LIKE ... ESCAPE it was written as, nothing else.
            const bool escape = syntax && std::strcmp(stringOf(f->funcname[1]), "like_escape") == 0;
            if ((!(name && listed(name, kFunctions)) && !syntax) || (escape && f != m_likeEscape)) {
                refuse(QStringLiteral("不允许在语句中调用函数 %1").arg(joined(f->funcname, f->n_funcname)));
                return false;
            }
            if (f->func_variadic || f->over || f->agg_within_group) {
                refuse(QStringLiteral("语句中有不支持的写法（%1）").arg(joined(f->funcname, f->n_funcname)));
                return false;
            }
            // A TRIM of a set of characters costs the text's length times the set's, past any cancel.
            if (syntax && !escape && f->n_args != 1) {
                refuse(trimOfASetRefused());
                return false;
            }
        } else if (d == &pg_query__range_var__descriptor) {
            // Relations are read where they are named (FROM, the table written).
            refuse(QStringLiteral("语句中有不支持的写法"));
            return false;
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
            const char* op = operatorOf(e);
            if (op && std::strcmp(op, "~~") == 0) {
                if (e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_OP || e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_LIKE)
                    like(e);
                else
                    refuse(QStringLiteral("语句中有不支持的写法（LIKE）"));
                return false;
            }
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
            // A statement that writes stores no text longer than what it
            // was sent: texts are joined only to be searched, or to write a
            // number as text.
            const bool join = stores && !m_likeText && !m_boundedText && e->kind == PG_QUERY__A__EXPR__KIND__AEXPR_OP &&
                              op && std::strcmp(op, "||") == 0;
            if (join) {
                if (!(boundedText(e->lexpr) && boundedText(e->rexpr))) {
                    refuse(QStringLiteral("增删改语句中只能在 LIKE 的查找中用 || 连接文字"));
                    return false;
                }
                ++m_boundedText;
            }
            // The operator's name is read; its operands are walked.
            node(e->lexpr);
            node(e->rexpr);
            if (join) --m_boundedText;
            if (ok() && e->lexpr) copiedLeft(e);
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
            // A LIKE against the rows of a sub-query has patterns of any length.
            if (s->n_oper_name == 1 && std::strcmp(stringOf(s->oper_name[0]), "~~") == 0) {
                refuse(QStringLiteral("语句中有不支持的写法（LIKE）"));
                return false;
            }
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

// The size of one value of a field in a message.
size_t valueSize(const ProtobufCFieldDescriptor& f) {
    switch (f.type) {
    case PROTOBUF_C_TYPE_INT64:
    case PROTOBUF_C_TYPE_SINT64:
    case PROTOBUF_C_TYPE_SFIXED64:
    case PROTOBUF_C_TYPE_UINT64:
    case PROTOBUF_C_TYPE_FIXED64: return sizeof(uint64_t);
    case PROTOBUF_C_TYPE_DOUBLE: return sizeof(double);
    case PROTOBUF_C_TYPE_BOOL: return sizeof(protobuf_c_boolean);
    case PROTOBUF_C_TYPE_STRING: return sizeof(char*);
    case PROTOBUF_C_TYPE_BYTES: return sizeof(ProtobufCBinaryData);
    case PROTOBUF_C_TYPE_MESSAGE: return sizeof(ProtobufCMessage*);
    default: return sizeof(uint32_t);  // the 32-bit numbers, enums, float
    }
}

bool sameMessage(const ProtobufCMessage* a, const ProtobufCMessage* b);

bool sameValue(const ProtobufCFieldDescriptor& f, const char* a, const char* b) {
    switch (f.type) {
    case PROTOBUF_C_TYPE_BOOL:
        return !*reinterpret_cast<const protobuf_c_boolean*>(a) == !*reinterpret_cast<const protobuf_c_boolean*>(b);
    case PROTOBUF_C_TYPE_STRING: {
        const char* x = *reinterpret_cast<const char* const*>(a);
        const char* y = *reinterpret_cast<const char* const*>(b);
        return std::strcmp(x ? x : "", y ? y : "") == 0;
    }
    case PROTOBUF_C_TYPE_BYTES: {
        const auto* x = reinterpret_cast<const ProtobufCBinaryData*>(a);
        const auto* y = reinterpret_cast<const ProtobufCBinaryData*>(b);
        return x->len == y->len && (!x->len || std::memcmp(x->data, y->data, x->len) == 0);
    }
    case PROTOBUF_C_TYPE_MESSAGE:
        return sameMessage(*reinterpret_cast<const ProtobufCMessage* const*>(a),
                           *reinterpret_cast<const ProtobufCMessage* const*>(b));
    default: return std::memcmp(a, b, valueSize(f)) == 0;
    }
}

// Two messages alike in every field but where their parts stood in their
// texts (the location fields).
bool sameMessage(const ProtobufCMessage* a, const ProtobufCMessage* b) {
    if (!a || !b) return a == b;
    if (a->descriptor != b->descriptor) return false;
    const ProtobufCMessageDescriptor* d = a->descriptor;
    const char* x = reinterpret_cast<const char*>(a);
    const char* y = reinterpret_cast<const char*>(b);
    for (unsigned i = 0; i < d->n_fields; ++i) {
        const ProtobufCFieldDescriptor& f = d->fields[i];
        if (f.type == PROTOBUF_C_TYPE_INT32 && std::strcmp(f.name, "location") == 0) continue;
        if (f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) {
            const uint32_t which = *reinterpret_cast<const uint32_t*>(x + f.quantifier_offset);
            if (which != *reinterpret_cast<const uint32_t*>(y + f.quantifier_offset)) return false;
            if (which != f.id) continue;
        } else if (f.label == PROTOBUF_C_LABEL_OPTIONAL && f.quantifier_offset) {
            const bool has = *reinterpret_cast<const protobuf_c_boolean*>(x + f.quantifier_offset);
            if (has != bool(*reinterpret_cast<const protobuf_c_boolean*>(y + f.quantifier_offset))) return false;
            if (!has) continue;
        }
        if (f.label == PROTOBUF_C_LABEL_REPEATED) {
            const size_t n = *reinterpret_cast<const size_t*>(x + f.quantifier_offset);
            if (n != *reinterpret_cast<const size_t*>(y + f.quantifier_offset)) return false;
            const char* xs = *reinterpret_cast<const char* const*>(x + f.offset);
            const char* ys = *reinterpret_cast<const char* const*>(y + f.offset);
            const size_t size = valueSize(f);
            for (size_t k = 0; k < n; ++k)
                if (!sameValue(f, xs + k * size, ys + k * size)) return false;
        } else if (!sameValue(f, x + f.offset, y + f.offset)) {
            return false;
        }
    }
    return true;
}

// The statements of two trees alike (a statement's own place in its text aside).
bool sameStatements(const PgQuery__ParseResult* a, const PgQuery__ParseResult* b) {
    if (a->version != b->version || a->n_stmts != b->n_stmts) return false;
    for (size_t i = 0; i < a->n_stmts; ++i)
        if (!sameMessage(reinterpret_cast<const ProtobufCMessage*>(a->stmts[i]->stmt),
                         reinterpret_cast<const ProtobufCMessage*>(b->stmts[i]->stmt)))
            return false;
    return true;
}

// A text's tree, its ? numbered first when it is a client's; null when it
// does not parse. Freed with pg_query__parse_result__free_unpacked.
PgQuery__ParseResult* parsedTree(const QByteArray& text, bool client) {
    QByteArray readable = text;
    if (client) {
        PgQueryScanResult scanned = pg_query_scan(text.constData());
        PgQuery__ScanResult* scan = scanned.error ? nullptr
                                                  : pg_query__scan_result__unpack(nullptr, scanned.pbuf.len,
                                                                                  reinterpret_cast<const uint8_t*>(scanned.pbuf.data));
        pg_query_free_scan_result(scanned);
        if (!scan) return nullptr;
        readable = numbered(text, scan);
        pg_query__scan_result__free_unpacked(scan, nullptr);
    }
    PgQueryProtobufParseResult parsed = pg_query_parse_protobuf(readable.constData());
    PgQuery__ParseResult* tree =
        parsed.error ? nullptr
                     : pg_query__parse_result__unpack(nullptr, parsed.parse_tree.len,
                                                      reinterpret_cast<const uint8_t*>(parsed.parse_tree.data));
    pg_query_free_protobuf_parse_result(parsed);
    return tree;
}

// The parser's own text is English: it goes to the log.
QString parseError(const PgQueryError* e) {
    loglines::refusedStatement("PostgreSQL's parser", QString::fromUtf8(e->message));
    return QStringLiteral("语句有错误：写法不对，没有执行");
}

// A client's text as PostgreSQL's scanner reads it: how many tokens, the
// text with its ? numbered, and its first word.
struct Scanned {
    QString refusal;  // not empty: it is not read further
    size_t tokens = 0;
    QByteArray numbered;
    QString first;
};
Scanned scan(const QByteArray& text) {
    Scanned s;
    if (text.contains('\0')) {
        s.refusal = QStringLiteral("语句中有不支持的字符");
        return s;
    }
    PgQueryScanResult scanned = pg_query_scan(text.constData());
    if (scanned.error) {
        s.refusal = parseError(scanned.error);
        pg_query_free_scan_result(scanned);
        return s;
    }
    PgQuery__ScanResult* scan = pg_query__scan_result__unpack(nullptr, scanned.pbuf.len,
                                                              reinterpret_cast<const uint8_t*>(scanned.pbuf.data));
    pg_query_free_scan_result(scanned);
    if (!scan) {
        s.refusal = QStringLiteral("语句中有不支持的写法");
        return s;
    }
    s.tokens = scan->n_tokens;
    s.numbered = numbered(text, scan);
    s.first = firstWord(text, scan);
    pg_query__scan_result__free_unpacked(scan, nullptr);
    // The parser's tree is as deep as a chain of operators is long, and
    // reading it takes stack at every level.
    if (s.tokens > size_t(pgreading::kMaxTokens))
        s.refusal = QStringLiteral("语句过于复杂（超过 %1 个词）").arg(pgreading::kMaxTokens);
    return s;
}

Checked read(const Scanned& s) {
    Checked c;
    const QByteArray& numberedText = s.numbered;
    const QString& first = s.first;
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
        case PG_QUERY__TRANSACTION_STMT_KIND__TRANS_STMT_SAVEPOINT: c.setsSavepoint = true; [[fallthrough]];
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
    // PostgreSQL reads the deparsed text again, and recurses once a level.
    if (pgreading::nodeDepth(&tree->base, pgreading::kMaxDepth) > pgreading::kMaxDepth) {
        c.refusal = QStringLiteral("语句过于复杂（嵌套超过 %1 层）").arg(pgreading::kMaxDepth);
        done();
        return c;
    }
    // What PostgreSQL keeps across rows: only the shop's shapes.
    c.refusal = pgshapes::refusal(st);
    if (!c.refusal.isEmpty()) {
        done();
        return c;
    }
    Walk walk;
    walk.stores = st->node_case == PG_QUERY__NODE__NODE_INSERT_STMT || st->node_case == PG_QUERY__NODE__NODE_UPDATE_STMT ||
                  st->node_case == PG_QUERY__NODE__NODE_DELETE_STMT;
    walk.message(&tree->base);
    // What PostgreSQL plans from the text, before it runs.
    if (walk.refusal.isEmpty()) walk.joinSublinks();
    if (walk.refusal.isEmpty()) {
        c.joinKeys = walk.joinKeys();
        const auto planned = walk.planned(&st->base);
        c.planned = planned.nodes;
        c.subPlans = planned.subPlans;
        c.held = planned.held + planned.nodes * kNodeBytes;
        for (auto it = planned.values.cbegin(); it != planned.values.cend(); ++it)
            if (it.key() >= 1 && it.value() > 1) {
                if (c.valueCopies.size() < it.key()) c.valueCopies.resize(it.key());
                c.valueCopies[it.key() - 1] = it.value();
            }
        if (c.planned > kMaxPlanned)
            walk.refusal = QStringLiteral("语句过于复杂（计划中的表达式超过 %1 个节点）").arg(qint64(kMaxPlanned));
        else if (c.held > kMaxHeld - pgcost::kMaxRowMemory)  // a row's own values are held besides
            walk.refusal = QStringLiteral("语句过于复杂（计划可能占用超过 %1 MB 内存）").arg(qint64(kMaxHeld / kMiB));
        // The planning of more keys grows past the table of joinSearch.
        else if (c.joinKeys > kMaxJoinKeys)
            walk.refusal = QStringLiteral("语句过于复杂（一个联接中表之间的等式超过 %1 个）").arg(kMaxJoinKeys);
    }
    if (!walk.refusal.isEmpty()) {
        c.refusal = walk.refusal;
        done();
        return c;
    }
    c.values = walk.highestValue;
    c.writes = walk.writes;
    c.repeatable = !walk.inserts;
    c.patternValues = walk.patternValues;
    c.patternEscape = walk.patternEscape;
    c.table = tableOf(st);
    // PostgreSQL looks for a cancel between rows only: what one row may
    // cost is known before it runs.
    QString tooCostly;
    c.cost = pgcost::plan(st, walk.sources, &tooCostly, walk.again);
    if (!tooCostly.isEmpty()) {
        c.refusal = tooCostly;
        done();
        return c;
    }
    // What runs is what was checked: the deparser's text, read again, is
    // the tree the check walked (it writes some trees as other ones).
    PgQueryDeparseResult deparsed = pg_query_deparse_protobuf(parsed.parse_tree);
    if (!deparsed.error) {
        PgQuery__ParseResult* again = parsedTree(QByteArray(deparsed.query), false);
        if (again && sameStatements(tree, again)) c.text = QString::fromUtf8(deparsed.query);
        if (again) pg_query__parse_result__free_unpacked(again, nullptr);
    }
    if (c.text.isEmpty()) c.refusal = QStringLiteral("语句无法按原样执行，请改写");
    pg_query_free_deparse_result(deparsed);
    done();
    return c;
}

// A text is read on a reading thread (server/PgReading), never on a
// session's own: what reading it costs tells which and when. A short text
// is scanned here (a flat list of tokens, a few milliseconds), a longer one
// there, its cost meanwhile its bytes that are not blanks: each token has
// one at least, and blanks cost next to nothing to read.
struct Reading {
    Checked checked;
    qint64 ns = 0;  // the reading itself, not the wait for a thread
};
constexpr qsizetype kScannedBytes = 8 * 1024;
// Blanks as PostgreSQL 15's scanner has them.
qint64 notBlank(const QByteArray& text) {
    qint64 n = 0;
    for (const char c : text) n += !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f');
    return n;
}
Reading readOnParserThread(const QString& sql) {
    const QByteArray text = sql.toUtf8();
    Reading r;
    QElapsedTimer timer;
    timer.start();
    std::optional<Scanned> s;
    if (text.size() <= kScannedBytes) {
        s = scan(text);
        r.ns = timer.nsecsElapsed();
        if (!s->refusal.isEmpty()) {
            r.checked.refusal = s->refusal;
            return r;
        }
    }
    pgreading::onReadingThread(s ? qint64(s->tokens) : notBlank(text), text.size(), [&] {
        shopTables();  // read once, before the first text is timed
        timer.start();
        if (!s) s = scan(text);
        if (s->refusal.isEmpty())
            r.checked = read(*s);
        else
            r.checked.refusal = s->refusal;
        r.ns += timer.nsecsElapsed();
    });
    return r;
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

namespace {
pgcost::Kind columnKind(const PgQuery__TypeName* t) {
    const char* name = t && t->n_names ? stringOf(t->names[t->n_names - 1]) : nullptr;
    if (!name) return pgcost::Kind::Unknown;
    for (const char* n : {"int2", "int4", "int8", "serial", "bigserial", "smallserial"})
        if (std::strcmp(name, n) == 0) return pgcost::Kind::Int;
    if (std::strcmp(name, "bytea") == 0) return pgcost::Kind::Bytes;
    return pgcost::Kind::Text;
}

// Read with the parser from the schema's CREATE TABLEs.
const ShopSchema& shopSchema() {
    static const ShopSchema schema = [] {
        ShopSchema out;
        for (const QString& s : schemaStatements(true)) {
            PgQueryProtobufParseResult r = pg_query_parse_protobuf(s.toUtf8().constData());
            if (!r.error) {
                PgQuery__ParseResult* tree = pg_query__parse_result__unpack(
                    nullptr, r.parse_tree.len, reinterpret_cast<const uint8_t*>(r.parse_tree.data));
                for (size_t i = 0; tree && i < tree->n_stmts; ++i) {
                    const PgQuery__Node* st = tree->stmts[i]->stmt;
                    if (!st || st->node_case != PG_QUERY__NODE__NODE_CREATE_STMT || !st->create_stmt->relation) continue;
                    const QByteArray table(st->create_stmt->relation->relname);
                    out.tables.insert(table);
                    Names& columns = out.columns[table];
                    Made& kinds = out.kinds[table];
                    for (size_t k = 0; k < st->create_stmt->n_table_elts; ++k) {
                        const PgQuery__Node* e = st->create_stmt->table_elts[k];
                        if (e->node_case != PG_QUERY__NODE__NODE_COLUMN_DEF) continue;
                        columns << QByteArray(e->column_def->colname);
                        kinds << Source{columnKind(e->column_def->type_name), {}, false, false};
                    }
                }
                if (tree) pg_query__parse_result__free_unpacked(tree, nullptr);
            }
            pg_query_free_protobuf_parse_result(r);
        }
        return out;
    }();
    return schema;
}
}  // namespace

const QSet<QByteArray>& shopTables() { return shopSchema().tables; }

bool sameTree(const QByteArray& a, const QByteArray& b) {
    PgQuery__ParseResult* x = parsedTree(a, true);
    PgQuery__ParseResult* y = x ? parsedTree(b, true) : nullptr;
    const bool same = x && y && sameStatements(x, y);
    if (x) pg_query__parse_result__free_unpacked(x, nullptr);
    if (y) pg_query__parse_result__free_unpacked(y, nullptr);
    return same;
}

QString patternRefusal(const QVariant& value, char32_t escape) {
    if (value.isNull()) return QString();
    if (value.typeId() != QMetaType::QString) return QStringLiteral("搜索内容须是文字");
    const QString& text = *static_cast<const QString*>(value.constData());
    // Characters as PostgreSQL matches them: a pair of surrogates is one,
    // an escape and what it escapes are one.
    if (text.size() > 4 * kMaxLikePattern || matchedLength(text, escape) > kMaxLikePattern) return likePatternTooLong();
    return QString();
}

std::shared_ptr<const Checked> check(const QString& sql) { return store().get(sql); }

double foldedValues(const Checked& c, const QVariantList& values) {
    double bytes = 0;
    for (int i = 0; i < c.valueCopies.size() && i < values.size(); ++i) {
        if (c.valueCopies.at(i) <= 1) continue;
        const QVariant& v = values.at(i);
        const double size = v.typeId() == QMetaType::QString      ? double(static_cast<const QString*>(v.constData())->toUtf8().size())
                            : v.typeId() == QMetaType::QByteArray ? double(static_cast<const QByteArray*>(v.constData())->size())
                                                                  : 20.0;
        bytes += size * (c.valueCopies.at(i) - 1) * kFoldedCopies;
    }
    return bytes;
}

QString valuesRefusal(const Checked& c, const QVariantList& values) {
    // The values are folded into the plan, as often as it copies them.
    if (c.held + foldedValues(c, values) > kMaxHeld - pgcost::kMaxRowMemory)
        return QStringLiteral("语句过于复杂（计划可能占用超过 %1 MB 内存）").arg(qint64(kMaxHeld / kMiB));
    for (const int n : c.patternValues) {
        const QString refused = n <= values.size() ? patternRefusal(values.at(n - 1), c.patternEscape) : QString();
        if (!refused.isEmpty()) return refused;
    }
    return c.cost ? pgcost::refusal(*c.cost, values) : QString();
}

CacheStats cacheStats() { return store().stats(); }

QString runText(const Checked& c, quint32 maxBytes) {
    if (!c.rows) return c.text;
    // The row's size as text is worked out from the row itself, so that it
    // is checked row by row as the rows are made, never once at planning.
    // The read is kept a query of its own (OFFSET 0): drawn into this one,
    // its outputs would be made once for the test and again for the row.
    const QString size = QStringLiteral("octet_length(CAST(ROW(qv_r.*) AS text))");
    return QStringLiteral("SELECT qv_r.* FROM (SELECT * FROM (%1) qv_i OFFSET 0) qv_r WHERE CASE WHEN %2 <= %3 THEN true "
                          "ELSE CAST('%4' || CAST(%2 AS text) AS integer) > 0 END")
        .arg(c.text, size, QString::number(maxBytes), QLatin1String(kRowTooLarge));
}

QString countText(const Checked& c) {
    return c.rows ? QStringLiteral("SELECT COUNT(*) FROM (%1) qv_r").arg(c.text) : c.text;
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

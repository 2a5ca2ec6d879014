#include "server/PgShapes.h"

#include "server/PgTree.h"

#include <QByteArray>
#include <QVector>

#include <pg_query.h>
#include <pg_query/pg_query.pb-c.h>

#include <algorithm>
#include <cstring>

namespace pgshapes {
namespace {

// What the shop's statements are built of (client/kit/Data.cpp, the
// ledger's analysis, the parts and staff of a repair order):
// - UNION ALL, of a statement's own query or of a WITH query's: an Append,
//   whose rows pass through. Never UNION (a hashed or sorted duplicate
//   check; recursive, a hash table of every row), INTERSECT or EXCEPT (a
//   HashSetOp keeps both sides).
// - EXISTS and NOT EXISTS as a condition ANDed into a WHERE, over a plain
//   select (no WITH, grouping, DISTINCT, LIMIT, OFFSET or ORDER BY, its
//   outputs values or columns): PostgreSQL makes it a semi or anti join, or
//   runs it once when it names nothing of the query around it. Anywhere
//   else a correlated EXISTS stays a sub-plan with a hashed alternative
//   (convert_EXISTS_to_ANY), which keeps every row it reads.
// - Sub-selects whose one value is taken (a sub-plan run again, never
//   hashed), and sub-selects in FROM. Never IN, ANY or ALL over a
//   sub-select: a hashed sub-plan.
// - WITH RECURSIVE of the ledger's form, the statement's own (or a
//   sub-select's whose one value is taken): the recursion reads its own
//   rows as its one FROM item, and so does the query it serves, which has
//   no EXISTS. Its rows have no bound but the time limit, so no join and no
//   sub-select takes them: a hash table of rows of one key never spills.
//
// Nor do they write the forms PostgreSQL copies a part of while it reads or
// plans them, before any row, where no cancel reaches (a copy nested in a
// copy doubles again; a copied LIKE is matched once a copy):
// - BETWEEN (parse_expr.c transformAExprBetween) uses its left side twice,
//   SYMMETRIC every side four times: its left side is a column or a value,
//   never itself a BETWEEN, and SYMMETRIC is not written.
// - IN (transformAExprIn) copies its left side for every item that names a
//   column (and for the other items unless they share an array): its left
//   side is a column or a value, its items values.
// - A WITH query of UNION ALL, inlined, is an append relation: each
//   condition on its outputs is copied into every branch (allpaths.c
//   set_append_rel_size): a few branches.
// - CASE x WHEN ...: a value x is copied into every WHEN as it is planned
//   (clauses.c eval_const_expressions_mutator, CaseTestExpr); the shop
//   writes CASE WHEN x = ... only.
// - A HAVING with no GROUP BY is copied into the WHERE (planner.c
//   subquery_planner). The shop groups what it tests.
// - Each aggregate with DISTINCT or ORDER BY sorts its own rows in
//   work_mem, all of them at once (nodeAgg.c): a few in a statement.
//
// Nor do they write a join's keys that the text does not show: NATURAL
// JOIN and JOIN ... USING make an equality of every column named alike,
// and PostgreSQL plans every order of a join's keys (joinpath.c
// sort_inner_and_outer, match_unsorted_outer), in memory that grows about
// as their square. The shop writes no JOIN at all; the equalities written
// are counted (PgCheck.cpp kMaxJoinKeys).

const char* stringOf(const PgQuery__Node* n) {
    return n && n->node_case == PG_QUERY__NODE__NODE_STRING && n->string ? n->string->sval : nullptr;
}

QString form(const QString& what) { return QStringLiteral("语句中有不支持的写法（%1）").arg(what); }
QString form(const char* what) { return form(QString::fromUtf8(what)); }

// The branches of one UNION ALL, and of all of a statement's: the shop's
// widest union, its statement's only one, has 5 (a number looked up in every
// place it may be held).
constexpr int kMaxUnionBranches = 8;
constexpr int kMaxStatementBranches = 16;
// The aggregates with DISTINCT or ORDER BY of a statement: the windows send
// none.
constexpr int kMaxSortedAggregates = 4;

// A column or a value: what PostgreSQL may copy for nothing.
bool plainOperand(const PgQuery__Node* n) {
    if (!n) return false;
    switch (n->node_case) {
    case PG_QUERY__NODE__NODE_PARAM_REF:
    case PG_QUERY__NODE__NODE_A_CONST: return true;
    case PG_QUERY__NODE__NODE_COLUMN_REF: {
        const PgQuery__ColumnRef* c = n->column_ref;
        for (size_t k = 0; k < c->n_fields; ++k)
            if (!stringOf(c->fields[k])) return false;
        return c->n_fields > 0;
    }
    case PG_QUERY__NODE__NODE_TYPE_CAST: return plainOperand(n->type_cast->arg);
    default: return false;
    }
}

// Whether a part names a column or holds a sub-select.
bool namesColumns(const ProtobufCMessage* m) {
    if (!m) return false;
    if (m->descriptor == &pg_query__node__descriptor) {
        const auto* n = reinterpret_cast<const PgQuery__Node*>(m);
        if (n->node_case == PG_QUERY__NODE__NODE_COLUMN_REF || n->node_case == PG_QUERY__NODE__NODE_SUB_LINK) return true;
    }
    bool found = false;
    pgtree::eachField(m, {}, [&] { return !found; }, [&](const ProtobufCMessage* c) { found = namesColumns(c); });
    return found;
}

// The branches of a UNION ALL, its own and those of the unions it is made of.
int branches(const PgQuery__SelectStmt* s) {
    if (!s) return 0;
    if (s->op != PG_QUERY__SET_OPERATION__SETOP_UNION) return 1;
    return branches(s->larg) + branches(s->rarg);
}

class Shapes {
public:
    QString refusal;

    void statement(const PgQuery__Node* st) {
        switch (st->node_case) {
        case PG_QUERY__NODE__NODE_SELECT_STMT: return select(st->select_stmt, Place::Top, nullptr);
        case PG_QUERY__NODE__NODE_INSERT_STMT: {
            const PgQuery__InsertStmt* s = st->insert_stmt;
            const int names = withList(s->with_clause);
            if (s->select_stmt && s->select_stmt->node_case == PG_QUERY__NODE__NODE_SELECT_STMT)
                select(s->select_stmt->select_stmt, Place::Top, nullptr);
            fields(&s->base, {&s->with_clause, &s->select_stmt});
            m_recursive.resize(names);
            return;
        }
        case PG_QUERY__NODE__NODE_UPDATE_STMT: {
            const PgQuery__UpdateStmt* s = st->update_stmt;
            const int names = withList(s->with_clause);
            where(s->where_clause, false);
            fields(&s->base, {&s->with_clause, &s->where_clause});
            m_recursive.resize(names);
            return;
        }
        case PG_QUERY__NODE__NODE_DELETE_STMT: {
            const PgQuery__DeleteStmt* s = st->delete_stmt;
            const int names = withList(s->with_clause);
            where(s->where_clause, false);
            fields(&s->base, {&s->with_clause, &s->where_clause});
            m_recursive.resize(names);
            return;
        }
        default: node(st);
        }
    }

private:
    enum class Place { Top, With, Exists, Value, Inner };
    QVector<QByteArray> m_recursive;  // the WITH RECURSIVE queries in scope
    bool m_branch = false;        // the select next walked is a branch of a union
    int m_branches = 0;           // the statement's union branches so far
    int m_sortedAggregates = 0;   // its aggregates with DISTINCT or ORDER BY so far
    int m_between = 0;            // BETWEENs whose sides are being walked (of this query level)

    bool ok() const { return refusal.isEmpty(); }
    void refuse(const QString& text) {
        if (refusal.isEmpty()) refusal = text;
    }

    // --- every part of the tree, through its message descriptors

    void node(const PgQuery__Node* n) {
        if (n) message(&n->base);
    }

    void message(const ProtobufCMessage* m) {
        if (!m || !ok()) return;
        const ProtobufCMessageDescriptor* d = m->descriptor;
        if (d == &pg_query__node__descriptor) {
            const auto* n = reinterpret_cast<const PgQuery__Node*>(m);
            if (n->node_case == PG_QUERY__NODE__NODE__NOT_SET) return;
            if (const ProtobufCFieldDescriptor* f = protobuf_c_message_descriptor_get_field(d, n->node_case)) field(m, *f);
            return;
        }
        if (d == &pg_query__select_stmt__descriptor)
            return select(reinterpret_cast<const PgQuery__SelectStmt*>(m), Place::Inner, nullptr);
        if (d == &pg_query__sub_link__descriptor) return subLink(reinterpret_cast<const PgQuery__SubLink*>(m));
        if (d == &pg_query__range_var__descriptor) return relation(reinterpret_cast<const PgQuery__RangeVar*>(m));
        if (d == &pg_query__a__expr__descriptor) return expression(reinterpret_cast<const PgQuery__AExpr*>(m));
        if (d == &pg_query__join_expr__descriptor) {
            const auto* j = reinterpret_cast<const PgQuery__JoinExpr*>(m);
            if (j->is_natural) return refuse(form("NATURAL JOIN"));
            if (j->n_using_clause) return refuse(form("JOIN … USING"));
        }
        if (d == &pg_query__case_expr__descriptor && reinterpret_cast<const PgQuery__CaseExpr*>(m)->arg)
            return refuse(form("CASE 后直接跟比较的值"));
        if (d == &pg_query__func_call__descriptor) {
            const auto* f = reinterpret_cast<const PgQuery__FuncCall*>(m);
            if ((f->agg_distinct || f->n_agg_order) && ++m_sortedAggregates > kMaxSortedAggregates)
                return refuse(form(QStringLiteral("超过 %1 个带 DISTINCT 或 ORDER BY 的聚合").arg(kMaxSortedAggregates)));
        }
        // A write inside a statement (of a WITH) is the walk's to refuse.
        if (d == &pg_query__insert_stmt__descriptor || d == &pg_query__update_stmt__descriptor ||
            d == &pg_query__delete_stmt__descriptor)
            return;
        fields(m, {});
    }

    void fields(const ProtobufCMessage* m, std::initializer_list<const void*> skip) {
        pgtree::eachField(m, skip, [this] { return ok(); }, [this](const ProtobufCMessage* c) { message(c); });
    }

    void field(const ProtobufCMessage* m, const ProtobufCFieldDescriptor& f) {
        pgtree::eachIn(m, f, [this](const ProtobufCMessage* c) { message(c); });
    }

    // --- the shapes

    // BETWEEN and IN: what PostgreSQL copies of them is a column or a value.
    void expression(const PgQuery__AExpr* e) {
        switch (e->kind) {
        case PG_QUERY__A__EXPR__KIND__AEXPR_BETWEEN_SYM:
        case PG_QUERY__A__EXPR__KIND__AEXPR_NOT_BETWEEN_SYM: return refuse(form("BETWEEN SYMMETRIC"));
        case PG_QUERY__A__EXPR__KIND__AEXPR_BETWEEN:
        case PG_QUERY__A__EXPR__KIND__AEXPR_NOT_BETWEEN:
            if (m_between) return refuse(form("嵌套的 BETWEEN"));
            if (!plainOperand(e->lexpr)) return refuse(form("BETWEEN 的左边只能是列或值"));
            ++m_between;
            fields(&e->base, {});
            --m_between;
            return;
        case PG_QUERY__A__EXPR__KIND__AEXPR_IN:
            if (!plainOperand(e->lexpr)) return refuse(form("IN 的左边只能是列或值"));
            if (e->rexpr && e->rexpr->node_case == PG_QUERY__NODE__NODE_LIST) {
                const PgQuery__List* items = e->rexpr->list;
                for (size_t i = 0; i < items->n_items; ++i)
                    if (namesColumns(&items->items[i]->base)) return refuse(form("IN 的列表中只能是值"));
            }
            return fields(&e->base, {});
        default: return fields(&e->base, {});
        }
    }

    // A recursion's rows are read where the ledger reads them only.
    bool recursive(const PgQuery__RangeVar* r) const {
        return !*r->catalogname && !*r->schemaname && m_recursive.contains(QByteArray(r->relname));
    }
    void relation(const PgQuery__RangeVar* r) {
        if (recursive(r)) return refuse(form("WITH RECURSIVE 的查询只能单独在 FROM 中读取"));
        fields(&r->base, {});
    }

    // A WITH list: its recursive queries' names are in scope for the rest
    // of the statement. Returns the count of names before it.
    int withList(const PgQuery__WithClause* with) {
        const int before = m_recursive.size();
        if (!with) return before;
        if (with->recursive)
            for (size_t i = 0; i < with->n_ctes; ++i)
                if (with->ctes[i]->node_case == PG_QUERY__NODE__NODE_COMMON_TABLE_EXPR)
                    m_recursive << QByteArray(with->ctes[i]->common_table_expr->ctename);
        for (size_t i = 0; i < with->n_ctes && ok(); ++i) {
            const PgQuery__Node* c = with->ctes[i];
            if (c->node_case != PG_QUERY__NODE__NODE_COMMON_TABLE_EXPR) {
                node(c);
                continue;
            }
            const PgQuery__CommonTableExpr* cte = c->common_table_expr;
            if (cte->ctequery && cte->ctequery->node_case == PG_QUERY__NODE__NODE_SELECT_STMT)
                select(cte->ctequery->select_stmt, Place::With, with->recursive ? cte->ctename : nullptr);
            else
                node(cte->ctequery);
            fields(&cte->base, {&cte->ctequery});
        }
        return before;
    }

    // A select in its place; reads: the recursive query it may read as its
    // one FROM item (of a union: its last part, the recursion's own term).
    void select(const PgQuery__SelectStmt* s, Place place, const char* reads) {
        const bool branch = m_branch;
        m_branch = false;
        if (!ok()) return;
        // A BETWEEN's side may be a sub-select's value, whose own BETWEENs
        // are of its level.
        const int between = m_between;
        m_between = 0;
        selectLevel(s, place, reads, branch);
        m_between = between;
    }
    void selectLevel(const PgQuery__SelectStmt* s, Place place, const char* reads, bool branch) {
        if (place == Place::Exists && !existsSelect(s)) return refuse(form("EXISTS 的子查询"));
        // A recursion inside a query but for its one value would be rows
        // to be joined there.
        if (s->with_clause && s->with_clause->recursive && place != Place::Top && place != Place::Value)
            return refuse(form("子查询中的 WITH RECURSIVE"));
        const int names = withList(s->with_clause);
        // The query a WITH RECURSIVE serves reads one of its own queries.
        const auto serves = [&](const char* name) { return m_recursive.indexOf(QByteArray(name), names) >= 0; };
        switch (s->op) {
        case PG_QUERY__SET_OPERATION__SETOP_NONE: {
            const PgQuery__Node* only = s->n_from_clause == 1 ? s->from_clause[0] : nullptr;
            const bool readsRecursion = only && only->node_case == PG_QUERY__NODE__NODE_RANGE_VAR && recursive(only->range_var) &&
                                        ((reads && std::strcmp(only->range_var->relname, reads) == 0) || serves(only->range_var->relname));
            if (readsRecursion)
                fields(&only->range_var->base, {});
            else
                for (size_t i = 0; i < s->n_from_clause; ++i) node(s->from_clause[i]);
            if (s->having_clause && !s->n_group_clause) {
                refuse(form("没有 GROUP BY 的 HAVING"));
                break;
            }
            where(s->where_clause, readsRecursion);
            fields(&s->base, {&s->with_clause, &s->from_clause, &s->where_clause, &s->larg, &s->rarg});
            break;
        }
        case PG_QUERY__SET_OPERATION__SETOP_UNION:
            if (!s->all) {
                refuse(form("UNION，只能用 UNION ALL"));
                break;
            }
            if (place != Place::Top && place != Place::With) {
                refuse(form("子查询中的 UNION ALL"));
                break;
            }
            // A union's branches are counted where it begins.
            if (!branch) {
                const int n = branches(s);
                m_branches += n;
                if (n > kMaxUnionBranches) {
                    refuse(form(QStringLiteral("超过 %1 个分支的 UNION ALL").arg(kMaxUnionBranches)));
                    break;
                }
                if (m_branches > kMaxStatementBranches) {
                    refuse(form(QStringLiteral("一条语句中共超过 %1 个 UNION ALL 分支").arg(kMaxStatementBranches)));
                    break;
                }
            }
            m_branch = true;
            if (s->larg) select(s->larg, place, nullptr);
            m_branch = true;
            if (s->rarg) select(s->rarg, place, reads);
            m_branch = false;
            fields(&s->base, {&s->with_clause, &s->larg, &s->rarg});
            break;
        case PG_QUERY__SET_OPERATION__SETOP_INTERSECT: refuse(form("INTERSECT")); break;
        case PG_QUERY__SET_OPERATION__SETOP_EXCEPT: refuse(form("EXCEPT")); break;
        default: refuse(form("集合运算"));
        }
        m_recursive.resize(names);
    }

    // The select of an EXISTS that PostgreSQL surely joins or runs once:
    // plain, its outputs values or columns.
    static bool existsSelect(const PgQuery__SelectStmt* s) {
        if (s->op != PG_QUERY__SET_OPERATION__SETOP_NONE || s->with_clause || s->into_clause || s->n_distinct_clause ||
            s->n_group_clause || s->having_clause || s->n_window_clause || s->n_values_lists || s->n_sort_clause ||
            s->limit_offset || s->limit_count || s->n_locking_clause || !s->n_from_clause)
            return false;
        for (size_t i = 0; i < s->n_target_list; ++i) {
            const PgQuery__Node* t = s->target_list[i];
            if (t->node_case != PG_QUERY__NODE__NODE_RES_TARGET || !t->res_target->val) return false;
            const PgQuery__Node* v = t->res_target->val;
            if (v->node_case == PG_QUERY__NODE__NODE_A_CONST) continue;
            if (v->node_case != PG_QUERY__NODE__NODE_COLUMN_REF) return false;
            const PgQuery__ColumnRef* c = v->column_ref;
            for (size_t k = 0; k < c->n_fields; ++k)
                if (!stringOf(c->fields[k])) return false;
        }
        return true;
    }

    // A WHERE: EXISTS and NOT EXISTS among the conditions ANDed at its top
    // (not where the query reads a recursion, whose rows the join would
    // hash).
    void where(const PgQuery__Node* n, bool readsRecursion) {
        if (!n || !ok()) return;
        if (n->node_case == PG_QUERY__NODE__NODE_BOOL_EXPR && n->bool_expr->boolop == PG_QUERY__BOOL_EXPR_TYPE__AND_EXPR) {
            for (size_t i = 0; i < n->bool_expr->n_args; ++i) where(n->bool_expr->args[i], readsRecursion);
            return;
        }
        const PgQuery__Node* e = n;
        if (n->node_case == PG_QUERY__NODE__NODE_BOOL_EXPR && n->bool_expr->boolop == PG_QUERY__BOOL_EXPR_TYPE__NOT_EXPR &&
            n->bool_expr->n_args == 1)
            e = n->bool_expr->args[0];
        if (e->node_case == PG_QUERY__NODE__NODE_SUB_LINK &&
            e->sub_link->sub_link_type == PG_QUERY__SUB_LINK_TYPE__EXISTS_SUBLINK && !readsRecursion) {
            const PgQuery__SubLink* l = e->sub_link;
            if (l->testexpr || l->n_oper_name || !l->subselect || l->subselect->node_case != PG_QUERY__NODE__NODE_SELECT_STMT)
                return refuse(form("EXISTS 的子查询"));
            return select(l->subselect->select_stmt, Place::Exists, nullptr);
        }
        node(n);
    }

    void subLink(const PgQuery__SubLink* l) {
        switch (l->sub_link_type) {
        case PG_QUERY__SUB_LINK_TYPE__EXPR_SUBLINK:
            // Its one value: a sub-plan run again where needed, or once.
            if (l->testexpr || l->n_oper_name) return refuse(form("子查询"));
            if (l->subselect && l->subselect->node_case == PG_QUERY__NODE__NODE_SELECT_STMT)
                return select(l->subselect->select_stmt, Place::Value, nullptr);
            return node(l->subselect);
        case PG_QUERY__SUB_LINK_TYPE__EXISTS_SUBLINK: return refuse(form("EXISTS 只能用 AND 连接在 WHERE 的条件中"));
        case PG_QUERY__SUB_LINK_TYPE__ANY_SUBLINK:
        case PG_QUERY__SUB_LINK_TYPE__ALL_SUBLINK: return refuse(form("对子查询的 IN、ANY 或 ALL"));
        default: return refuse(form("子查询"));
        }
    }
};

}  // namespace

QString refusal(const PgQuery__Node* statement) {
    if (!statement) return QString();
    Shapes s;
    s.statement(statement);
    return s.refusal;
}

}  // namespace pgshapes

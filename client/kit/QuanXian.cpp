/*
 * Decides whether the session's employee may open a module or run one of its operations, and words
 * the refusals. Both entry checks call CL_GengXin first, let the super administrator pass without
 * a lookup, and otherwise read the permission row through the shared GOSQL dataset. A gate is set
 * up by chained setters; CL_QuanXian then turns a code into a flag position, gets a verdict and
 * ends in a refusal, a YES/NO in ZiXiangQuanXian, a numbered notice or the caller's dispatcher.
 * The flag comes from the row permissionRowExists has just left loaded, so nothing may use GOSQL
 * between the two.
 */
#include "client/kit/QuanXian.h"

#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "platform/ui/Dialogs.h"

namespace {
const QString kYes = QStringLiteral("YES");
const QString kNo = QStringLiteral("NO");
}  // namespace

bool permissionRowExists(const QString& employeeNo, const QString& module) {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT * FROM YGJBZL_YuanGongCaoZuoQuanXian_SJB "
                            "WHERE C_YuanGongID = ? AND C_CaoZuoMingCheng = ? ORDER BY ID"),
             {employeeNo, module.trimmed()});
    return q->recordCount() > 0;
}

bool CL_MoKuaiQuanXianCheck(const QString& module) {
    CL_GengXin();
    if (session::role() == kSuperAdminRole) return true;
    if (permissionRowExists(session::employeeNo(), module)) return true;
    ui::info(QStringLiteral("您没有当前《") + module.trimmed() + QStringLiteral("》权限，请与超级管理员联系"));
    return false;
}

PermissionGate::PermissionGate(const QString& module) : m_module(module) { operations(14); }

PermissionGate& PermissionGate::operations(int count) {
    // Clearing first makes a call replace the constructor's "1" to "14" instead of adding to it;
    // sub-operations and issues live in their own maps and stay.
    m_operations.clear();
    for (int i = 1; i <= count; ++i) m_operations.insert(QString::number(i));
    return *this;
}

PermissionGate& PermissionGate::operations(const QStringList& codes) {
    m_operations = QSet<QString>(codes.begin(), codes.end());
    return *this;
}

PermissionGate& PermissionGate::position(const QString& code, int p) {
    m_positions.insert(code, p);
    return *this;
}

PermissionGate& PermissionGate::refusal(Refusal both) { return refusal(both, both); }

PermissionGate& PermissionGate::refusal(Refusal noRow, Refusal flagOff) {
    m_noRow = noRow;
    m_flagOff = flagOff;
    return *this;
}

PermissionGate& PermissionGate::subOperation(const QString& code, const QString& name) {
    m_subs.insert(code, name);
    return *this;
}

PermissionGate& PermissionGate::issue(const QString& code, int number, Refusal spelling) {
    m_issues.insert(code, Issue{number, spelling});
    return *this;
}

// A code without a mapped position is read as a number: "9" gives 9. Text that is no number gives
// 0, which verdict treats as a cleared flag for everyone but the super administrator.
int PermissionGate::positionOf(const QString& code) const {
    auto it = m_positions.constFind(code);
    return it != m_positions.constEnd() ? *it : code.toInt();
}

bool PermissionGate::lists(const QString& code) const {
    return m_operations.contains(code) || m_subs.contains(code) || m_issues.contains(code);
}

QString PermissionGate::text(Refusal r) {
    return r == Refusal::Ascii ? QStringLiteral("您没有当前权限,请与超级管理员联系")
                               : QStringLiteral("您没有当前权限，请与超级管理员联系");
}

PermissionGate::Verdict PermissionGate::verdict(int p) const {
    if (session::role() == kSuperAdminRole) return Verdict::Pass;
    if (!permissionRowExists(session::employeeNo(), m_module)) return Verdict::NoRow;
    // Positions count from 1: with the flags "101", p = 3 reads index 2 and passes, p = 2 reads
    // "0" and gives FlagOff.
    const QString flags = Tdata->GOSQL->fieldByName(QStringLiteral("C_QuanXianID")).asString();
    // An older, shorter flag string has no character there: refused.
    return p >= 1 && p <= flags.size() && flags.at(p - 1) == QLatin1Char('1') ? Verdict::Pass : Verdict::FlagOff;
}

bool PermissionGate::allows(int p) const { return verdict(p) == Verdict::Pass; }

void PermissionGate::CL_QuanXian(const QString& GongNengHao,
                                 const std::function<void(const QString& code)>& CL_GongNeng) {
    const QString code = GongNengHao;
    CL_GengXin();
    if (!lists(code)) return;

    const Verdict v = verdict(positionOf(code));
    if (v == Verdict::NoRow) {
        // Without this a YES left by an earlier check would still be there for the caller to read
        // after the refusal.
        if (m_subs.contains(code)) ZiXiangQuanXian = kNo;
        ui::info(text(m_noRow));
        return;
    }
    const bool allowed = v == Verdict::Pass;

    // Sub-operations are looked up before issues and the dispatcher, so a code listed in several
    // places acts as a sub-operation.
    if (auto sub = m_subs.constFind(code); sub != m_subs.constEnd()) {
        ZiXiangQuanXian = allowed ? kYes : kNo;
        if (!allowed)
            ui::info(QStringLiteral("您没有当前") + *sub + QStringLiteral("权限，请与超级管理员联系"));
        return;
    }
    if (!allowed) {
        ui::info(text(m_flagOff));
        return;
    }
    if (auto is = m_issues.constFind(code); is != m_issues.constEnd()) {
        ui::info(text(is->spelling) + QStringLiteral("，问题#") + QString::number(is->number));
        return;
    }
    if (CL_GongNeng) CL_GongNeng(code);
}

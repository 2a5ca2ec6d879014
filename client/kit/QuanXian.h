#pragma once
// The permission rule: a module opens when the employee has a row for it,
// operation n of a module runs when character n of the row's flag string is
// "1", and the super administrator passes everything without a row. Nothing
// is cached; every check reconnects and reads the row again, so an edit in
// the permission editor counts from the next check on.
//
// The checks raise server errors; run them inside the caller's ui::guarded
// (every click handler does), so a failed lookup runs nothing.
#include <QHash>
#include <QSet>
#include <QString>

#include <functional>

// Whether a permission row exists for (employee number as it stands, module
// trimmed). Reads through GOSQL and leaves the row loaded there.
bool permissionRowExists(const QString& employeeNo, const QString& module);

// Module entry check of the main menu: reconnect, super administrator
// passes, else the row must exist; a refusal is told to the person.
bool CL_MoKuaiQuanXianCheck(const QString& module);

// The operation check of one list window. A window keeps one as a member:
//
//   PermissionGate gate = PermissionGate(QStringLiteral("公司员工管理"))
//                             .operations(8)
//                             .subOperation(QStringLiteral("9"), QStringLiteral("联系方式管理"));
//   gate.CL_QuanXian(QStringLiteral("3"), [this](const QString& c) { CL_GongNeng(c); });
//   gate.CL_QuanXian(QStringLiteral("9"), {});
//   if (gate.ZiXiangQuanXian != QLatin1String("NO")) ...
class PermissionGate {
public:
    // The two spellings of the refusal: full-width or ASCII comma.
    enum class Refusal { FullWidth, Ascii };

    explicit PermissionGate(const QString& module);

    // Codes the dispatcher carries out: "1" ... "count" (default 14), or a list.
    PermissionGate& operations(int count);
    PermissionGate& operations(const QStringList& codes);
    // Flag position read for a code whose position is not its number.
    PermissionGate& position(const QString& code, int p);
    // Refusal spelling for both the missing row and the cleared flag ...
    PermissionGate& refusal(Refusal both);
    // ... or one for each.
    PermissionGate& refusal(Refusal noRow, Refusal flagOff);
    // A code guarding a sub-operation: the check sets ZiXiangQuanXian instead
    // of running the dispatcher; a cleared flag is refused with the name.
    PermissionGate& subOperation(const QString& code, const QString& name);
    // A code the window does not carry out: when the check passes, it is
    // answered with the refusal + "，问题#" + number and nothing else.
    PermissionGate& issue(const QString& code, int number, Refusal spelling = Refusal::FullWidth);

    // The check for code GongNengHao; passes run CL_GongNeng(code). A code
    // the window does not list does nothing.
    void CL_QuanXian(const QString& GongNengHao, const std::function<void(const QString& code)>& CL_GongNeng);

    // The quiet form for windows that word their own refusal: whether the
    // operator may use flag position p of this module (super administrator,
    // or a row whose character p is "1"). Neither reconnects nor tells.
    bool allows(int p) const;

    // "YES" or "NO" after the check of a sub-operation code.
    QString ZiXiangQuanXian;

    QString module() const { return m_module; }
    int positionOf(const QString& code) const;
    bool lists(const QString& code) const;
    // The refusal of a cleared flag, for dispatchers that refuse on their own.
    QString refusalText() const { return text(m_flagOff); }
    static QString text(Refusal r);

private:
    struct Issue {
        int number;
        Refusal spelling;
    };
    enum class Verdict { Pass, NoRow, FlagOff };
    Verdict verdict(int p) const;

    QString m_module;
    QSet<QString> m_operations;
    QHash<QString, int> m_positions;
    QHash<QString, QString> m_subs;
    QHash<QString, Issue> m_issues;
    Refusal m_noRow = Refusal::FullWidth;
    Refusal m_flagOff = Refusal::FullWidth;
};

/*
 * Checks a typed password against the employee row's C_MiMa, read through GOSQL, and on a match
 * with an old scrambled value writes a hash in its place.
 */
#include "client/kit/EmployeePassword.h"

#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "platform/sys/Scramble.h"

bool employeePasswordMatches(const QString& typed, const QString& stored, bool storedIsNull, bool* legacy) {
    if (legacy) *legacy = false;
    if (storedIsNull) return false;
    // A hash returns here with *legacy still false, so checkEmployeePassword does not rewrite it.
    if (isPasswordHash(stored)) return verifyPassword(typed, stored);
    // The typed text is scrambled and compared; trim applies to that result alone, not to stored.
    const bool same = CL_JiaMi(typed, InstallSettings::employeeKey()).trimmed() == stored;
    if (legacy) *legacy = same;
    return same;
}

void replaceLegacyPassword(const QVariant& id, const QString& typed) {
    Tdata->GOSQL->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET C_MiMa = ? WHERE ID = ?"),
                       {hashPassword(typed), id.toLongLong()});
}

bool checkEmployeePassword(const QVariant& id, const QString& typed) {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->query(QStringLiteral("SELECT C_MiMa FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE ID = ?"), {id.toLongLong()});
    if (q->recordCount() == 0) return false;
    q->first();
    const Field pw = q->fieldByName(QStringLiteral("C_MiMa"));
    bool legacy = false;
    if (!employeePasswordMatches(typed, pw.asString(), pw.isNull(), &legacy)) return false;
    // Only a match proves that typed is the password, so the hash is made from it here.
    if (legacy) replaceLegacyPassword(id, typed);
    return true;
}

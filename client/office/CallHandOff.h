#pragma once
// Where the dialling pad and the call details hand a caller on (their box
// "业务类别"): a new order intake looking the number up, a new sales slip,
// or a new company-affair note. Each needs a permission row of its module
// (its flags are not read) unless the operator is the super administrator.
#include <QString>
#include <QStringList>

namespace callhandoff {

// The targets in the order the boxes offer them; the first is the default.
QStringList targets();

// Opens target for number. The intake gets the trimmed number into its
// search box and runs its customer lookup (an empty number opens it
// without one); the sales slip gets nothing; the affair note opens modally
// for a new affair and has closed when this returns. reconnect: the server
// session is opened anew before the check. Returns false when the module is
// refused ("您没有当前《" + module + "》权限，请与超级管理员联系", told here).
bool open(const QString& target, const QString& number, bool reconnect);

}  // namespace callhandoff

/*
 * Keeps the login data in one object for the whole process and tells listeners of each change.
 */
#include "client/kit/Session.h"

const QString kSuperAdminRole = QStringLiteral("超级管理员");

DengLuXinXi& DengLuXinXi::instance() {
    static DengLuXinXi s;
    return s;
}

void DengLuXinXi::setLogin(const SessionInfo& info) {
    m_info = info;
    emit changed();
}

bool DengLuXinXi::isSuperAdmin() const { return m_info.role == kSuperAdminRole; }

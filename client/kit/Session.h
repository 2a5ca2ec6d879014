#pragma once
// The login session (the main window's session panels): written only by a
// successful login, read by every window.
#include <QObject>
#include <QString>

struct SessionInfo {
    QString role;          // panel 0, CTQX of the employee ("超级管理员" = super administrator)
    QString operatorName;  // panel 2, the name as typed at login
    QString employeeNo;    // panel 4, C_YuanGongID
    QString companyName;   // panel 6
    QString companyPhone;  // panel 8
    QString companyAddress;  // panel 10
    QString czyId;         // ID of the employee row
};

class DengLuXinXi : public QObject {
    Q_OBJECT
public:
    static DengLuXinXi& instance();
    const SessionInfo& info() const { return m_info; }
    void setLogin(const SessionInfo& info);
    bool isSuperAdmin() const;

signals:
    void changed();

private:
    SessionInfo m_info;
};

namespace session {
inline const SessionInfo& info() { return DengLuXinXi::instance().info(); }
inline QString role() { return info().role; }
inline QString operatorName() { return info().operatorName; }
inline QString employeeNo() { return info().employeeNo; }
inline QString companyName() { return info().companyName; }
inline QString companyPhone() { return info().companyPhone; }
inline QString companyAddress() { return info().companyAddress; }
inline QString czyId() { return info().czyId; }
inline bool isSuperAdmin() { return DengLuXinXi::instance().isSuperAdmin(); }
}  // namespace session

extern const QString kSuperAdminRole;  // "超级管理员"

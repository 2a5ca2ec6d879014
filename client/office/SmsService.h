#pragma once
// The SMS provider's web service (interface Service1Soap) and the shop's
// account with it. The client calls the provider directly; the endpoint,
// the service's namespace and the time limit are installation settings
// (install.ini, section Sms); the account is the first row of the account
// table, its password kept scrambled with the installation's SMS key.
#include <QString>

namespace sms {

extern const QString kAccountTable;  // XTWH_DuanXinPingTaiZhangHuXinXi_SJB: C_ZHMC, C_KHMM, M_ZCRQ
extern const QString kPresetTable;   // XTWH_DuanXinPingTaiYuSheXinXi_SJB: C_YSNR, C_DXLB
extern const QString kSentTable;     // BGZX_DuanXinFaSongQingKugng_SJB: the messages sent

// Sms/Endpoint of the installation settings (empty when not set).
QString endpointSetting();

// The account password as stored: CL_JiaMi with the installation's SMS key.
QString scramble(const QString& password);
// The stored text back to the password.
QString unscramble(const QString& stored);
// Whether the scramble keeps every character of password (it keeps the
// low byte of each only).
bool keepsWhole(const QString& password);

// The first row of the account table: its name and the password as stored.
struct Account {
    bool exists = false;
    QString name;
    QString scrambled;
};
Account readAccount();

}  // namespace sms

// The three operations the system calls, each a text in and a text out. A
// transport error or a fault of the service throws (soap::SoapError).
class Service1Soap {
public:
    // serviceUrl: the endpoint as the calling window holds it.
    explicit Service1Soap(const QString& serviceUrl);

    QString GetUserInfo(const QString& uid, const QString& pwd);
    QString EditUserPwd(const QString& uid, const QString& pwd, const QString& newpwd);
    // tos: numbers separated by ","; otime: empty sends now.
    QString SendMessages(const QString& uid, const QString& pwd, const QString& tos, const QString& msg,
                         const QString& otime);

private:
    QString m_url;
};

/*
 * Keeps the shop's SMS account readable to the program and sends the provider's three operations
 * over SOAP. The sms functions read the account row and turn its password to and from the stored
 * form. Each Service1Soap method only names its operation and parameters; callService then checks
 * the address, reads the namespace and time limit from the settings and makes the call.
 */
#include "client/office/SmsService.h"

#include "client/kit/Data.h"
#include "platform/soap/SoapClient.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/Scramble.h"

#include <QDir>

namespace sms {

const QString kAccountTable = QStringLiteral("XTWH_DuanXinPingTaiZhangHuXinXi_SJB");
const QString kPresetTable = QStringLiteral("XTWH_DuanXinPingTaiYuSheXinXi_SJB");
const QString kSentTable = QStringLiteral("BGZX_DuanXinFaSongQingKugng_SJB");

namespace {

const QString kSection = QStringLiteral("Sms");

}  // namespace

QString endpointSetting() { return InstallSettings::value(kSection, QStringLiteral("Endpoint")).trimmed(); }

// Both directions use the same key, so a password stored under one key can't be read back after
// the key changes.
QString scramble(const QString& password) { return CL_JiaMi(password, InstallSettings::smsKey()); }

QString unscramble(const QString& stored) { return CL_JieMi(stored, InstallSettings::smsKey()); }

bool keepsWhole(const QString& password) {
    // "é" (0xE9) passes, while "中" (0x4E2D) fails because only 0x2D would be kept. An empty
    // password passes.
    for (QChar c : password)
        if (c.unicode() > 0xFF) return false;
    return true;
}

Account readAccount() {
    // This runs on the shared GOSQL dataset, so a result the caller still has open there is lost.
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // The lowest ID decides which row is the account; further rows are ignored. With no row,
    // exists stays false, which tells a missing account from one with blank fields.
    q->query(QStringLiteral("SELECT C_ZHMC, C_KHMM FROM ") + kAccountTable + QStringLiteral(" ORDER BY ID LIMIT 1"));
    Account a;
    if (q->recordCount() == 0) return a;
    q->first();
    a.exists = true;
    a.name = q->fieldByName(QStringLiteral("C_ZHMC")).asString();
    a.scrambled = q->fieldByName(QStringLiteral("C_KHMM")).asString();
    q->close();
    return a;
}

}  // namespace sms

Service1Soap::Service1Soap(const QString& serviceUrl) : m_url(serviceUrl.trimmed()) {}

namespace {

QString callService(const QString& url, const QString& operation, const soap::Params& params) {
    // Checked before a client is built, so the user learns which settings file to fill in. The
    // constructor trims the address, so one of blanks alone also ends here.
    if (url.isEmpty())
        throw AppError(QStringLiteral("短信平台地址未设置，请在安装配置文件 %1 的 Sms/Endpoint 中填写")
                           .arg(QDir::toNativeSeparators(InstallSettings::filePath())));
    const QString ns = InstallSettings::value(QStringLiteral("Sms"), QStringLiteral("Namespace"),
                                              QStringLiteral("http://tempuri.org/"))
                           .trimmed();
    soap::SoapClient client(QUrl(url), ns, QStringLiteral("QVDESK SOAP client 1.0"));
    bool ok = false;
    const double seconds =
        InstallSettings::value(QStringLiteral("Sms"), QStringLiteral("TimeoutSeconds")).trimmed().toDouble(&ok);
    // "2.5" gives 2500 ms. An empty, non-numeric, zero or negative setting leaves the client's own
    // limit in force.
    if (ok && seconds > 0) client.setTimeoutMs(int(seconds * 1000));
    return client.call(operation, params);
}

}  // namespace

QString Service1Soap::GetUserInfo(const QString& uid, const QString& pwd) {
    return callService(m_url, QStringLiteral("GetUserInfo"), {{QStringLiteral("uid"), uid}, {QStringLiteral("pwd"), pwd}});
}

QString Service1Soap::EditUserPwd(const QString& uid, const QString& pwd, const QString& newpwd) {
    return callService(m_url, QStringLiteral("EditUserPwd"),
                       {{QStringLiteral("uid"), uid}, {QStringLiteral("pwd"), pwd}, {QStringLiteral("newpwd"), newpwd}});
}

QString Service1Soap::SendMessages(const QString& uid, const QString& pwd, const QString& tos, const QString& msg,
                                   const QString& otime) {
    return callService(m_url, QStringLiteral("SendMessages"),
                       {{QStringLiteral("uid"), uid},
                        {QStringLiteral("pwd"), pwd},
                        {QStringLiteral("tos"), tos},
                        {QStringLiteral("msg"), msg},
                        {QStringLiteral("otime"), otime}});
}

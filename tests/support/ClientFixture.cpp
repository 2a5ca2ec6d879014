/*
 * Drives the client's forms against the server that DbFixture runs in this process. The global
 * Tdata connects to the fixture's port, ScriptedDialogs answers the modal dialogs, and DengLuXinXi
 * holds the session that a login would have set. Test data goes in and comes out through
 * DbFixture's direct connection, not through the client. Each reset closes the client's
 * connection, renews the database and logs in again, in that order.
 */
#include "support/ClientFixture.h"

#include "client/kit/Chooser.h"
#include "client/kit/Data.h"
#include "client/kit/ListWindow.h"
#include "platform/sys/PasswordHash.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

ClientFixture::ClientFixture() {
    // Tdata is global and outlives the fixture: a later fixture in the same binary finds it and
    // only sets the new port.
    if (!Tdata) Tdata = new TTdata;
    Tdata->SQLConnection1->setHostName(QStringLiteral("127.0.0.1"));
    Tdata->SQLConnection1->setPort(port());
    dialogs = new ScriptedDialogs;
    loginAsSuperAdmin();
}

ClientFixture::~ClientFixture() {
    // Done here because the server is stopped in the base class's destructor, which runs after
    // this body.
    Tdata->SQLConnection1->setConnected(false);
    delete dialogs;
}

void ClientFixture::reset() {
    // DbFixture::reset() waits for the server's sessions to end, so the client's own has to be
    // closed before it.
    Tdata->SQLConnection1->setConnected(false);
    DbFixture::reset();
    dialogs->clear();
    loginAsSuperAdmin();
}

void ClientFixture::loginAs(const QString& role, const QString& name, const QString& employeeNo, const QString& czyId) {
    SessionInfo s;
    s.role = role;
    s.operatorName = name;
    s.employeeNo = employeeNo;
    s.companyName = QStringLiteral("家电维修服务中心");
    s.czyId = czyId;
    DengLuXinXi::instance().setLogin(s);
}

void ClientFixture::loginAsSuperAdmin() {
    // The number and the ID are read from the database in use now, so this has to run after the
    // data has been renewed.
    const QString no = scalar(QStringLiteral("SELECT C_YuanGongID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CTQX = ?"),
                              {kSuperAdminRole}).toString();
    const QString id = scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJibenXinXi_SJB WHERE CTQX = ?"),
                              {kSuperAdminRole}).toString();
    loginAs(kSuperAdminRole, QString::fromLatin1(kAdminName), no, id);
}

QString ClientFixture::addEmployee(const QString& name, const QString& role, const QString& password) {
    static int n = 0;
    // The counter is static and goes on across resets, so numbers do not repeat within one test
    // binary: the first is 2026 followed by 0000000001, that is 20260000000001.
    const QString no = QStringLiteral("2026%1").arg(++n, 10, 10, QLatin1Char('0'));
    exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID, C_XingMing, C_MiMa, CTQX, M_YeWuJinE) "
                        "VALUES (?, ?, ?, ?, '0')"),
         {no, name, password.isEmpty() ? QString() : hashPassword(password), role});
    return no;
}

void ClientFixture::grant(const QString& employeeNo, const QString& module, const QString& flags) {
    exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongCaoZuoQuanXian_SJB (C_YuanGongID, C_CaoZuoMingCheng, C_QuanXianID) "
                        "VALUES (?, ?, ?)"),
         {employeeNo, module, flags});
}

void ClientFixture::chooseNext(const QString& text, bool yes) {
    // The handler runs when the dialog is shown, after chooseNext has returned; that is why text
    // and yes are captured by value. A dialog that is not a Chooser is rejected untouched.
    dialogs->onModal([this, text, yes](QDialog* d) {
        auto* c = qobject_cast<Chooser*>(d);
        if (!c) return int(QDialog::Rejected);
        c->ComboBox1->setCurrentText(text);
        c->ToolButton2Click();
        // Queued before the double click, because the click itself asks the question and needs the
        // answer at hand.
        dialogs->answerQuestions({yes});
        c->DBGrid1DblClick();
        return c->isVisible() ? int(QDialog::Rejected) : c->result();
    });
}

void ClientFixture::searchList(ListWindow* w, const QString& kind, const QString& text) {
    // The pane's widgets are set first and its click handler is called directly afterwards, so the
    // search has run when this returns.
    if (kind == QLatin1String("fuzzy") || kind == QLatin1String("exact")) {
        (kind == QLatin1String("fuzzy") ? w->RadioButton1 : w->RadioButton2)->setChecked(true);
        w->Edit2->setText(text);
        w->SpeedButton7Click();
    } else if (kind == QLatin1String("day")) {
        w->MonthCalendar1->setSelectedDate(QDate::fromString(text, Qt::ISODate));
        w->MonthCalendar1Click();
    } else {
        // For "2026-01-01|2026-01-31" section 0 is the start date and section 1 the end date. A
        // kind that is none of the three named above also lands here.
        w->DateTimePicker1->setDate(QDate::fromString(text.section(QLatin1Char('|'), 0, 0), Qt::ISODate));
        w->DateTimePicker2->setDate(QDate::fromString(text.section(QLatin1Char('|'), 1, 1), Qt::ISODate));
        w->SpeedButton1Click();
    }
}

QStringList ClientFixture::logRows() {
    QStringList out;
    QSqlQuery q(db());
    q.exec(QStringLiteral("SELECT C_CaoZuoLeiBie, C_CaoZuoQingKuang, C_ChuLiJieGuo FROM YGJL_YuanGongCaoZuoJiLu_SJB ORDER BY ID"));
    while (q.next()) out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString() + QLatin1Char('|') + q.value(2).toString();
    return out;
}

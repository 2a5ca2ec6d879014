// The employee record against the real server core: an employee's life from
// the add through logins and modifies, the password kept as the login's hash
// and never shown, the long-lived window reused for another employee, the
// photo, the role and the checks of a save.
#include "client/frame/XTDL.h"
#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/sys/InstallSettings.h"
#include "platform/sys/PasswordHash.h"
#include "support/ClientFixture.h"
#include "support/LocalDbFixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// SQL can bind values but not identifiers, so the queries below concatenate this name; the insert
// in addEmployee and the index in failedApplyKeepsWindow spell it out.
const QString kTable = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString kMissing = QStringLiteral("当前员工不存在或已删除，系统进入自动添加");
// The number an add proposes differs from run to run, so the tests check its form: exactly
// fourteen digits, anchored at both ends. A typed number such as E100 does not match, which tells
// a fresh proposal from a leftover.
const QRegularExpression kProposed(QStringLiteral("^\\d{14}$"));

// Encodes a plain 16 x 20 picture in memory. The buffer must be open for writing before the save,
// or the image has nowhere to go. Different colours give different bytes, so comparing bytes tells
// whose photo is held.
QByteArray jpeg(Qt::GlobalColor color) {
    QImage image(16, 20, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

}  // namespace

// The two fixtures live for the whole run and are reset before each test, while the employee
// window is deleted after each one. A test therefore starts with two departments, no employees but
// the super administrator, and no text left in a window.
class TestEmployeeRecord : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    LocalDbFixture* local = nullptr;
    // addEmployee writes this ID into each row it inserts, so a test that wants an employee
    // elsewhere assigns it first, as keepsHisDepartmentOfASharedName does.
    QString department;  // ID of 总部/维修部

    // The code carries the tree: its first ten characters are stored as C_ZiID.
    // 00000000010000000001 with the path 总部/维修部 gives C_ZiID 0000000001 and the short name 维修部; a
    // ten-character code gets itself as C_ZiID.
    QString addDepartment(const QString& code, const QString& path) {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng, C_BuMenID) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {code, code.left(10), path.section(QLatin1Char('/'), -1), path, QStringLiteral("BM") + code});
        // The ID is read back through the code, so a code must not be used twice within a test.
        return fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_GongSiBuMenXiangXi_SJB WHERE C_ZhuID = ?"), {code}).toString();
    }
    // Writes the row straight into the table, past the window and its checks. Short code and
    // custom text are derived from the name (甲 gives 甲简 and 甲自定), so a box still holding another
    // employee's value is recognised at once.
    void addEmployee(const QString& no, const QString& name, const QString& password, const QVariant& photo = QVariant(),
                     const QString& role = QString()) {
        // Without a photo the last but one value is a null of byte array type, so the column
        // becomes NULL and not an empty blob; the isNull checks on V_XiangPian depend on that. The
        // password goes in as a hash, as the login expects it.
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongJibenXinXi_SJB (C_YuanGongID, C_XingMing, C_JianMa, C_MiMa, "
                                "C_XingBie, C_BuMenID, T_ChuangJianRiQi, CTQX, M_YeWuJinE, V_XiangPian, C_ZiDing1) "
                                "VALUES (?, ?, ?, ?, '男', ?, '2025-05-01', ?, '12.50', ?, ?)"),
                 {no, name, name + QStringLiteral("简"), hashPassword(password), department, role,
                  photo.isValid() ? photo : QVariant(QMetaType(QMetaType::QByteArray)), name + QStringLiteral("自定")});
    }
    // The column is pasted into the statement, so pass a plain column name. A NULL comes back as
    // an empty string; where NULL itself matters the tests ask fx->scalar and isNull instead.
    QString employee(const QString& column, const QString& no) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + kTable +
                              QStringLiteral(" WHERE C_YuanGongID = ?"),
                          {no})
            .toString();
    }
    // Every column of the row, for "nothing changed" checks.
    QStringList wholeRow(const QString& no) {
        // Stays empty when the query fails or no row has this number, so two snapshots of a
        // missing employee would compare equal. Take the first one of an employee known to exist.
        QStringList out;
        QSqlQuery q(fx->db());
        q.prepare(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = ?"));
        q.addBindValue(no);
        if (q.exec() && q.next())
            for (int i = 0; i < q.record().count(); ++i) out << q.value(i).toString();
        return out;
    }
    // Modes are "0" view, "1" add and "2" modify. While a window exists the same one is returned
    // and loaded again, so an earlier pointer stays valid until cleanup deletes it, but shows the
    // newly requested employee.
    TYGJBZL_YGXXXX* open(const QString& mode, const QString& no = QString()) {
        return TYGJBZL_YGXXXX::open(nullptr, mode, no, TYGJBZL_YGXXXX::captionFor(mode));
    }
    void typePassword(TYGJBZL_YGXXXX* d, const QString& text) {
        // Clearing first makes the result independent of what the box held. An empty text then
        // sends no key at all.
        d->Edit4->clear();
        // Real key events make QLineEdit emit textEdited, which setText does not; the password is
        // thus entered the way a person would do it.
        QTest::keyClicks(d->Edit4, text);
    }
    // The login dialog as the person uses it: whether name and password get
    // in; what it said stays in loginTexts.
    QStringList loginTexts;
    // Runs the whole login against the fixture's server and returns whether it was accepted.
    // Afterwards the session is the super administrator's, whoever was logged in before, so a test
    // acting as a clerk must call loginAs again.
    bool logsIn(const QString& name, const QString& password) {
        // Host and port are overridden before the dialog is shown, so the login goes to the port
        // the fixture is listening on and not to an installed setting.
        InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("Host"), QStringLiteral("127.0.0.1"));
        InstallSettings::setOverride(QStringLiteral("Client"), QStringLiteral("Port"), QString::number(fx->port()));
        TXTDLG login;
        // The dialog is not executed, which would block the test; its show and click handlers are
        // called directly and the outcome is read from result().
        login.FormShow();
        login.ComboBox3->setEditText(name);
        login.Edit1->setText(password);
        // Drops earlier messages, so loginTexts holds just what this attempt said.
        fx->dialogs->clear();
        login.SpeedButton1Click();
        const bool in = login.result() == QDialog::Accepted;
        // The texts are copied before the session is restored and the recorder cleared; two lines
        // later they would be gone.
        loginTexts = fx->dialogs->texts();
        fx->loginAsSuperAdmin();
        fx->dialogs->clear();
        return in;
    }

private slots:
    void initTestCase() {
        // The local database fixture is made after the client fixture and deleted before it, in
        // reverse order of creation.
        fx = new ClientFixture;
        local = new LocalDbFixture;
    }
    void cleanupTestCase() {
        delete local;
        delete fx;
    }
    void init() {
        // Both resets come before the departments are added, since rows added earlier would not be
        // there for the test.
        fx->reset();
        local->reset();
        // This ID is overwritten by the next line, so department ends as 总部/维修部. The parent row
        // still has to exist: tests choose 总部 by its path, and keepsHisDepartmentOfASharedName
        // needs it as the first of its name.
        department = addDepartment(QStringLiteral("0000000001"), QStringLiteral("总部"));
        department = addDepartment(QStringLiteral("00000000010000000001"), QStringLiteral("总部/维修部"));
    }
    void cleanup() {
        // Deletes the window the test used, with whatever was typed in it. Deleting a null pointer
        // is harmless, should a test end before opening one.
        delete YGJBZL_YGXXXX;
        // An answer still queued means a question the test expected was not asked, for instance
        // because a check stopped the save early. That fails here even if the test's own checks
        // passed.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    void employeeLife();
    void passwordNeverShown_data();
    void passwordNeverShown();
    void deletedEmployeeTurnsIntoAdd_data();
    void deletedEmployeeTurnsIntoAdd();
    void reusedWindowSavesTheRequestedEmployee();
    void superAdministratorKeepsRole();
    void superAdministratorsPasswordIsHis_data();
    void superAdministratorsPasswordIsHis();
    void superAdministratorsNameIsHis_data();
    void superAdministratorsNameIsHis();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void photoImportedAndStored();
    void largePhotoShrunkOrRefused();
    void failedApplyKeepsWindow();
    void keepsHisDepartmentOfASharedName();
};

// Added with a password, logged in with it, modified without touching the
// password (the login still works), modified with a new one.
void TestEmployeeRecord::employeeLife() {
    auto* d = open(QStringLiteral("1"));
    QVERIFY(d->isVisible());
    QVERIFY(!d->isModal());
    QCOMPARE(d->windowTitle(), QStringLiteral("公司员工添加"));
    // An add opens with a proposed number that can still be overwritten, and with 连续添加 (CheckBox1)
    // ticked and open to change.
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    QVERIFY(d->Edit1->isEnabled());
    QVERIFY(d->CheckBox1->isChecked() && d->CheckBox1->isEnabled());
    QCOMPARE(d->Label19->text(), QStringLiteral("0"));

    d->Edit1->setText(QStringLiteral("E100"));
    // The blanks around the name are deliberate: the stored name below is 王五 without them.
    d->Edit2->setText(QStringLiteral(" 王五 "));
    d->Edit3->setText(QStringLiteral("ww"));
    d->ComboBox1->setEditText(QStringLiteral("男"));
    // The department is typed as a path and not picked from the list; the save has to resolve it
    // to the ID compared below.
    d->ComboBox6->setEditText(QStringLiteral("总部/维修部"));
    d->Memo1->setPlainText(QStringLiteral("新员工"));
    d->DateTimePicker1->setDate(QDate(2026, 1, 5));
    d->CheckBox2->setChecked(true);
    // The blank inside the password belongs to it. Further down "pa ss" logs in and "pass" does
    // not, so it is neither trimmed nor dropped on the way.
    typePassword(d, QStringLiteral("pa ss"));
    // The answer must be queued before the click, because the question is asked while the click
    // handler is running.
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();

    // The whole list is compared, so an additional message would fail the test as well as a
    // missing one.
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前员工信息"), QStringLiteral("公司员工信息添加成功")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    const QString no = QStringLiteral("E100");
    QCOMPARE(employee(QStringLiteral("C_XingMing"), no), QStringLiteral("王五"));
    QCOMPARE(employee(QStringLiteral("C_BuMenID"), no), department);
    QCOMPARE(employee(QStringLiteral("CTQX"), no), QStringLiteral("管理员"));
    QCOMPARE(employee(QStringLiteral("M_YeWuJinE"), no), QStringLiteral("0"));
    QCOMPARE(employee(QStringLiteral("T_ChuangJianRiQi"), no), QStringLiteral("2026-01-05"));
    // Kept for the modify below, where the stored text is compared with it.
    const QString hash = employee(QStringLiteral("C_MiMa"), no);
    QVERIFY(isPasswordHash(hash));
    QVERIFY(verifyPassword(QStringLiteral("pa ss"), hash));
    QVERIFY(fx->scalar(QStringLiteral("SELECT V_XiangPian FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = 'E100'")).isNull());
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司员工添加|admin添加公司员工王五|添加成功")});
    // 连续添加: open for the next one, nothing of this one left.
    QVERIFY(d->isVisible());
    // With 连续添加 ticked a successful add leaves the window open, cleared and with a new proposal;
    // the modify further down closes it instead.
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    QVERIFY(d->Edit2->text().isEmpty() && d->Edit4->text().isEmpty() && d->ComboBox6->currentText().isEmpty());
    QVERIFY(!d->CheckBox2->isChecked());
    d->hide();

    QVERIFY(logsIn(QStringLiteral("王五"), QStringLiteral("pa ss")));
    // The same name with a wrong password shows that the login above succeeded because of the
    // password and not just the name.
    QVERIFY(!logsIn(QStringLiteral("王五"), QStringLiteral("pass")));
    QCOMPARE(loginTexts, QStringList{QStringLiteral("您输入的用户名或密码不正确!")});

    // A modify that leaves the password alone keeps it.
    d = open(QStringLiteral("2"), no);
    QVERIFY(d->Edit4->text().isEmpty());
    // The number identifies the row, so a modify locks it; 连续添加 is disabled as well.
    QVERIFY(!d->Edit1->isEnabled() && !d->CheckBox1->isEnabled());
    QCOMPARE(d->ComboBox6->currentText(), QStringLiteral("总部/维修部"));
    // The stored role 管理员 comes back as a ticked box, the reverse of what the add did with the
    // tick.
    QVERIFY(d->CheckBox2->isChecked());
    d->Edit3->setText(QStringLiteral("wangwu"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前员工信息"), QStringLiteral("公司员工信息修改成功")}));
    QVERIFY(!d->isVisible());
    QCOMPARE(employee(QStringLiteral("C_JianMa"), no), QStringLiteral("wangwu"));
    // The text must be identical, not merely still verify: an untouched, empty password box may
    // not lead to a new hash.
    QCOMPARE(employee(QStringLiteral("C_MiMa"), no), hash);
    QCOMPARE(fx->logRows().last(), QStringLiteral("公司员工修改|admin修改公司员工王五|修改成功"));
    QVERIFY(logsIn(QStringLiteral("王五"), QStringLiteral("pa ss")));

    // A new password replaces the old one.
    d = open(QStringLiteral("2"), no);
    typePassword(d, QStringLiteral("new-pw"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QVERIFY(verifyPassword(QStringLiteral("new-pw"), employee(QStringLiteral("C_MiMa"), no)));
    // Both logins are needed: the old password has to stop working, not just the new one start.
    QVERIFY(!logsIn(QStringLiteral("王五"), QStringLiteral("pa ss")));
    QVERIFY(logsIn(QStringLiteral("王五"), QStringLiteral("new-pw")));
}

void TestEmployeeRecord::passwordNeverShown_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("view") << QStringLiteral("0");
    QTest::newRow("modify") << QStringLiteral("2");
}

// Whatever was typed before, a showing starts with an empty password box;
// emptying it on purpose in a modify asks for a password.
void TestEmployeeRecord::passwordNeverShown() {
    QFETCH(QString, mode);
    addEmployee(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("pa"));
    // The first showing exists to leave a typed, unsaved password in the box; the next open reuses
    // that window and has to discard it.
    auto* d = open(QStringLiteral("2"), QStringLiteral("E1"));
    typePassword(d, QStringLiteral("typed"));
    d = open(mode, QStringLiteral("E1"));
    QVERIFY(d->Edit4->text().isEmpty());
    QCOMPARE(d->Edit4->echoMode(), QLineEdit::Password);
    // The hash never reaches the client; the row is shown as it always was.
    QCOMPARE(d->SQL->fieldIndex(QStringLiteral("C_MiMa")), -1);
    QCOMPARE(d->Edit1->text(), QStringLiteral("E1"));
    QCOMPARE(d->Edit2->text(), QStringLiteral("甲"));
    QCOMPARE(d->Edit3->text(), QStringLiteral("甲简"));
    QCOMPARE(qobject_cast<QLineEdit*>(d->customBoxes().at(0))->text(), QStringLiteral("甲自定"));
    // The amount is shown as it was inserted, trailing zero included.
    QCOMPARE(d->Label19->text(), QStringLiteral("12.50"));
    if (mode == QLatin1String("0")) {
        QVERIFY(!d->GroupBox1->isEnabled() && !d->GroupBox2->isEnabled());
        QVERIFY(!d->SpeedButton3->isVisible());
        // A view has its boxes disabled and its save button hidden, so the steps about emptying
        // the password apply to a modify alone.
        return;
    }
    // One character typed and removed leaves the box as empty as it started, yet edited. That is
    // what separates "keep the password" in employeeLife from the refusal expected here.
    typePassword(d, QStringLiteral("x"));
    QTest::keyClick(d->Edit4, Qt::Key_Backspace);
    d->SpeedButton3Click();
    // No answer was queued and no question appears in the list: the check stops the save before it
    // asks for confirmation.
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请输入管理密码")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QVERIFY(verifyPassword(QStringLiteral("pa"), employee(QStringLiteral("C_MiMa"), QStringLiteral("E1"))));
}

void TestEmployeeRecord::deletedEmployeeTurnsIntoAdd_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("view") << QStringLiteral("0");
    QTest::newRow("modify") << QStringLiteral("2");
}

// The employee asked for is gone: the warning, then an add with nothing of
// the employee shown before; 保存 adds a new one.
void TestEmployeeRecord::deletedEmployeeTurnsIntoAdd() {
    QFETCH(QString, mode);
    addEmployee(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("pa"), jpeg(Qt::red));
    // E1 is shown first, with a photo and a name, so that anything left over from it would be
    // visible once GONE is requested.
    open(QStringLiteral("2"), QStringLiteral("E1"));
    auto* d = open(mode, QStringLiteral("GONE"));

    QCOMPARE(fx->dialogs->texts(), QStringList{kMissing});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // The mode itself has changed from the one requested to "1". The caption, the enabled boxes
    // and the save below all have to follow it, even when a view was asked for.
    QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("公司员工添加"));
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    QVERIFY(d->Edit1->isEnabled() && d->GroupBox1->isEnabled() && d->SpeedButton3->isVisible());
    QVERIFY(d->Edit2->text().isEmpty() && d->photo().isEmpty() && d->Image1->pixmap().isNull());

    // Another number than the proposed one: the super administrator's may
    // have been made in this very second.
    const QString no = QStringLiteral("E200");
    d->Edit1->setText(no);
    d->Edit2->setText(QStringLiteral("丙"));
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    typePassword(d, QStringLiteral("pc"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息添加成功"));
    QCOMPARE(employee(QStringLiteral("C_XingMing"), no), QStringLiteral("丙"));
    // The photo of E1 was loaded in this window before; a NULL here shows it did not travel into
    // the new row.
    QVERIFY(fx->scalar(QStringLiteral("SELECT V_XiangPian FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = ?"), {no}).isNull());
    // Three rows: the super administrator's, E1 and the new E200. The failed lookup and the save
    // have added just one.
    QCOMPARE(fx->count(kTable), 3);
}

// Shown for A, requested for B while still visible, saved: B changes, A
// does not, and neither A's password nor A's photo reaches B.
void TestEmployeeRecord::reusedWindowSavesTheRequestedEmployee() {
    // A has a photo and the role 管理员, B has neither, so either one carried over would show up in
    // B's row.
    addEmployee(QStringLiteral("EA"), QStringLiteral("甲"), QStringLiteral("pa"), jpeg(Qt::red), QStringLiteral("管理员"));
    addEmployee(QStringLiteral("EB"), QStringLiteral("乙"), QStringLiteral("pb"));
    // Both the whole row of A and B's hash are taken before the window opens, as the values to
    // compare with after the save.
    const QStringList a = wholeRow(QStringLiteral("EA"));
    const QString bPassword = employee(QStringLiteral("C_MiMa"), QStringLiteral("EB"));

    auto* d = open(QStringLiteral("2"), QStringLiteral("EA"));
    QCOMPARE(d->Edit2->text(), QStringLiteral("甲"));
    QVERIFY(!d->Image1->pixmap().isNull());
    QVERIFY(d->CheckBox2->isChecked());
    // Typed and left unsaved: the switch to B must drop it, and A's row must not receive it.
    d->Edit3->setText(QStringLiteral("typed for A"));

    // Comparing the pointers makes sure this is the reused window; with a second window the checks
    // below would prove nothing about leftovers.
    QCOMPARE(open(QStringLiteral("2"), QStringLiteral("EB")), d);
    QVERIFY(d->isVisible());
    QCOMPARE(d->Edit1->text(), QStringLiteral("EB"));
    QCOMPARE(d->Edit2->text(), QStringLiteral("乙"));
    QCOMPARE(d->Edit3->text(), QStringLiteral("乙简"));
    QCOMPARE(RecordDialog::textOf(d->customBoxes()[0]), QStringLiteral("乙自定"));
    QVERIFY(d->photo().isEmpty() && d->Image1->pixmap().isNull());
    QVERIFY(!d->CheckBox2->isChecked());
    QCOMPARE(d->Label19->text(), QStringLiteral("12.50"));

    d->Edit3->setText(QStringLiteral("YI"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QCOMPARE(employee(QStringLiteral("C_JianMa"), QStringLiteral("EB")), QStringLiteral("YI"));
    QCOMPARE(employee(QStringLiteral("C_MiMa"), QStringLiteral("EB")), bPassword);
    // An empty role shows that the 管理员 tick loaded for A did not reach B.
    QCOMPARE(employee(QStringLiteral("CTQX"), QStringLiteral("EB")), QString());
    QVERIFY(fx->scalar(QStringLiteral("SELECT V_XiangPian FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = 'EB'")).isNull());
    QCOMPARE(wholeRow(QStringLiteral("EA")), a);

    // An opener that sets the fields and shows the visible window gets the same.
    d = open(QStringLiteral("0"), QStringLiteral("EA"));
    // This path bypasses open(): mode and number are set by hand and show() is called on a window
    // already visible. It still has to load EB and drop A's photo.
    d->Var_GongNeng = QStringLiteral("0");
    d->Edit1->setText(QStringLiteral("EB"));
    d->show();
    QCOMPARE(d->Edit2->text(), QStringLiteral("乙"));
    QVERIFY(d->photo().isEmpty());
}

// The super administrator's row: no 管理员 box, and a modify keeps the role.
void TestEmployeeRecord::superAdministratorKeepsRole() {
    // The super administrator's number is not fixed in the tests, so it is looked up by role.
    const QString no = fx->scalar(QStringLiteral("SELECT C_YuanGongID FROM ") + kTable + QStringLiteral(" WHERE CTQX = ?"),
                                  {kSuperAdminRole})
                           .toString();
    const QString hash = employee(QStringLiteral("C_MiMa"), no);
    auto* d = open(QStringLiteral("2"), no);
    // isHidden asks whether the box itself was hidden, whereas isVisible would also be false if
    // merely a parent were not showing.
    QVERIFY(d->CheckBox2->isHidden());
    // A save without a department is refused, as saveChecksInOrder shows, so one is filled in to
    // get past that check.
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QCOMPARE(employee(QStringLiteral("CTQX"), no), kSuperAdminRole);
    QCOMPARE(employee(QStringLiteral("C_MiMa"), no), hash);

    d = open(QStringLiteral("1"));
    // The box was hidden for the super administrator in this same window, so an add has to bring
    // it back.
    QVERIFY(!d->CheckBox2->isHidden());
}

void TestEmployeeRecord::superAdministratorsPasswordIsHis_data() {
    // Both roles are expected to behave alike: being 管理员 gives no more right over the super
    // administrator's password than having no role.
    QTest::addColumn<QString>("role");
    QTest::newRow("clerk") << QString();
    QTest::newRow("administrator") << QStringLiteral("管理员");
}

// A clerk with 修改 on 公司员工管理 cannot set the super administrator's
// password: refused before anything is written, and the login keeps its
// password. His other columns he may change; the super administrator sets
// his own password.
void TestEmployeeRecord::superAdministratorsPasswordIsHis() {
    QFETCH(QString, role);
    const QString no = fx->scalar(QStringLiteral("SELECT C_YuanGongID FROM ") + kTable + QStringLiteral(" WHERE CTQX = ?"),
                                  {kSuperAdminRole})
                           .toString();
    const QString hash = employee(QStringLiteral("C_MiMa"), no);
    addEmployee(QStringLiteral("E7"), QStringLiteral("店员"), QStringLiteral("pa"), QVariant(), role);
    // The operator gets a row of his own as well as a session, because further down he changes his
    // own password as employee E7.
    fx->loginAs(role, QStringLiteral("店员"), QStringLiteral("E7"));

    auto* d = open(QStringLiteral("2"), no);
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    typePassword(d, QStringLiteral("taken-over"));
    // No answer is queued: the refusal has to come before the confirmation question, and the list
    // of texts below would show a question if one were asked.
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("超级管理员的密码只能由超级管理员修改")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());
    QCOMPARE(employee(QStringLiteral("C_MiMa"), no), hash);
    QCOMPARE(employee(QStringLiteral("CTQX"), no), kSuperAdminRole);
    QVERIFY(fx->logRows().isEmpty());

    // Without a password the rest of the row is saved; the password stays.
    d = open(QStringLiteral("2"), no);
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    d->Edit3->setText(QStringLiteral("gly"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QCOMPARE(employee(QStringLiteral("C_JianMa"), no), QStringLiteral("gly"));
    QCOMPARE(employee(QStringLiteral("C_MiMa"), no), hash);
    // A real login, not just an equal hash, shows that the super administrator can still get in.
    // logsIn also switches the session to him, which is why the clerk is logged in again below.
    QVERIFY(logsIn(QString::fromLatin1(DbFixture::kAdminName), QString::fromLatin1(DbFixture::kAdminPassword)));
    QVERIFY(!logsIn(QString::fromLatin1(DbFixture::kAdminName), QStringLiteral("taken-over")));

    // The clerk sets his own password.
    fx->loginAs(role, QStringLiteral("店员"), QStringLiteral("E7"));
    d = open(QStringLiteral("2"), QStringLiteral("E7"));
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    typePassword(d, QStringLiteral("mine"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QVERIFY(verifyPassword(QStringLiteral("mine"), employee(QStringLiteral("C_MiMa"), QStringLiteral("E7"))));
    // Saving his own row leaves the clerk's role as it was, neither raised nor lost.
    QCOMPARE(employee(QStringLiteral("CTQX"), QStringLiteral("E7")), role);

    // The super administrator sets his own.
    fx->loginAsSuperAdmin();
    // Same row and same edit as the refused one above; what differs is the operator, so the
    // refusal depends on who is saving.
    d = open(QStringLiteral("2"), no);
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    typePassword(d, QStringLiteral("admin-new"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QVERIFY(verifyPassword(QStringLiteral("admin-new"), employee(QStringLiteral("C_MiMa"), no)));
    QCOMPARE(employee(QStringLiteral("CTQX"), no), kSuperAdminRole);
}

void TestEmployeeRecord::superAdministratorsNameIsHis_data() {
    QTest::addColumn<QString>("role");
    QTest::newRow("clerk") << QString();
    QTest::newRow("administrator") << QStringLiteral("管理员");
}

// The super administrator logs in with his name: another operator with
// 修改 cannot rename him (refused before anything is written); he can.
void TestEmployeeRecord::superAdministratorsNameIsHis() {
    QFETCH(QString, role);
    const QString no = fx->scalar(QStringLiteral("SELECT C_YuanGongID FROM ") + kTable + QStringLiteral(" WHERE CTQX = ?"),
                                  {kSuperAdminRole})
                           .toString();
    const QString name = QString::fromLatin1(DbFixture::kAdminName);
    addEmployee(QStringLiteral("E7"), QStringLiteral("店员"), QStringLiteral("pa"), QVariant(), role);
    fx->loginAs(role, QStringLiteral("店员"), QStringLiteral("E7"));
    // The whole row is compared after the refusal, so a partial save, for instance of the
    // department changed below, would be noticed too.
    const QStringList before = wholeRow(no);
    auto* d = open(QStringLiteral("2"), no);
    QCOMPARE(d->Edit2->text(), name);
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    d->Edit2->setText(QStringLiteral("店员二"));
    fx->dialogs->clear();
    // The password box is left alone here, so the refusal can come just from the changed name.
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("超级管理员的姓名只能由超级管理员修改")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());
    QCOMPARE(wholeRow(no), before);
    QVERIFY(fx->logRows().isEmpty());
    QVERIFY(logsIn(name, QString::fromLatin1(DbFixture::kAdminPassword)));

    // He renames himself.
    fx->loginAsSuperAdmin();
    d = open(QStringLiteral("2"), no);
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    d->Edit2->setText(QStringLiteral("老板"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QCOMPARE(employee(QStringLiteral("C_XingMing"), no), QStringLiteral("老板"));
    // Renaming himself must not cost him the role that these tests, too, find him by.
    QCOMPARE(employee(QStringLiteral("CTQX"), no), kSuperAdminRole);
}

// Each of the first four rows fills one box more than the row before and names the next empty one,
// which fixes the order: number, name, department, password. The last two have all boxes filled
// and fail on a lookup.
void TestEmployeeRecord::saveChecksInOrder_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("dept");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");

    // The icon column is an int, so the enum values are converted here and the recorded icon is
    // converted the same way before comparing.
    const int error = int(ui::Icon::Error), warning = int(ui::Icon::Warning);
    // Qt Test turns these plain literals into QString for the QString columns, which is why they
    // are written without QStringLiteral.
    QTest::newRow("number") << "" << "" << "" << "" << "请输入员工编号" << error;
    QTest::newRow("name") << "E9" << "" << "" << "" << "请输入员工姓名" << error;
    QTest::newRow("department") << "E9" << "丁" << "" << "" << "请选择员工部门" << error;
    QTest::newRow("password") << "E9" << "丁" << "总部" << "" << "请输入管理密码" << error;
    QTest::newRow("unknown department") << "E9" << "丁" << "总部/销售部" << "p" << "当前部门不存在或已删除，请从新选择" << warning;
    // E1 is the employee the test adds beforehand; the other values are valid, so the number alone
    // is at fault.
    QTest::newRow("number taken") << "E1" << "丁" << "总部" << "p" << "当前员工编号已存在" << warning;
}

void TestEmployeeRecord::saveChecksInOrder() {
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, dept);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(int, icon);
    addEmployee(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("pa"));
    const QStringList before = wholeRow(QStringLiteral("E1"));

    auto* d = open(QStringLiteral("1"));
    d->Edit1->setText(number);
    d->Edit2->setText(name);
    d->ComboBox6->setEditText(dept);
    typePassword(d, password);
    d->SpeedButton3Click();
    // A single message: the save stops at the first failed check, and without any confirmation
    // question.
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(int(fx->dialogs->last().icon), icon);
    // Two rows, the super administrator's and E1, so nothing was added; the comparison that
    // follows shows E1 was not overwritten when its number was typed.
    QCOMPARE(fx->count(kTable), 2);
    QCOMPARE(wholeRow(QStringLiteral("E1")), before);
    QVERIFY(fx->logRows().isEmpty());
}

// A picture is stored as the file's JPEG bytes; a file that is no JPEG is
// refused and leaves the picture shown before.
void TestEmployeeRecord::photoImportedAndStored() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("pa"), jpeg(Qt::red));
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("a.jpg")), bad = dir.filePath(QStringLiteral("b.jpg"));
    const QByteArray blue = jpeg(Qt::blue);
    QFile f(good);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(blue);
    // Closing writes out what is still buffered; the import reads the file by its path and could
    // otherwise find it incomplete.
    f.close();
    QFile g(bad);
    QVERIFY(g.open(QIODevice::WriteOnly));
    // The file is named .jpg all the same, so the refusal has to come from its content and not its
    // extension.
    g.write("not a picture");
    g.close();

    auto* d = open(QStringLiteral("2"), QStringLiteral("E1"));
    // The files are handed out in this order, one for each click: first the good picture, then the
    // bad one.
    fx->dialogs->answerFiles({good, bad});
    d->SpeedButton1Click();
    // Byte for byte the file: a picture this small is kept as it is and not encoded again.
    QCOMPARE(d->photo(), blue);
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("员工相片不是有效的JPEG图片")});
    QCOMPARE(d->photo(), blue);
    QVERIFY(!d->Image1->pixmap().isNull());

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT V_XiangPian FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = 'E1'")).toByteArray(),
             blue);
}

// A picture over 200 KB is shrunk to 600 pixels on its longer side and
// stored within the limit; a file over 20 MB is refused unread and leaves
// the picture shown before.
void TestEmployeeRecord::largePhotoShrunkOrRefused() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("pa"), jpeg(Qt::red));
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large.jpg")), huge = dir.filePath(QStringLiteral("huge.jpg"));
    // A fine pattern over a gradient: megabytes as a file, a plain picture
    // once shrunk.
    QImage picture(1800, 2400, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        // In Format_RGB32 a pixel takes four bytes, so a scan line can be written as an array of
        // QRgb.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Neighbouring pixels alternate between 0 and 255, which JPEG compresses badly and so
            // makes the file large. The gradient is added on top modulo 256: at x = 9, y = 0 blue
            // is (255 + 1) % 256 = 0, next to 1 at x = 8.
            const int v = (x + y) % 2 ? 255 : 0;
            line[x] = qRgb(v, (v + y / 10) % 256, (v + x / 8) % 256);
        }
    }
    QVERIFY(picture.save(large, "JPG", 95));
    // Guards the test itself: if the file came out small, the shrinking would not be exercised.
    QVERIFY(QFileInfo(large).size() > 1024 * 1024);
    QFile h(huge);
    QVERIFY(h.open(QIODevice::WriteOnly));
    // 21 MB of the letter x is both too large and no JPEG. The message about the size, not the one
    // about an invalid picture, shows which check comes first.
    h.write(QByteArray(21 * 1024 * 1024, 'x'));
    h.close();

    auto* d = open(QStringLiteral("2"), QStringLiteral("E1"));
    const QByteArray before = d->photo();
    fx->dialogs->answerFiles({huge, large});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("图片文件超过20MB，不能导入")});
    QCOMPARE(d->photo(), before);
    d->SpeedButton1Click();
    // Still the one message from the refused file: the shrinking happens without telling the user.
    QCOMPARE(fx->dialogs->shown.size(), 1);
    const QByteArray shrunk = d->photo();
    QVERIFY(shrunk.size() <= 200 * 1024);
    QImage image;
    // Reading it back proves the shrunk bytes are a whole JPEG and not the original cut off at the
    // limit.
    QVERIFY(image.loadFromData(shrunk, "JPG"));
    QCOMPARE(image.size(), QSize(450, 600));

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    // The shrunk bytes, not those of the chosen file, are what the save stores.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT V_XiangPian FROM ") + kTable + QStringLiteral(" WHERE C_YuanGongID = 'E1'")).toByteArray(),
             shrunk);
}

// The server refuses the row: the failure with its reason, the window stays as typed, no log row.
void TestEmployeeRecord::failedApplyKeepsWindow() {
    addEmployee(QStringLiteral("E1"), QStringLiteral("甲"), QStringLiteral("pa"));
    // The index makes the database refuse a second 甲. The number E2 is free and the window has no
    // check of its own on names, so the save passes its checks and fails at the server.
    fx->exec(QStringLiteral("CREATE UNIQUE INDEX UX_Test_XingMing ON YGJBZL_YuanGongJibenXinXi_SJB (C_XingMing)"));
    auto* d = open(QStringLiteral("1"));
    d->Edit1->setText(QStringLiteral("E2"));
    d->Edit2->setText(QStringLiteral("甲"));
    d->ComboBox6->setEditText(QStringLiteral("总部"));
    typePassword(d, QStringLiteral("p"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    // Just the first lines are compared, because the failure text goes on with a reason that is
    // checked separately.
    QCOMPARE(fx->dialogs->firstLines(), (QStringList{QStringLiteral("是否添加当前员工信息"), QStringLiteral("公司员工信息添加失败")}));
    QVERIFY(!fx->dialogs->lastReason().isEmpty());  // the server's, in the engine's words
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());
    QCOMPARE(d->Edit2->text(), QStringLiteral("甲"));
    // The super administrator and E1: the refused row left nothing behind.
    QCOMPARE(fx->count(kTable), 2);
    QVERIFY(fx->logRows().isEmpty());
}

// Two departments of one name: a save keeps the employee in his own, and a
// pick from the list takes the row picked, not the first of that name.
void TestEmployeeRecord::keepsHisDepartmentOfASharedName() {
    const QString first = addDepartment(QStringLiteral("0000000007"), QStringLiteral("总部"));
    const QString second = addDepartment(QStringLiteral("0000000008"), QStringLiteral("总部"));
    // The fixture's 总部 comes first of all three.
    department = second;
    addEmployee(QStringLiteral("E5"), QStringLiteral("戊"), QStringLiteral("p"));
    auto* d = open(QStringLiteral("2"), QStringLiteral("E5"));
    // The text is the same for all three, so it cannot say which department is his; the ID in the
    // saved row has to.
    QCOMPARE(d->ComboBox6->currentText(), QStringLiteral("总部"));
    d->Edit3->setText(QStringLiteral("WU"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QCOMPARE(employee(QStringLiteral("C_JianMa"), QStringLiteral("E5")), QStringLiteral("WU"));
    QCOMPARE(employee(QStringLiteral("C_BuMenID"), QStringLiteral("E5")), second);

    d = open(QStringLiteral("2"), QStringLiteral("E5"));
    // The list is filled by its drop-down handler, which is called directly because the popup is
    // not opened here. Its entries carry the department ID as data, and that is how the wanted row
    // is found.
    d->ComboBox6DropDown();
    const int picked = d->ComboBox6->findData(first);
    QVERIFY(picked >= 0);
    // Text before and after this pick is the same 总部, so the save has to go by the entry chosen
    // and not by a change of text.
    d->ComboBox6->setCurrentIndex(picked);
    QCOMPARE(d->ComboBox6->currentText(), QStringLiteral("总部"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton3Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司员工信息修改成功"));
    QCOMPARE(employee(QStringLiteral("C_BuMenID"), QStringLiteral("E5")), first);
    d->hide();
}

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEmployeeRecord)
#include "tst_employeerecord.moc"

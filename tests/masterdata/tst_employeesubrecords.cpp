// An employee's sub-records in their long-lived dialogs (contact numbers,
// residences, education, work history, wage items) and the phone-numbers
// dialog, against the real server core: keys, duplicates, the wage item
// rules, the opener's reload, and every request showing what it names also
// while the dialog is still open for another employee.
#include "client/kit/Data.h"
#include "client/masterdata/FYGJBZL_YGGZLLGL.h"
#include "client/masterdata/FYGJBZL_YGGZPZ.h"
#include "client/masterdata/FYGJBZL_YGJYPXGL.h"
#include "client/masterdata/FYGJBZL_YGJZDZGL.h"
#include "client/masterdata/FYGJBZL_YGLXFSGL.h"
#include "client/masterdata/FYGJBZL_YGLXGL.h"
#include "client/office/FTXPT_BHQK.h"
#include "client/office/FTXPT_DXFS.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ini/IniFile.h"
#include "support/ClientFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Table names are joined into SQL text by the tests, so they must match the server's schema
// exactly. addContact() and addWage() spell theirs out, and so does the education test.
const QString kContacts = QStringLiteral("YGJBZL_YuanGongLianXiFangShi_SJB");
const QString kHomes = QStringLiteral("YGJBZL_YuanGongJuZhuDiZhi_SJB");
const QString kWork = QStringLiteral("YGJBZL_YuanGongGongZuoLvLi_SJB");
const QString kWages = QStringLiteral("YGJBZL_YuanGongGongZinPeiZhi_SJB");
}  // namespace

// The fixture lives for the whole run, while data and dialogs last for one test. Each test seeds
// rows by plain SQL and opens a dialog through its static open(), which hands back the same object
// while it exists. It then queues answers, calls the button's handler directly, and compares the
// message texts in order with the stored rows, the log rows and the number of reloads. Answers
// must be queued before the click that asks for them.
class TestEmployeeSubRecords : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // A bare QObject is enough, since the tests watch the callback passed along with it and not
    // the opener itself.
    QObject opener;  // stands for the employee list
    // Raised only through the callbacks from reload(), and zeroed only in init(). A test that uses
    // several dialogs therefore compares running totals, such as 1 and then 2 in
    // contactChangedNumberAddsAnother().
    int reloads = 0;
    // Taken once before any test runs; cleanup() goes back to it because phoneNumberTextAndDial()
    // changes the directory.
    QString cwd;

    // The lambda holds this test object, not a copy of the count, so one callback may fire several
    // times and be counted each time. The dialogs that hold it are deleted in cleanup(), while the
    // object still exists.
    RecordDialog::Refresh reload() {
        return [this](RecordDialog&) { ++reloads; };
    }
    // Puts a contact in without the dialog. The remark is built from the employee number, so E2's
    // row reads "E2备注" and tells whose row a dialog loaded; two contacts of one employee share the
    // same remark. The place is fixed to 公司, which lets a test see a change of it.
    void addContact(const QString& no, const QString& number, const QString& kind = QStringLiteral("手机")) {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongLianXiFangShi_SJB (C_YuanGongID, I_LianXiHaoMa, C_LianXiFangShi, "
                                "C_DiZhiWeiZhi, C_BeiZhu) VALUES (?, ?, ?, '公司', ?)"),
                 {no, number, kind, no + QStringLiteral("备注")});
    }
    // Returns the new item's ID as the highest in the table. That holds only while IDs ascend and
    // nothing else inserts between the two statements.
    QString addWage(const QString& no, const QString& item, const QString& amount) {
        fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongGongZinPeiZhi_SJB (C_YuanGongID, C_Leibie, C_FangShi, M_JinE) "
                                "VALUES (?, ?, '工资类型(收入)', ?)"),
                 {no, item, amount});
        return fx->scalar(QStringLiteral("SELECT MAX(ID) FROM YGJBZL_YuanGongGongZinPeiZhi_SJB")).toString();
    }
    // Table, column and condition are joined into the statement as they are, so pass only literals
    // there and give values through params. A null result becomes an empty string, so an expected
    // empty text would not prove that the row exists. Amounts compare as text: "1200.5" would not
    // equal "1200.50".
    QString value(const QString& table, const QString& column, const QString& where, const QVariantList& params) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + where,
                          params)
            .toString();
    }

private slots:
    void initTestCase() {
        fx = new ClientFixture;
        cwd = QDir::currentPath();
    }
    // Qt Test calls this after the last cleanup(), so the dialogs are gone before the fixture they
    // worked against.
    void cleanupTestCase() { delete fx; }
    // Runs before every test and also before each row of a data-driven one, so no row sees the
    // records or reloads of the row before it. The exact table counts in the tests depend on this.
    void init() {
        fx->reset();
        reloads = 0;
    }
    void cleanup() {
        // A test opens only some of these dialogs; deleting a null pointer does nothing, so all
        // can be listed here. Each global has to read null again once its dialog is destroyed, or
        // the next cleanup() would delete it twice.
        delete YGJBZL_YGLXFSGL;
        delete YGJBZL_YGJZDZGL;
        delete YGJBZL_YGJYPXGL;
        delete YGJBZL_YGGZLLGL;
        delete YGJBZL_YGGZPZ;
        delete YGJBZL_YGLXGL;
        // Drops the handler set by phoneNumberTextAndDial(), which refers to a local list that is
        // gone by now.
        fx->dialogs->onModal({});
        QDir::setCurrent(cwd);
        // Fails a test whose queued answer was not used, that is, when an expected question did
        // not come. It stands last because a failing QCOMPARE returns at once and would skip the
        // steps above.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
    }

    void contactAddRefusesItsDuplicate();
    void contactChangedNumberAddsAnother();
    // Qt Test does not run the slots ending in _data as tests; it calls them to get the rows for
    // the slot of the same name.
    void reloadOnClose_data();
    void reloadOnClose();
    void contactReusedForAnotherEmployee();
    void modifyTypedOverAnotherRow_data();
    void modifyTypedOverAnotherRow();
    void residenceKeysAndFilters();
    void educationAndWorkByTheirId();
    void wageItemOncePerEmployee();
    void wageAmountIsANumber_data();
    void wageAmountIsANumber();
    void wageContinuesAfterModify();
    void phoneNumbersFollowTheRequest();
    void phoneNumberTextAndDial();
};

// Takes one add dialog through a missing number, a save and a duplicate, then saves the same
// number for another employee. The key of a contact is thus employee plus number.
void TestEmployeeSubRecords::contactAddRefusesItsDuplicate() {
    // The second argument is the mode: "0" views, "1" adds, "2" modifies. The fourth names the
    // record and stays empty for an add.
    auto* d = TYGJBZL_YGLXFSGL::open(&opener, QStringLiteral("1"), QStringLiteral("E1"), QString(), reload());
    QCOMPARE(d->windowTitle(), QStringLiteral("员工联系方式添加"));
    QCOMPARE(d->Edit1->text(), QStringLiteral("E1"));
    QVERIFY(!d->Edit1->isEnabled());
    QVERIFY(!d->CheckBox1->isChecked() && d->CheckBox1->isEnabled());

    // No answer is queued, and the whole list of texts is compared: a missing number must be
    // refused before the question is asked.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请输入联系号码")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);

    fx->dialogs->clear();
    // With this box checked the dialog stays open after its save and empties its boxes, which the
    // checks below confirm and the duplicate attempt then uses.
    d->CheckBox1->setChecked(true);
    // The blanks around the number must not reach the table: both the lookup and the log line
    // below expect it without them.
    d->Edit2->setText(QStringLiteral(" 13800000000 "));
    d->ComboBox1->setEditText(QStringLiteral("手机"));
    d->ComboBox2->setEditText(QStringLiteral("自家"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加员工联系方式"), QStringLiteral("员工联系方式添加成功")}));
    QCOMPARE(value(kContacts, QStringLiteral("C_LianXiFangShi"), QStringLiteral("C_YuanGongID = 'E1' AND I_LianXiHaoMa = ?"),
                   {QStringLiteral("13800000000")}),
             QStringLiteral("手机"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("员工联系方式添加|admin添加员工联系方式13800000000|添加成功")});
    QVERIFY(d->isVisible());
    QVERIFY(d->Edit2->text().isEmpty() && d->ComboBox1->currentText().isEmpty());

    // The same number again for this employee; another employee may have it.
    fx->dialogs->clear();
    d->Edit2->setText(QStringLiteral("13800000000"));
    // Again without a queued answer: the duplicate is found before the question. The wage dialog
    // does it the other way round, asking first.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前联系电话已存在")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // Opened while the add for E1 is still on screen; the request alone decides which employee the
    // next save is for.
    d = TYGJBZL_YGLXFSGL::open(&opener, QStringLiteral("1"), QStringLiteral("E2"), QString(), reload());
    d->Edit2->setText(QStringLiteral("13800000000"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->count(kContacts), 2);
    // Two contacts have been stored and the count is still 0: a save by itself does not reload the
    // opener, closing does.
    QCOMPARE(reloads, 0);
}

// In a modify, a number changed in the box is a new contact (after a
// question); the old one stays.
void TestEmployeeSubRecords::contactChangedNumberAddsAnother() {
    addContact(QStringLiteral("E1"), QStringLiteral("111"));
    // For contacts the fourth argument is the number itself, not a row ID.
    auto* d = TYGJBZL_YGLXFSGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), QStringLiteral("111"), reload());
    QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("手机"));
    QVERIFY(!d->CheckBox1->isEnabled());
    d->Memo1->setPlainText(QStringLiteral("改过"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改员工联系方式"), QStringLiteral("员工联系方式修改成功")}));
    QVERIFY(!d->isVisible());
    QCOMPARE(reloads, 1);

    // The first modify closed the dialog, so the same contact is requested again, now with the
    // remark 改过.
    d = TYGJBZL_YGLXFSGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), QStringLiteral("111"), reload());
    d->Edit2->setText(QStringLiteral("222"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("您输入的当前联系号码不存在，是否添加当前联系方式"),
                                                QStringLiteral("员工联系方式添加成功")}));
    QCOMPARE(fx->count(kContacts, QStringLiteral("C_YuanGongID = 'E1'")), 2);
    // The remark saved by the first modify is still on "111", so the second save inserted "222"
    // and left the old row alone.
    QCOMPARE(value(kContacts, QStringLiteral("C_BeiZhu"), QStringLiteral("I_LianXiHaoMa = '111'"), {}), QStringLiteral("改过"));
    // The log title follows the dialog's mode, 修改, while its text tells what was done, 添加.
    QCOMPARE(fx->logRows().last(), QStringLiteral("员工联系方式修改|admin添加员工联系方式222|添加成功"));
    QCOMPARE(reloads, 2);
}

void TestEmployeeSubRecords::reloadOnClose_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("expected");
    QTest::newRow("contact viewed") << "contact" << "0" << 0;
    // Nothing is saved here and a reload is still expected: the mode decides, not whether a row
    // changed. The viewed wage item below reloads too, unlike the other two viewed records.
    QTest::newRow("contact left while adding") << "contact" << "1" << 1;
    QTest::newRow("work history viewed") << "work" << "0" << 0;
    QTest::newRow("work history modified") << "work" << "2" << 1;
    QTest::newRow("wage item viewed") << "wage" << "0" << 1;
}

// The list's page reloads when a dialog closes after an add or modify (the
// wage items after every use).
void TestEmployeeSubRecords::reloadOnClose() {
    QFETCH(QString, which);
    QFETCH(QString, mode);
    QFETCH(int, expected);
    // Every row of the test gets a contact, a wage item and a work entry, whichever dialog it then
    // opens.
    addContact(QStringLiteral("E1"), QStringLiteral("111"));
    const QString wage = addWage(QStringLiteral("E1"), QStringLiteral("基本工资"), QStringLiteral("100"));
    fx->exec(QStringLiteral("INSERT INTO YGJBZL_YuanGongGongZuoLvLi_SJB (C_YuanGongID, C_GongZuoXingZhi, D_RuZhiRiQi, "
                            "D_LiZhiRiQi, D_JieShuRiQi) VALUES ('E1', '全职', '2020-01-01', '2021-01-01', '2021-01-01')"));
    const QString work = fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + kWork).toString();

    RecordDialog* d = nullptr;
    if (which == QLatin1String("contact"))
        d = TYGJBZL_YGLXFSGL::open(&opener, mode, QStringLiteral("E1"), QStringLiteral("111"), reload());
    else if (which == QLatin1String("work"))
        d = TYGJBZL_YGGZLLGL::open(&opener, mode, QStringLiteral("E1"), work, reload());
    else
        d = TYGJBZL_YGGZPZ::open(&opener, mode, QStringLiteral("E1"), wage, reload());
    // Only the work history row uses mode "2", so the success text can be fixed here. A modify row
    // for another dialog would need its own text.
    if (mode == QLatin1String("2")) {
        fx->dialogs->answerQuestions({true});
        d->save();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("员工工作履历修改成功"));
    } else {
        // Leaving an add asks one question, and cleanup() fails if the queued answer is left over.
        // Closing a view gets no answer queued because it should not ask.
        if (mode != QLatin1String("0")) fx->dialogs->answerQuestions({true});
        d->closeClicked();
    }
    QVERIFY(!d->isVisible());
    QCOMPARE(reloads, expected);
}

// Open for E1's contact, requested for E2's while visible, saved: E2's row
// changes, E1's does not.
void TestEmployeeSubRecords::contactReusedForAnotherEmployee() {
    // The two contacts differ in number, kind and remark, so a value left behind from E1 would
    // show in the boxes checked below.
    addContact(QStringLiteral("E1"), QStringLiteral("111"), QStringLiteral("电话"));
    addContact(QStringLiteral("E2"), QStringLiteral("222"), QStringLiteral("QQ"));
    auto* d = TYGJBZL_YGLXFSGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), QStringLiteral("111"), reload());
    d->Memo1->setPlainText(QStringLiteral("typed for E1"));
    // The same object comes back, now filled for E2. The text typed for E1 was not saved and must
    // disappear from the box.
    QCOMPARE(TYGJBZL_YGLXFSGL::open(&opener, QStringLiteral("2"), QStringLiteral("E2"), QStringLiteral("222"), reload()), d);
    QCOMPARE(d->Edit1->text(), QStringLiteral("E2"));
    QCOMPARE(d->Edit2->text(), QStringLiteral("222"));
    QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("QQ"));
    QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("E2备注"));
    d->ComboBox2->setEditText(QStringLiteral("自家"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    // Both rows started with 公司; only E2's may now hold 自家. E1's remark must still be the seeded
    // one, which shows that the abandoned text was not written either.
    QCOMPARE(value(kContacts, QStringLiteral("C_DiZhiWeiZhi"), QStringLiteral("C_YuanGongID = 'E2'"), {}), QStringLiteral("自家"));
    QCOMPARE(value(kContacts, QStringLiteral("C_DiZhiWeiZhi"), QStringLiteral("C_YuanGongID = 'E1'"), {}), QStringLiteral("公司"));
    QCOMPARE(value(kContacts, QStringLiteral("C_BeiZhu"), QStringLiteral("C_YuanGongID = 'E1'"), {}), QStringLiteral("E1备注"));
    QCOMPARE(fx->count(kContacts), 2);

    // The wage dialog the same way: E2's item is shown, not E1's.
    const QString one = addWage(QStringLiteral("E1"), QStringLiteral("基本工资"), QStringLiteral("100"));
    const QString two = addWage(QStringLiteral("E2"), QStringLiteral("岗位津贴"), QStringLiteral("30"));
    auto* w = TYGJBZL_YGGZPZ::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), one, reload());
    QCOMPARE(w->Edit1->text(), QStringLiteral("100"));
    // The result is not kept: w still points at the dialog because the second request reuses it.
    TYGJBZL_YGGZPZ::open(&opener, QStringLiteral("2"), QStringLiteral("E2"), two, reload());
    QCOMPARE(w->C_YuanGongID, QStringLiteral("E2"));
    QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("岗位津贴"));
    QCOMPARE(w->Edit1->text(), QStringLiteral("30"));
}

// A modify with its number typed over to one the employee has already: the
// other row is not overwritten, the row shown stays as it was; the person
// is told the number is taken.
void TestEmployeeSubRecords::modifyTypedOverAnotherRow_data() {
    // Both dialogs go through the same steps; only the table, the key column and the wording of
    // the refusal differ.
    QTest::addColumn<bool>("residence");
    QTest::addColumn<QString>("taken");
    QTest::newRow("contact") << false << "当前联系电话已存在";
    QTest::newRow("residence") << true << "当前联系电话已存在，请更改其它联系电话";
}

void TestEmployeeSubRecords::modifyTypedOverAnotherRow() {
    QFETCH(bool, residence);
    QFETCH(QString, taken);
    const QString table = residence ? kHomes : kContacts;
    const QString key = residence ? QStringLiteral("I_LianXiDianHua") : QStringLiteral("I_LianXiHaoMa");
    const QString remark = QStringLiteral("C_BeiZhu");
    // Each remark carries its own number, "111备注" and "222备注", so a row overwritten by the other's
    // data can be told at once.
    for (const char* number : {"111", "222"}) {
        fx->exec(QStringLiteral("INSERT INTO %1 (C_YuanGongID, %2, C_BeiZhu) VALUES ('E1', ?, ?)").arg(table, key),
                 {QLatin1String(number), QLatin1String(number) + QStringLiteral("备注")});
        // Having no condition, this sets every row present. On the second pass the first row just
        // gets the same dates again.
        if (residence)
            fx->exec(QStringLiteral("UPDATE %1 SET D_JuZhuQiRi = '2024-01-01', D_JuZhuZhiRi = '2024-12-31'").arg(table));
    }
    // Reads the remark of E1's row with this number. A missing row gives an empty text, so the
    // comparisons below also fail if a row was deleted or renumbered.
    const auto row = [&](const char* number) {
        return value(table, remark, QStringLiteral("C_YuanGongID = 'E1' AND ") + key + QStringLiteral(" = ?"),
                     {QLatin1String(number)});
    };
    RecordDialog* d = nullptr;
    if (residence) {
        auto* r = TYGJBZL_YGJZDZGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), QStringLiteral("111"), reload());
        r->ComboBox2->setEditText(QStringLiteral("222"));
        r->Memo1->setPlainText(QStringLiteral("typed over"));
        d = r;
    } else {
        auto* c = TYGJBZL_YGLXFSGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), QStringLiteral("111"), reload());
        c->Edit2->setText(QStringLiteral("222"));
        c->Memo1->setPlainText(QStringLiteral("typed over"));
        d = c;
    }
    // A standing yes instead of a queued answer: nothing is left pending when no question comes,
    // and if one did come, its text would break the comparison below.
    fx->dialogs->onQuestion([](const QString&) { return true; });
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{taken});
    QVERIFY(d->isVisible());
    QCOMPARE(row("111"), QStringLiteral("111备注"));
    QCOMPARE(row("222"), QStringLiteral("222备注"));
    QCOMPARE(fx->count(table), 2);
    // A refused save must leave no log row either.
    QCOMPARE(fx->logRows(), QStringList{});
    // The refusal leaves the dialog open. Hiding it directly avoids closeClicked(), which may ask
    // a question.
    d->hide();
}

// Residences are found by their telephone, which takes digits and '-' only;
// a changed telephone in a modify adds another residence.
void TestEmployeeSubRecords::residenceKeysAndFilters() {
    auto* d = TYGJBZL_YGJZDZGL::open(&opener, QStringLiteral("1"), QStringLiteral("E1"), QString(), reload());
    // This dialog offers no continued adding, so it closes after a successful save, as checked
    // below.
    QVERIFY(d->CheckBox1->isHidden());
    // Typed key by key, because the filter acts on what is typed: from "0571-a88" only the 'a' is
    // dropped.
    QTest::keyClicks(d->ComboBox2->lineEdit(), QStringLiteral("0571-a88"));
    QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("0571-88"));
    // This box takes digits only, so here the '-' goes as well and "31-0" becomes "310".
    QTest::keyClicks(d->ComboBox3->lineEdit(), QStringLiteral("31-0"));
    QCOMPARE(d->ComboBox3->currentText(), QStringLiteral("310"));
    d->ComboBox6->setEditText(QStringLiteral("文三路1号"));
    // A fixed date keeps the check of the stored text independent of the day the test runs.
    d->DateTimePicker1->setDate(QDate(2024, 2, 1));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加员工居住地址"), QStringLiteral("员工居住地址添加成功")}));
    QVERIFY(!d->isVisible());
    QCOMPARE(value(kHomes, QStringLiteral("D_JuZhuQiRi"), QStringLiteral("I_LianXiDianHua = '0571-88'"), {}),
             QStringLiteral("2024-02-01"));
    // The log names the address, although the telephone is the key.
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("员工居住地址添加|admin添加员工居住地址文三路1号|添加成功")});

    fx->dialogs->clear();
    d = TYGJBZL_YGJZDZGL::open(&opener, QStringLiteral("1"), QStringLiteral("E1"), QString(), reload());
    d->ComboBox2->setEditText(QStringLiteral("0571-88"));
    // Refused before any question, as with contacts; the dialog stays open and is taken over by
    // the modify below.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前联系电话已存在，请更改其它联系电话")});

    fx->dialogs->clear();
    d = TYGJBZL_YGJZDZGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), QStringLiteral("0571-88"), reload());
    QCOMPARE(d->ComboBox6->currentText(), QStringLiteral("文三路1号"));
    QCOMPARE(d->DateTimePicker1->date(), QDate(2024, 2, 1));
    // The employee has no residence with this telephone, so the modify asks whether to add one. A
    // telephone already present would be refused instead, as in modifyTypedOverAnotherRow().
    d->ComboBox2->setEditText(QStringLiteral("0571-99"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("您输入的联系号码不存在，是否添加员工居住地址"),
                                                QStringLiteral("员工居住地址添加成功")}));
    QCOMPARE(fx->count(kHomes), 2);
}

// Education and work history go by the row's ID; a row gone meanwhile turns
// the dialog into an add with empty boxes.
void TestEmployeeSubRecords::educationAndWorkByTheirId() {
    auto* e = TYGJBZL_YGJYPXGL::open(&opener, QStringLiteral("1"), QStringLiteral("E1"), QString(), reload());
    e->ComboBox1->setEditText(QStringLiteral("学历教育"));
    // The second point is ignored and the digit after it still taken: "1200.5.0" becomes
    // "1200.50", and that text is stored with its last zero.
    QTest::keyClicks(e->ComboBox5->lineEdit(), QStringLiteral("1200.5.0"));
    QCOMPARE(e->ComboBox5->currentText(), QStringLiteral("1200.50"));
    e->DateTimePicker1->setDate(QDate(2019, 9, 1));
    fx->dialogs->answerQuestions({true});
    e->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加员工教育培训"), QStringLiteral("员工教育培训添加成功")}));
    // Safe without a condition because the table holds just this one row. The ID is kept as text
    // for open() and turned into a number wherever it is bound to a query.
    const QString id = fx->scalar(QStringLiteral("SELECT ID FROM YGJBZL_YuanGongJiaoYuPeiXun_SJB")).toString();
    QCOMPARE(value(QStringLiteral("YGJBZL_YuanGongJiaoYuPeiXun_SJB"), QStringLiteral("M_PeiXunFei"), QStringLiteral("ID = ?"),
                   {id.toLongLong()}),
             QStringLiteral("1200.50"));

    fx->dialogs->clear();
    e = TYGJBZL_YGJYPXGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), id, reload());
    QCOMPARE(e->ComboBox1->currentText(), QStringLiteral("学历教育"));
    QCOMPARE(e->DateTimePicker1->date(), QDate(2019, 9, 1));
    // Set directly, not typed. A lone point is not a number and is refused before the question, so
    // no answer is queued until the rate is valid.
    e->ComboBox7->setEditText(QStringLiteral("."));
    e->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请输入正确的自付率")});
    e->ComboBox7->setEditText(QStringLiteral("0.3"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    e->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改员工教育培训"), QStringLiteral("员工教育培训修改成功")}));

    // The row disappears while its ID is still known here, as it would be to a list that has not
    // reloaded.
    fx->exec(QStringLiteral("DELETE FROM YGJBZL_YuanGongJiaoYuPeiXun_SJB"));
    fx->dialogs->clear();
    e = TYGJBZL_YGJYPXGL::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), id, reload());
    // The message comes from open() itself, before any click.
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前员工教育培训不存在或已删除，系统进入自动添加")});
    QCOMPARE(e->windowTitle(), QStringLiteral("员工教育培训添加"));
    // The boxes held 学历教育 and 0.3 from the last modify; an add must not start with them.
    QVERIFY(e->ComboBox1->currentText().isEmpty() && e->ComboBox7->currentText().isEmpty());

    auto* w = TYGJBZL_YGGZLLGL::open(&opener, QStringLiteral("1"), QStringLiteral("E1"), QString(), reload());
    w->ComboBox1->setEditText(QStringLiteral("兼职"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加员工工作履历"), QStringLiteral("员工工作履历添加成功")}));
    QCOMPARE(value(kWork, QStringLiteral("C_GongZuoXingZhi"), QStringLiteral("C_YuanGongID = 'E1'"), {}), QStringLiteral("兼职"));
    // Each dialog reloaded the list as it closed after its save.
    QCOMPARE(reloads, 3);
}

// An item once per employee, on add and on modify (where the item itself
// does not count).
void TestEmployeeSubRecords::wageItemOncePerEmployee() {
    addWage(QStringLiteral("E1"), QStringLiteral("基本工资"), QStringLiteral("100"));
    const QString other = addWage(QStringLiteral("E1"), QStringLiteral("岗位津贴"), QStringLiteral("30"));

    auto* d = TYGJBZL_YGGZPZ::open(&opener, QStringLiteral("1"), QStringLiteral("E1"), QString(), reload());
    QCOMPARE(d->Edit1->text(), QStringLiteral("0"));
    // The blanks must not make this a different item. Here the question comes before the duplicate
    // check, so an answer is queued even though the save is refused.
    d->ComboBox1->setEditText(QStringLiteral(" 基本工资 "));
    d->Edit1->setText(QStringLiteral("50"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前工资项目"), QStringLiteral("当前工资项目已存在，请输入其它项目")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);

    // The refusal left the dialog open with its amount of 50, so only the item and its type need
    // changing.
    d->ComboBox1->setEditText(QStringLiteral("通讯补贴"));
    // The types are chosen by position: index 2 is 补贴类型(收入), checked below, and index 3 is
    // 扣除类型(支出), used in wageContinuesAfterModify(). Reordering the list breaks both tests.
    d->ComboBox2->setCurrentIndex(2);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前工资项目"), QStringLiteral("工资项目添加成功")}));
    QCOMPARE(value(kWages, QStringLiteral("C_FangShi"), QStringLiteral("C_Leibie = '通讯补贴'"), {}), QStringLiteral("补贴类型(收入)"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("员工工资配置添加|admin添加工资项目通讯补贴|添加成功")});
    QVERIFY(!d->isVisible());
    // One reload for the add that was saved; the refused attempt did not close the dialog and so
    // does not count.
    QCOMPARE(reloads, 1);

    // A modify may keep its own item but not take another one's.
    d = TYGJBZL_YGGZPZ::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), other, reload());
    // Only the amount changes. The item's own row already holds its name, so the duplicate check
    // has to leave that row out.
    d->Edit1->setText(QStringLiteral("35"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前工资项目"), QStringLiteral("工资项目修改成功")}));
    QCOMPARE(value(kWages, QStringLiteral("M_JinE"), QStringLiteral("ID = ?"), {other.toLongLong()}), QStringLiteral("35"));

    d = TYGJBZL_YGGZPZ::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), other, reload());
    d->ComboBox1->setEditText(QStringLiteral("基本工资"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前工资项目"), QStringLiteral("当前工资项目已存在，请输入其它项目")}));
    // The refused modify must leave the row's item as it was.
    QCOMPARE(value(kWages, QStringLiteral("C_Leibie"), QStringLiteral("ID = ?"), {other.toLongLong()}), QStringLiteral("岗位津贴"));
    QVERIFY(d->isVisible());
    // 关闭 closes at once.
    d->SpeedButton2Click();
    QVERIFY(!d->isVisible());
}

void TestEmployeeSubRecords::wageAmountIsANumber_data() {
    QTest::addColumn<QString>("typed");
    // The text left in the box after the key filter, which may differ from what was typed.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");  // "" when saved
    // Refused as empty or zero are the texts "" and "0"; "0.00" is saved as it stands.
    QTest::newRow("empty") << "" << "" << "金额不能为0或空";
    QTest::newRow("zero") << "0" << "0" << "金额不能为0或空";
    QTest::newRow("zero with decimals passes") << "0.00" << "0.00" << "";
    // Of "12.5.1" the second point is dropped and the 1 kept, giving "12.51", which has two
    // decimals and is accepted.
    QTest::newRow("a second point is not taken") << "12.5.1" << "12.51" << "";
    QTest::newRow("letters are not taken") << "1a0" << "10" << "";
    // This and the next two rows pass the key filter, which looks at characters only, and are
    // refused at the save, where the form of the whole amount is checked: three decimals in
    // "1.005", and 14 whole digits where 13 are allowed.
    QTest::newRow("a point alone") << "." << "." << "金额“.”不是有效的金额";
    QTest::newRow("beyond cents") << "1.005" << "1.005" << "金额“1.005”不是有效的金额：最多两位小数";
    QTest::newRow("14 whole digits") << "12345678901234" << "12345678901234"
                                     << "金额“12345678901234”不是有效的金额：最多13位整数";
}

void TestEmployeeSubRecords::wageAmountIsANumber() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    auto* d = TYGJBZL_YGGZPZ::open(&opener, QStringLiteral("1"), QStringLiteral("E1"), QString(), reload());
    // The item is filled in, so only the amount can be the reason for a refusal.
    d->ComboBox1->setEditText(QStringLiteral("基本工资"));
    // A new item starts with the amount "0", which would otherwise stay in front of the typed
    // text.
    d->Edit1->clear();
    QTest::keyClicks(d->Edit1, typed);
    QCOMPARE(d->Edit1->text(), shown);
    // A bad amount is refused before the question, so an answer is queued only for the rows that
    // are saved; otherwise cleanup() would find it unused.
    if (message.isEmpty()) fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    if (!message.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(fx->count(kWages), 0);
    } else {
        // Stored exactly as shown in the box: "0.00" stays "0.00".
        QCOMPARE(value(kWages, QStringLiteral("M_JinE"), QStringLiteral("C_YuanGongID = 'E1'"), {}), shown);
        // The wage run's sum reads it as a number on both engines.
        QVERIFY(fx->scalar(QStringLiteral("SELECT SUM(CAST(NULLIF(TRIM(M_JinE),'') AS NUMERIC)) FROM ") + kWages).isValid());
    }
}

// With 连续添加 a modify stays open in modify mode, the item and remark
// emptied, the amount "0", the type kept.
void TestEmployeeSubRecords::wageContinuesAfterModify() {
    const QString id = addWage(QStringLiteral("E1"), QStringLiteral("基本工资"), QStringLiteral("100"));
    auto* d = TYGJBZL_YGGZPZ::open(&opener, QStringLiteral("2"), QStringLiteral("E1"), id, reload());
    // The box that keeps the dialog open; without it a saved modify closes, as in
    // wageItemOncePerEmployee().
    d->CheckBox1->setChecked(true);
    d->ComboBox2->setCurrentIndex(3);
    d->Memo1->setPlainText(QStringLiteral("扣"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("工资项目修改成功"));
    QVERIFY(d->isVisible());
    // The mode is checked directly, since an open dialog with emptied boxes looks much like an
    // add.
    QCOMPARE(d->Var_GongNeng, QStringLiteral("2"));
    QVERIFY(d->ComboBox1->currentText().isEmpty() && d->Memo1->toPlainText().isEmpty());
    QCOMPARE(d->Edit1->text(), QStringLiteral("0"));
    QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("扣除类型(支出)"));
    // The chosen type went to the original row before the boxes were emptied for the next entry.
    QCOMPARE(value(kWages, QStringLiteral("C_FangShi"), QStringLiteral("ID = ?"), {id.toLongLong()}), QStringLiteral("扣除类型(支出)"));
}

// Each request shows the numbers of the employee it names, also while the
// dialog is still open; without numbers both actions are off.
void TestEmployeeSubRecords::phoneNumbersFollowTheRequest() {
    addContact(QStringLiteral("E1"), QStringLiteral("111"));
    addContact(QStringLiteral("E2"), QStringLiteral("222"));
    addContact(QStringLiteral("E2"), QStringLiteral("333"));
    auto* d = TYGJBZL_YGLXGL::open(QStringLiteral("E1"));
    // It must not be modal, or the employee list could not request another employee while it is
    // open.
    QVERIFY(d->isVisible() && !d->isModal());
    QCOMPARE(d->SQL->recordCount(), 1);
    QVERIFY(d->SpeedButton1->isEnabled() && d->SpeedButton2->isEnabled());

    QCOMPARE(TYGJBZL_YGLXGL::open(QStringLiteral("E2")), d);
    QCOMPARE(d->SQL->recordCount(), 2);
    // After the request the dataset stands on E2's first contact, not on a position left from E1.
    QCOMPARE(d->SQL->fieldByName(QStringLiteral("I_LianXiHaoMa")).asString(), QStringLiteral("222"));

    // E3 has no contacts. d still points at the dialog, which is reused for this request too.
    TYGJBZL_YGLXGL::open(QStringLiteral("E3"));
    QCOMPARE(d->SQL->recordCount(), 0);
    QVERIFY(!d->SpeedButton1->isEnabled() && !d->SpeedButton2->isEnabled());
}

// The number under the cursor goes to the SMS sender and to the dial
// request unchanged; an empty number is refused for both.
void TestEmployeeSubRecords::phoneNumberTextAndDial() {
    QTemporaryDir work;
    // The dial request is written to an ini file in the current directory, so the test moves into
    // a temporary one; cleanup() moves back.
    QVERIFY(QDir::setCurrent(work.path()));
    const QString ini = work.filePath(QStringLiteral("QVDESKID.ini"));
    QFile f(ini);
    // The file is created empty, so the number read back from it later can only have been written
    // by the dial.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    addContact(QStringLiteral("E1"), QStringLiteral("12345"), QStringLiteral("QQ"));
    // A contact without a number; with it the dataset has a second record for the refusals below.
    addContact(QStringLiteral("E1"), QString());

    auto* d = TYGJBZL_YGLXGL::open(QStringLiteral("E1"));
    QStringList shown;
    // Stands in for the person at each modal dialog: it notes the title and the number shown, then
    // returns Rejected. Each dialog adds two entries, so the list also shows the order in which
    // they opened.
    fx->dialogs->onModal([&](QDialog* w) {
        if (auto* sms = qobject_cast<TTXPT_DXFS*>(w)) shown << sms->windowTitle() << sms->emobno->toPlainText();
        if (auto* status = qobject_cast<TTXPT_BHQK*>(w)) shown << status->windowTitle() << status->Label4->text();
        return int(QDialog::Rejected);
    });
    // Records count from 0: this is the contact "12345". Its kind is QQ, and the number is still
    // passed on, so the kind does not restrict sending or dialling.
    d->SQL->setRecNo(0);
    d->SpeedButton1Click();
    // Only dialling asks a question; the SMS sender opens directly.
    fx->dialogs->answerQuestions({true});
    d->SpeedButton2Click();
    QCOMPARE(shown, (QStringList{"短信发送", "12345", "拨号情况", "12345"}));
    QCOMPARE(IniFile(ini).readString(QStringLiteral("BrivonJK"), QStringLiteral("HaoMa")), QStringLiteral("12345"));

    d->SQL->setRecNo(1);
    fx->dialogs->clear();
    d->SpeedButton1Click();
    d->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("当前没有号码"), QStringLiteral("当前没有号码")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // Still the four entries from the first record: for the empty number neither modal dialog was
    // opened.
    QCOMPARE(shown.size(), 4);
}

// Creates the application object the widgets need and runs the test slots. As the Q_OBJECT class
// stands in a .cpp file, its generated moc code has to be included below, or the test would not
// link.
QTEST_MAIN(TestEmployeeSubRecords)
#include "tst_employeesubrecords.moc"

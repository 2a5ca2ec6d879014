// A customer's life in the record dialog, its custom entries and its
// contacts, against the real server core: what the person is told, what is
// stored and which log rows are written; 确定 again after an add whose
// commit was never heard of stores the customer once.
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/kit/RecordDialog.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FKHZL_KHZDXX.h"
#include "client/masterdata/FKHZL_XGLXRXX.h"
#include "platform/data/ClientDataSet.h"
#include "server/SessionDb.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTest>

namespace {

// The customer table is keyed by C_BianHaoID. The entry and contact tables below repeat that
// number in a column of the same name, which ties their rows to a customer.
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kEntries = QStringLiteral("KHZL_KeHuZiDingXinXi_SJB");
const QString kContacts = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");
// Both messages are compared letter for letter, including their punctuation: this one has a
// full-width comma, the next a plain one.
const QString kMissing = QStringLiteral("当前客户不存在或已删除，系统自动进入客户添加");
const QString kOwnerMissing = QStringLiteral("当前客户不存在或已删除,不能管理当前信息");
// Both ends are anchored, so KH and exactly fourteen digits match. A typed KH-A-1 does not, and
// neither does a proposal that has already moved on to its -001 form.
const QRegularExpression kProposed(QStringLiteral("^KH\\d{14}$"));

// Asks the dialog for the focus widget it remembers, not the application's, so the answer holds
// even when the test window was never activated. An editable combo box can hold the focus in its
// inner line edit or pass it to an enclosing widget, so a match is accepted in either direction.
// No focus widget gives false.
bool focusedOn(QWidget* dialog, QWidget* w) {
    QWidget* f = dialog->focusWidget();
    return f && (f == w || w->isAncestorOf(f) || f->isAncestorOf(w));
}

// A record dialog with the optional custom-field area, on the employee
// table, which has the five custom columns.
class CustomAreaDialog : public RecordDialog {
public:
    // The key box must exist before setupRecord is called, because it is passed in as the number
    // box. The custom group and its strip join the layout after enableCustomFields has been
    // called.
    CustomAreaDialog() {
        auto* group = new QGroupBox(this);
        number = new QLineEdit(group);
        auto* top = new QVBoxLayout(this);
        top->addWidget(group);
        Config s;
        s.table = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
        s.keyColumn = QStringLiteral("C_YuanGongID");
        setupRecord(s, number, group);
        // The first text is also the key of the settings row that customFieldArea inserts, and the
        // second is the message shown while that row is absent. The two numbers after them are the
        // dialog widths with the area closed and open, checked in the same test.
        enableCustomFields(QStringLiteral("员工信息数据扩展"), QStringLiteral("当前没有设置员工信息数据扩展，请与超级管理员联系"),
                           537, 848);
        top->addWidget(customGroup());
        top->addWidget(customStrip());
    }
    // Owned by the group box through Qt parenting. It is public so that a test can set the key
    // before showing the dialog.
    QLineEdit* number;
};

}  // namespace

// Qt Test calls init and cleanup around each test and each data row, so rows share the one fixture
// but start from reset data. A test seeds rows with SQL, scripts the answers to the coming
// questions, presses a dialog's button handlers, then compares the recorded texts, the stored
// columns and the log rows. Scripted answers must be queued before the press that asks.
class TestCustomerRecord : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // QPointer turns null when a window is destroyed elsewhere, so cleanup cannot delete it a
    // second time.
    QList<QPointer<QWidget>> windows;

    // Inserts straight into the table, past the dialog, so it leaves no log row and can play
    // another workstation. The contact is stored whole, name and form of address in one text.
    // Tests rely on the fixed values: 固定客户, 文三路1号 and 2025-03-01.
    void addCustomer(const QString& number, const QString& name, const QString& regionId = QString(),
                     const QString& contact = QStringLiteral("张先生")) {
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB (C_BianHaoID, C_KeHuLeiBie, C_KeHuMingCheng, "
                                "C_ZhulianXiRen, I_DianHua, C_QuYuID, C_XiangXiDiZhi, D_ChuangJianRiQi) "
                                "VALUES (?, '固定客户', ?, ?, '88886666', ?, '文三路1号', '2025-03-01')"),
                 {number, name, contact, regionId});
    }
    // Stores a region and returns its ID as text, the form regionId() is compared with. For 华东/杭州,
    // section(-1) takes 杭州 for C_ZhuMingCheng, while the full path goes into C_ZiMingCheng.
    QString addRegion(const QString& path) {
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuQuYuXinangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng) "
                                "VALUES (?, ?, ?, ?)"),
                 {path, path, path.section(QLatin1Char('/'), -1), path});
        // The lookup goes by the full path, so a path should be added once per test, or the ID
        // read back could belong to the other row.
        return fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuQuYuXinangXi_SJB WHERE C_ZiMingCheng = ?"), {path})
            .toString();
    }
    // Reads one column of a customer as text. The column name is joined into the SQL because an
    // identifier cannot be a bound parameter; the number is bound. A NULL and an empty text both
    // compare equal to QString(), so these checks do not tell them apart.
    QString customer(const QString& column, const QString& number) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE C_BianHaoID = ?"),
                          {number})
            .toString();
    }
    // Hands a window to cleanup and returns it with its own type, so it can wrap a new expression.
    // The window must not be deleted by the test as well.
    template<class T>
    T* keep(T* w) {
        windows << w;
        return w;
    }
    // As an opener does, but shown without a modal loop.
    TKHZL_KHXXXX* customerDialog(const QString& mode, const QString& number = QString(), const QString& code = QString()) {
        auto* d = keep(new TKHZL_KHXXXX);
        // The modes used here are "0" for view, "1" for add and "2" for modify. Mode, opener code
        // and number go in before show(), because the tests find the record loaded, and any load
        // message recorded, as soon as show() returns.
        d->Var_GongNeng = mode;
        d->Var_YinYong = code;
        d->Edit1->setText(number);
        d->setWindowTitle(TKHZL_KHXXXX::captionFor(mode));
        d->show();
        return d;
    }
    // Fills three of the four required boxes and leaves the number alone, so an add keeps its
    // proposal and a modify its key. It also overwrites the contact and the category, so tests
    // that check those kept values do not use it.
    void fillCustomer(TKHZL_KHXXXX* d, const QString& name) {
        d->ComboBox1->setEditText(QStringLiteral("流动客户"));
        d->Edit2->setText(name);
        d->ComboBox2->setEditText(QStringLiteral("王"));
    }

private slots:
    // One fixture serves the whole run; init resets it between tests.
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }
    // The windows are destroyed before the comparison because a failing QCOMPARE returns at once
    // and would leave them open for the next test. An answer left over means that a question the
    // test expected was never asked, so this fails tests whose own checks passed.
    void cleanup() {
        qDeleteAll(windows);
        windows.clear();
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        // The handlers set by the tests capture local variables by reference, so they must not
        // outlive the test function.
        fx->dialogs->onModal({});
    }

    // Qt Test runs private slots as tests in the order declared. A slot ending in _data is not a
    // test of its own but supplies the rows for the slot with the same name before the suffix.
    void addWithContinuousAdd();
    void requiredFieldsInOrder_data();
    void requiredFieldsInOrder();
    void duplicateNumberRefused();
    void numberTakenMeanwhile_data();
    void numberTakenMeanwhile();
    void unconfirmedAddStoresOnce_data();
    void unconfirmedAddStoresOnce();
    void modifyKeepsRegionAndCloses();
    void unreadableDateNeverErasesFields();
    void missingRowTurnsIntoAdd_data();
    void missingRowTurnsIntoAdd();
    void viewDisablesEverything();
    void closeAsksAndRefreshesOpener_data();
    void closeAsksAndRefreshesOpener();
    void logOnlyAfterSuccess_data();
    void logOnlyAfterSuccess();
    void noteTooLongToldWhy();
    void regionAndAddressBuilder();

    void entryPageFollowsSavedCustomer();
    void entryPageOwnsNoProposal();
    void entriesAddModifySearchDelete();
    void entryDialogChecks_data();
    void entryDialogChecks();

    void contactAddModifyView();
    void contactChecks_data();
    void contactChecks();

    void customFieldArea();
};

// Follows an add with 连续添加 ticked from the first proposal, through the save, to the emptied dialog
// ready for the next customer.
void TestCustomerRecord::addWithContinuousAdd() {
    auto* d = customerDialog(QStringLiteral("1"));
    QVERIFY(d->Edit1->isEnabled());
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    QCOMPARE(d->DateTimePicker1->date(), QDate::currentDate());
    QVERIFY(focusedOn(d, d->Edit1));
    QVERIFY(!d->CheckBox1->isChecked());
    QCOMPARE(d->PageControl1->currentIndex(), 0);

    // The trailing blank here and the blanks around the name below must not be stored: the reads
    // further down find KH-A-1 and 张三.
    d->Edit1->setText(QStringLiteral("KH-A-1 "));
    d->ComboBox1->setEditText(QStringLiteral("固定客户"));
    d->Edit2->setText(QStringLiteral(" 张三 "));
    d->ComboBox2->setEditText(QStringLiteral("张"));
    // The contact is stored as the name box followed by this box: 张 and 先生 become 张先生 in
    // C_ZhulianXiRen.
    d->ComboBox3->setCurrentIndex(1);  // 先生
    d->Edit3->setText(QStringLiteral("0571-88886666"));
    d->Edit8->setText(QStringLiteral("zs@example.com"));
    d->Edit10->setText(QStringLiteral("文三路1号"));
    d->Memo1->setPlainText(QStringLiteral("老客户"));
    d->DateTimePicker1->setDate(QDate(2025, 3, 1));
    d->CheckBox1->setChecked(true);
    // One answer is enough, since only the first of the two texts is a question; the success
    // message takes none.
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();

    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否添加当前客户"), QStringLiteral("客户资料添加成功")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    const QString no = QStringLiteral("KH-A-1");
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), no), QStringLiteral("张三"));
    QCOMPARE(customer(QStringLiteral("C_KeHuLeiBie"), no), QStringLiteral("固定客户"));
    QCOMPARE(customer(QStringLiteral("C_ZhulianXiRen"), no), QStringLiteral("张先生"));
    QCOMPARE(customer(QStringLiteral("I_DianHua"), no), QStringLiteral("0571-88886666"));
    QCOMPARE(customer(QStringLiteral("C_Email"), no), QStringLiteral("zs@example.com"));
    QCOMPARE(customer(QStringLiteral("C_BeiZhu"), no), QStringLiteral("老客户"));
    // No region was chosen, and the save goes through with an empty region ID.
    QCOMPARE(customer(QStringLiteral("C_QuYuID"), no), QString());
    // The date is stored as text in year-month-day form with leading zeros, whatever the date box
    // displays.
    QCOMPARE(customer(QStringLiteral("D_ChuangJianRiQi"), no), QStringLiteral("2025-03-01"));
    // A log row reads as action, description and result joined by bars. The description carries
    // the logged-in user and the trimmed customer name.
    QCOMPARE(fx->logRows(), QStringList({QStringLiteral("客户资料添加|admin添加客户资料张三|添加成功")}));

    // 连续添加: still open, a new number, boxes emptied, the form of address kept.
    QVERIFY(d->isVisible());
    QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    for (QWidget* w : std::initializer_list<QWidget*>{d->Edit2, d->ComboBox1, d->ComboBox2, d->Edit3, d->Edit8, d->Edit10,
                                                      d->Memo1})
        QVERIFY2(RecordDialog::textOf(w).isEmpty(), qPrintable(w->metaObject()->className()));
    QCOMPARE(d->ComboBox3->currentText(), QStringLiteral("先生"));
    // The date goes back to today as well; the 2025-03-01 of the saved customer must not carry
    // over into the next one.
    QCOMPARE(d->DateTimePicker1->date(), QDate::currentDate());
    QVERIFY(focusedOn(d, d->Edit1));
}

// Each failing row fills the boxes up to one gap. The first rows leave later boxes empty too,
// which shows that the check stops at the first gap instead of collecting messages.
void TestCustomerRecord::requiredFieldsInOrder_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("message");  // "" when the check passes
    QTest::addColumn<int>("focus");        // 0 number, 1 category, 2 name, 3 contact

    QTest::newRow("all empty") << "" << "" << "" << "" << "请输入客户编号" << 0;
    QTest::newRow("category first") << "KH1" << "" << "" << "" << "请输入客户类别" << 1;
    QTest::newRow("then the name") << "KH1" << "流动客户" << "" << "王" << "请输入客户名称" << 2;
    QTest::newRow("then the contact") << "KH1" << "流动客户" << "王五" << "" << "请输入主联系人" << 3;
    // The check looks at the text as typed, but the save trims it. A single blank therefore passes
    // as filled in and reaches the table as an empty value.
    QTest::newRow("blanks pass, stored empty") << "KH1" << " " << "  " << " " << "" << -1;
}

// Runs one press of 确定 per row. A refused row must show its message alone, with no question before
// it, and leave the customer table and the log empty.
void TestCustomerRecord::requiredFieldsInOrder() {
    QFETCH(QString, number);
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, contact);
    QFETCH(QString, message);
    QFETCH(int, focus);

    auto* d = customerDialog(QStringLiteral("1"));
    d->Edit1->setText(number);
    d->ComboBox1->setEditText(category);
    d->Edit2->setText(name);
    d->ComboBox2->setEditText(contact);
    // Only the passing row gets as far as the question. An answer queued for a refused row would
    // stay pending and fail cleanup.
    if (message.isEmpty()) fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();

    if (!message.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
        // The order matches the focus column's codes, 0 to 3. The passing row's -1 does not reach
        // this index, because that row takes the other branch.
        const QList<QWidget*> boxes = {d->Edit1, d->ComboBox1, d->Edit2, d->ComboBox2};
        QVERIFY(focusedOn(d, boxes[focus]));
        QCOMPARE(fx->count(kCustomers), 0);
        QVERIFY(fx->logRows().isEmpty());
    } else {
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("客户资料添加成功"));
        QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), number), QString());
        QCOMPARE(customer(QStringLiteral("C_KeHuLeiBie"), number), QString());
        QCOMPARE(customer(QStringLiteral("C_ZhulianXiRen"), number), QString());
    }
}

// Checks the duplicate test made before the question: no answer is scripted for the first press,
// and the refusal is the only text recorded.
void TestCustomerRecord::duplicateNumberRefused() {
    addCustomer(QStringLiteral("KH001"), QStringLiteral("甲"));
    auto* d = customerDialog(QStringLiteral("1"));
    // The leading blank shows that the number is trimmed before it is looked up; otherwise this
    // would count as a new number.
    d->Edit1->setText(QStringLiteral(" KH001"));
    fillCustomer(d, QStringLiteral("乙"));
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前客户编号存在,请更改其它编号")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(focusedOn(d, d->Edit1));
    QCOMPARE(fx->count(kCustomers), 1);

    // Without 连续添加 the saved customer stays in the boxes, and a second
    // 确定 meets its own number.
    d->Edit1->setText(QStringLiteral("KH002"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(d->Edit1->text(), QStringLiteral("KH002"));
    QCOMPARE(d->Edit2->text(), QStringLiteral("乙"));
    // Recorded texts pile up until cleared, so without this the next comparison would also see the
    // question and success message of the save.
    fx->dialogs->clear();
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前客户编号存在,请更改其它编号")});
    QCOMPARE(fx->count(kCustomers), 2);
    // The one log row belongs to the KH002 add; neither refusal wrote any.
    QCOMPARE(fx->logRows().size(), 1);
}

// Another workstation stores the same number while the person answers the
// question (after the duplicate check): the unique index refuses the second
// row. A number the dialog proposed moves on to the next one of its second,
// which the box then shows, also when it was stored before 确定; a number
// the person typed is refused.
// 确定 told that the connection broke at the add's commit ("…未能确认…"),
// the commit carried out or not, then pressed again: one customer under
// the proposed number, one log row.
void TestCustomerRecord::unconfirmedAddStoresOnce_data() {
    QTest::addColumn<bool>("stored");  // the first commit carried out
    QTest::newRow("stored") << true;
    QTest::newRow("lost") << false;
}

// Presses 确定 twice around a broken commit. In both rows the end state is the same, and only the
// second message differs, depending on whether the first commit reached the table.
void TestCustomerRecord::unconfirmedAddStoresOnce() {
    QFETCH(bool, stored);
    auto* d = customerDialog(QStringLiteral("1"));
    // Kept from before the first press, so the later checks can show that the retry neither took a
    // fresh proposal nor moved on to a -001 number.
    const QString number = d->Edit1->text();
    fillCustomer(d, QStringLiteral("乙"));
    {
        // The block keeps the cut object alive over both presses, since the second one has to get
        // through after the break.
        CommitCut cut(fx->port(), Tdata->SQLConnection1);
        cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1->click();
        // Shows that the press really met the cut. Without it, a save that never reached its
        // commit could not be told from the case under test.
        QCOMPARE(cut.cuts(), 1);
        QCOMPARE(fx->dialogs->last().text,
                 QStringLiteral("与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"));
        fx->dialogs->clear();
        // The retry asks its question again in both rows, also when the customer is already
        // stored, so an answer is needed each time.
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1->click();
    }
    // After a stored commit the retry reports the document as saved under its number, and not as a
    // duplicate number, although that number is now in the table. After a lost commit it is an
    // ordinary successful add.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前客户", stored ? "当前单据已保存，单号：" + number + "，不能重复保存"
                                                                       : QStringLiteral("客户资料添加成功")}));
    QCOMPARE(d->Edit1->text(), number);
    QCOMPARE(fx->count(kCustomers), 1);
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), number), QStringLiteral("乙"));
    // One log row in both cases: a stored first commit must not lose its row, and the retry must
    // not add a second.
    QCOMPARE(fx->logRows().size(), 1);
}

// Typed and taken before 确定 is left out here, because duplicateNumberRefused covers that
// combination.
void TestCustomerRecord::numberTakenMeanwhile_data() {
    QTest::addColumn<bool>("proposed");
    QTest::addColumn<bool>("beforeSave");  // stored before 确定, not while asked
    QTest::newRow("proposed number") << true << false;
    QTest::newRow("proposed number, taken before 确定") << true << true;
    QTest::newRow("typed number") << false << false;
}

// Puts a rival customer 甲 under the dialog's number at one of two moments, then saves 乙. The
// outcome turns on whether the number was still the dialog's own proposal.
void TestCustomerRecord::numberTakenMeanwhile() {
    QFETCH(bool, proposed);
    QFETCH(bool, beforeSave);
    auto* d = customerDialog(QStringLiteral("1"));
    if (!proposed) d->Edit1->setText(QStringLiteral("KH-A1"));
    const QString number = d->Edit1->text();
    QVERIFY(!proposed || kProposed.match(number).hasMatch());
    fillCustomer(d, QStringLiteral("乙"));
    if (beforeSave) addCustomer(number, QStringLiteral("甲"));
    // The handler runs while the question is open, which is after the duplicate check and before
    // the insert. Storing the rival here is what lets the check pass and the index refuse the row.
    // In the row with beforeSave set it merely answers yes.
    fx->dialogs->onQuestion([&](const QString&) {
        if (!beforeSave) addCustomer(number, QStringLiteral("甲"));
        return true;
    });
    d->SpeedButton1Click();
    fx->dialogs->onQuestion({});

    // Whatever happens to 乙, the rival's row must stay as it was stored.
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), number), QStringLiteral("甲"));
    if (!proposed) {
        // Told with the server's reason (its unique index) below.
        QCOMPARE(fx->dialogs->firstLines(), (QStringList{"是否添加当前客户", "客户资料添加失败"}));
        QVERIFY(!fx->dialogs->lastReason().isEmpty());
        // The single row is the rival's: the refused add left nothing behind and, as the next
        // check shows, no log row.
        QCOMPARE(fx->count(kCustomers), 1);
        QVERIFY(fx->logRows().isEmpty());
        return;
    }
    // The next number is the proposal with a suffix: KH20250301093015 would become
    // KH20250301093015-001.
    const QString next = number + QStringLiteral("-001");
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前客户", "客户资料添加成功"}));
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), next), QStringLiteral("乙"));
    QCOMPARE(d->Edit1->text(), next);
    QCOMPARE(fx->count(kCustomers), 2);
    QCOMPARE(fx->logRows(), QStringList({QStringLiteral("客户资料添加|admin添加客户资料乙|添加成功")}));
    // The saved customer stays in the boxes; a second 确定 meets its number.
    fx->dialogs->clear();
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前客户编号存在,请更改其它编号")});
}

// Modifies one field of a full record and checks that the contact and region survive, that the
// dialog closes by itself and that its opener is told once.
void TestCustomerRecord::modifyKeepsRegionAndCloses() {
    const QString region = addRegion(QStringLiteral("华东/杭州"));
    addCustomer(QStringLiteral("KH100"), QStringLiteral("乙公司"), region, QStringLiteral("李小姐"));
    int refreshed = 0;
    QString handed;
    auto* d = customerDialog(QStringLiteral("2"), QStringLiteral("KH100"), QStringLiteral("0"));
    // The opener's callback receives the dialog, from which it can still read the number of the
    // record just saved.
    d->setOpener(this, [&](RecordDialog& r) {
        ++refreshed;
        handed = r.numberText();
    });

    QVERIFY(fx->dialogs->texts().isEmpty());
    QVERIFY(!d->Edit1->isEnabled());
    QCOMPARE(d->Edit2->text(), QStringLiteral("乙公司"));
    QCOMPARE(d->ComboBox1->currentText(), QStringLiteral("固定客户"));
    QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("李小姐"));  // the whole stored contact
    // The form of address stays empty because the stored contact is not split on load. Saving
    // joins 李小姐 with nothing, so the contact comes back unchanged; a form filled in here would be
    // appended a second time.
    QCOMPARE(d->ComboBox3->currentText(), QString());
    QCOMPARE(d->ComboBox4->currentText(), QStringLiteral("华东/杭州"));
    QCOMPARE(d->regionId(), region);
    QCOMPARE(d->DateTimePicker1->date(), QDate(2025, 3, 1));
    // The number is locked in modify mode, so the focus starts on the name.
    QVERIFY(focusedOn(d, d->Edit2));
    QVERIFY(d->SpeedButton1->isVisible());

    d->Edit2->setText(QStringLiteral("乙公司新"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否修改当前客户"), QStringLiteral("客户资料修改成功")}));
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), QStringLiteral("KH100")), QStringLiteral("乙公司新"));
    QCOMPARE(customer(QStringLiteral("C_ZhulianXiRen"), QStringLiteral("KH100")), QStringLiteral("李小姐"));
    QCOMPARE(customer(QStringLiteral("C_QuYuID"), QStringLiteral("KH100")), region);
    // The log names the customer as it is after the change, not as it was loaded.
    QCOMPARE(fx->logRows(), QStringList({QStringLiteral("客户资料修改|admin修改客户资料乙公司新|修改成功")}));
    QVERIFY(!d->isVisible());
    QCOMPARE(refreshed, 1);
    QCOMPARE(handed, QStringLiteral("KH100"));
}

// A creation date written in another format cannot be read into the date
// box. Every other box is still filled, the person is told, and 确定 is
// refused until the date is chosen anew: a save never stores boxes the load
// left empty, nor a date the person did not choose.
void TestCustomerRecord::unreadableDateNeverErasesFields() {
    const QString region = addRegion(QStringLiteral("华东/杭州"));
    addCustomer(QStringLiteral("KH300"), QStringLiteral("戊"), region, QStringLiteral("赵先生"));
    // The update has no WHERE because this test stores a single customer. The note and post code
    // are set so that boxes addCustomer leaves empty also have something to lose.
    fx->exec(QStringLiteral("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET D_ChuangJianRiQi = '2025/3/1', C_BeiZhu = '老客户', "
                            "C_YouZhengBianMa = '310000'"));
    const QString bad = QStringLiteral("“2025/3/1”不是有效的日期");

    auto* d = customerDialog(QStringLiteral("2"), QStringLiteral("KH300"), QStringLiteral("0"));
    // The error comes up during show(), while the record is being loaded; the checks after it
    // prove that the load went on past the date.
    QCOMPARE(fx->dialogs->texts(), QStringList{bad});
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    QCOMPARE(d->Edit2->text(), QStringLiteral("戊"));
    QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("赵先生"));
    QCOMPARE(d->Edit9->text(), QStringLiteral("310000"));
    QCOMPARE(d->Edit10->text(), QStringLiteral("文三路1号"));
    QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("老客户"));
    QCOMPARE(d->ComboBox4->currentText(), QStringLiteral("华东/杭州"));
    QCOMPARE(d->regionId(), region);
    QVERIFY(d->SpeedButton1->isVisible());

    // 确定 as it stands: refused, nothing stored.
    fx->dialogs->clear();
    d->Edit2->setText(QStringLiteral("戊新"));
    d->SpeedButton1Click();
    // The refusal repeats the unreadable text and comes before the question, so no answer is
    // queued for this press.
    QCOMPARE(fx->dialogs->texts(), QStringList{bad + QStringLiteral("，请重新选择后再保存")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(focusedOn(d, d->DateTimePicker1));
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), QStringLiteral("KH300")), QStringLiteral("戊"));
    QCOMPARE(customer(QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("KH300")), QStringLiteral("2025/3/1"));
    QVERIFY(d->isVisible());

    // The date chosen: the save keeps every other stored value.
    fx->dialogs->clear();
    // Setting a date lifts the refusal. The day differs from the unreadable 2025/3/1, so the
    // stored 2025-03-02 can only come from this choice.
    d->DateTimePicker1->setDate(QDate(2025, 3, 2));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否修改当前客户"), QStringLiteral("客户资料修改成功")}));
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), QStringLiteral("KH300")), QStringLiteral("戊新"));
    QCOMPARE(customer(QStringLiteral("D_ChuangJianRiQi"), QStringLiteral("KH300")), QStringLiteral("2025-03-02"));
    // From here on the columns were not touched in the dialog; they prove that the save wrote back
    // what the load had put into the boxes.
    QCOMPARE(customer(QStringLiteral("C_QuYuID"), QStringLiteral("KH300")), region);
    QCOMPARE(customer(QStringLiteral("C_BeiZhu"), QStringLiteral("KH300")), QStringLiteral("老客户"));
    QCOMPARE(customer(QStringLiteral("C_YouZhengBianMa"), QStringLiteral("KH300")), QStringLiteral("310000"));
    QCOMPARE(customer(QStringLiteral("C_ZhulianXiRen"), QStringLiteral("KH300")), QStringLiteral("赵先生"));
}

void TestCustomerRecord::missingRowTurnsIntoAdd_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("view") << "0";
    QTest::newRow("modify") << "2";
}

// View and modify both fall back to a working add when their row is gone. The dialog has to change
// its mode, title, number and locks together, because a half-changed one would save under the
// wrong mode.
void TestCustomerRecord::missingRowTurnsIntoAdd() {
    QFETCH(QString, mode);
    // Deleted meanwhile by another workstation.
    addCustomer(QStringLiteral("KH-GONE"), QStringLiteral("丙"));
    fx->exec(QStringLiteral("DELETE FROM KHZL_KeHuZiLiaoXiangXi_SJB"));

    auto* d = customerDialog(mode, QStringLiteral("KH-GONE"));
    QCOMPARE(fx->dialogs->texts(), QStringList{kMissing});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("客户资料添加"));
    QVERIFY(d->Edit1->isEnabled());
    // The number of the vanished customer is replaced by a new proposal and is not reused.
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    // Matters for the view row: view mode disables this group and hides 确定, so both have to be
    // undone.
    QVERIFY(d->GroupBox1->isEnabled());
    QVERIFY(d->SpeedButton1->isVisible());
    QVERIFY(focusedOn(d, d->Edit1));

    // ... and adds like any add.
    fillCustomer(d, QStringLiteral("丙"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->count(kCustomers), 1);
    QCOMPARE(fx->logRows(), QStringList({QStringLiteral("客户资料添加|admin添加客户资料丙|添加成功")}));
}

// In view mode the group box is disabled as a whole, and Qt then reports the boxes inside it as
// disabled too. 关闭 stays usable.
void TestCustomerRecord::viewDisablesEverything() {
    addCustomer(QStringLiteral("KH200"), QStringLiteral("丁"));
    auto* d = customerDialog(QStringLiteral("0"), QStringLiteral("KH200"));
    QCOMPARE(d->Edit2->text(), QStringLiteral("丁"));
    QVERIFY(!d->GroupBox1->isEnabled());
    QVERIFY(!d->Edit2->isEnabled());
    QVERIFY(!d->SpeedButton1->isVisible());
    QVERIFY(d->SpeedButton2->isEnabled());
    d->SpeedButton2Click();  // no question in view
    QVERIFY(!d->isVisible());
    QVERIFY(fx->dialogs->texts().isEmpty());
}

// The rows vary two independent things: the mode decides whether closing asks a question, and the
// opener code decides whether the opener is refreshed. Codes 0, 1 and 2 refresh; an empty code and
// 9 still close the dialog but call nobody.
void TestCustomerRecord::closeAsksAndRefreshesOpener_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("closeBox");  // the window's close box instead of 关闭
    QTest::addColumn<int>("answer");     // -1: no question expected
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("refreshes");

    QTest::newRow("add, No stays") << "1" << "0" << false << 0 << false << false;
    QTest::newRow("add, Yes closes") << "1" << "0" << false << 1 << true << true;
    QTest::newRow("modify, Yes, chooser") << "2" << "1" << false << 1 << true << true;
    QTest::newRow("close box asks too") << "2" << "2" << true << 1 << true << true;
    QTest::newRow("view closes at once") << "0" << "1" << false << -1 << true << true;
    QTest::newRow("view, code not set") << "0" << "" << false << -1 << true << false;
    QTest::newRow("code of nobody") << "1" << "9" << false << 1 << true << false;
}

// Closes the dialog without saving, and so also checks that leaving writes no log row.
void TestCustomerRecord::closeAsksAndRefreshesOpener() {
    QFETCH(QString, mode);
    QFETCH(QString, code);
    QFETCH(bool, closeBox);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, refreshes);

    addCustomer(QStringLiteral("KH300"), QStringLiteral("戊"));
    int refreshed = 0;
    auto* d = customerDialog(mode, QStringLiteral("KH300"), code);
    d->setOpener(nullptr, [&](RecordDialog&) { ++refreshed; });
    if (answer >= 0) fx->dialogs->answerQuestions({answer == 1});
    // The window's own close box must go through the same question as 关闭, or unsaved input could
    // be lost without a word.
    if (closeBox)
        d->close();
    else
        d->SpeedButton2Click();

    // The question is built from the caption of the mode: for "2" it reads 当前正在客户资料修改中，是否退出.
    if (answer >= 0)
        QCOMPARE(fx->dialogs->texts(),
                 QStringList{QStringLiteral("当前正在") + TKHZL_KHXXXX::captionFor(mode) + QStringLiteral("中，是否退出")});
    else
        QVERIFY(fx->dialogs->texts().isEmpty());
    QCOMPARE(!d->isVisible(), closes);
    QCOMPARE(refreshed, refreshes ? 1 : 0);
    QVERIFY(fx->logRows().isEmpty());
}

// The name decides the outcome where the answer is yes: 甲 is already taken and will be refused by
// the index. In the No rows nothing is sent, so 丙 is as good as any name.
void TestCustomerRecord::logOnlyAfterSuccess_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("add, No") << "1" << false << "丙" << QStringList{"是否添加当前客户"};
    QTest::newRow("add, apply fails") << "1" << true << "甲" << QStringList{"是否添加当前客户", "客户资料添加失败"};
    QTest::newRow("modify, No") << "2" << false << "丙" << QStringList{"是否修改当前客户"};
    QTest::newRow("modify, apply fails") << "2" << true << "甲" << QStringList{"是否修改当前客户", "客户资料修改失败"};
}

// Covers the ways a save can end without storing: the person says no, or the server refuses.
// Neither may write a log row, close the dialog or change a stored customer.
void TestCustomerRecord::logOnlyAfterSuccess() {
    QFETCH(QString, mode);
    QFETCH(bool, yes);
    QFETCH(QString, name);
    QFETCH(QStringList, texts);

    addCustomer(QStringLiteral("KH400"), QStringLiteral("甲"));
    addCustomer(QStringLiteral("KH401"), QStringLiteral("乙"));
    // A second customer of the same name makes the server refuse the row.
    fx->exec(QStringLiteral("CREATE UNIQUE INDEX UX_Test_KeHuMingCheng ON KHZL_KeHuZiLiaoXiangXi_SJB (C_KeHuMingCheng)"));

    // Modify opens KH401, which holds 乙. Renaming it to 甲 collides with KH400, so the index
    // refuses an update as it does an insert.
    auto* d = customerDialog(mode, mode == QLatin1String("2") ? QStringLiteral("KH401") : QString());
    fillCustomer(d, name);
    fx->dialogs->answerQuestions({yes});
    d->SpeedButton1Click();

    // A failed apply is told with the server's reason below it.
    QCOMPARE(fx->dialogs->firstLines(), texts);
    // A reason is expected exactly when the last text ends in 失败. In the No rows the last text is
    // the question itself, which carries none.
    QCOMPARE(fx->dialogs->lastReason().isEmpty(), !texts.last().endsWith(QStringLiteral("失败")));
    if (texts.size() > 1) QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());
    QCOMPARE(fx->count(kCustomers), 2);
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), QStringLiteral("KH401")), QStringLiteral("乙"));
    QVERIFY(fx->logRows().isEmpty());
}

// The server refuses a note longer than a stored text may be: the failure says so on its next
// line, the dialog keeps what was typed and nothing is stored.
void TestCustomerRecord::noteTooLongToldWhy() {
    addCustomer(QStringLiteral("KH410"), QStringLiteral("丁"));
    auto* d = customerDialog(QStringLiteral("2"), QStringLiteral("KH410"));
    QCOMPARE(d->windowTitle(), QStringLiteral("客户资料修改"));
    d->Edit2->setText(QStringLiteral("丁新"));
    // The character takes three bytes in UTF-8. With the 16384 quoted in the message, 16384 / 3
    // gives 5461 characters or 16383 bytes, which still fits; one more makes 5462 characters or
    // 16386 bytes, just past the bound.
    const QString note(kMaxStoredText / 3 + 1, QChar(0x7EF4));  // the bound in UTF-8, and a character
    d->Memo1->setPlainText(note);
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();

    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前客户"),
                                                QStringLiteral("客户资料修改失败\n保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());
    QCOMPARE(d->Memo1->toPlainText().size(), note.size());
    // The name was short enough by itself, yet it is not stored either: the update is refused as a
    // whole row.
    QCOMPARE(customer(QStringLiteral("C_KeHuMingCheng"), QStringLiteral("KH410")), QStringLiteral("丁"));
    QCOMPARE(customer(QStringLiteral("C_BeiZhu"), QStringLiteral("KH410")), QString());
    QVERIFY(fx->logRows().isEmpty());
}

// Checks how the region text maps to a region ID, then builds an address from the region and
// building boxes, and finally saves both.
void TestCustomerRecord::regionAndAddressBuilder() {
    const QString shanghai = addRegion(QStringLiteral("华东/上海"));
    addRegion(QStringLiteral("华北/北京"));
    auto* d = customerDialog(QStringLiteral("1"));

    // The region list is filled when the box is opened, so the test calls the handler itself
    // before reading the items.
    d->ComboBox4DropDown();
    QStringList items;
    for (int i = 0; i < d->ComboBox4->count(); ++i) items << d->ComboBox4->itemText(i);
    QCOMPARE(items, QStringList({QStringLiteral("华东/上海"), QStringLiteral("华北/北京")}));
    d->ComboBox4->setCurrentIndex(0);
    QCOMPARE(d->regionId(), shanghai);
    // The ID follows the text in the box, not the last chosen item. A text that matches no region
    // gives an empty ID, and one with blanks around it is trimmed before matching.
    d->ComboBox4->setEditText(QStringLiteral("西部"));
    QCOMPARE(d->regionId(), QString());
    d->ComboBox4->setEditText(QStringLiteral(" 华东/上海 "));
    QCOMPARE(d->regionId(), shanghai);

    d->SpeedButton3Click();
    QVERIFY(d->GroupBox2->isVisible());
    d->ComboBox5->setEditText(QStringLiteral("3"));
    d->ComboBox6->setEditText(QStringLiteral("二单元"));
    d->Edit11->setText(QStringLiteral("502"));
    d->ComboBox7->setEditText(QStringLiteral("室"));
    // The first press is declined and must leave the address empty and the builder open; the
    // second is accepted.
    fx->dialogs->answerQuestions({false, true});
    d->SpeedButton4Click();
    QCOMPARE(d->Edit10->text(), QString());
    QVERIFY(d->GroupBox2->isVisible());
    d->SpeedButton4Click();
    QCOMPARE(fx->dialogs->texts(), QStringList(2, QStringLiteral("是否写入当前地址")));
    // The region goes in exactly as typed. The box still holds the blanks set above, so the
    // address starts with one and has another before 3栋.
    QCOMPARE(d->Edit10->text(), QStringLiteral(" 华东/上海 3栋二单元502室"));
    QVERIFY(!d->GroupBox2->isVisible());

    // With an empty region the address starts with the building.
    d->ComboBox4->setEditText(QString());
    d->SpeedButton3Click();
    // Switches the building word from 栋 to 座. The new address then replaces the old one instead of
    // being added to it.
    d->RadioButton2->setChecked(true);
    fx->dialogs->answerQuestions({true});
    d->SpeedButton4Click();
    QCOMPARE(d->Edit10->text(), QStringLiteral("3座二单元502室"));
    d->SpeedButton3Click();
    d->SpeedButton5Click();  // 放弃 only hides
    QVERIFY(!d->GroupBox2->isVisible());

    // Setting the region again changes the stored region ID but not the address already built,
    // which the last check shows without a region in front.
    d->ComboBox4->setEditText(QStringLiteral("华东/上海"));
    fillCustomer(d, QStringLiteral("己"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    const QString no = d->Edit1->text().trimmed();
    QCOMPARE(customer(QStringLiteral("C_QuYuID"), no), shanghai);
    QCOMPARE(customer(QStringLiteral("C_XiangXiDiZhi"), no), QStringLiteral("3座二单元502室"));
}

// Until the customer is saved, the entry page has no owner to attach entries to, so its buttons
// other than 查询 are off. Going back to the tab after the save brings the page up to date.
void TestCustomerRecord::entryPageFollowsSavedCustomer() {
    auto* d = customerDialog(QStringLiteral("1"));
    auto* page = d->ZiDingXinXi;
    d->PageControl1->setCurrentIndex(1);
    for (QToolButton* b : {page->ToolButton2, page->ToolButton3, page->ToolButton4, page->ToolButton5})
        QVERIFY(!b->isEnabled());
    QVERIFY(page->ToolButton1->isEnabled());
    QCOMPARE(page->StatusBar1->text(), QStringLiteral("系统提示：当前您没有添加此客户资料,可添加客户资料后添加自定项目。"));

    d->PageControl1->setCurrentIndex(0);
    fillCustomer(d, QStringLiteral("庚"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    d->PageControl1->setCurrentIndex(1);
    QVERIFY(page->ToolButton2->isEnabled());
    QVERIFY(!page->ToolButton3->isEnabled());  // no entries yet
    QCOMPARE(page->StatusBar1->text(), QStringLiteral("系统提示：如您添加的客户资料项目不存在,可在客户自定里面添加您要的项目。"));
}

// Another workstation stored a customer with an entry under the number this
// add proposes (the same second): the page shows none of that customer's
// entries and offers no 添加 to it; once saved (under the next number) the
// page is the new customer's.
void TestCustomerRecord::entryPageOwnsNoProposal() {
    // The proposed number is only a text in a box until it is saved. The page must therefore not
    // use it as a key, even when a row with that number exists.
    auto* d = customerDialog(QStringLiteral("1"));
    auto* page = d->ZiDingXinXi;
    const QString number = d->Edit1->text();
    addCustomer(number, QStringLiteral("癸"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiDingXinXi_SJB (C_BianHaoID, C_LeiBie, C_MingCheng, C_FangShi) "
                            "VALUES (?, '银行账号', '中国银行', '6222 0009')"),
             {number});
    d->PageControl1->setCurrentIndex(1);
    QCOMPARE(page->SQL_a->recordCount(), 0);
    for (QToolButton* b : {page->ToolButton2, page->ToolButton3, page->ToolButton4, page->ToolButton5})
        QVERIFY(!b->isEnabled());
    QCOMPARE(page->StatusBar1->text(), QStringLiteral("系统提示：当前您没有添加此客户资料,可添加客户资料后添加自定项目。"));
    // The search text matches the rival's entry exactly, so finding nothing proves that the search
    // is limited to an owned customer.
    page->SearchBox->setText(QStringLiteral("6222 0009"));
    page->ToolButton1->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("没有查询到您要查询的信息")});
    QCOMPARE(page->SQL_a->recordCount(), 0);

    d->PageControl1->setCurrentIndex(0);
    fillCustomer(d, QStringLiteral("壬"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    // The rival holds the proposal, so the save moves on to the next number, and the page must
    // follow this number and not the one first shown.
    QCOMPARE(d->Edit1->text(), number + QStringLiteral("-001"));
    d->PageControl1->setCurrentIndex(1);
    QVERIFY(page->ToolButton2->isEnabled());
    QCOMPARE(page->SQL_a->recordCount(), 0);
    // The rival's entry is still there under the old number: the save neither took it over nor
    // removed it.
    QCOMPARE(fx->count(kEntries, QStringLiteral("C_BianHaoID = ?"), {number}), 1);
}

// Takes one entry through its whole life from the page's buttons. The entry dialogs open modally,
// so their steps run inside onModal handlers, each of which returns the result the opener sees.
void TestCustomerRecord::entriesAddModifySearchDelete() {
    addCustomer(QStringLiteral("KH600"), QStringLiteral("辛"));
    // In view mode the page still manages the entries.
    auto* d = customerDialog(QStringLiteral("0"), QStringLiteral("KH600"));
    auto* page = d->ZiDingXinXi;
    d->PageControl1->setCurrentIndex(1);
    QVERIFY(page->ToolButton2->isEnabled());

    // 添加
    QString caption, number;
    QStringList offered;
    bool focusOnCategory = false;
    fx->dialogs->onModal([&](QDialog* w) {
        auto* e = qobject_cast<TKHZL_KHZDXX*>(w);
        // If some other dialog opens it is rejected, so the test fails on its later checks instead
        // of using a null pointer.
        if (!e) return int(QDialog::Rejected);
        caption = e->windowTitle();
        number = e->Edit1->text();
        focusOnCategory = focusedOn(e, e->ComboBox1);
        e->ComboBox1->setCurrentIndex(1);  // 账户类别
        e->ComboBox1Change();
        for (int i = 0; i < e->ComboBox2->count(); ++i) offered << e->ComboBox2->itemText(i);
        e->ComboBox2->setEditText(QStringLiteral("中国银行"));
        e->ComboBox3->setEditText(QStringLiteral("6222 0001"));
        e->Memo1->setPlainText(QStringLiteral("工资卡"));
        // 连续添加 would keep the dialog open after the save; unticked, the add closes it and leaves a
        // result to return.
        e->CheckBox1->setChecked(false);
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        return e->result();
    });
    page->ToolButton2Click();
    QCOMPARE(caption, QStringLiteral("客户自定详细信息添加"));
    QCOMPARE(number, QStringLiteral("KH600"));
    QVERIFY(focusOnCategory);
    // The names offered depend on the chosen category, and are compared with the kit's own list
    // for 账户类别.
    QCOMPARE(offered, CustomEntryDialog::namesFor(QStringLiteral("账户类别")));
    QCOMPARE(offered.size(), 5);
    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否添加当前自定信息"), QStringLiteral("客户自定信息添加成功")}));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT T_ChuangJianRiQi FROM KHZL_KeHuZiDingXinXi_SJB WHERE C_BianHaoID = 'KH600'"))
                 .toString(),
             todayText());
    QCOMPARE(page->SQL_a->recordCount(), 1);  // reloaded on close
    QVERIFY(page->ToolButton3->isEnabled());

    // 修改 the current entry
    QString filled;
    fx->dialogs->clear();
    fx->dialogs->onModal([&](QDialog* w) {
        auto* e = qobject_cast<TKHZL_KHZDXX*>(w);
        if (!e) return int(QDialog::Rejected);
        caption = e->windowTitle();
        filled = e->ComboBox1->currentText() + QLatin1Char('|') + e->ComboBox2->currentText() + QLatin1Char('|')
                 + e->ComboBox3->currentText();
        e->ComboBox3->setEditText(QStringLiteral("6222 0002"));
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        return e->result();
    });
    page->ToolButton3Click();
    QCOMPARE(caption, QStringLiteral("客户自定详细信息修改"));
    QCOMPARE(filled, QStringLiteral("账户类别|中国银行|6222 0001"));
    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否修改当前自定信息"), QStringLiteral("客户自定信息修改成功")}));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_FangShi FROM KHZL_KeHuZiDingXinXi_SJB")).toString(), QStringLiteral("6222 0002"));

    // 详细: nothing to change, closes without a question
    bool viewLocked = false;
    fx->dialogs->clear();
    fx->dialogs->onModal([&](QDialog* w) {
        auto* e = qobject_cast<TKHZL_KHZDXX*>(w);
        if (!e) return int(QDialog::Rejected);
        caption = e->windowTitle();
        // isHidden() tells whether the button was hidden on purpose. isVisible() would also be
        // false if merely a parent were not shown, which would prove nothing.
        viewLocked = !e->GroupBox1->isEnabled() && e->SpeedButton1->isHidden();
        e->SpeedButton2Click();
        return e->result();
    });
    page->ToolButton5Click();
    QCOMPARE(caption, QStringLiteral("客户自定详细信息"));
    QVERIFY(viewLocked);
    QVERIFY(fx->dialogs->texts().isEmpty());

    // 查询 by way, exactly
    page->SearchBox->setText(QString());
    page->ToolButton1Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("请输入自定方式"));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    // 6222 is only the beginning of the stored 6222 0002 and must not match. The blanks around the
    // full text further down must be trimmed and then match.
    page->SearchBox->setText(QStringLiteral("6222"));
    page->ToolButton1Click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("没有查询到您要查询的信息"));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // A search without a hit empties the list, so the buttons that need a current entry go off
    // until a search finds one again.
    QVERIFY(!page->ToolButton3->isEnabled() && !page->ToolButton4->isEnabled() && !page->ToolButton5->isEnabled());
    fx->dialogs->clear();
    page->SearchBox->setText(QStringLiteral(" 6222 0002 "));
    page->ToolButton1Click();
    QVERIFY(fx->dialogs->texts().isEmpty());
    QCOMPARE(page->SQL_a->recordCount(), 1);
    QVERIFY(page->ToolButton4->isEnabled());

    // 删除: No keeps it, Yes removes it and logs its way
    fx->dialogs->answerQuestions({false, true});
    page->ToolButton4Click();
    QCOMPARE(fx->count(kEntries), 1);
    page->ToolButton4Click();
    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否删除当前自定信息"), QStringLiteral("是否删除当前自定信息"),
                                                QStringLiteral("删除自定信息成功")}));
    QCOMPARE(fx->count(kEntries), 0);
    QCOMPARE(page->SQL_a->recordCount(), 0);
    QVERIFY(!page->ToolButton3->isEnabled());

    // Three rows for the whole test: viewing, searching and the declined delete leave none. The
    // add and the change are logged by the entry's name, the delete by its way.
    QCOMPARE(fx->logRows(), QStringList({QStringLiteral("客户自定详细信息添加|admin添加客户自定信息中国银行|添加成功"),
                                         QStringLiteral("客户自定详细信息修改|admin修改客户自定信息中国银行|修改成功"),
                                         QStringLiteral("详细客户资料|admin删除自定信息6222 0002|删除成功")}));
}

// Rows with a single text stop before the question; rows with two get past it. One entry is stored
// beforehand, so a count of 1 means nothing was added and 2 means the add succeeded.
void TestCustomerRecord::entryDialogChecks_data() {
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("icon");  // of the last message
    QTest::addColumn<int>("stored");  // entries afterwards, one there before
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("focus");  // box of a required message: 0 category, 1 name, 2 way

    const int err = int(ui::Icon::Error), warn = int(ui::Icon::Warning), info = int(ui::Icon::Information);
    QTest::newRow("category first") << "KH700" << "" << "" << "" << QStringList{"自定类别不能为空"} << err << 1 << true << 0;
    QTest::newRow("then the name") << "KH700" << "其它类别" << "" << "x" << QStringList{"自定名称不能为空"} << err << 1 << true << 1;
    QTest::newRow("then the way") << "KH700" << "其它类别" << "网址" << "" << QStringList{"自定方式不能为空"} << err << 1 << true << 2;
    QTest::newRow("owner missing") << "KH-NONE" << "其它类别" << "网址" << "x" << QStringList{kOwnerMissing} << warn << 1 << true << -1;
    // The way equals that of the entry stored beforehand, so the unique index refuses it after the
    // person has said yes.
    QTest::newRow("apply fails") << "KH700" << "其它类别" << "网址" << "taken"
                                 << QStringList{"是否添加当前自定信息", "客户自定信息添加失败"} << warn << 1 << true << -1;
    QTest::newRow("连续添加 stays open") << "KH700" << "其它类别" << "网址" << "www.example.com"
                                     << QStringList{"是否添加当前自定信息", "客户自定信息添加成功"} << info << 2 << true << -1;
}

// Shows the entry dialog directly, without the page, to reach cases such as an owner that does not
// exist.
void TestCustomerRecord::entryDialogChecks() {
    QFETCH(QString, number);
    QFETCH(QString, category);
    QFETCH(QString, name);
    QFETCH(QString, way);
    QFETCH(QStringList, texts);
    QFETCH(int, icon);
    QFETCH(int, stored);
    QFETCH(bool, open);
    QFETCH(int, focus);

    addCustomer(QStringLiteral("KH700"), QStringLiteral("壬"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuZiDingXinXi_SJB (C_BianHaoID, C_LeiBie, C_MingCheng, C_FangShi) "
                            "VALUES ('KH700', '其它类别', '旧', 'taken')"));
    fx->exec(QStringLiteral("CREATE UNIQUE INDEX UX_Test_FangShi ON KHZL_KeHuZiDingXinXi_SJB (C_FangShi)"));

    auto* e = keep(new TKHZL_KHZDXX);
    e->Var_GongNeng = QStringLiteral("1");
    e->Var_YinYong = QStringLiteral("0");
    e->Edit1->setText(number);
    e->show();
    QCOMPARE(e->windowTitle(), QStringLiteral("客户自定详细信息添加"));
    QVERIFY(e->CheckBox1->isChecked());
    e->ComboBox1->setEditText(category);
    e->ComboBox2->setEditText(name);
    e->ComboBox3->setEditText(way);
    // More than one expected text means that the first is the question. The other rows end earlier
    // and must queue nothing.
    if (texts.size() > 1) fx->dialogs->answerQuestions({true});
    e->SpeedButton1Click();

    QCOMPARE(fx->dialogs->firstLines(), texts);
    QCOMPARE(fx->dialogs->lastReason().isEmpty(), !texts.last().endsWith(QStringLiteral("失败")));
    QCOMPARE(int(fx->dialogs->last().icon), icon);
    QCOMPARE(fx->count(kEntries), stored);
    QCOMPARE(e->isVisible(), open);
    const QList<QWidget*> boxes = {e->ComboBox1, e->ComboBox2, e->ComboBox3};
    if (focus >= 0) QVERIFY(focusedOn(e, boxes[focus]));
    // Only the successful add leaves two entries. 连续添加 then empties the boxes but keeps the
    // owner's number, since the next entry belongs to the same customer.
    if (stored == 2) {
        // Emptied for the next entry of the same customer.
        QCOMPARE(e->ComboBox1->currentText() + e->ComboBox2->currentText() + e->ComboBox3->currentText(), QString());
        QCOMPARE(e->Edit1->text(), QStringLiteral("KH700"));
        QVERIFY(focusedOn(e, e->ComboBox1));
        QCOMPARE(fx->logRows(), QStringList({QStringLiteral("客户自定详细信息添加|admin添加客户自定信息网址|添加成功")}));
    } else {
        QVERIFY(fx->logRows().isEmpty());
    }
}

// Runs a contact through add, modify and view in three dialogs, each with its mode, number and,
// for a stored contact, Var_ID set before show().
void TestCustomerRecord::contactAddModifyView() {
    addCustomer(QStringLiteral("KH500"), QStringLiteral("癸"));
    auto* d = keep(new TKHZL_XGLXRXX);
    d->Var_GongNeng = QStringLiteral("1");
    d->Edit1->setText(QStringLiteral("KH500"));
    d->setWindowTitle(TKHZL_XGLXRXX::captionFor(QStringLiteral("1")));
    int refreshed = 0;
    d->setOpener(this, [&](RecordDialog&) { ++refreshed; });
    d->show();
    QVERIFY(d->CheckBox1->isChecked());
    // The number names the customer who owns the contact, so it is locked even in an add.
    QVERIFY(!d->Edit1->isEnabled());

    // Pressed with the name still empty: the refusal comes before any question and puts the focus
    // on the name.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("请输入联系人姓名")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QVERIFY(focusedOn(d, d->Edit2));

    fx->dialogs->clear();
    d->Edit2->setText(QStringLiteral(" 李四 "));
    d->ComboBox1->setEditText(QStringLiteral("男"));
    d->Edit3->setText(QStringLiteral("同事"));
    d->Edit4->setText(QStringLiteral("0571-1234"));
    d->Memo1->setPlainText(QStringLiteral("白天联系"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否添加当前联系人"), QStringLiteral("联系人添加成功")}));
    QVERIFY(d->isVisible());  // 连续添加
    QCOMPARE(d->Edit2->text() + d->ComboBox1->currentText() + d->Edit3->text() + d->Edit4->text() + d->Memo1->toPlainText(),
             QString());
    QVERIFY(focusedOn(d, d->Edit2));
    QCOMPARE(d->Edit1->text(), QStringLiteral("KH500"));

    // Without 连续添加 the add closes the dialog.
    d->CheckBox1->setChecked(false);
    d->Edit2->setText(QStringLiteral("王五"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QVERIFY(!d->isVisible());
    // The add under 连续添加 did not call the opener; the one refresh comes from the closing, when
    // both contacts are stored.
    QCOMPARE(refreshed, 1);
    QCOMPARE(fx->count(kContacts, QStringLiteral("C_BianHaoID = ? AND D_ChuangJianRiQi = ?"), {QStringLiteral("KH500"), todayText()}),
             2);
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_GuanXi FROM KHZL_KehuLianXiRenXiangXi_SJB WHERE C_XingMing = '李四'")).toString(),
             QStringLiteral("同事"));

    // 修改 keeps the number and the creation date.
    const QString id =
        fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KehuLianXiRenXiangXi_SJB WHERE C_XingMing = '李四'")).toString();
    // Both contacts were dated today. Moving this one back makes a save that wrote today's date
    // visible in the check below.
    fx->exec(QStringLiteral("UPDATE KHZL_KehuLianXiRenXiangXi_SJB SET D_ChuangJianRiQi = '2024-01-01' WHERE ID = ?"),
             {id.toLongLong()});
    fx->dialogs->clear();
    auto* m = keep(new TKHZL_XGLXRXX);
    m->Var_GongNeng = QStringLiteral("2");
    // The customer number is shared by both contacts, so the ID is what picks the one to load and
    // change.
    m->Var_ID = id;
    m->Edit1->setText(QStringLiteral("KH500"));
    m->setWindowTitle(TKHZL_XGLXRXX::captionFor(QStringLiteral("2")));
    m->show();
    QCOMPARE(m->Edit2->text(), QStringLiteral("李四"));
    QCOMPARE(m->ComboBox1->currentText(), QStringLiteral("男"));
    QCOMPARE(m->Memo1->toPlainText(), QStringLiteral("白天联系"));
    m->Edit4->setText(QStringLiteral("0571-5678"));
    fx->dialogs->answerQuestions({true});
    m->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList({QStringLiteral("是否修改当前联系人"), QStringLiteral("联系人修改成功")}));
    QVERIFY(!m->isVisible());
    QCOMPARE(fx->scalar(QStringLiteral("SELECT I_DianHua FROM KHZL_KehuLianXiRenXiangXi_SJB WHERE ID = ?"), {id.toLongLong()})
                 .toString(),
             QStringLiteral("0571-5678"));
    QCOMPARE(fx->scalar(QStringLiteral("SELECT D_ChuangJianRiQi FROM KHZL_KehuLianXiRenXiangXi_SJB WHERE ID = ?"),
                        {id.toLongLong()})
                 .toString(),
             QStringLiteral("2024-01-01"));

    // 详细: locked, closes without a question.
    fx->dialogs->clear();
    auto* v = keep(new TKHZL_XGLXRXX);
    v->Var_GongNeng = QStringLiteral("0");
    v->Var_ID = id;
    v->Edit1->setText(QStringLiteral("KH500"));
    v->show();
    QCOMPARE(v->Edit4->text(), QStringLiteral("0571-5678"));
    QVERIFY(!v->GroupBox1->isEnabled());
    QVERIFY(v->SpeedButton1->isHidden());
    v->SpeedButton2Click();
    QVERIFY(!v->isVisible());

    // The two adds and the change are logged; the refused press and the view are not.
    QCOMPARE(fx->logRows(), QStringList({QStringLiteral("联系人添加|admin添加联系人李四|添加成功"),
                                         QStringLiteral("联系人添加|admin添加联系人王五|添加成功"),
                                         QStringLiteral("联系人修改|admin修改联系人李四|修改成功")}));
    QVERIFY(fx->dialogs->texts().isEmpty());
}

// The owner is looked up before the question, so a missing customer gives one text that is not a
// question. The refused rows reach the server and fail on the name.
void TestCustomerRecord::contactChecks_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("owner missing") << "1" << "KH-NONE" << false << QStringList{kOwnerMissing};
    QTest::newRow("add, No") << "1" << "KH800" << false << QStringList{"是否添加当前联系人"};
    QTest::newRow("add, apply fails") << "1" << "KH800" << true << QStringList{"是否添加当前联系人", "联系人添加失败"};
    QTest::newRow("modify, apply fails") << "2" << "KH800" << true << QStringList{"是否修改当前联系人", "联系人修改失败"};
}

// Checks that a contact save which is refused, declined or fails leaves both stored contacts, the
// open dialog and the empty log as they were.
void TestCustomerRecord::contactChecks() {
    QFETCH(QString, mode);
    QFETCH(QString, number);
    QFETCH(bool, yes);
    QFETCH(QStringList, texts);

    addCustomer(QStringLiteral("KH800"), QStringLiteral("子"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KehuLianXiRenXiangXi_SJB (C_BianHaoID, C_XingMing) VALUES ('KH800', '甲')"));
    fx->exec(QStringLiteral("INSERT INTO KHZL_KehuLianXiRenXiangXi_SJB (C_BianHaoID, C_XingMing) VALUES ('KH800', '乙')"));
    fx->exec(QStringLiteral("CREATE UNIQUE INDEX UX_Test_XingMing ON KHZL_KehuLianXiRenXiangXi_SJB (C_XingMing)"));
    const QString id =
        fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KehuLianXiRenXiangXi_SJB WHERE C_XingMing = '乙'")).toString();

    auto* d = keep(new TKHZL_XGLXRXX);
    d->Var_GongNeng = mode;
    d->Var_ID = mode == QLatin1String("2") ? id : QString();
    d->Edit1->setText(number);
    d->show();
    d->Edit2->setText(QStringLiteral("甲"));  // the name the server refuses twice
    // An answer is queued when a question is among the expected texts: either there are two texts,
    // or the single one starts with 是否. The owner-missing row meets neither condition.
    if (texts.size() > 1 || texts.first().startsWith(QStringLiteral("是否"))) fx->dialogs->answerQuestions({yes});
    d->SpeedButton1Click();

    QCOMPARE(fx->dialogs->firstLines(), texts);
    QCOMPARE(fx->dialogs->lastReason().isEmpty(), !texts.last().endsWith(QStringLiteral("失败")));
    // Where the person says no, the last text is the question, so there is no message whose icon
    // could be checked.
    if (!texts.last().startsWith(QStringLiteral("是否"))) QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());
    QCOMPARE(fx->count(kContacts), 2);
    // In the modify row 乙 was to become 甲; finding it unchanged shows that the refused update left
    // the row alone.
    QCOMPARE(fx->count(kContacts, QStringLiteral("C_XingMing = '乙'")), 1);
    QVERIFY(fx->logRows().isEmpty());
}

// Checks that the custom area stays shut while no titles are set up, and opens and closes the
// dialog's width once they are.
void TestCustomerRecord::customFieldArea() {
    // Updates without a WHERE, so whichever employee the next line reads carries both values.
    fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongJibenXinXi_SJB SET C_ZiDing1 = '一号', C_ZiDing5 = '五号'"));
    const QString no = fx->scalar(QStringLiteral("SELECT C_YuanGongID FROM YGJBZL_YuanGongJibenXinXi_SJB")).toString();
    auto* d = keep(new CustomAreaDialog);
    d->Var_GongNeng = QStringLiteral("0");
    d->number->setText(no);
    d->show();
    // The custom columns are bound like any other.
    QCOMPARE(RecordDialog::textOf(d->customBoxes()[0]), QStringLiteral("一号"));
    QCOMPARE(RecordDialog::textOf(d->customBoxes()[4]), QStringLiteral("五号"));
    QCOMPARE(d->width(), 537);
    QVERIFY(!d->customGroup()->isVisible());

    // Without a settings row the toggle only reports this: the area stays hidden and the width
    // does not change.
    d->toggleCustomFields();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前没有设置员工信息数据扩展，请与超级管理员联系")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(d->width(), 537);

    // The key must equal the title passed to enableCustomFields. The dialog is already open at
    // this point, so the toggle below proves that the titles are looked up on each press and not
    // just once at the start.
    fx->exec(QStringLiteral("INSERT INTO SJZD_ShuJuKuoZhanPeiZhi_SJB (Xiang_mu, Biao_ti1, Biao_ti2, Biao_ti3, Biao_ti4, Biao_ti5) "
                            "VALUES ('员工信息数据扩展', '爱好', '特长', '车牌', '血型', '说明')"));
    d->toggleCustomFields();
    QVERIFY(d->customFieldsWide());
    QCOMPARE(d->width(), 848);
    QVERIFY(d->customGroup()->isVisible());
    QCOMPARE(d->customTitles()[0]->text(), QStringLiteral("爱好"));
    QCOMPARE(d->customTitles()[4]->text(), QStringLiteral("说明"));
    d->toggleCustomFields();
    QCOMPARE(d->width(), 537);
    QVERIFY(!d->customGroup()->isVisible());
}

// Creates the application object that widgets need and runs the class. The moc file is included
// after it because a Q_OBJECT class declared in a source file needs its generated code in the same
// unit.
QTEST_MAIN(TestCustomerRecord)
#include "tst_customerrecord.moc"

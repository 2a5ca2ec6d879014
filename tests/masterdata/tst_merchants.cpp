// Merchants through their windows against the real server core: the record
// dialog (add, modify, view, the missing merchant), its custom entries, the
// list (searches, the permission flags in the merchant order, the delete
// with its references and its one transaction), the staff page, and the
// chooser writing into the window that opened it.
#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_GSYWZZ.h"
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/masterdata/FSJGL_SJBMYGXX.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/masterdata/FSJGL_SJZDXX.h"
#include "client/masterdata/FSJGL_SJZLXZ.h"
#include "client/masterdata/FSJGL_WLSJGL.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

namespace {

// The three names are spliced unquoted into the SQL below, because a table name cannot be bound as
// a parameter. Merchant, staff and custom entry rows belong together through the number in
// C_BuMenID, not through ID.
const QString kMerchants = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");
const QString kStaff = QStringLiteral("SJGL_ShangJiaBuMenYuanGongLianXi_SJB");
const QString kEntries = QStringLiteral("SJGL_WangLaiShangJiaZiDingXinXiShuJuBiao_SJB");
const QString kMissing = QStringLiteral("当前商家不存在或已删除，系统自动进入商家添加");
// Anchored at both ends: "SJ" and exactly fourteen digits. The short numbers the tests insert,
// such as SJ1, do not match, nor does a proposed number that received a suffix, such as "-001".
const QRegularExpression kProposed(QStringLiteral("^SJ\\d{14}$"));

// The tables of the finance issue that keep a merchant by its ID, in the order the delete tests them.
struct Referring {
    // Plain ASCII, so it may be turned into a QString as Latin-1 before it goes into the SQL.
    const char* table;
    // The exact text the delete shows when this table holds a row of the merchant. It is UTF-8 and
    // has to reach QString through the const char* conversion; QLatin1String would garble it.
    const char* refusal;
};
// deleteRefusedWhileReferenced_data addresses these by index, so a new table inserted in the
// middle shifts the meaning of its rows. The order carries a rule too: with rows in both 1 and 2,
// the refusal of 1 is expected.
const Referring kReferring[] = {
    {"CWGL_ShangJiaDuiZhangJieSuanXiangXi_SJB", "当前商家对账结算还有数据存在，请先处理"},
    {"CWGL_YeWuZhangDuiZhangXiangXi_SJB", "当前商家公司转账还有数据存在，请先处理"},
    {"CWGL_ShangJiaJinEJieHuanXiangXi_SJB", "当前商家还有金额借款存在，请先处理"},
};

// Collects the merchant numbers in the order of the rows. It walks the dataset's own cursor to the
// end and does not put it back, so a caller that needs a certain current row must set it
// afterwards.
QStringList numbers(ClientDataSet* ds) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QStringLiteral("C_BuMenID")).asString();
    return out;
}

}  // namespace

// Each test seeds rows with plain SQL, scripts the answers and the modal handler, and only then
// triggers the operation, since a modal dialog does not return until its handler has finished.
// Afterwards it compares the dialog texts, the table contents and the log rows. One fixture serves
// the whole class; init resets it and cleanup checks that the script was used up exactly.
class TestMerchants : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Windows handed to keep(). QPointer turns null when a window is destroyed earlier, so cleanup
    // can delete the whole list without deleting one twice.
    QList<QPointer<QWidget>> windows;

    // Returns the merchant's ID.
    QString addMerchant(const QString& no, const QString& name, const QString& phone = QStringLiteral("0571-88886666"),
                        const QString& date = QStringLiteral("2025-03-01"), const QString& postcode = QStringLiteral("310000")) {
        // Writes the row past the record dialog: nothing is trimmed, no question is asked and no
        // number is proposed. Blanks passed in the number or name are stored as given, which
        // deleteTakesStaffAndEntries depends on.
        fx->exec(QStringLiteral("INSERT INTO ") + kMerchants +
                     QStringLiteral(" (C_BuMenID, C_ShangJiaMingCheng, C_DianHua, C_FaRenDaiBiao, I_YouZhengBianMa, "
                                    "C_DiZhi, T_ChuangJianRiQi) VALUES (?, ?, ?, '王总', ?, '文三路1号', ?)"),
                 {no, name, phone, postcode, date});
        // Reads the ID back through the number, so the number must be unique and spelled exactly
        // as inserted. It is returned as text because the opener windows and the I_ShangJiaID
        // columns are compared as text.
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kMerchants + QStringLiteral(" WHERE C_BuMenID = ?"), {no})
            .toString();
    }
    // Links the contact by merchant number only and does not look whether that merchant exists.
    // The mobile number is the same for all contacts, so tests tell them apart by department,
    // person and merchant.
    void addStaff(const QString& no, const QString& department, const QString& person) {
        fx->exec(QStringLiteral("INSERT INTO ") + kStaff +
                     QStringLiteral(" (C_BuMenID, C_BuMenMingCheng, C_LianXiRen, C_ShouJi) VALUES (?, ?, ?, '13900000000')"),
                 {no, department, person});
    }
    void addEntry(const QString& no) {
        fx->exec(QStringLiteral("INSERT INTO ") + kEntries +
                     QStringLiteral(" (C_BuMenID, C_LeiBie, C_MingCheng, C_FangShi) VALUES (?, '账户类别', '中国银行', '6222')"),
                 {no});
    }
    // Reads one column of one merchant as text. The column name becomes part of the statement and
    // the number is bound. A comparison with QString() does not tell a NULL from an empty text.
    QString merchant(const QString& column, const QString& no) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + kMerchants +
                              QStringLiteral(" WHERE C_BuMenID = ?"),
                          {no})
            .toString();
    }
    // Returns the pointer with its own type, so a window can be created and registered in one
    // expression. From here on cleanup owns it, and a test must not put it on the stack or
    // register it twice.
    template<class T>
    T* keep(T* w) {
        windows << w;
        return w;
    }
    TSJGL_WLSJGL* openList() {
        auto* w = keep(new TSJGL_WLSJGL);
        w->show();
        return w;
    }
    // As an opener does, but shown without a modal loop.
    TSJGL_SJXXXX* recordDialog(const QString& mode, const QString& number = QString()) {
        auto* d = keep(new TSJGL_SJXXXX);
        // Mode, number and title must be set before show(). The loading happens in show():
        // missingMerchantTurnsIntoAdd finds the title set below already replaced by the one for
        // adding when this function returns.
        d->Var_GongNeng = mode;
        d->Edit1->setText(number);
        d->setWindowTitle(TSJGL_SJXXXX::captionFor(mode));
        d->show();
        return d;
    }
    // Runs fn on the record dialog an operation of the list opens.
    void onRecord(const std::function<void(TSJGL_SJXXXX*)>& fn) {
        // fn is captured by value because this function returns before any dialog opens. What fn
        // itself refers to stays with the caller and must live until the operation is over.
        fx->dialogs->onModal([fn](QDialog* d) {
            auto* r = qobject_cast<TSJGL_SJXXXX*>(d);
            // For a dialog of another type fn is not run at all. A check that must not be skipped
            // silently therefore sets a flag which the test reads afterwards, as with locked and
            // recordShown.
            if (!r) return int(QDialog::Rejected);
            fn(r);
            // Passes on the result that the dialog's own buttons set, so the list sees the same
            // outcome as after a real modal run.
            return r->result();
        });
    }
    // A statement that fails: deleting a merchant row raises an error.
    void blockMerchantDeletes() {
        // PostgreSQL needs a trigger function to raise an error, SQLite can raise it inside the
        // trigger. Both use the word "blocked", which the test looks for in the error box.
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so
        // earlier deletes come back only if the transaction is rolled back.
        if (fx->postgres()) {
            fx->exec(QStringLiteral("CREATE FUNCTION qv_blocked() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'blocked'; "
                                    "END $$ LANGUAGE plpgsql"));
            fx->exec(QStringLiteral("CREATE TRIGGER qv_blocked BEFORE DELETE ON ") + kMerchants +
                     QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION qv_blocked()"));
        } else {
            fx->exec(QStringLiteral("CREATE TRIGGER qv_blocked BEFORE DELETE ON ") + kMerchants +
                     QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'blocked'); END"));
        }
    }

private slots:
    // Runs once for the class, so what a test leaves in the database or in the login is carried on
    // unless reset() clears it.
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // Qt Test calls this before each test function and, for a data-driven one, before each of its
    // rows, so every row starts from a fresh state.
    void init() { fx->reset(); }
    // Runs after each test and each data row, failed ones included. The windows go first, while
    // the fixture they work on still exists.
    void cleanup() {
        qDeleteAll(windows);
        windows.clear();
        // An answer left over means that a question the test scripted was not asked. This is why
        // tests queue an answer only where they expect a question.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        QVERIFY2(fx->dialogs->unexpected.isEmpty(), qPrintable(fx->dialogs->unexpected.join(QLatin1Char('\n'))));
        // The handlers capture locals of the finished test by reference, so the last one must not
        // stay registered for the next test.
        fx->dialogs->onModal({});
    }

    void addModifyViewThroughTheList();
    void missingMerchantTurnsIntoAdd_data();
    void missingMerchantTurnsIntoAdd();
    void nameRequiredNumberFree();
    void proposedNumberTakenMeanwhile();
    void customEntriesFollowTheSavedMerchant();

    void searches_data();
    void searches();
    void flagsInTheMerchantOrder_data();
    void flagsInTheMerchantOrder();

    void deleteRefusedWhileReferenced_data();
    void deleteRefusedWhileReferenced();
    void deleteTakesStaffAndEntries();
    void deleteFailingHalfwayLeavesEverything();

    void staffPage();
    void staffDialogChecks();

    void chooserWritesIntoItsOpener();
    void chooserTreeSearchAndDetail();
    void questionsQuoteWhatACellShows();
};

// --- record ---------------------------------------------------------------------------

void TestMerchants::addModifyViewThroughTheList() {
    TSJGL_WLSJGL* w = openList();
    QCOMPARE(w->SQL->recordCount(), 0);
    // With no merchant in the list, the operations 2 to 6 have nothing to work on. Code 1, adding,
    // is not in the loop since it must work on an empty list; the test uses it next.
    for (const char* code : {"2", "3", "4", "5", "6"}) QVERIFY(!w->toolButton(QLatin1String(code))->isEnabled());
    QVERIFY(!w->staff->addButton->isEnabled());

    // 添加: the dialog stays open in add mode with its number, so a second 确定 finds it taken.
    QString number;
    // The lambda runs later, inside operationClick. A failing check in it returns from the lambda
    // alone: the failure is recorded, but the checks after operationClick still run.
    onRecord([&](TSJGL_SJXXXX* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("往来商家添加"));
        QCOMPARE(d->Var_YinYong, QStringLiteral("0"));
        QVERIFY(d->Edit1->isEnabled());
        QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
        QVERIFY(d->CheckBox1->isHidden());
        number = d->Edit1->text();
        // The blanks around name and telephone are deliberate: the stored values are compared
        // without them further down, so the save has to trim.
        d->Edit2->setText(QStringLiteral(" 甲商家 "));
        d->ComboBox1->setEditText(QStringLiteral(" 0571-1 "));
        d->ComboBox7->setEditText(QStringLiteral("王总"));
        d->Memo1->setPlainText(QStringLiteral("6222 0001\n6222 0002"));
        d->Memo3->setPlainText(QStringLiteral("供货商"));
        d->DateTimePicker1->setDate(QDate(2025, 3, 1));
        // The answer must be queued before the click, because the question appears and is answered
        // while SpeedButton1Click is still running.
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1Click();
        QVERIFY(d->isVisible());
        QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
        QCOMPARE(d->Edit1->text(), number);
        // No answer is queued here. The taken number has to be refused before the question, so the
        // message list shows the refusal directly after the success text, with no second
        // "是否添加往来商家" between them.
        d->SpeedButton1Click();
        fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
    });
    w->operationClick(QStringLiteral("1"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加往来商家", "往来商家添加成功", "当前商家编号存在,请更改其它编号",
                                                "当前正在往来商家添加中，是否退出"}));
    // Index 2 is the third dialog shown, the refusal of the taken number.
    QCOMPARE(fx->dialogs->shown.at(2).icon, ui::Icon::Warning);
    QCOMPARE(merchant(QStringLiteral("C_ShangJiaMingCheng"), number), QStringLiteral("甲商家"));
    QCOMPARE(merchant(QStringLiteral("C_DianHua"), number), QStringLiteral("0571-1"));
    QCOMPARE(merchant(QStringLiteral("C_YinXingZhangHao"), number), QStringLiteral("6222 0001\n6222 0002"));
    QCOMPARE(merchant(QStringLiteral("T_ChuangJianRiQi"), number), QStringLiteral("2025-03-01"));
    // Two clicks on 确定, one row: the refused one stored nothing.
    QCOMPARE(fx->count(kMerchants), 1);
    // The list shows it on closing, and the buttons that need a merchant follow.
    QCOMPARE(numbers(w->SQL), QStringList{number});
    for (const char* code : {"2", "3", "4", "5", "6"}) QVERIFY(w->toolButton(QLatin1String(code))->isEnabled());
    QVERIFY(w->staff->addButton->isEnabled());

    // 修改: filled, the number locked; the dialog stays open after the save.
    fx->dialogs->clear();
    // The list has a single merchant, so it is the current row that 修改 opens. Only name and
    // address are changed in the dialog; the other fields go back as they were loaded.
    onRecord([&](TSJGL_SJXXXX* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("往来商家修改"));
        QVERIFY(!d->Edit1->isEnabled());
        QCOMPARE(d->Edit2->text(), QStringLiteral("甲商家"));
        QCOMPARE(d->ComboBox7->currentText(), QStringLiteral("王总"));
        QCOMPARE(d->DateTimePicker1->date(), QDate(2025, 3, 1));
        d->Edit2->setText(QStringLiteral("甲商家总店"));
        d->ComboBox9->setEditText(QStringLiteral("文二路2号"));
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1Click();
        QVERIFY(d->isVisible());
        fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
    });
    w->operationClick(QStringLiteral("2"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改往来商家", "往来商家修改成功", "当前正在往来商家修改中，是否退出"}));
    QCOMPARE(merchant(QStringLiteral("C_ShangJiaMingCheng"), number), QStringLiteral("甲商家总店"));
    QCOMPARE(merchant(QStringLiteral("C_DiZhi"), number), QStringLiteral("文二路2号"));
    // The telephone was not touched in the modify dialog. It must survive the save, which would
    // fail if a field were written without having been loaded first.
    QCOMPARE(merchant(QStringLiteral("C_DianHua"), number), QStringLiteral("0571-1"));
    QCOMPARE(fx->count(kMerchants), 1);

    // 详细 (also a double click): nothing can be changed, 关闭 asks nothing.
    fx->dialogs->clear();
    // Starts false and is read after the double click, so the test also fails when no record
    // dialog opened and the handler did not run.
    bool locked = false;
    onRecord([&](TSJGL_SJXXXX* d) {
        QCOMPARE(d->windowTitle(), QStringLiteral("商家详细信息"));
        QCOMPARE(d->Edit2->text(), QStringLiteral("甲商家总店"));
        locked = !d->GroupBox1->isEnabled() && d->SpeedButton1->isHidden();
        d->SpeedButton2Click();
    });
    w->DBGrid1DblClick();
    QVERIFY(locked);
    QVERIFY(fx->dialogs->texts().isEmpty());

    // Two rows for four actions: the refused second add and the view write no log. Each row reads
    // window, action with the user's name, and result, and the merchant name in it is the trimmed
    // one just saved.
    QCOMPARE(fx->logRows(), (QStringList{"往来商家添加|admin添加往来商家甲商家|添加成功",
                                         "往来商家修改|admin修改往来商家甲商家总店|修改成功"}));
}

void TestMerchants::missingMerchantTurnsIntoAdd_data() {
    QTest::addColumn<QString>("mode");
    // "0" opens the dialog for viewing and "2" for modifying; "1", adding, is the mode both must
    // end in.
    QTest::newRow("view") << "0";
    QTest::newRow("modify") << "2";
}

void TestMerchants::missingMerchantTurnsIntoAdd() {
    QFETCH(QString, mode);
    // No merchant is seeded, so any number would be missing. "SJ-gone" also fails to match
    // kProposed, which lets the check below prove that the number was replaced and not kept.
    auto* d = recordDialog(mode, QStringLiteral("SJ-gone"));
    QCOMPARE(fx->dialogs->texts(), QStringList{kMissing});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("往来商家添加"));
    // View mode disables GroupBox1 and hides SpeedButton1, and modify mode locks Edit1. The switch
    // to adding has to undo all of it, or the person would face a form that cannot be filled or
    // saved.
    QVERIFY(d->Edit1->isEnabled() && d->GroupBox1->isEnabled() && d->SpeedButton1->isVisible());
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    QVERIFY(d->Edit2->text().isEmpty());

    // A merchant deleted after the modify dialog opened: 确定 does nothing.
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("乙"));
    // The merchant exists while the dialog loads and is deleted behind its back. The dialog stays
    // in modify mode, and 确定 must neither ask nor tell anything nor insert the row again.
    auto* m = recordDialog(QStringLiteral("2"), QStringLiteral("SJ1"));
    fx->exec(QStringLiteral("DELETE FROM ") + kMerchants);
    fx->dialogs->clear();
    m->Edit2->setText(QStringLiteral("丙"));
    m->SpeedButton1Click();
    QVERIFY(fx->dialogs->texts().isEmpty());
    QCOMPARE(fx->count(kMerchants), 0);
}

void TestMerchants::nameRequiredNumberFree() {
    auto* d = recordDialog(QStringLiteral("1"));
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"请输入商家名称"});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    // Asks the dialog for its focus child and not the application for its focus widget, so the
    // check does not depend on the test window being the active one.
    QCOMPARE(d->focusWidget(), d->Edit2);

    // Any unused number is taken, with or without "SJ"; a name of blanks is stored empty.
    d->Edit1->setText(QStringLiteral(" 供应商-7 "));
    // Three blanks get past the required check, which refuses an empty box, and are trimmed only
    // for storing. The number is trimmed as well: " 供应商-7 " is found below as "供应商-7".
    d->Edit2->setText(QStringLiteral("   "));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加往来商家", "往来商家添加成功"}));
    QCOMPARE(merchant(QStringLiteral("C_ShangJiaMingCheng"), QStringLiteral("供应商-7")), QString());
    // The date box was left alone, so its starting value, today, is what gets stored.
    QCOMPARE(merchant(QStringLiteral("T_ChuangJianRiQi"), QStringLiteral("供应商-7")), todayText());
}

// Another workstation stores the proposed number while the person answers
// the question: the unique index refuses it and the next number is stored.
void TestMerchants::proposedNumberTakenMeanwhile() {
    auto* d = recordDialog(QStringLiteral("1"));
    const QString number = d->Edit1->text();
    d->Edit2->setText(QStringLiteral("乙"));
    // The handler runs while the question is open: after the dialog has checked the number and
    // before it inserts. Only a row stored at this moment gets past the check and makes the insert
    // itself collide.
    fx->dialogs->onQuestion([&](const QString&) {
        addMerchant(number, QStringLiteral("甲"));
        return true;
    });
    d->SpeedButton1Click();
    // Removes the handler, which refers to locals of this test and would try to insert the same
    // number again at the next question.
    fx->dialogs->onQuestion({});
    // The retry appends a counter to the refused number: SJ with its fourteen digits becomes the
    // same text followed by -001. The person sees only the usual question and success text, and
    // Edit1 shows the number really stored.
    const QString next = number + QStringLiteral("-001");
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加往来商家", "往来商家添加成功"}));
    QCOMPARE(merchant(QStringLiteral("C_ShangJiaMingCheng"), number), QStringLiteral("甲"));
    QCOMPARE(merchant(QStringLiteral("C_ShangJiaMingCheng"), next), QStringLiteral("乙"));
    QCOMPARE(d->Edit1->text(), next);
    QCOMPARE(fx->logRows(), QStringList{"往来商家添加|admin添加往来商家乙|添加成功"});
}

void TestMerchants::customEntriesFollowTheSavedMerchant() {
    auto* d = recordDialog(QStringLiteral("1"));
    auto* page = d->ZiDingXinXi;
    d->PageControl1->setCurrentIndex(1);
    // Entries hang on the number of a stored merchant. Before the first save there is none, so
    // adding is disabled and the status line says why.
    QVERIFY(!page->ToolButton2->isEnabled());
    QCOMPARE(page->StatusBar1->text(), QStringLiteral("系统提示：当前您没有添加此商家信息,可添加商家信息后添加自定项目。"));

    // Goes back to the first tab before saving. Selecting a tab that is already in front changes
    // nothing, so the page has to be left and entered again to pick up the saved merchant.
    d->PageControl1->setCurrentIndex(0);
    d->Edit2->setText(QStringLiteral("丁"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    d->PageControl1->setCurrentIndex(1);
    QVERIFY(page->ToolButton2->isEnabled());
    QCOMPARE(page->StatusBar1->text(), QStringLiteral("系统提示：如您添加的商家信息项目不存在,可在商家自定里面添加您要的项目。"));

    // An entry of this merchant; the page shows it when the dialog closes.
    fx->dialogs->clear();
    QString caption, number;
    // This handler is for the entry dialog, so onRecord does not fit. Caption and number are
    // copied out because they are compared after the dialog has closed.
    fx->dialogs->onModal([&](QDialog* w) {
        auto* e = qobject_cast<TSJGL_SJZDXX*>(w);
        if (!e) return int(QDialog::Rejected);
        caption = e->windowTitle();
        number = e->Edit1->text();
        e->ComboBox1->setEditText(QStringLiteral("通信类别"));
        e->ComboBox2->setEditText(QStringLiteral("办公电话"));
        e->ComboBox3->setEditText(QStringLiteral("0571-2"));
        e->CheckBox1->setChecked(false);
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        return e->result();
    });
    page->ToolButton2Click();
    QCOMPARE(caption, QStringLiteral("商家自定详细信息添加"));
    // The entry dialog must be opened with the number of the merchant just saved, or the entry
    // would belong to nobody.
    QCOMPARE(number, d->Edit1->text());
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前自定信息", "商家自定信息添加成功"}));
    QCOMPARE(fx->count(kEntries, QStringLiteral("C_BuMenID = ? AND C_FangShi = '0571-2'"), {number}), 1);
    QCOMPARE(page->SQL_a->recordCount(), 1);

    // An entry cannot be added to a merchant that has gone meanwhile.
    fx->exec(QStringLiteral("DELETE FROM ") + kMerchants);
    fx->dialogs->clear();
    // Opened directly and not through the page, with mode and number set before show(). No answer
    // is queued: the missing merchant must be noticed before the question.
    auto* e = keep(new TSJGL_SJZDXX);
    e->Var_GongNeng = QStringLiteral("1");
    e->Edit1->setText(number);
    e->show();
    e->ComboBox1->setEditText(QStringLiteral("其它类别"));
    e->ComboBox2->setEditText(QStringLiteral("网店"));
    e->ComboBox3->setEditText(QStringLiteral("shop"));
    e->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前商家不存在或已删除,不能管理当前信息"});
    // The one row is the entry added above. Deleting the merchant by plain SQL leaves its entries
    // behind, so removing them is the job of the list's delete.
    QCOMPARE(fx->count(kEntries), 1);
    // One row for the merchant and one for its entry; the refused attempt is not logged.
    QCOMPARE(fx->logRows().size(), 2);
}

// --- list ---------------------------------------------------------------------------------

void TestMerchants::searches_data() {
    QTest::addColumn<QString>("kind");  // fuzzy, exact, day, range
    QTest::addColumn<QString>("text");  // search text, or the day / "from|to"
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");  // status text, or the error shown
    // Status text of a text search. The day and range searches have their own wording, so their
    // rows spell it out.
    const QString searched = QStringLiteral("系统提示：系统共查询到 %1 条商家信息。");
    // clang-format off
    QTest::newRow("fuzzy: across name and telephone") << "fuzzy" << "商行0571" << QStringList{"SJ2"} << searched.arg(1);
    QTest::newRow("fuzzy: blanks around ignored")    << "fuzzy" << " 商行 " << QStringList{"SJ2", "SJ3"} << searched.arg(2);
    // Blanks only are treated like an empty text: the person is told to enter something, and the
    // three rows stay in the grid.
    QTest::newRow("blanks only")                     << "fuzzy" << "   " << QStringList{"SJ1", "SJ2", "SJ3"} << "请输入要查询的信息";
    // Exact means equal to a whole column after trimming. " 200000 " finds SJ3, while "2000" in
    // the next row is only part of its postal code and finds nothing.
    QTest::newRow("exact: the postal code")          << "exact" << " 200000 " << QStringList{"SJ3"} << searched.arg(1);
    // Finding nothing is a valid result: the grid is emptied and the status counts 0, with no
    // message box.
    QTest::newRow("exact: part of a column")         << "exact" << "2000" << QStringList{} << searched.arg(0);
    QTest::newRow("empty search text")               << "fuzzy" << "" << QStringList{"SJ1", "SJ2", "SJ3"} << "请输入要查询的信息";
    QTest::newRow("calendar day")                    << "day" << "2025-03-02" << QStringList{"SJ2"} << "系统提示：2025-03-02日共登记 1 条商家信息";
    // Both ends of a range belong to it, so from 2025-03-01 to 2025-03-01 still finds the merchant
    // of that day.
    QTest::newRow("range of one day")                << "range" << "2025-03-01|2025-03-01" << QStringList{"SJ1"}
                                                     << "系统提示：从2025-03-01到2025-03-01日共登记 1 条商家记录。";
    // A reversed range is refused before the search, so the grid keeps all three merchants.
    QTest::newRow("range: start after end")          << "range" << "2025-03-02|2025-03-01" << QStringList{"SJ1", "SJ2", "SJ3"}
                                                     << "您输入的开始日期大于结束日期";
    // clang-format on
}

void TestMerchants::searches() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲公司"), QStringLiteral("88886666"));
    // Its name and telephone joined read 乙商行0571-1, which contains the searched 商行0571. SJ3 gives
    // 丙商行021-1 and does not match, though its name also ends in 商行.
    addMerchant(QStringLiteral("SJ2"), QStringLiteral("乙商行"), QStringLiteral("0571-1"), QStringLiteral("2025-03-02"));
    addMerchant(QStringLiteral("SJ3"), QStringLiteral("丙商行"), QStringLiteral("021-1"), QStringLiteral("2025-09-10"),
                QStringLiteral("200000"));
    // Only SJ3 has a contact, so the number of staff rows tells whether the staff page follows SJ3
    // or another merchant.
    addStaff(QStringLiteral("SJ3"), QStringLiteral("销售部"), QStringLiteral("李四"));
    TSJGL_WLSJGL* w = openList();
    QCOMPARE(w->staff->rows->recordCount(), 0);  // the first merchant's staff

    ClientFixture::searchList(w, kind, text);
    QCOMPARE(numbers(w->SQL), found);
    // The start of the expected text decides where to look: texts beginning with 系统提示 stand in the
    // status line, the others are told in a dialog.
    if (message.startsWith(QStringLiteral("系统提示")))
        QCOMPARE(w->status(), message);
    else
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(w->toolButton(QStringLiteral("4"))->isEnabled(), !found.isEmpty());
    // Every search shows the staff of the first merchant it found.
    QCOMPARE(w->staff->rows->recordCount(), found.value(0) == QLatin1String("SJ3") ? 1 : 0);
    QCOMPARE(w->staff->addButton->isEnabled(), !found.isEmpty());
}

void TestMerchants::flagsInTheMerchantOrder_data() {
    QTest::addColumn<QString>("flags");  // "" no permission row; "*" the super administrator
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("outcome");  // "record", "asked", or the message told
    const QString refused = QStringLiteral("您没有当前权限，请与超级管理员联系");
    // The position in the string is the operation code, counted from 1: in "0010000" only the
    // third character is 1, so only code 3 is allowed.
    QTest::newRow("3 is 详细") << "0010000" << "3" << "record";
    QTest::newRow("4 is 删除") << "0001000" << "4" << "asked";
    // The opposite test: all flags but the fourth are set, so a delete that looked at another
    // position would go through.
    QTest::newRow("删除 refused by flag 4") << "1110111" << "4" << refused;
    QTest::newRow("详细 refused by flag 3") << "1101111" << "3" << refused;
    QTest::newRow("no row") << "" << "2" << refused;
    // Logged in as the super administrator, so the refusal cannot come from a missing flag.
    QTest::newRow("打印 refuses even when allowed") << "*" << "7" << refused;
    // The eighth flag guards the staff page and has its own message. Without a permission row, as
    // in the next case, the general message is told.
    QTest::newRow("staff refused by flag 8") << "11111110" << "8" << "您没有当前商家员工管理权限，请与超级管理员联系";
    QTest::newRow("staff without a row") << "" << "8" << refused;
}

void TestMerchants::flagsInTheMerchantOrder() {
    QFETCH(QString, flags);
    QFETCH(QString, code);
    QFETCH(QString, outcome);
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    addStaff(QStringLiteral("SJ1"), QStringLiteral("销售部"), QStringLiteral("李四"));
    // "*" keeps the login the fixture starts with. Otherwise a new employee logs in before the
    // list opens, and an empty string leaves that employee without a permission row.
    if (flags != QLatin1String("*")) {
        const QString no = fx->addEmployee(QStringLiteral("赵六"), QStringLiteral("店员"));
        fx->loginAs(QStringLiteral("店员"), QStringLiteral("赵六"), no);
        if (!flags.isEmpty()) fx->grant(no, QStringLiteral("往来商家管理"), flags);
    }
    TSJGL_WLSJGL* w = openList();
    bool recordShown = false;
    onRecord([&](TSJGL_SJXXXX* d) {
        recordShown = d->Var_GongNeng == QLatin1String("0");
        d->SpeedButton2Click();
    });
    // Queued only where the question is expected, since cleanup fails on an unused answer. The
    // answer is no, so even the allowed delete leaves the row counts at the end unchanged.
    if (outcome == QLatin1String("asked")) fx->dialogs->answerQuestions({false});

    if (code == QLatin1String("8")) {
        // Code 8 is no toolbar operation but stands for the staff page. click() does nothing on a
        // disabled button, so the contact seeded above is needed for the button to react at all.
        w->staff->deleteButton->click();  // 删除 of the staff page
    } else {
        w->operationClick(code);
    }
    if (outcome == QLatin1String("record")) {
        QVERIFY(recordShown);
        QVERIFY(fx->dialogs->texts().isEmpty());
    } else if (outcome == QLatin1String("asked")) {
        QCOMPARE(fx->dialogs->texts(), QStringList{"是否确定删除商家《编号：SJ1    名称：甲》的资料吗?"});
    } else {
        QCOMPARE(fx->dialogs->texts(), QStringList{outcome});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    }
    // Holds for every row of the table: refused, declined or only viewed, nothing may be gone.
    QCOMPARE(fx->count(kMerchants), 1);
    QCOMPARE(fx->count(kStaff), 1);
}

// --- delete ----------------------------------------------------------------------------------

void TestMerchants::deleteRefusedWhileReferenced_data() {
    QTest::addColumn<QList<int>>("existing");   // referring tables in the schema
    QTest::addColumn<QList<int>>("referring");  // those holding a row of the merchant
    QTest::addColumn<QString>("message");       // "" when the delete goes
    QTest::newRow("settlement") << QList<int>{0, 1, 2} << QList<int>{0} << kReferring[0].refusal;
    QTest::newRow("transfer") << QList<int>{0, 1, 2} << QList<int>{1} << kReferring[1].refusal;
    // Two tables refuse at once. Only the first in the order of kReferring is told, here the
    // transfer and not the loan.
    QTest::newRow("loan, and transfer first") << QList<int>{0, 1, 2} << QList<int>{1, 2} << kReferring[1].refusal;
    QTest::newRow("loan") << QList<int>{0, 1, 2} << QList<int>{2} << kReferring[2].refusal;
    // All three tables exist and each holds a row, but of another merchant, so a check that
    // counted rows without looking at the merchant would refuse wrongly.
    QTest::newRow("only another merchant's rows") << QList<int>{0, 1, 2} << QList<int>{} << "";
    // The delete must also work on a schema without these tables, so it cannot simply select from
    // them.
    QTest::newRow("no referring table yet") << QList<int>{} << QList<int>{} << "";
    QTest::newRow("one table there") << QList<int>{2} << QList<int>{2} << kReferring[2].refusal;
}

void TestMerchants::deleteRefusedWhileReferenced() {
    QFETCH(QList<int>, existing);
    QFETCH(QList<int>, referring);
    QFETCH(QString, message);
    const QString id = addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    addStaff(QStringLiteral("SJ1"), QStringLiteral("销售部"), QStringLiteral("李四"));
    addEntry(QStringLiteral("SJ1"));
    // As the finance issue will add them: the merchant's ID as text.
    for (int i : existing) {
        const QString table = QLatin1String(kReferring[i].table);
        fx->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER, I_ShangJiaID TEXT)").arg(table));
        // Every table gets exactly one row, either with the ID of the merchant under test or with
        // 999999, which belongs to no merchant here. The ID is compared, not the number SJ1 that
        // staff and entries use.
        fx->exec(QStringLiteral("INSERT INTO %1 (ID, I_ShangJiaID) VALUES (1, ?)").arg(table),
                 {referring.contains(i) ? id : QStringLiteral("999999")});
    }

    TSJGL_WLSJGL* w = openList();
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("4"));
    const QString asked = QStringLiteral("是否确定删除商家《编号：SJ1    名称：甲》的资料吗?");
    if (message.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{asked, "商家资料删除成功"}));
        // The sum is 0 only if all three counts are 0, so no contact or entry is left without its
        // merchant.
        QCOMPARE(fx->count(kMerchants) + fx->count(kStaff) + fx->count(kEntries), 0);
        return;
    }
    // The refusal comes after the confirmed question: the references are checked once the person
    // has said yes. Merchant, contact and entry must all be left, and nothing is logged.
    QCOMPARE(fx->dialogs->texts(), (QStringList{asked, message}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(kMerchants), 1);
    QCOMPARE(fx->count(kStaff), 1);
    QCOMPARE(fx->count(kEntries), 1);
    QVERIFY(fx->logRows().isEmpty());
}

void TestMerchants::deleteTakesStaffAndEntries() {
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    // Number and name are stored with blanks around them, while the contacts and entries below use
    // the bare "SJ2". The delete has to find the merchant row as stored and its dependants by the
    // trimmed number.
    addMerchant(QStringLiteral(" SJ2 "), QStringLiteral(" 乙 "));
    for (const QString& no : {QStringLiteral("SJ1"), QStringLiteral("SJ2")}) {
        addStaff(no, QStringLiteral("销售部"), QStringLiteral("李四"));
        addStaff(no, QStringLiteral("财务部"), QStringLiteral("王五"));
        addEntry(no);
    }
    TSJGL_WLSJGL* w = openList();
    // Record numbers count from 0, so this is the second merchant, SJ2. A delete that took the
    // first row would ask about SJ1.
    w->SQL->setRecNo(1);

    // First answered no, to show that the question really guards the delete; the same click is
    // then repeated with yes.
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->count(kMerchants), 2);

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("4"));
    // The question quotes number and name without the stored blanks.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定删除商家《编号：SJ2    名称：乙》的资料吗?", "商家资料删除成功"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(fx->count(kMerchants), 1);
    QCOMPARE(fx->count(kStaff, QStringLiteral("C_BuMenID = 'SJ2'")), 0);
    QCOMPARE(fx->count(kEntries, QStringLiteral("C_BuMenID = 'SJ2'")), 0);
    QCOMPARE(fx->count(kStaff), 2);  // the other merchant keeps its own
    QCOMPARE(fx->count(kEntries), 1);
    QCOMPARE(fx->logRows(), QStringList{"往来商家管理|admin删除商家资料SJ2|删除成功"});
    QCOMPARE(numbers(w->SQL), QStringList{"SJ1"});
    // After the delete the list moves to the remaining merchant, and the staff page must show the
    // two contacts of SJ1 and not the rows of the one deleted.
    QCOMPARE(w->staff->rows->recordCount(), 2);
}

void TestMerchants::deleteFailingHalfwayLeavesEverything() {
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    addStaff(QStringLiteral("SJ1"), QStringLiteral("销售部"), QStringLiteral("李四"));
    addEntry(QStringLiteral("SJ1"));
    // Contacts and entries go before the merchant row, so by the time the trigger fires they are
    // already deleted inside the transaction. That they are counted again below proves the
    // rollback.
    blockMerchantDeletes();  // the last statement of the delete fails
    TSJGL_WLSJGL* w = openList();
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("4"));
    // The question and the error box, with no success text after them.
    QCOMPARE(fx->dialogs->shown.size(), 2);
    QCOMPARE(fx->dialogs->shown.last().kind, ScriptedDialogs::Kind::ErrorBox);
    QVERIFY2(fx->dialogs->shown.last().text.contains(QLatin1String("blocked")), qPrintable(fx->dialogs->shown.last().text));
    QCOMPARE(fx->count(kMerchants), 1);
    QCOMPARE(fx->count(kStaff), 1);
    QCOMPARE(fx->count(kEntries), 1);
    QVERIFY(fx->logRows().isEmpty());
    QCOMPARE(w->staff->rows->recordCount(), 1);
}

// --- staff -------------------------------------------------------------------------------------

void TestMerchants::staffPage() {
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    addMerchant(QStringLiteral("SJ2"), QStringLiteral("乙"));
    addStaff(QStringLiteral("SJ1"), QStringLiteral("销售部"), QStringLiteral("李四"));
    // Same department and person as the contact of SJ1. A delete that went by these names instead
    // of the single row would also hit this one.
    addStaff(QStringLiteral("SJ2"), QStringLiteral("销售部"), QStringLiteral("李四"));
    const QString no = fx->addEmployee(QStringLiteral("赵六"), QStringLiteral("店员"));
    // An employee and not the administrator, so the log rows at the end must carry the name of
    // whoever is logged in, 赵六.
    fx->loginAs(QStringLiteral("店员"), QStringLiteral("赵六"), no);
    fx->grant(no, QStringLiteral("往来商家管理"), QStringLiteral("11111111"));
    TSJGL_WLSJGL* w = openList();
    QCOMPARE(w->PageControl2->tabText(0), QStringLiteral("商家部门员工管理"));
    QCOMPARE(w->staff->rows->recordCount(), 1);
    QVERIFY(w->staff->modifyButton->isEnabled());

    // 添加 with 连续添加 off: the dialog closes and the page shows the new contact.
    QString caption, number;
    bool continuousAdd = false;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* s = qobject_cast<TSJGL_SJBMYGXX*>(d);
        if (!s) return int(QDialog::Rejected);
        caption = s->windowTitle();
        number = s->Edit1->text();
        continuousAdd = s->CheckBox1->isChecked();
        // The state is read before it is cleared, because the start value is checked later. Left
        // ticked, the dialog would stay open for the next contact.
        s->CheckBox1->setChecked(false);
        s->ComboBox1->setEditText(QStringLiteral(" 财务部 "));
        s->ComboBox2->setEditText(QStringLiteral("王五"));
        s->ComboBox4->setEditText(QStringLiteral("0571-3"));
        fx->dialogs->answerQuestions({true});
        s->SpeedButton1Click();
        return s->result();
    });
    w->staff->addButton->click();
    QCOMPARE(caption, QStringLiteral("商家部门员工添加"));
    QCOMPARE(number, QStringLiteral("SJ1"));
    QVERIFY(continuousAdd);  // ticked at the start
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前部门员工信息", "商家部门员工信息添加成功"}));
    // The count matches the department without the blanks typed around it and a creation date of
    // today, which the test did not enter.
    QCOMPARE(fx->count(kStaff, QStringLiteral("C_BuMenID = 'SJ1' AND C_BuMenMingCheng = '财务部' AND T_ChuangJianRiQi = ?"),
                       {todayText()}),
             1);
    QCOMPARE(w->staff->rows->recordCount(), 2);

    // 查询 finds text spanning two columns; nothing found is told.
    fx->dialogs->clear();
    // 财务部 and 王五 joined read 财务部王五, which contains 部王; 销售部李四 does not.
    w->staff->searchBox->setCurrentText(QStringLiteral("部王"));
    w->staff->searchButton->click();
    QCOMPARE(w->staff->rows->recordCount(), 1);
    w->staff->searchBox->setCurrentText(QStringLiteral("张三"));
    w->staff->searchButton->click();
    QCOMPARE(w->staff->rows->recordCount(), 0);
    QVERIFY(!w->staff->deleteButton->isEnabled());
    // An empty search is told as an error and is a case of its own, apart from the search before
    // it that ran and found nothing.
    w->staff->searchBox->setCurrentText(QString());
    w->staff->searchButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"没有查询到您要查询的信息", "请输入员工信息"}));
    QCOMPARE(fx->dialogs->shown.at(1).icon, ui::Icon::Error);

    // 删除 the current contact: only this merchant's row goes.
    w->CL_DaKaiSQL_a();
    // The page has just been reloaded because the failed search had emptied it, and 删除 needs a
    // current contact.
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->staff->deleteButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前部门员工信息", "删除部门员工信息成功"}));
    // One row left under each number: the contact of SJ1 added above and the untouched one of SJ2.
    QCOMPARE(fx->count(kStaff, QStringLiteral("C_BuMenID = 'SJ1'")), 1);
    QCOMPARE(fx->count(kStaff, QStringLiteral("C_BuMenID = 'SJ2'")), 1);
    QCOMPARE(w->staff->rows->recordCount(), 1);

    // 导出 names the merchant.
    fx->dialogs->clear();
    QString exportCaption;
    int exportColumns = 0;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* e = qobject_cast<TGGMK_ExceDC*>(d);
        exportCaption = d->windowTitle();
        // -1 stands for a dialog of another type, so the column check below fails instead of a
        // null pointer being used.
        exportColumns = e ? e->DataSource1->columnCount() : -1;
        return int(QDialog::Rejected);
    });
    w->staff->exportButton->click();
    QCOMPARE(exportCaption, QStringLiteral("甲部门员工数据导出"));
    QCOMPARE(exportColumns, 10);

    // Searching, the empty search and the export write no log; only the add and the delete do.
    QCOMPARE(fx->logRows(), (QStringList{"商家部门员工添加|赵六添加商家部门员工信息财务部|添加成功",
                                         "往来商家管理|赵六删除部门员工信息销售部|删除成功"}));
}

void TestMerchants::staffDialogChecks() {
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    addStaff(QStringLiteral("SJ1"), QStringLiteral("销售部"), QStringLiteral("李四"));
    const QString staffId = fx->scalar(QStringLiteral("SELECT ID FROM ") + kStaff).toString();
    // Opens the contact dialog as the staff page would, but without a modal loop. Mode, contact ID
    // and merchant number have to be in place before show(), which loads the contact.
    const auto dialog = [&](const QString& mode, const QString& id) {
        auto* s = keep(new TSJGL_SJBMYGXX);
        s->Var_GongNeng = mode;
        s->Var_ID = id;
        s->Edit1->setText(QStringLiteral("SJ1"));
        s->setWindowTitle(TSJGL_SJBMYGXX::captionFor(mode));
        s->show();
        return s;
    };

    // A contact another workstation deleted: told, and the dialog adds.
    auto* gone = dialog(QStringLiteral("2"), QStringLiteral("999"));
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前信息不存在或已删除,系统自动进入添加"});
    QCOMPARE(gone->windowTitle(), QStringLiteral("商家部门员工添加"));
    QCOMPARE(gone->Var_GongNeng, QStringLiteral("1"));

    // Required boxes in order, then the merchant must still be there.
    auto* s = dialog(QStringLiteral("2"), staffId);
    QCOMPARE(s->ComboBox2->currentText(), QStringLiteral("李四"));
    fx->dialogs->clear();
    // Both boxes are emptied, yet one message per click is expected, the department first. Each
    // later click repairs one fault and so reaches the next check; no answer is queued, as all
    // three checks come before the question.
    s->ComboBox1->setEditText(QString());
    s->ComboBox2->setEditText(QString());
    s->SpeedButton1Click();
    s->ComboBox1->setEditText(QStringLiteral("销售二部"));
    s->SpeedButton1Click();
    s->ComboBox2->setEditText(QStringLiteral("李四"));
    fx->exec(QStringLiteral("DELETE FROM ") + kMerchants);
    s->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"请输入部门名称", "请输入联系人", "当前商家信息不存在或已删除,不能管理当前信息"}));
    QCOMPARE(fx->dialogs->shown.at(0).icon, ui::Icon::Error);
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // The contact keeps its old department, so 销售二部 was not written by the refused save.
    QCOMPARE(fx->count(kStaff, QStringLiteral("C_BuMenMingCheng = '销售部'")), 1);
}

// --- chooser ------------------------------------------------------------------------------------

void TestMerchants::chooserWritesIntoItsOpener() {
    const QString idA = addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    const QString idB = addMerchant(QStringLiteral("SJ2"), QStringLiteral("乙"));
    auto* transfer = keep(new TCWGL_GSYWZZ);
    auto* loan = keep(new TCWGL_GSJZGL);
    auto* pickUp1 = keep(new TWXYW_SXYWQJ);
    auto* pickUp2 = keep(new TWXYW_SXYWQJ);

    // Scripts the next chooser only, so it has to be called again before every open().
    const auto choose = [this](const QString& text, bool yes) { fx->chooseNext(text, yes); };

    choose(QStringLiteral("乙"), true);
    // The code names the kind of window to fill: "1" the transfer, "2" the loan, "5" the pick-up
    // form. Each keeps the merchant in fields of its own, which is why code and opener have to fit
    // together.
    QCOMPARE(TSJGL_SJZLXZ::open(transfer, QStringLiteral("1")), int(QDialog::Accepted));
    QCOMPARE(transfer->ShangJiaID, idB);
    QCOMPARE(transfer->Edit4->text(), QStringLiteral("乙"));
    QCOMPARE(transfer->Edit5->text(), QStringLiteral("SJ2"));
    QCOMPARE(transfer->Edit7->text(), QStringLiteral("王总"));

    choose(QStringLiteral("甲"), true);
    QCOMPARE(TSJGL_SJZLXZ::open(loan, QStringLiteral("2")), int(QDialog::Accepted));
    QCOMPARE(loan->JieZhiID, idA);
    QCOMPARE(loan->Edit2->text(), QStringLiteral("甲"));
    QCOMPARE(transfer->ShangJiaID, idB);  // the earlier opener keeps its choice

    // Two open pick-up forms: only the one that opened the chooser gets the merchant.
    choose(QStringLiteral("甲"), true);
    // pickUp1 was created first and is of the same type. A chooser that searched the open windows
    // for a matching form could fill that one, while the opener is pickUp2.
    TSJGL_SJZLXZ::open(pickUp2, QStringLiteral("5"));
    QCOMPARE(pickUp2->I_SJID, idA);
    QCOMPARE(pickUp2->YesNo, QStringLiteral("1"));
    QCOMPARE(pickUp1->I_SJID, QString());
    QCOMPARE(pickUp1->YesNo, QString());

    // No keeps the chooser open and writes nothing; a code of another window writes nothing and closes.
    choose(QStringLiteral("乙"), false);
    // After a no the chooser is still open and is then left without a choice, hence Rejected.
    QCOMPARE(TSJGL_SJZLXZ::open(pickUp1, QStringLiteral("5")), int(QDialog::Rejected));
    QCOMPARE(pickUp1->YesNo, QString());
    choose(QStringLiteral("乙"), true);
    // Code "1" belongs to the transfer window but the opener is a pick-up form. The choice still
    // counts as accepted, though no field of the form is written.
    QCOMPARE(TSJGL_SJZLXZ::open(pickUp1, QStringLiteral("1")), int(QDialog::Accepted));
    QCOMPARE(pickUp1->I_SJID, QString());
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否选择商家乙", "是否选择商家甲", "是否选择商家甲", "是否选择商家乙",
                                                "是否选择商家乙"}));
}

void TestMerchants::chooserTreeSearchAndDetail() {
    addMerchant(QStringLiteral("SJ1"), QStringLiteral("甲"));
    // SJ2 and SJ3 share a name on purpose: the tree shows a node for each merchant, but either
    // node selects by name and so lists both.
    addMerchant(QStringLiteral("SJ2"), QStringLiteral("乙"));
    addMerchant(QStringLiteral("SJ3"), QStringLiteral("乙"), QStringLiteral("021-1"));
    auto* loan = keep(new TCWGL_GSJZGL);

    QStringList seen;
    QStringList nodes;
    // Everything seen is collected in two lists and compared after the chooser has closed, so one
    // comparison shows the whole course of steps. The order of the entries is the order of the
    // actions below.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* c = qobject_cast<TSJGL_SJZLXZ*>(d);
        seen << c->windowTitle() << QString::number(c->SQL->recordCount()) << c->status();
        for (int i = 0; i < c->TreeView1->topLevelItemCount(); ++i) nodes << c->TreeView1->topLevelItem(i)->text(0);
        // A name node shows every merchant of that name.
        c->TreeView1->setCurrentItem(c->TreeView1->topLevelItem(3));
        // Node 3 is the second 乙, after 全部商家资料, 甲 and the first 乙. It lists SJ2 as well as SJ3.
        seen << numbers(c->SQL).join(QLatin1Char(',')) << c->status();
        // An empty search keeps the rows.
        c->ComboBox1->setCurrentText(QString());
        c->ToolButton2Click();
        seen << numbers(c->SQL).join(QLatin1Char(','));
        c->ComboBox1->setCurrentText(QStringLiteral("021"));
        c->ToolButton2Click();
        seen << numbers(c->SQL).join(QLatin1Char(',')) << c->status();
        // 详细 narrows the grid to the viewed merchant; the status keeps its count.
        c->TreeView1->setCurrentItem(c->TreeView1->topLevelItem(0));
        // The first node brings back all three merchants, and record 1, counted from 0, is SJ2.
        c->SQL->setRecNo(1);
        // Set from within the running handler, because the detail dialog opens on top of the
        // chooser and needs a handler of its own.
        fx->dialogs->onModal([&](QDialog* rd) {
            auto* r = qobject_cast<TSJGL_SJXXXX*>(rd);
            seen << r->windowTitle() << r->Edit1->text();
            r->SpeedButton2Click();
            return int(QDialog::Rejected);
        });
        c->ToolButton30Click();
        // Returning from the detail puts SJ2 into the search box and leaves one row, while the
        // status still counts the 3 merchants of the full list.
        seen << c->ComboBox1->currentText() << numbers(c->SQL).join(QLatin1Char(',')) << c->status();
        // A name without merchants: nothing to choose.
        c->ComboBox1->setCurrentText(QStringLiteral("无此商家"));
        c->ToolButton2Click();
        seen << c->status() << QString::number(c->ToolButton12->isEnabled());
        // Called directly, past the disabled button, so the function itself has to notice that
        // there is nothing to choose. The chooser stays open and is then closed without a choice.
        c->ToolButton12Click();
        c->ToolButton1Click();
        return c->result();
    });
    QCOMPARE(TSJGL_SJZLXZ::open(loan, QStringLiteral("2")), int(QDialog::Rejected));
    QCOMPARE(nodes, (QStringList{"全部商家资料", "甲", "乙", "乙"}));
    QCOMPARE(seen, (QStringList{"商家资料选择", "3", "系统提示：当前共有3 位商家信息",
                                "SJ2,SJ3", "系统提示：当前共有2 位商家信息",
                                "SJ2,SJ3",
                                "SJ3", "系统提示：当前共有1 位商家信息",
                                "商家详细信息", "SJ2",
                                "SJ2", "SJ2", "系统提示：当前共有3 位商家信息",
                                "系统提示：当前没有商家信息", "0"}));
    // The first text comes from the empty search, the second from choosing without a row. The
    // search that found nothing is told in the status line only.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"请输入要查询的信息", "当前没有商家可选"}));
    QCOMPARE(loan->JieZhiID, QString());
}

// A name of 5,000 characters: the chooser's and the delete's questions quote
// what its grid cell shows (200 characters and "…"); answered no, nothing
// is written.
void TestMerchants::questionsQuoteWhatACellShows() {
    const QString name(5000, QChar(0x4E59));  // 乙
    // 200 characters and the ellipsis, 201 in all. Both questions must use this form; the full
    // name would make a message box of 5,000 characters.
    const QString cell = name.left(200) + QChar(0x2026);
    addMerchant(QStringLiteral("SJ1"), name);
    auto* loan = keep(new TCWGL_GSJZGL);
    // Part of the name is enough to pick the merchant. The answer no leaves the loan window
    // without an ID.
    fx->chooseNext(QStringLiteral("乙乙"), false);
    QCOMPARE(TSJGL_SJZLXZ::open(loan, QStringLiteral("2")), int(QDialog::Rejected));
    QCOMPARE(loan->JieZhiID, QString());

    TSJGL_WLSJGL* w = openList();
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("4"));
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"是否选择商家" + cell, "是否确定删除商家《编号：SJ1    名称：" + cell + "》的资料吗?"}));
    QCOMPARE(fx->count(kMerchants), 1);
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it; without that include the test does not link.
QTEST_MAIN(TestMerchants)
#include "tst_merchants.moc"

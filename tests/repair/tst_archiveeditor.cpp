// The appliance archive editor and its custom entries, driven as a person
// would against the real server core: what the person is told, the rows
// stored, the log rows, and what an opener gets back when it closes.
#include "client/kit/CustomEntryDialog.h"
#include "client/kit/Data.h"
#include "client/masterdata/FWZYWPZ_DQPZGL.h"
#include "client/masterdata/FWZYWPZ_DQXHGL.h"
#include "client/repair/FWXYW_DAZDXX.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

namespace {

const QString kMissing = QStringLiteral("当前电器档案不存在或已删除，系统自动进入电器档案添加");
// The form of a freshly proposed number: DA and fourteen digits, nothing after them. A number that
// was moved on, such as DA20250301100000-001, does not match.
const QRegularExpression kProposed(QStringLiteral("^DA\\d{14}$"));

// The focus may sit on an inner part, such as the line edit of a combo box, so a parent or child
// of the box counts too. It asks the dialog for its focus widget, which works even when the window
// is not the active one.
bool focusedOn(QWidget* dialog, QWidget* w) {
    QWidget* f = dialog->focusWidget();
    return f && (f == w || w->isAncestorOf(f) || f->isAncestorOf(w));
}

}  // namespace

// Two ways of opening are used: most tests show the editor directly through editor() and call its
// handlers, while dialogs that run modally are played by a handler given to onModal().
class TestArchiveEditor : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Windows the tests made themselves. A QPointer turns null when its window is destroyed
    // elsewhere, and deleting null does nothing, so cleanup() cannot delete one twice.
    QList<QPointer<QWidget>> windows;

    // The row differs from what fillAppliance() types in each box: 空调 against 冰箱, 挂机 against 双门. A
    // test can therefore tell a stored row from a newly saved one.
    void addArchive(const QString& number, const QString& amount = QStringLiteral("1200"),
                    const QString& bought = QStringLiteral("2025-03-01")) {
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kArchive
                     + QStringLiteral(" (I_DQBH, I_KHID, C_DQLB, C_DQPZ, C_DQXH, C_JXBM, M_GMJE, D_GMRQ, D_BXRQ, C_SCDW, "
                                      "I_DWDH, C_DWDZ, C_BZ, D_CJRQ) VALUES (?, 'KH1', '空调', '挂机', 'KFR-35', 'JX9', ?, ?, "
                                      "'2026-03-01', '国美', '0571-1', '文三路', '老机', '2025-03-02')"),
                 {number, amount, bought});
    }
    // Reads one column as text. The column name is joined into the SQL and must be a fixed name;
    // the number is bound.
    QString archive(const QString& column, const QString& number) {
        return fx->scalar(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + repair::kArchive
                              + QStringLiteral(" WHERE I_DQBH = ?"),
                          {number})
            .toString();
    }
    template<class T>
    T* keep(T* w) {
        // Registers the window for deletion in cleanup() and gives it back with its own type, so
        // it can wrap a new expression.
        windows << w;
        return w;
    }
    // As an opener does, but shown without a modal loop.
    TWXYW_DQDAXX* editor(const QString& mode, const QString& number = QString(), const QString& code = QString(),
                         RecordDialog::Refresh refresh = {}) {
        auto* d = keep(new TWXYW_DQDAXX);
        // The fields are filled before show(), because the editor decides while coming up whether
        // to load a row, propose a number or change to an add.
        d->Var_GongNeng = mode;
        d->Var_YinYong = code;
        d->Edit1->setText(number);
        d->setWindowTitle(TWXYW_DQDAXX::captionFor(mode));
        if (refresh) d->setOpener(nullptr, std::move(refresh));
        d->show();
        return d;
    }
    // Fills the three boxes a save insists on, category, kind and model, and the code as well.
    // checksInOrder() empties one of them again.
    static void fillAppliance(TWXYW_DQDAXX* d) {
        d->ComboBox1->setEditText(QStringLiteral("冰箱"));
        d->ComboBox2->setEditText(QStringLiteral("双门"));
        d->ComboBox3->setEditText(QStringLiteral("BCD-200"));
        d->ComboBox4->setEditText(QStringLiteral("SN001"));
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // The fixture is shared by the whole class, so its data is reset before each test row.
    void init() { fx->reset(); }
    void cleanup() {
        qDeleteAll(windows);
        windows.clear();
        // An answer still queued means that a question the test expected was not asked, which
        // fails the test even when everything else matched.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        fx->dialogs->onModal({});
    }

    // Qt Test takes the rows for a test from the slot with the same name and _data at its end.
    void addWithContinuousAdd();
    void checksInOrder_data();
    void checksInOrder();
    void duplicateNumberRefused();
    void numberTakenMeanwhile();
    void missingRowTurnsIntoAdd_data();
    void missingRowTurnsIntoAdd();
    void modifyAndView();
    void closeHandsTheApplianceToItsOpener();
    void pickersOpenWithTheirPresets();
    void catalogListsFollowTheParent();
    void entriesAddModifyViewDelete();
    void entrySearchContains_data();
    void entrySearchContains();
    void entryOfAMissingArchive();
};

// An add stores every box, logs the purchase amount, and 连续添加 keeps the
// editor open with a fresh number; the opener gets the unsaved number.
void TestArchiveEditor::addWithContinuousAdd() {
    TWXYW_DQDAXX::Appliance handed;
    // The callback copies what the editor shows when it closes; nothing is in handed before that.
    auto* d = editor(QStringLiteral("1"), QString(), QStringLiteral("1"),
                     [&](RecordDialog& r) { handed = static_cast<TWXYW_DQDAXX&>(r).appliance(); });
    QCOMPARE(d->windowTitle(), QStringLiteral("电器档案添加"));
    const QString number = d->Edit1->text();
    QVERIFY2(kProposed.match(number).hasMatch(), qPrintable(number));
    QVERIFY(d->Edit1->isEnabled());
    QVERIFY(focusedOn(d, d->Edit1));
    QCOMPARE(d->Edit2->text(), QStringLiteral("0"));
    // The dates start at today. The third is left alone below, which is why D_CJRQ is expected to
    // be today's date.
    for (QDateEdit* e : {d->DateTimePicker1, d->DateTimePicker2, d->DateTimePicker3}) QCOMPARE(e->date(), QDate::currentDate());

    fillAppliance(d);
    d->ComboBox8->setEditText(QStringLiteral("KH77"));
    d->Edit2->setText(QStringLiteral("2399.5"));
    d->DateTimePicker1->setDate(QDate(2025, 5, 1));
    d->DateTimePicker2->setDate(QDate(2026, 5, 1));
    d->Edit3->setText(QStringLiteral("苏宁"));
    d->Edit4->setText(QStringLiteral("0571-888"));
    d->Edit5->setText(QStringLiteral("延安路"));
    d->Memo1->setPlainText(QStringLiteral("新机"));
    // This box is 连续添加; with it ticked the save empties the editor and does not close it.
    d->CheckBox1->setChecked(true);
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加电器档案"), QStringLiteral("电器档案添加成功")}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    // The columns are read in the order of the expected list below, so a value saved into the
    // wrong column shows as a difference at its place.
    const QStringList stored{archive("I_KHID", number), archive("C_DQLB", number), archive("C_DQPZ", number),
                             archive("C_DQXH", number), archive("C_JXBM", number), archive("M_GMJE", number),
                             archive("D_GMRQ", number), archive("D_BXRQ", number), archive("C_SCDW", number),
                             archive("I_DWDH", number), archive("C_DWDZ", number), archive("C_BZ", number),
                             archive("D_CJRQ", number)};
    QCOMPARE(stored, (QStringList{"KH77", "冰箱", "双门", "BCD-200", "SN001", "2399.5", "2025-05-01", "2026-05-01", "苏宁",
                                  "0571-888", "延安路", "新机", todayText()}));
    // The log carries the amount as it was typed, 2399.5, and not the archive's number.
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("电器档案添加|admin添加电器档案2399.5|添加成功")});

    // Still open, emptied, under a newly made number (the same one within
    // the second; its save then moves on to the next).
    QVERIFY(d->isVisible());
    QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());
    QVERIFY(d->ComboBox1->currentText().isEmpty());
    QCOMPARE(d->Edit2->text(), QStringLiteral("0"));

    // The next one is stored too, under the next free number when the
    // proposal is the one just stored.
    fillAppliance(d);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    // Whether the number changes here depends on the clock. Within the same second the stored one
    // is proposed again and the save goes to the one ending in -001, so the test counts rows and
    // does not compare numbers.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加电器档案"), QStringLiteral("电器档案添加成功")}));
    QCOMPARE(fx->count(repair::kArchive), 2);

    // Closing unsaved: asked, then the opener gets the new number.
    const QString fresh = d->Edit1->text();
    // Gives the open add something of its own, so that handed can be told from the appliances
    // saved before.
    d->ComboBox1->setEditText(QStringLiteral("洗衣机"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton2Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前正在电器档案添加中，是否退出")});
    QVERIFY(!d->isVisible());
    // The opener receives what stands in the boxes, though no row exists under that number: the
    // count below is still 2.
    QCOMPARE(handed.number, fresh);
    QCOMPARE(handed.category, QStringLiteral("洗衣机"));
    QCOMPARE(fx->count(repair::kArchive), 2);
}

// Each row leaves one thing wrong and expects one message. The icon is passed as an int, because a
// test column needs a type that Qt's meta system knows.
void TestArchiveEditor::checksInOrder_data() {
    QTest::addColumn<QString>("emptied");  // the box left empty; "dates" the purchase after the warranty
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    QTest::newRow("number") << "Edit1" << "请输入档案编号" << int(ui::Icon::Information);
    QTest::newRow("category") << "ComboBox1" << "请输入或选择电器类别" << int(ui::Icon::Information);
    QTest::newRow("kind") << "ComboBox2" << "请输入或选择电器品种" << int(ui::Icon::Information);
    QTest::newRow("model") << "ComboBox3" << "请输入或选择电器型号" << int(ui::Icon::Information);
    QTest::newRow("purchase after warranty") << "dates" << "购买日期不能晚于保修日期" << int(ui::Icon::Error);
}

// Each refusal in its order, with the cursor in the box; nothing stored.
void TestArchiveEditor::checksInOrder() {
    QFETCH(QString, emptied);
    QFETCH(QString, message);
    QFETCH(int, icon);
    auto* d = editor(QStringLiteral("1"));
    fillAppliance(d);
    QWidget* box = nullptr;
    if (emptied == QLatin1String("dates")) {
        // One day too late: bought on 2 June with the warranty ending on 1 June. The cursor is
        // expected in the purchase date.
        d->DateTimePicker1->setDate(QDate(2025, 6, 2));
        d->DateTimePicker2->setDate(QDate(2025, 6, 1));
        box = d->DateTimePicker1;
    } else {
        // The combo boxes are looked up by object name. A name that does not exist gives null,
        // which the next line reports in place of a crash.
        box = emptied == QLatin1String("Edit1") ? static_cast<QWidget*>(d->Edit1) : d->findChild<QWidget*>(emptied);
        QVERIFY(box);
        RecordDialog::setTextOf(box, QString());
    }
    // No answer is queued, and the message must be the single dialog: the checks run before the
    // person is asked to confirm.
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{message});
    QCOMPARE(int(fx->dialogs->last().icon), icon);
    QVERIFY(focusedOn(d, box));
    QCOMPARE(fx->count(repair::kArchive), 0);
    QVERIFY(fx->logRows().isEmpty());

    // A purchase on the last day of the warranty is accepted.
    if (emptied == QLatin1String("dates")) {
        // Both dates are now 2 June, the edge of the rule: equal dates pass, so the comparison
        // must refuse only a later purchase.
        fx->dialogs->clear();
        d->DateTimePicker2->setDate(QDate(2025, 6, 2));
        fx->dialogs->answerQuestions({true});
        d->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts().last(), QStringLiteral("电器档案添加成功"));
        QCOMPARE(fx->count(repair::kArchive), 1);
    }
}

// A number typed by the person is refused when it exists. It is not moved on to a free one, as
// happens to a proposal that was taken after the check.
void TestArchiveEditor::duplicateNumberRefused() {
    addArchive(QStringLiteral("DA1"));
    auto* d = editor(QStringLiteral("1"));
    // The blanks around the number show that it is trimmed before the comparison; otherwise it
    // would pass as a new number beside DA1.
    d->Edit1->setText(QStringLiteral(" DA1 "));
    fillAppliance(d);
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前电器档案编号已存在,请更改其它编号")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(focusedOn(d, d->Edit1));
    QCOMPARE(fx->count(repair::kArchive), 1);
}

// Another workstation stored the proposed number after the check: the
// archive goes in under the next number, which the editor then shows.
void TestArchiveEditor::numberTakenMeanwhile() {
    // The editor checks the number, asks, and then stores. The test uses the question as the
    // moment between check and store.
    auto* d = editor(QStringLiteral("1"));
    const QString proposed = d->Edit1->text();
    fillAppliance(d);
    // By the time this runs the check has found the number free, so the clash can appear nowhere
    // but in the insert itself.
    fx->dialogs->onQuestion([&](const QString&) {
        addArchive(proposed);
        return true;
    });
    d->SpeedButton1Click();
    // The handler refers to local variables of this test and is taken away before they go out of
    // scope.
    fx->dialogs->onQuestion({});
    QCOMPARE(fx->dialogs->texts().last(), QStringLiteral("电器档案添加成功"));
    // With DA20250301100000 proposed, the archive is expected under DA20250301100000-001.
    const QString next = proposed + QStringLiteral("-001");
    QCOMPARE(archive("C_DQLB", next), QStringLiteral("冰箱"));
    // 空调 comes from addArchive(), so the other workstation's row was not overwritten by the 冰箱
    // saved here.
    QCOMPARE(archive("C_DQLB", proposed), QStringLiteral("空调"));
    QCOMPARE(fx->count(repair::kArchive), 2);
}

void TestArchiveEditor::missingRowTurnsIntoAdd_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("keepsNumber");
    QTest::newRow("view") << "0" << false;
    QTest::newRow("modify") << "2" << true;
}

// Told, then an add: a view makes a new number, a modify keeps the
// opener's number, editable, to add the archive under it.
void TestArchiveEditor::missingRowTurnsIntoAdd() {
    // Opens a number that has no row, checks that the window is fully usable as an add, and then
    // really saves, so a half-made change of mode would be noticed.
    QFETCH(QString, mode);
    QFETCH(bool, keepsNumber);
    // The number begins with KH, so it cannot be confused with a proposal, which must match
    // kProposed.
    auto* d = editor(mode, QStringLiteral("KH20250101000000"));
    QCOMPARE(fx->dialogs->texts(), QStringList{kMissing});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(d->Var_GongNeng, QStringLiteral("1"));
    QCOMPARE(d->windowTitle(), QStringLiteral("电器档案添加"));
    QVERIFY(d->Edit1->isEnabled());
    // A view hides this button and disables the group, so both must be undone on the way to an
    // add. isHidden() asks about the button's own state, whatever its parents show.
    QVERIFY(!d->SpeedButton1->isHidden());
    QVERIFY(d->GroupBox1->isEnabled());
    QVERIFY(focusedOn(d, d->Edit1));
    QCOMPARE(d->Edit2->text(), QStringLiteral("0"));
    // A modify comes with a number its opener wants the archive to have, so it is kept; a view has
    // no use for the old one.
    if (keepsNumber)
        QCOMPARE(d->Edit1->text(), QStringLiteral("KH20250101000000"));
    else
        QVERIFY(kProposed.match(d->Edit1->text()).hasMatch());

    fillAppliance(d);
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加电器档案"), QStringLiteral("电器档案添加成功")}));
    // The row must be stored under the number standing in the box, be it the kept one or the
    // proposed one.
    QCOMPARE(fx->count(repair::kArchive, QStringLiteral("I_DQBH = '") + d->Edit1->text() + QStringLiteral("'")), 1);
}

// A modify shows the row with its number locked, stores every box but the
// number and logs the purchase amount; a view locks everything and closes
// at once.
void TestArchiveEditor::modifyAndView() {
    // Three editors in turn: a modify that is saved, a modify whose row disappears, and a view.
    addArchive(QStringLiteral("DA5"), QStringLiteral("800"));
    int refreshed = 0;
    auto* d = editor(QStringLiteral("2"), QStringLiteral("DA5"), QStringLiteral("2"), [&](RecordDialog&) { ++refreshed; });
    QCOMPARE(d->windowTitle(), QStringLiteral("电器档案修改"));
    // The number identifies the row to update, so it is locked and the cursor starts in the
    // category.
    QVERIFY(!d->Edit1->isEnabled());
    QVERIFY(focusedOn(d, d->ComboBox1));
    QCOMPARE(d->ComboBox8->currentText(), QStringLiteral("KH1"));
    QCOMPARE(d->ComboBox3->currentText(), QStringLiteral("KFR-35"));
    QCOMPARE(d->DateTimePicker1->date(), QDate(2025, 3, 1));
    QCOMPARE(d->Memo1->toPlainText(), QStringLiteral("老机"));

    // Two boxes are changed and the rest stay as loaded. The check on C_DQLB below shows that an
    // untouched box is written back with its old value.
    d->ComboBox4->setEditText(QStringLiteral("JX10"));
    d->Edit2->setText(QStringLiteral("900"));
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改电器档案"), QStringLiteral("电器档案修改成功")}));
    // Unlike an add with 连续添加 ticked, a modify closes itself after the save, and its opener is
    // refreshed exactly once.
    QVERIFY(!d->isVisible());
    QCOMPARE(refreshed, 1);
    QCOMPARE(archive("C_JXBM", QStringLiteral("DA5")), QStringLiteral("JX10"));
    QCOMPARE(archive("M_GMJE", QStringLiteral("DA5")), QStringLiteral("900"));
    QCOMPARE(archive("C_DQLB", QStringLiteral("DA5")), QStringLiteral("空调"));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("电器档案修改|admin修改电器档案900|修改成功")});

    // The archive went while a modify stood open: nothing is written.
    auto* gone = editor(QStringLiteral("2"), QStringLiteral("DA5"));
    // Deleted after the editor loaded it. The save then ends before its question, so no dialog
    // appears and no answer is queued.
    fx->exec(QStringLiteral("DELETE FROM ") + repair::kArchive);
    fx->dialogs->clear();
    gone->SpeedButton1Click();
    QVERIFY(fx->dialogs->texts().isEmpty());
    QCOMPARE(fx->count(repair::kArchive), 0);

    addArchive(QStringLiteral("DA6"));
    auto* v = editor(QStringLiteral("0"), QStringLiteral("DA6"));
    QCOMPARE(v->windowTitle(), QStringLiteral("电器档案详细"));
    // Disabling the group locks the boxes inside it in one step, and the save button is hidden as
    // well.
    QVERIFY(!v->GroupBox1->isEnabled());
    QVERIFY(v->SpeedButton1->isHidden());
    QCOMPARE(v->ComboBox2->currentText(), QStringLiteral("挂机"));
    fx->dialogs->clear();
    // A view has nothing to lose, so closing asks no question, where closing an add does.
    v->SpeedButton2Click();
    QVERIFY(fx->dialogs->texts().isEmpty());
    QVERIFY(!v->isVisible());
}

// The intake opens an add and takes over whatever the editor shows when it
// closes, saved or not; an opener that is gone gets nothing.
void TestArchiveEditor::closeHandsTheApplianceToItsOpener() {
    // This goes through the static open(), the way other windows use the editor, so the dialog is
    // modal and a handler has to act for the person.
    QWidget intake;
    TWXYW_DQDAXX::Appliance handed;
    int calls = 0;
    // Runs in place of the modal loop: fills the boxes, agrees to leave without saving and returns
    // the dialog's own result.
    fx->dialogs->onModal([&](QDialog* w) {
        auto* d = qobject_cast<TWXYW_DQDAXX*>(w);
        if (!d) return int(QDialog::Rejected);
        fillAppliance(d);
        fx->dialogs->answerQuestions({true});
        d->SpeedButton2Click();
        return d->result();
    });
    // open() comes back after the dialog has closed, so the callback has run by the time calls is
    // compared. The local variables it refers to are still alive then.
    TWXYW_DQDAXX::open(&intake, QStringLiteral("1"), QStringLiteral("1"), QString(), [&](RecordDialog& r) {
        ++calls;
        handed = static_cast<TWXYW_DQDAXX&>(r).appliance();
    });
    QCOMPARE(calls, 1);
    QVERIFY(kProposed.match(handed.number).hasMatch());
    QCOMPARE(QStringList({handed.category, handed.kind, handed.model, handed.code}),
             QStringList({"冰箱", "双门", "BCD-200", "SN001"}));
    // The appliance was handed over although nothing was saved, so an opener cannot take the
    // number as proof of a stored archive.
    QCOMPARE(fx->count(repair::kArchive), 0);
}

// The kind and model pickers open preset with the category and the kind.
void TestArchiveEditor::pickersOpenWithTheirPresets() {
    auto* d = editor(QStringLiteral("1"));
    fillAppliance(d);
    QStringList seen;
    // Notes each picker's caption and preset and then rejects it, so the boxes keep their texts
    // and the next picker can be checked against them.
    fx->dialogs->onModal([&](QDialog* w) {
        QString preset;
        if (auto* k = qobject_cast<TWZYWPZ_DQPZGL*>(w)) preset = k->ComboBox1->currentText();
        if (auto* m = qobject_cast<TWZYWPZ_DQXHGL*>(w)) preset = m->ComboBox1->currentText();
        seen << w->windowTitle() + QLatin1Char('|') + preset;
        return int(QDialog::Rejected);
    });
    d->SpeedButton3Click();
    d->SpeedButton4Click();
    d->SpeedButton5Click();
    // Category has no parent and opens without a preset; the kind picker gets the category 冰箱 and
    // the model picker gets the kind 双门.
    QCOMPARE(seen, (QStringList{"电器类别选择|", "电器品种选择|冰箱", "电器型号选择|双门"}));
}

// The lists drop down with all categories, the kinds of the category and
// the models of the kind shown.
void TestArchiveEditor::catalogListsFollowTheParent() {
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB (C_LeiBieMingCheng) VALUES ('冰箱'), ('空调')"));
    // The kinds of both categories are mixed, so a list that ignored the category would show three
    // kinds and not two.
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiPinZhongXiangXi_SJB (C_LeiBieMingCheng, C_PinZhongMingCheng) "
                            "VALUES ('空调', '挂机'), ('冰箱', '双门'), ('空调', '柜机')"));
    fx->exec(QStringLiteral("INSERT INTO WXYWPZ_DianQiXingHaoXiangXi_SJB (C_PinZhongMingCheng, C_XingHaoMingCheng) "
                            "VALUES ('柜机', 'KFR-72'), ('挂机', 'KFR-35')"));
    auto* d = editor(QStringLiteral("1"));
    // Reads the list while it is dropped down and closes it again, so that no popup is open when
    // the next box is tried.
    const auto items = [](QComboBox* b) {
        QStringList out;
        for (int i = 0; i < b->count(); ++i) out << b->itemText(i);
        b->hidePopup();
        return out;
    };
    d->ComboBox1->showPopup();
    QCOMPARE(items(d->ComboBox1), (QStringList{"冰箱", "空调"}));
    d->ComboBox1->setEditText(QStringLiteral("空调"));
    d->ComboBox2->showPopup();
    // 双门 belongs to 冰箱 and must be absent once 空调 stands in the category box.
    QCOMPARE(items(d->ComboBox2), (QStringList{"挂机", "柜机"}));
    d->ComboBox2->setEditText(QStringLiteral("柜机"));
    d->ComboBox3->showPopup();
    // The model depends on the kind alone: 柜机 leaves KFR-72, and KFR-35 of 挂机 is filtered out.
    QCOMPARE(items(d->ComboBox3), QStringList{"KFR-72"});
    // Dropping down the list of models must not disturb the kind it was filtered by.
    QCOMPARE(d->ComboBox2->currentText(), QStringLiteral("柜机"));
}

// The entry page follows whether the archive is stored; entries are added,
// changed, viewed and deleted through the entry dialog, each with its texts
// and log rows.
void TestArchiveEditor::entriesAddModifyViewDelete() {
    // An archive that is not stored yet has no row for entries to belong to, so adding is disabled
    // and the status line says why.
    auto* fresh = editor(QStringLiteral("1"));
    fresh->PageControl1->setCurrentIndex(1);
    QCOMPARE(fresh->ZiDingXinXi->StatusBar1->text(),
             QStringLiteral("系统提示：当前您没有添加此电器档案,可添加电器档案后添加自定项目。"));
    QVERIFY(!fresh->ZiDingXinXi->ToolButton2->isEnabled());
    QCOMPARE(fresh->ZiDingXinXi->SearchBox->placeholderText(), QStringLiteral("请输入自定名称"));

    addArchive(QStringLiteral("DA8"));
    auto* d = editor(QStringLiteral("2"), QStringLiteral("DA8"));
    auto* page = d->ZiDingXinXi;
    d->PageControl1->setCurrentIndex(1);
    QCOMPARE(page->StatusBar1->text(), QStringLiteral("系统提示：如您添加的电器档案项目不存在,可在档案自定里面添加您要的项目。"));
    QVERIFY(page->ToolButton2->isEnabled());
    // Modifying needs a selected entry, and the archive has none so far; adding is possible
    // already.
    QVERIFY(!page->ToolButton3->isEnabled());

    QString caption, number, filled;
    // Both start with the value opposite to the expected one, so the checks fail if the handler
    // never ran.
    bool continuous = true, locked = false;
    // Plays the person in the entry dialog. It records caption, number and tick box before
    // changing anything, so what is compared later is the state on opening.
    fx->dialogs->onModal([&](QDialog* w) {
        auto* e = qobject_cast<TWXYW_DAZDXX*>(w);
        if (!e) return int(QDialog::Rejected);
        caption = e->windowTitle();
        number = e->Edit1->text();
        continuous = e->CheckBox1->isChecked();
        e->ComboBox2->setEditText(QStringLiteral("压缩机"));
        e->Memo1->setPlainText(QStringLiteral("2024年换过"));
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        return e->result();
    });
    page->ToolButton2Click();
    QCOMPARE(caption, QStringLiteral("电器档案自定信息添加"));
    QCOMPARE(number, QStringLiteral("DA8"));
    QVERIFY(!continuous);
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前自定信息"), QStringLiteral("档案自定信息添加成功")}));
    // Name and note are joined in the query, so one comparison covers both columns.
    QCOMPARE(fx->scalar(QStringLiteral("SELECT C_MC || '|' || C_SM FROM ") + repair::kArchiveEntries).toString(),
             QStringLiteral("压缩机|2024年换过"));
    QCOMPARE(page->SQL_a->recordCount(), 1);  // reloaded on close
    QVERIFY(page->ToolButton3->isEnabled());

    fx->dialogs->clear();
    // Reads the boxes before it types, which proves that the modify opened with the stored entry
    // and not with empty boxes.
    fx->dialogs->onModal([&](QDialog* w) {
        auto* e = qobject_cast<TWXYW_DAZDXX*>(w);
        if (!e) return int(QDialog::Rejected);
        caption = e->windowTitle();
        filled = e->ComboBox2->currentText() + QLatin1Char('|') + e->Memo1->toPlainText();
        e->ComboBox2->setEditText(QStringLiteral("冷凝器"));
        fx->dialogs->answerQuestions({true});
        e->SpeedButton1Click();
        return e->result();
    });
    page->ToolButton3Click();
    QCOMPARE(caption, QStringLiteral("电器档案自定信息修改"));
    QCOMPARE(filled, QStringLiteral("压缩机|2024年换过"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前自定信息"), QStringLiteral("档案自定信息修改成功")}));

    fx->dialogs->clear();
    fx->dialogs->onModal([&](QDialog* w) {
        auto* e = qobject_cast<TWXYW_DAZDXX*>(w);
        if (!e) return int(QDialog::Rejected);
        caption = e->windowTitle();
        // Locked means both things together: the boxes are disabled and the save button is hidden.
        locked = !e->GroupBox1->isEnabled() && e->SpeedButton1->isHidden();
        e->SpeedButton2Click();
        return e->result();
    });
    // A double click opens the entry as a view, although the archive itself is open for modifying.
    page->DBGrid1DblClick();
    QCOMPARE(caption, QStringLiteral("电器档案自定信息"));
    QVERIFY(locked);
    QVERIFY(fx->dialogs->texts().isEmpty());

    fx->dialogs->answerQuestions({true});
    // Deleting needs no entry dialog, just one confirmation; with the last entry gone its button
    // is disabled.
    page->ToolButton4Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否删除当前自定信息"), QStringLiteral("删除自定信息成功")}));
    QCOMPARE(fx->count(repair::kArchiveEntries), 0);
    QCOMPARE(page->SQL_a->recordCount(), 0);
    QVERIFY(!page->ToolButton4->isEnabled());
    // The deletion is logged under the archive's modify caption. It names 冷凝器, the new name, so
    // the page had read the entry again after the change.
    QCOMPARE(fx->logRows(), (QStringList{QStringLiteral("电器档案自定信息添加|admin添加档案自定信息压缩机|添加成功"),
                                          QStringLiteral("电器档案自定信息修改|admin修改档案自定信息冷凝器|修改成功"),
                                          QStringLiteral("电器档案修改|admin删除档案自定信息冷凝器|删除成功")}));
}

void TestArchiveEditor::entrySearchContains_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QStringList>("told");
    QTest::newRow("part of a name") << "机" << QStringList{"压缩机", "电机"} << QStringList{};
    QTest::newRow("whole name") << "电机" << QStringList{"电机"} << QStringList{};
    QTest::newRow("nothing") << "风扇" << QStringList{} << QStringList{"没有查询到您要查询的信息"};
    // An empty box is told about, and the full list of this archive is still shown.
    QTest::newRow("empty box") << "" << QStringList{"压缩机", "电机", "门封条"} << QStringList{"请输入自定方式"};
}

// The name search lists the entries of this archive whose name contains
// the text; another archive's entries never show.
void TestArchiveEditor::entrySearchContains() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    QFETCH(QStringList, told);
    addArchive(QStringLiteral("DA9"));
    // The entry of DA10 contains 机 as well. Without the limit to one archive it would appear in
    // the first search beside 压缩机 and 电机.
    for (const auto& e : {std::pair<const char*, const char*>{"DA9", "压缩机"}, {"DA9", "电机"}, {"DA9", "门封条"}, {"DA10", "机壳"}})
        fx->exec(QStringLiteral("INSERT INTO ") + repair::kArchiveEntries + QStringLiteral(" (I_DQBH, C_MC, C_SM) VALUES (?, ?, '')"),
                 {QString::fromUtf8(e.first), QString::fromUtf8(e.second)});
    auto* d = editor(QStringLiteral("0"), QStringLiteral("DA9"));
    d->PageControl1->setCurrentIndex(1);
    auto* page = d->ZiDingXinXi;
    page->SearchBox->setText(typed);
    page->ToolButton1Click();
    QCOMPARE(fx->dialogs->texts(), told);
    QStringList listed;
    // Walks the data set the grid shows. The names are compared in order, which here is the order
    // in which they were inserted.
    for (page->SQL_a->first(); !page->SQL_a->eof(); page->SQL_a->next()) listed << page->SQL_a->fieldByName("C_MC").asString();
    QCOMPARE(listed, found);
    // The button follows the result of the search: with no entry found there is nothing to modify.
    QCOMPARE(page->ToolButton3->isEnabled(), !found.isEmpty());
}

// An entry added while its archive is being deleted elsewhere is refused.
void TestArchiveEditor::entryOfAMissingArchive() {
    // Opens the entry dialog directly, without the page that would have disabled adding, so the
    // dialog's own check of the archive is reached.
    auto* e = keep(new TWXYW_DAZDXX);
    e->Var_GongNeng = QStringLiteral("1");
    e->Var_YinYong = QStringLiteral("1");
    e->Edit1->setText(QStringLiteral("DA404"));
    e->show();
    e->ComboBox2->setEditText(QStringLiteral("压缩机"));
    // No answer is queued: the missing archive must be noticed before the person is asked to
    // confirm.
    e->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前档案不存在或已删除,不能管理当前信息")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // The archive is still missing, yet now the empty name is what is told. The name is therefore
    // checked before the archive.
    e->ComboBox2->setEditText(QString());
    fx->dialogs->clear();
    e->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("自定名称不能为空")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
    QCOMPARE(fx->count(repair::kArchiveEntries), 0);
}

// Provides main() and the application the widgets need. The generated moc code is included below,
// since the class with Q_OBJECT is declared in this source.
QTEST_MAIN(TestArchiveEditor)
#include "tst_archiveeditor.moc"

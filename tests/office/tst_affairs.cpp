// Company affairs through their windows against the real server core: the
// note (add, required fields, modify keeping state and creation date, the
// missing row, view, the category captions, the department list, the print)
// and the list (paging, tree nodes, search, processing, voiding, export).
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/RecordDialog.h"
#include "client/office/FBGZX_GSSWGL.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "platform/data/ClientDataSet.h"
#include "server/SessionDb.h"
#include "support/DeskFixture.h"
#include "support/SlipText.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTest>

#include <memory>

namespace {

// Table behind both windows. The tests seed it and read it back through the fixture with plain
// SQL, so a stored value is checked without passing through the window that wrote it.
const QString kTable = QStringLiteral("BGZX_GongSiShiWuXiangXi_SJB");

// Worked out afresh at each call, in the text form the date columns hold, so it can be compared
// with a stored field as it stands.
QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

// One DeskFixture serves the whole run and is reset before each test. A test seeds rows, opens the
// note or the list, queues answers for the questions to come, clicks, and then compares three
// things: the dialogs told, the table and the log rows. The answers must be queued before the
// click that raises the questions, since the click returns only when its dialogs are done.
class TestAffairs : public QObject {
    Q_OBJECT
    std::unique_ptr<DeskFixture> fx;
    // The windows belong to the class, and the openers hand out plain pointers to them. Such a
    // pointer is good until the same opener runs again or cleanup() destroys the window.
    std::unique_ptr<TBGZX_GSSWSJ> note;
    std::unique_ptr<TBGZX_GSSWGL> list;

    // Seeds one affair behind the windows' backs, so no dialog and no log row come of it. What is
    // not a parameter is fixed: key K9, party 王五, a summary with blanks at both ends, start
    // 2025-03-04, end 2025-03-05, reminder at 08:30. The modify test counts on these values.
    QString addAffair(const QString& category, const QString& level, const QString& way, const QString& state,
                      const QString& created, const QString& subject = QStringLiteral("事由")) {
        // The placeholders follow the column list, not the parameter list: subject is bound before
        // state and created, although it is the last parameter. A new column needs its value at
        // the same place in both lists.
        fx->exec(QStringLiteral("INSERT INTO ") + kTable
                     + QStringLiteral(" (C_ShiWuLeiBie, C_ZhongYaoDengJi, C_ShiWuBianBao, C_ShiWuMingCheng, "
                                      "C_shiWuFangShi, C_ShiYou, C_ZhaiYao, T_KaiShiShiJian, T_JieShuShhiJian, "
                                      "T_TiXingShiJian, C_ShiFouTiXing, T_FaShengShiJian, C_CaoZuoYuan, "
                                      "C_ChuLiQingKuang, D_ChuangJianRiQi) VALUES (?, ?, 'K9', '王五', ?, ?, "
                                      "' 摘要 ', '2025-03-04', '2025-03-05', '08:30:00', 'True', "
                                      "'2025-03-01 10:00:00', 'admin', ?, ?)"),
                 {category, level, way, subject, state, created});
        // The row just inserted is taken to be the one with the highest ID. It is returned as text
        // because the note's ID member is a string.
        return fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + kTable).toString();
    }
    // Reads one stored field of one affair. The ID goes back to a number for the query; a text
    // that is no number would become 0.
    QString column(const QString& id, const QString& name) {
        return fx->field(kTable, name, QStringLiteral("ID"), id.toLongLong());
    }
    // Mode "1" adds, "2" modifies and "0" views; the last two name their row by id. All members
    // are set before show(), because showing loads the row: a message about a missing row has
    // already been told when this returns.
    TBGZX_GSSWSJ* openNote(const QString& mode, const QString& id = QString()) {
        note = std::make_unique<TBGZX_GSSWSJ>();
        note->Var_GongNeng = mode;
        note->Var_YinYong = QStringLiteral("0");
        note->ID = id;
        note->show();
        return note.get();
    }
    // Showing the list loads its first page, so the affairs a test wants to see there must be
    // added before this call.
    TBGZX_GSSWGL* openList() {
        list = std::make_unique<TBGZX_GSSWGL>();
        list->show();
        return list.get();
    }
    // Types into the three required boxes. setEditText() picks no entry of a list, so the party
    // gets a name here but no key in ShiWuID.
    void fill(TBGZX_GSSWSJ* n, const QString& party, const QString& way, const QString& subject) {
        n->ComboBox3->setEditText(party);
        n->ComboBox4->setEditText(way);
        n->ComboBox5->setEditText(subject);
    }
    // Chooses a tree node by its caption at whatever depth it hangs. The list reacts to the change
    // of the current item, so choosing the node that is already current would trigger nothing.
    void chooseNode(const QString& text) {
        const auto items = list->TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        // The caption must be unique in the tree. A failing compare leaves just this helper; the
        // calling test is marked failed but runs on.
        QCOMPARE(items.size(), 1);
        list->TreeView1->setCurrentItem(items.first());
    }

private slots:
    void initTestCase() {
        fx = std::make_unique<DeskFixture>();
    }
    void cleanupTestCase() {
        // This reset() is the smart pointer's and destroys the fixture, while init() calls the
        // fixture's own reset() through the arrow. Mixing the two up would leave the next test
        // without a fixture.
        fx.reset();
    }
    void init() { fx->reset(); }
    // Runs after each test and after each data row, also when one has failed. The windows go
    // first, so a dialog raised while they are being destroyed is still caught by the compare
    // below.
    void cleanup() {
        note.reset();
        list.reset();
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    // Qt Test runs the slots in the order declared here. A slot whose name ends in _data is no
    // test itself; it fills the table for the test of the same name, which then runs once per row.
    void noteAdds_data();
    void noteAdds();
    void printFollowsTheCategory();
    void modifyKeepsStateAndCreation();
    void missingRowTurnsIntoAdd_data();
    void missingRowTurnsIntoAdd();
    void viewIsReadOnly();
    void noteTooLongToldWhy_data();
    void noteTooLongToldWhy();
    void categoryClearsTheParty();
    void departmentsOnlyForNotices();
    void listPagesAndFilters();
    void treeNodes_data();
    void treeNodes();
    void processing();
    void voidingReloadsTheWholeTable();
    void processingAnAffairGoneMeanwhile();
    void exportColumns();
};

// Required fields in order, then the row as stored with its log row.
void TestAffairs::noteAdds_data() {
    QTest::addColumn<QString>("party");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("message");  // empty: stored
    QTest::newRow("stored") << "王五" << "电话" << "开会" << "";
    QTest::newRow("no party") << "" << "电话" << "开会" << "请输入事务名称";
    // Two blanks count as no party, so the check cannot be a bare test for an empty string.
    QTest::newRow("blank party") << "  " << "电话" << "开会" << "请输入事务名称";
    QTest::newRow("no way") << "王五" << "" << "开会" << "请输入事务方式";
    QTest::newRow("no subject") << "王五" << "电话" << "" << "请输入事务事由";
}

// Covers both ends of a save. With a required field missing, one error is told before any question
// and nothing is stored; otherwise the note asks, stores, offers the print and closes.
void TestAffairs::noteAdds() {
    QFETCH(QString, party);
    QFETCH(QString, way);
    QFETCH(QString, subject);
    QFETCH(QString, message);
    auto* n = openNote(QStringLiteral("1"));
    // A new note starts out as a company notice, and the party's caption already fits that
    // category.
    QCOMPARE(n->category(), QStringLiteral("公司通知"));
    QCOMPARE(n->Label3->text(), QStringLiteral("通知员工"));
    fill(n, party, way, subject);
    n->RadioButton8->setChecked(true);  // 紧急事务
    // The blanks at both ends are there on purpose: the stored summary is compared with them
    // further down, so trimming it would fail the test.
    n->Memo1->setPlainText(QStringLiteral(" 带上资料 "));
    n->DateTimePicker3->setTime(QTime(9, 15, 0));
    n->CheckBox1->setChecked(true);
    // The answers are used up in order: yes to adding, no to printing. A refused note asks
    // nothing, so none are queued for it.
    if (message.isEmpty()) fx->dialogs->answerQuestions({true, false});
    n->SpeedButton1->click();

    if (!message.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        QCOMPARE(fx->count(kTable), 0);
        // After a refusal the note stays open with what was typed, so the missing field can be
        // filled in.
        QVERIFY(n->isVisible());
        return;
    }
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{QStringLiteral("是否添加公司事务"), QStringLiteral("公司事务添加成功，是否打印当前事务")}));
    QVERIFY(!n->isVisible());
    QCOMPARE(fx->count(kTable), 1);
    // Exactly one row exists at this point, so the query needs no condition.
    const QString id = fx->scalar(QStringLiteral("SELECT ID FROM ") + kTable).toString();
    QCOMPARE(column(id, QStringLiteral("C_ShiWuLeiBie")), QStringLiteral("公司通知"));
    QCOMPARE(column(id, QStringLiteral("C_ZhongYaoDengJi")), QStringLiteral("紧急事务"));
    // A typed party has no key.
    QCOMPARE(column(id, QStringLiteral("C_ShiWuBianBao")), QString());
    QCOMPARE(column(id, QStringLiteral("C_ShiWuMingCheng")), QStringLiteral("王五"));
    QCOMPARE(column(id, QStringLiteral("C_ZhaiYao")), QStringLiteral(" 带上资料 "));
    QCOMPARE(column(id, QStringLiteral("T_TiXingShiJian")), QStringLiteral("09:15:00"));
    QCOMPARE(column(id, QStringLiteral("C_ShiFouTiXing")), QStringLiteral("True"));
    QCOMPARE(column(id, QStringLiteral("C_ChuLiQingKuang")), QStringLiteral("等待处理"));
    QCOMPARE(column(id, QStringLiteral("D_ChuangJianRiQi")), today());
    // The test never touches the start date, so this checks the date a new note proposes.
    QCOMPARE(column(id, QStringLiteral("T_KaiShiShiJian")), today());
    QCOMPARE(column(id, QStringLiteral("C_CaoZuoYuan")), QStringLiteral("admin"));
    // A log row reads module|action|result, and the action names the operator and the subject of
    // the affair.
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司事务速记|admin添加公司事务开会|添加成功")});
}

// A summary longer than a stored text may be is refused by the server: the failure carries its
// reason on the next line, and neither the affair nor a log row is stored.
void TestAffairs::noteTooLongToldWhy_data() {
    // Each row carries the whole run of dialogs, the question first and then the failure, so a
    // dialog too many fails as well as a wrong text.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("texts");
    // The reason begins with a line break because it is appended to the failure text within the
    // same dialog. Its second figure follows from the first: a Chinese character takes three bytes
    // in UTF-8, and 16384 / 3 gives about 5461.
    const QString why = QStringLiteral("\n保存的文字过长（最多 16384 个字母或数字，约 5461 个汉字）");
    QTest::newRow("add") << "1" << QStringList{QStringLiteral("是否添加公司事务"), QStringLiteral("公司事务添加失败") + why};
    QTest::newRow("modify") << "2" << QStringList{QStringLiteral("是否修改当前事务"), QStringLiteral("公司事务修改失败") + why};
}

// Runs the same refusal through adding and modifying, which differ in what must be left behind: no
// row at all, or the seeded row unchanged.
void TestAffairs::noteTooLongToldWhy() {
    QFETCH(QString, mode);
    QFETCH(QStringList, texts);
    const bool adding = mode == QLatin1String("1");
    const QString id = adding ? QString()
                              : addAffair(QStringLiteral("意见反馈"), QStringLiteral("重要事务"), QStringLiteral("来信"),
                                          QStringLiteral("等待处理"), QStringLiteral("2025-01-02"));
    auto* n = openNote(mode, id);
    // When modifying, the required boxes are filled from the stored row; only a new note needs
    // them typed, or it would stop at the required fields and never reach the server.
    if (adding) fill(n, QStringLiteral("王五"), QStringLiteral("电话"), QStringLiteral("开会"));
    n->Memo1->setPlainText(QString(kMaxStoredText, QChar(0x7EF4)));  // three times the bound in UTF-8
    // One answer is enough, since the print is offered only after a successful add.
    fx->dialogs->answerQuestions({true});
    n->SpeedButton1->click();

    QCOMPARE(fx->dialogs->texts(), texts);
    // A refusal by the server is told with a warning, whereas a missing required field is told as
    // an error.
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(n->isVisible());
    QCOMPARE(fx->count(kTable), adding ? 0 : 1);
    // The seeded summary, blanks included, must have survived the refused change.
    if (!adding) QCOMPARE(column(id, QStringLiteral("C_ZhaiYao")), QStringLiteral(" 摘要 "));
    QVERIFY(fx->logRows().isEmpty());
}

// The print after an add shows the captions of the category checked when it was saved.
void TestAffairs::printFollowsTheCategory() {
    auto* n = openNote(QStringLiteral("1"));
    // click() runs the button's handler, and that empties party and way. It therefore has to come
    // before fill(), or the typed values would be gone.
    n->RadioButton3->click();  // 客户约定
    fill(n, QStringLiteral("张三"), QStringLiteral("13800000000"), QStringLiteral("上门"));
    n->DateTimePicker2->setDate(QDate(2030, 1, 2));
    // The second yes accepts the print, which leads to the single preview counted below.
    fx->dialogs->answerQuestions({true, true});
    n->SpeedButton1->click();
    QCOMPARE(fx->dialogs->previewTitles.size(), 1);
    QCOMPARE(slipLayoutFaults(fx->dialogs->lastPreviewPdf()), QStringList());  // nothing drawn over anything
    // The print template is reached through its global pointer and still holds the texts of the
    // last print after the preview has returned.
    QCOMPARE(WTWH_DYTYMB->windowTitle(), QStringLiteral("公司事务管理打印模板"));
    QCOMPARE(WTWH_DYTYMB->QRMemo(4).text, QStringLiteral("事务类别：客户约定"));
    // Caption and value are printed as one text. The captions here belong to 客户约定; under another
    // category the same places read differently, as the note's own labels do.
    QCOMPARE(WTWH_DYTYMB->QRMemo(7).text, QStringLiteral("约定客户：张三"));
    QCOMPARE(WTWH_DYTYMB->QRMemo(8).text, QStringLiteral("联系方式：13800000000"));
    QCOMPARE(WTWH_DYTYMB->QRMemo(11).text, QStringLiteral("约定时间：2030-01-02"));
    QCOMPARE(WTWH_DYTYMB->QRMemo(15).text, QStringLiteral("False"));
}

// First checks that the stored row arrives in the boxes, then changes just the subject and checks
// which columns moved and which stayed.
void TestAffairs::modifyKeepsStateAndCreation() {
    const QString id = addAffair(QStringLiteral("意见反馈"), QStringLiteral("重要事务"), QStringLiteral("来信"),
                                 QStringLiteral("等待处理"), QStringLiteral("2025-01-02"));
    auto* n = openNote(QStringLiteral("2"), id);
    QVERIFY(n->RadioButton4->isChecked());
    QVERIFY(n->RadioButton7->isChecked());
    QCOMPARE(n->Label3->text(), QStringLiteral("反馈客户"));
    QCOMPARE(n->Label2->text(), QStringLiteral("处理日期"));
    // The key has no box of its own; it is kept in ShiWuID and has to be written back unchanged
    // when the party is not touched.
    QCOMPARE(n->ShiWuID, QStringLiteral("K9"));
    QCOMPARE(n->ComboBox3->currentText(), QStringLiteral("王五"));
    QCOMPARE(n->ComboBox4->currentText(), QStringLiteral("来信"));
    // The pickers are numbered against their order: DateTimePicker2 holds the start, 2025-03-04,
    // and DateTimePicker1 the end, 2025-03-05. Swapping them would exchange the two dates in the
    // table.
    QCOMPARE(n->DateTimePicker2->date(), QDate(2025, 3, 4));
    QCOMPARE(n->DateTimePicker1->date(), QDate(2025, 3, 5));
    QCOMPARE(n->DateTimePicker3->time(), QTime(8, 30));
    QVERIFY(n->CheckBox1->isChecked());

    n->ComboBox5->setEditText(QStringLiteral("新事由"));
    // A modified affair is not offered for printing, so there is a single question.
    fx->dialogs->answerQuestions({true});
    n->SpeedButton1->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否修改当前事务"), QStringLiteral("公司事务修改成功")}));
    QCOMPARE(column(id, QStringLiteral("C_ShiYou")), QStringLiteral("新事由"));
    QCOMPARE(column(id, QStringLiteral("C_ShiWuBianBao")), QStringLiteral("K9"));
    QCOMPARE(column(id, QStringLiteral("C_ChuLiQingKuang")), QStringLiteral("等待处理"));
    QCOMPARE(column(id, QStringLiteral("D_ChuangJianRiQi")), QStringLiteral("2025-01-02"));
    // This column does move: it was seeded with 2025-03-01 and takes the moment of the change.
    // Only the date part is compared, since the time of day differs from run to run.
    QVERIFY(column(id, QStringLiteral("T_FaShengShiJian")).startsWith(today()));
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司事务速记|admin修改公司事务新事由|修改成功")});
}

void TestAffairs::missingRowTurnsIntoAdd_data() {
    QTest::addColumn<QString>("mode");
    QTest::newRow("view") << "0";
    QTest::newRow("modify") << "2";
}

// No affair is added beforehand, so ID 999 names nothing. Viewing and modifying must both end up
// in a note that can really be saved as new.
void TestAffairs::missingRowTurnsIntoAdd() {
    QFETCH(QString, mode);
    auto* n = openNote(mode, QStringLiteral("999"));
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前事务不存在或已删除，系统自动进入事务添加")});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    // The mode itself is switched, not just the look. The next two checks matter for the view,
    // which otherwise hides the save button and disables the group.
    QCOMPARE(n->Var_GongNeng, QStringLiteral("1"));
    QVERIFY(n->SpeedButton1->isVisible());
    QVERIFY(n->GroupBox1->isEnabled());
    fill(n, QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"));
    // From here on the note behaves like one opened for adding, with the question before saving
    // and the offer to print.
    fx->dialogs->answerQuestions({true, false});
    n->SpeedButton1->click();
    QCOMPARE(fx->count(kTable), 1);
}

// Viewing fills the note like modifying does but disables both groups and hides the save button,
// so closing has no entry to ask about.
void TestAffairs::viewIsReadOnly() {
    const QString id = addAffair(QStringLiteral("客户投拆"), QStringLiteral("私人事务"), QStringLiteral("上门"),
                                 QStringLiteral("处理完成"), QStringLiteral("2025-01-02"));
    auto* n = openNote(QStringLiteral("0"), id);
    QVERIFY(n->RadioButton5->isChecked());
    // The captions follow the stored category even when nobody clicks a category button.
    QCOMPARE(n->Label8->text(), QStringLiteral("投拆时间"));
    QVERIFY(!n->GroupBox1->isEnabled());
    QVERIFY(!n->GroupBox2->isEnabled());
    QVERIFY(!n->SpeedButton1->isVisible());
    n->SpeedButton2->click();  // closes without a question
    QVERIFY(!n->isVisible());
    QVERIFY(fx->dialogs->texts().isEmpty());
}

// A category chosen anew clears the party, its key and the way; 关闭 asks
// with the category held.
void TestAffairs::categoryClearsTheParty() {
    auto* n = openNote(QStringLiteral("1"));
    fill(n, QStringLiteral("王五"), QStringLiteral("电话"), QStringLiteral("事由"));
    // Sets the key by hand, as if the party had been picked from a list, so that its clearing can
    // be seen.
    n->ShiWuID = QStringLiteral("E1");
    n->RadioButton2->click();  // 产品订购
    QCOMPARE(n->ShiWuID, QString());
    QCOMPARE(n->ComboBox3->currentText(), QString());
    QCOMPARE(n->ComboBox4->currentText(), QString());
    // The subject does not depend on the category and is therefore kept.
    QCOMPARE(n->ComboBox5->currentText(), QStringLiteral("事由"));
    QCOMPARE(n->Label3->text(), QStringLiteral("订购客户"));
    QCOMPARE(n->Label4->text(), QStringLiteral("订购方式"));
    QCOMPARE(n->Label8->text(), QStringLiteral("过期日期"));
    // No keeps the note open, and the same click asks again afterwards; yes then closes it.
    fx->dialogs->answerQuestions({false});
    n->SpeedButton2->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("当前正在登记产品订购中，是否退出")});
    QVERIFY(n->isVisible());
    fx->dialogs->answerQuestions({true});
    n->SpeedButton2->click();
    QVERIFY(!n->isVisible());
}

// Dropping down the party list always discards what was typed along with its key. Departments are
// offered under 公司通知 only; under another category the list comes up empty.
void TestAffairs::departmentsOnlyForNotices() {
    // The first name is stored with blanks around it, while the list must offer it without them.
    fx->exec(QStringLiteral("INSERT INTO YGJBZL_GongSiBuMenXiangXi_SJB (C_ZhuID, C_ZiMingCheng) VALUES "
                            "('0000000001', ' 维修部 '), ('0000000002', '销售部')"));
    auto* n = openNote(QStringLiteral("1"));
    n->ComboBox3->setEditText(QStringLiteral("手写"));
    n->ShiWuID = QStringLiteral("E1");
    // Calls the drop-down handler directly, so no popup has to be opened and closed in the test.
    n->ComboBox3DropDown();
    QCOMPARE(n->ComboBox3->count(), 2);
    QCOMPARE(n->ComboBox3->itemText(0), QStringLiteral("维修部"));
    QCOMPARE(n->ComboBox3->currentText(), QString());
    QCOMPARE(n->ShiWuID, QString());
    n->RadioButton3->click();
    n->ComboBox3->setEditText(QStringLiteral("手写"));
    n->ComboBox3DropDown();
    // The two departments loaded before must be gone too, not merely left unselected.
    QCOMPARE(n->ComboBox3->count(), 0);
    QCOMPARE(n->ComboBox3->currentText(), QString());
}

// 31 affairs are one more than a page holds, which gives two pages of 30 and 1. Only the first one
// carries another date, so the searches by day have something to tell apart.
void TestAffairs::listPagesAndFilters() {
    for (int i = 0; i < 31; ++i)
        addAffair(QStringLiteral("公司通知"), QStringLiteral("普通事务"), QStringLiteral("方式%1").arg(i),
                  QStringLiteral("等待处理"), i == 0 ? QStringLiteral("2025-02-03") : today());
    auto* l = openList();
    QCOMPARE(l->status(), QStringLiteral("系统提示：操作记录共有 31 条，合计：2 页，每页30条记录。"));
    QCOMPARE(l->SQL->recordCount(), 30);
    // toolButton("4") is the 处理 button of the tool bar, while SpeedButton4Click() below turns to
    // the next page. The shared number does not make them the same button.
    QVERIFY(l->toolButton(QStringLiteral("4"))->isEnabled());
    l->SpeedButton4Click();  // 下一页
    QCOMPARE(l->SQL->recordCount(), 1);

    // The ways run from 方式0 to 方式30. Containing 方式1 are 方式1 itself and 方式10 to 方式19, 11 in all;
    // 方式21 does not count. The exact search after it leaves one.
    ClientFixture::searchList(l, QStringLiteral("fuzzy"), QStringLiteral("方式1"));
    QCOMPARE(l->status(), QStringLiteral("系统提示：系统共查询到 11 条事务信息。"));
    ClientFixture::searchList(l, QStringLiteral("exact"), QStringLiteral("方式1"));
    QCOMPARE(l->SQL->recordCount(), 1);
    ClientFixture::searchList(l, QStringLiteral("day"), QStringLiteral("2025-02-03"));
    QCOMPARE(l->status(), QStringLiteral("系统提示：2025-02-03日共登记 1 条公司事务"));
    // A range is passed as "from|to". It begins one day after the odd affair of 2025-02-03 and
    // ends long before the others, so nothing is found.
    ClientFixture::searchList(l, QStringLiteral("range"), QStringLiteral("2025-02-04|2025-02-05"));
    QCOMPARE(l->status(), QStringLiteral("系统提示：从2025-02-04到2025-02-05日共登记 0 条公司事务。"));
    // With an empty list, button 2 has no affair to work on and is disabled, while button 1 needs
    // none and stays enabled.
    QVERIFY(!l->toolButton(QStringLiteral("2"))->isEnabled());
    QVERIFY(l->toolButton(QStringLiteral("1"))->isEnabled());
}

// The numbers follow from the three affairs treeNodes() adds: 甲 is urgent, waiting and of today; 乙
// is urgent, done and of today; 丙 is ordinary, waiting and of yesterday. So 紧急事务 finds 甲 and 乙,
// 等待处理 finds 甲 and 丙. The status texts are compared to the letter, including the blank after the
// colon.
void TestAffairs::treeNodes_data() {
    QTest::addColumn<QString>("node");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("status");
    QTest::newRow("category") << "客户约定" << 1 << "系统提示： 公司共有1 条客户约定信息";
    QTest::newRow("level") << "紧急事务" << 2 << "系统提示： 公司共有2 条紧急事务";
    QTest::newRow("today") << "今日事务" << 2 << "系统提示： 公司今天共有2 条公司事务";
    QTest::newRow("yesterday") << "昨日事务" << 1 << "系统提示： 公司昨天共有1 条公司事务";
    QTest::newRow("waiting") << "等待处理" << 2 << "系统提示： 公司还有2 条事务等待处理";
    QTest::newRow("done") << "处理完成" << 1 << "系统提示： 公司已处理完成1 条事务";
    QTest::newRow("everything") << "公司全部事务" << 3 << "系统提示：操作记录共有 3 条，合计：1 页，每页30条记录。";
}

void TestAffairs::treeNodes() {
    QFETCH(QString, node);
    QFETCH(int, rows);
    QFETCH(QString, status);
    const QString yesterday = QDate::currentDate().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    addAffair(QStringLiteral("公司通知"), QStringLiteral("紧急事务"), QStringLiteral("甲"), QStringLiteral("等待处理"), today());
    addAffair(QStringLiteral("客户约定"), QStringLiteral("紧急事务"), QStringLiteral("乙"), QStringLiteral("处理完成"), today());
    addAffair(QStringLiteral("意见反馈"), QStringLiteral("普通事务"), QStringLiteral("丙"), QStringLiteral("等待处理"), yesterday);
    auto* l = openList();
    // Narrows the list to one affair first. If the group node listed anything, the count below
    // would no longer be 1.
    ClientFixture::searchList(l, QStringLiteral("exact"), QStringLiteral("甲"));
    chooseNode(QStringLiteral("事务类别"));  // a group lists nothing
    QCOMPARE(l->SQL->recordCount(), 1);
    chooseNode(node);
    QCOMPARE(l->SQL->recordCount(), rows);
    QCOMPARE(l->status(), status);
}

// 处理 marks the current affair done in place; the 等待处理 node then leaves it out.
void TestAffairs::processing() {
    const QString first = addAffair(QStringLiteral("公司通知"), QStringLiteral("普通事务"), QStringLiteral(" 电话 "),
                                    QStringLiteral("等待处理"), today());
    addAffair(QStringLiteral("公司通知"), QStringLiteral("普通事务"), QStringLiteral("短信"), QStringLiteral("等待处理"), today());
    auto* l = openList();
    // Record numbers start at 0, so this is the affair added first.
    l->SQL->setRecNo(0);
    // The first round answers no, which must leave the stored state alone.
    fx->dialogs->answerQuestions({false});
    l->toolButton(QStringLiteral("4"))->click();
    QCOMPARE(column(first, QStringLiteral("C_ChuLiQingKuang")), QStringLiteral("等待处理"));

    fx->dialogs->answerQuestions({true});
    l->toolButton(QStringLiteral("4"))->click();
    // The dialogs of both rounds are collected, hence the question twice and one success.
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否处理当前事务"), QStringLiteral("是否处理当前事务"),
                                                QStringLiteral("公司事务处理成功")}));
    QCOMPARE(column(first, QStringLiteral("C_ChuLiQingKuang")), QStringLiteral("处理完成"));
    QVERIFY(column(first, QStringLiteral("T_FaShengShiJian")).startsWith(today()));
    // The open list shows the new state without being loaded again, and the affair stays in it
    // although it is done.
    QCOMPARE(l->SQL->fieldByName(QStringLiteral("C_ChuLiQingKuang")).asString(), QStringLiteral("处理完成"));
    // The way was seeded with blanks around it; the log names it without them.
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司事务管理|admin处理公司事务电话|修改成功")});

    chooseNode(QStringLiteral("等待处理"));
    QCOMPARE(l->SQL->recordCount(), 1);
    QCOMPARE(l->SQL->fieldByName(QStringLiteral("C_shiWuFangShi")).asString(), QStringLiteral("短信"));
}

// After voiding, the list holds the whole table in one piece instead of a page: 32 affairs less
// one are 31, more than the 30 of a page, and the status no longer speaks of pages.
void TestAffairs::voidingReloadsTheWholeTable() {
    for (int i = 0; i < 32; ++i)
        addAffair(QStringLiteral("公司通知"), QStringLiteral("普通事务"), QStringLiteral("方式%1").arg(i),
                  QStringLiteral("等待处理"), today());
    auto* l = openList();
    l->SQL->setRecNo(1);
    // The ID is noted before the click, because the list is loaded again afterwards and its
    // current record is then another.
    const QString id = l->SQL->fieldByName(QStringLiteral("ID")).asString();
    fx->dialogs->answerQuestions({true});
    l->toolButton(QStringLiteral("5"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否作废当前事务"), QStringLiteral("作废公司事务成功")}));
    QCOMPARE(fx->count(kTable, QStringLiteral("ID = ?"), {id.toLongLong()}), 0);
    QCOMPARE(fx->logRows(), QStringList{QStringLiteral("公司事务管理|admin作废公司事务方式1|作废成功")});
    QCOMPARE(l->SQL->recordCount(), 31);
    QCOMPARE(l->status(), QStringLiteral("系统提示：系统共有 31 条事务信息。"));
    // The paging buttons still page through the whole table.
    l->SpeedButton2Click();
    // Turning a page leaves the unpaged list and brings back one page of 30 out of the 31.
    QCOMPARE(l->SQL->recordCount(), 30);
}

void TestAffairs::processingAnAffairGoneMeanwhile() {
    addAffair(QStringLiteral("公司通知"), QStringLiteral("普通事务"), QStringLiteral("甲"), QStringLiteral("等待处理"), today());
    auto* l = openList();
    // Deletes the row directly, so the open list still shows an affair the table no longer has.
    fx->exec(QStringLiteral("DELETE FROM ") + kTable);
    // Processing an affair voided meanwhile changes nothing and says so.
    fx->dialogs->answerQuestions({true});
    l->toolButton(QStringLiteral("4"))->click();
    // The question comes first and is still asked, so the failure is the last dialog.
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("公司事务处理失败"));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(kTable), 0);
    QVERIFY(fx->logRows().isEmpty());
}

void TestAffairs::exportColumns() {
    addAffair(QStringLiteral("公司通知"), QStringLiteral("普通事务"), QStringLiteral("甲"), QStringLiteral("等待处理"), today());
    auto* l = openList();
    QString caption;
    QStringList titles;
    // The handler runs in place of the user while the export dialog is up. It must be set before
    // the click, and it may capture the locals by reference because the click returns only after
    // it has run.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* dlg = qobject_cast<TGGMK_ExceDC*>(d);
        caption = dlg->windowTitle();
        for (int c = 0; c < dlg->DBGrid1->model()->columnCount(); ++c)
            titles << dlg->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
        // Rejecting ends the dialog without writing an export.
        return int(QDialog::Rejected);
    });
    l->toolButton(QStringLiteral("6"))->click();
    QCOMPARE(caption, QStringLiteral("公司事务数据导出"));
    // Fixes both choice and order of the exported columns. The party's key and the reminder are
    // not among them.
    QCOMPARE(titles, (QStringList{"事务类别", "重要等级", "事务名称", "事务方式", "事由", "摘要", "开始时间", "结束时间",
                                  "处理情况", "操作员", "创建日期"}));
}

// Provides main() with an application object for the widgets. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAffairs)
#include "tst_affairs.moc"

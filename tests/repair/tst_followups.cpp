// Follow-ups through their windows against the real server core: the
// editor (add, add with a settlement's presets, modify back to waiting,
// missing rows, required boxes, the customer choice undone) and the list
// (handling one row and no other, a row gone meanwhile, delete, the buttons
// of an empty list, 打印 on the flag of 导出); 确定 again after an add whose
// commit was never heard of stores the follow-up once.
#include "client/kit/RecordDialog.h"
#include "client/repair/FWXYW_GSYWGZ.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "platform/data/ClientDataSet.h"
#include "client/kit/Data.h"
#include "support/ClientFixture.h"
#include "support/CommitCut.h"
#include "support/SecondDesk.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {
// A row clicked as a person would.
void clickRow(QTableView* grid, int row) {
    // The rectangle is in viewport coordinates, which is why the click goes to the viewport and
    // not to the grid itself. The row has to be scrolled into view for the click to hit it.
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}
}  // namespace

namespace {
const QString kTable = QStringLiteral("WXYW_GenZongYeWuXiangXi_SJB");
}  // namespace

// The tests drive the two windows as a clerk would and then read the table through the fixture.
// Each starts from a reset database with 李四 logged in, whose name the log rows carry; rights for
// the list are granted by the tests that open it.
class TestFollowUps : public QObject {
    Q_OBJECT
    std::unique_ptr<ClientFixture> fx;
    std::unique_ptr<TWXYW_YWGZXX> editor;
    std::unique_ptr<TWXYW_GSYWGZ> list;
    QString clerk;

    // Everything but number, name and state is fixed, and later checks rely on those values:
    // customer 7, appliance DA1, opinion 很好. The returned id is the highest in the table, which is
    // the new row as long as IDs ascend and nothing else inserts in between.
    QString addRow(const QString& number, const QString& name, const QString& state = QStringLiteral("等待回访")) {
        fx->exec(QStringLiteral("INSERT INTO ") + kTable
                     + QStringLiteral(" (I_YWBH, I_KHID, C_DQBH, C_KHXM, C_LXFS, C_XXDZ, C_DQLB, C_DQPZ, C_BZ, C_YWLB, "
                                      "C_GZFS, C_GZSY, D_JHRQ, C_HFQK, C_KHYJ, C_WCQK, T_FSSJ, D_CJRQ) VALUES (?, '7', "
                                      "'DA1', ?, '0571-1', '解放路', '洗衣机', '滚筒', '', '新接工单', '电话跟踪回访', "
                                      "'满意度', '2025-03-02', '无回访', '很好', ?, '2025-03-01 10:00:00', '2025-03-01')"),
                 {number, name, state});
        return fx->scalar(QStringLiteral("SELECT MAX(ID) FROM ") + kTable).toString();
    }
    QString column(const QString& id, const QString& name) {
        return fx->field(kTable, name, QStringLiteral("ID"), id.toLongLong());
    }
    // Mode, flag and id are set before show(), since the window prepares itself from them when it
    // appears. The new window is built before the previous one is destroyed, and pointers from an
    // earlier call are invalid afterwards.
    TWXYW_YWGZXX* openEditor(const QString& mode, const QString& id = QString()) {
        editor = std::make_unique<TWXYW_YWGZXX>();
        editor->Var_GongNeng = mode;
        editor->Var_YinYong = QStringLiteral("0");
        editor->ID = id;
        editor->show();
        return editor.get();
    }
    TWXYW_GSYWGZ* openList() {
        list = std::make_unique<TWXYW_GSYWGZ>();
        list->show();
        return list.get();
    }

private slots:
    void initTestCase() { fx = std::make_unique<ClientFixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init() {
        fx->reset();
        clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
        fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk);
    }
    void cleanup() {
        editor.reset();
        list.reset();
        // A dialog that no test arranged for fails the test here, even if its own checks passed.
        QCOMPARE(fx->dialogs->unexpected, QStringList());
    }

    void editorAdds() {
        TWXYW_YWGZXX* w = openEditor(QStringLiteral("1"));
        const QString number = w->Edit1->text();
        QVERIFY(number.startsWith(QLatin1String("GZ")));
        QCOMPARE(w->DateTimePicker1->date(), QDate::currentDate());
        // The table follows the order in which the editor checks its boxes. Each pass presses the
        // button, expects the complaint about the first box still empty, then fills that box so
        // that the next pass reaches the following one.
        const QPair<QComboBox*, QString> steps[] = {
            {w->ComboBox1, QStringLiteral("请输入客户姓名")},
            {w->ComboBox2, QStringLiteral("请输入联系方式")},
            {w->ComboBox3, QStringLiteral("请输入详细地址")},
            {w->ComboBox4, QStringLiteral("请选择或输入电器类别")},
        };
        for (const auto& [box, message] : steps) {
            w->SpeedButton1Click();
            QCOMPARE(fx->dialogs->last().text, message);
            // The spaces are there on purpose: the stored name is later expected as 值 without
            // them.
            box->setEditText(QStringLiteral(" 值 "));
        }
        // Four refused attempts must not have left a row behind.
        QCOMPARE(fx->count(kTable), 0);
        w->ComboBox4->setEditText(QStringLiteral("洗衣机"));
        // The first entry is the telephone follow-up, which the check of C_GZFS below expects.
        w->ComboBox6->setCurrentIndex(0);
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("业务跟踪添加成功"));
        const QString id = fx->scalar(QStringLiteral("SELECT ID FROM ") + kTable).toString();
        QCOMPARE(column(id, QStringLiteral("I_YWBH")), number);
        QCOMPARE(column(id, QStringLiteral("C_KHXM")), QStringLiteral("值"));
        QCOMPARE(column(id, QStringLiteral("C_GZFS")), QStringLiteral("电话跟踪回访"));
        QCOMPARE(column(id, QStringLiteral("C_HFQK")), QStringLiteral("无回访"));
        QCOMPARE(column(id, QStringLiteral("C_WCQK")), QStringLiteral("等待回访"));
        // No customer was chosen from the records, so the typed name is stored without a customer
        // id.
        QCOMPARE(column(id, QStringLiteral("I_KHID")), QString());
        QVERIFY(fx->logRows().contains(QStringLiteral("跟踪业务详细|李四添加业务跟踪洗衣机|添加成功")));
    }

    // Two workstations add a follow-up in the same second, so both editors
    // propose one number: the later save moves on to the next number of that
    // second, and both rows stand with their log rows.
    void twoDesksInOneSecond() {
        const QString number = QStringLiteral("GZ20250301100000");
        // Gives both editors the same number and details but different customers, so the rows can
        // be told apart by name afterwards.
        const auto fill = [&](TWXYW_YWGZXX* w, const QString& name) {
            w->Edit1->setText(number);  // the clock of both
            w->ComboBox1->setEditText(name);
            w->ComboBox2->setEditText(QStringLiteral("0571-1"));
            w->ComboBox3->setEditText(QStringLiteral("解放路"));
            w->ComboBox4->setEditText(QStringLiteral("洗衣机"));
        };
        SecondDesk other(fx->port());
        std::unique_ptr<TWXYW_YWGZXX> theirs;
        TWXYW_YWGZXX* mine = openEditor(QStringLiteral("1"));
        fill(mine, QStringLiteral("王五"));
        // The second editor is created, used and destroyed inside at(), so that all its work runs
        // as the other desk and not as this one.
        other.at([&] {
            theirs = std::make_unique<TWXYW_YWGZXX>();
            theirs->Var_GongNeng = QStringLiteral("1");
            theirs->Var_YinYong = QStringLiteral("0");
            theirs->show();
            fill(theirs.get(), QStringLiteral("赵六"));
        });
        fx->dialogs->answerQuestions({true});
        mine->SpeedButton1Click();
        other.at([&] {
            fx->dialogs->answerQuestions({true});
            theirs->SpeedButton1Click();
        });
        // The second clerk sees the same two dialogs as the first; the changed number is not
        // announced but appears in the editor.
        QCOMPARE(fx->dialogs->texts(), (QStringList{QStringLiteral("是否添加当前跟踪业务"), QStringLiteral("业务跟踪添加成功"),
                                                   QStringLiteral("是否添加当前跟踪业务"), QStringLiteral("业务跟踪添加成功")}));
        // The first save keeps GZ20250301100000, and the second becomes GZ20250301100000-001.
        const QString next = number + QStringLiteral("-001");
        QCOMPARE(theirs->Edit1->text(), next);
        QCOMPARE(fx->count(kTable), 2);
        QCOMPARE(fx->count(kTable, QStringLiteral("I_YWBH = ? AND C_KHXM = '王五' AND C_WCQK = '等待回访'"), {number}), 1);
        QCOMPARE(fx->count(kTable, QStringLiteral("I_YWBH = ? AND C_KHXM = '赵六' AND C_WCQK = '等待回访'"), {next}), 1);
        // Both numbers are also on record in the table of document numbers, so neither is free for
        // another document.
        QCOMPARE(fx->count(kDocumentNumbers, QStringLiteral("C_DanHao IN (?, ?)"), {number, next}), 2);
        QCOMPARE(fx->logRows().count(QStringLiteral("跟踪业务详细|李四添加业务跟踪洗衣机|添加成功")), 2);
        other.at([&] { theirs.reset(); });
    }

    // As a settlement opens it: nothing is cleared; two saves give two rows
    // under the order's number.
    void settlementPresets() {
        // Both rounds use the same order number. Unlike an editor's own number, it is not moved on
        // to a -001 suffix, since one order may have several follow-ups.
        for (int i = 0; i < 2; ++i) {
            editor = std::make_unique<TWXYW_YWGZXX>();
            // The mode is set before the presets and before show(), because in this mode showing
            // the window must leave the filled boxes alone.
            editor->Var_GongNeng = QStringLiteral("3");
            editor->Edit1->setText(QStringLiteral("KH20250301100000"));
            editor->KHID = QStringLiteral("12");
            editor->Edit2->setText(QStringLiteral("KH20250101000000"));
            editor->Edit2->setEnabled(false);
            editor->ComboBox1->setEditText(QStringLiteral("王五"));
            editor->ComboBox2->setEditText(QStringLiteral("0571-1"));
            editor->ComboBox3->setEditText(QStringLiteral("解放路"));
            editor->ComboBox4->setEditText(QStringLiteral("空调"));
            editor->ComboBox7->setEditText(QStringLiteral("新接工单"));
            editor->show();
            // Checked after show(): in mode 1 the editor proposes a GZ number of its own, and here
            // the order number has to survive.
            QCOMPARE(editor->Edit1->text(), QStringLiteral("KH20250301100000"));
            fx->dialogs->answerQuestions({true});
            editor->SpeedButton1Click();
            QCOMPARE(fx->dialogs->last().text, QStringLiteral("业务跟踪添加成功"));
        }
        QCOMPARE(fx->count(kTable, QStringLiteral("I_YWBH = 'KH20250301100000' AND I_KHID = '12' AND C_YWLB = '新接工单'")),
                 2);
    }

    // 确定 told that the connection broke at the add's commit ("…未能确认…"),
    // the commit carried out or not, then pressed again: one follow-up,
    // under its own number or a settlement's order number.
    void unconfirmedAddStoresOnce_data() {
        QTest::addColumn<QString>("mode");  // "1" its own number, "3" a settlement's preset
        QTest::addColumn<bool>("stored");   // the first commit carried out
        QTest::newRow("own number, stored") << "1" << true;
        QTest::newRow("own number, lost") << "1" << false;
        QTest::newRow("order number, stored") << "3" << true;
        QTest::newRow("order number, lost") << "3" << false;
    }
    void unconfirmedAddStoresOnce() {
        QFETCH(QString, mode);
        QFETCH(bool, stored);
        TWXYW_YWGZXX* w = openEditor(mode);
        // Set after the window is shown, so the settlement's number is the one in the box when the
        // button is pressed.
        if (mode == QLatin1String("3")) w->Edit1->setText(QStringLiteral("KH20250301100000"));
        const QString number = w->Edit1->text();
        w->ComboBox1->setEditText(QStringLiteral("王五"));
        w->ComboBox2->setEditText(QStringLiteral("0571-1"));
        w->ComboBox3->setEditText(QStringLiteral("解放路"));
        w->ComboBox4->setEditText(QStringLiteral("洗衣机"));
        w->ComboBox6->setCurrentIndex(0);
        {
            // Lives only in this block, so the cut connection is out of the way before the results
            // are read.
            CommitCut cut(fx->port(), Tdata->SQLConnection1);
            // With Stored the server carries out the commit and only the reply is missing; with
            // Lost nothing is saved. The clerk gets the same message in both cases and cannot tell
            // them apart.
            cut.atNextCommit(stored ? CommitCut::Cut::Stored : CommitCut::Cut::Lost);
            fx->dialogs->answerQuestions({true});
            w->SpeedButton1->click();
            QCOMPARE(cut.cuts(), 1);
            QCOMPARE(fx->dialogs->last().text,
                     QStringLiteral("与服务器的连接已断开，本次提交是否完成未能确认，请查看数据是否已保存后再操作"));
            // Drops the dialogs of the first attempt, so the check below sees only what the second
            // press asked and answered.
            fx->dialogs->clear();
            fx->dialogs->answerQuestions({true});
            // The same editor is used again, with its number and contents unchanged, which is how
            // the second press can be matched to the first.
            w->SpeedButton1->click();
        }
        // If the first commit was stored, the second press reports the saved number and adds
        // nothing; if it was lost, the second press is an ordinary successful add.
        QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前跟踪业务", stored ? "当前单据已保存，单号：" + number + "，不能重复保存"
                                                                                : QStringLiteral("业务跟踪添加成功")}));
        // The number must not move on to a -001 suffix, because an add that meets its own earlier
        // row is not a clash with another desk.
        QCOMPARE(w->Edit1->text(), number);
        QCOMPARE(fx->count(kTable), 1);
        QCOMPARE(fx->count(kTable, QStringLiteral("I_YWBH = ?"), {number}), 1);
        // One log row in either case: the repeated press does not log the add a second time.
        QCOMPARE(fx->logRows().size(), 1);
    }

    // A modification returns a handled follow-up to waiting; the opinion stays.
    void modifyReturnsToWaiting() {
        const QString id = addRow(QStringLiteral("GZ1"), QStringLiteral("王五"), QStringLiteral("处理完成"));
        TWXYW_YWGZXX* w = openEditor(QStringLiteral("2"), id);
        QVERIFY(!w->Edit2->isEnabled());
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("王五"));
        // The only box changed, so everything else in the saved row has to come from what the
        // editor loaded.
        w->Memo2->setPlainText(QStringLiteral("回访保修"));
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("业务跟踪修改成功"));
        QCOMPARE(column(id, QStringLiteral("C_WCQK")), QStringLiteral("等待回访"));
        QCOMPARE(column(id, QStringLiteral("C_HFQK")), QStringLiteral("无回访"));
        QCOMPARE(column(id, QStringLiteral("C_KHYJ")), QStringLiteral("很好"));
        QCOMPARE(column(id, QStringLiteral("C_GZSY")), QStringLiteral("回访保修"));
        // The links to customer and appliance come from the inserted row and must survive a save
        // that does not touch them.
        QCOMPARE(column(id, QStringLiteral("I_KHID")), QStringLiteral("7"));
        QCOMPARE(column(id, QStringLiteral("C_DQBH")), QStringLiteral("DA1"));
    }

    void missingRows() {
        // Mode 0 with an id that has no row: the editor reports it and turns itself into an add,
        // with a fresh number and the save button showing.
        TWXYW_YWGZXX* w = openEditor(QStringLiteral("0"), QStringLiteral("99"));
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前跟踪业务不存在或已删除，系统自动进入事务添加"));
        QCOMPARE(w->Var_GongNeng, QStringLiteral("1"));
        QVERIFY(w->Edit1->text().startsWith(QLatin1String("GZ")));
        QVERIFY(w->SpeedButton1->isVisibleTo(w));

        const QString id = addRow(QStringLiteral("GZ1"), QStringLiteral("王五"));
        w = openEditor(QStringLiteral("2"), id);
        // Deleted after the editor has loaded it, so the save finds no row. It must report that
        // and not bring the follow-up back as a new one.
        fx->exec(QStringLiteral("DELETE FROM ") + kTable);
        fx->dialogs->answerQuestions({true});
        w->SpeedButton1Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前业务跟踪单不存在或已处理"));
        QCOMPARE(fx->count(kTable), 0);
    }

    void customerChoiceUndone() {
        TWXYW_YWGZXX* w = openEditor(QStringLiteral("1"));
        // No answer is queued, so a question asked here would not go by unnoticed.
        w->SpeedButton4Click();  // nothing chosen: nothing to undo
        w->KHID = QStringLiteral("7");
        w->Edit2->setText(QStringLiteral("KH1"));
        // Imitates a chosen customer: an id is held and the number box is locked. Undoing has to
        // clear both and unlock the box.
        w->Edit2->setEnabled(false);
        w->ComboBox1->setEditText(QStringLiteral("王五"));
        fx->dialogs->answerQuestions({true});
        w->SpeedButton4Click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("是否作废当前客户选择"));
        QCOMPARE(w->KHID, QString());
        QCOMPARE(w->Edit2->text(), QString());
        QVERIFY(w->Edit2->isEnabled());
        QCOMPARE(w->ComboBox1->currentText(), QString());
    }

    // Handling changes the selected row and no other; the grid shows it.
    void handling_data() {
        QTest::addColumn<bool>("again");
        QTest::newRow("done") << false;
        QTest::newRow("follow again") << true;
    }
    void handling() {
        QFETCH(bool, again);
        fx->grant(clerk, QStringLiteral("公司业务跟踪"));
        const QString first = addRow(QStringLiteral("GZ1"), QStringLiteral("王五"));
        const QString second = addRow(QStringLiteral("GZ2"), QStringLiteral("赵六"));
        TWXYW_GSYWGZ* l = openList();
        QCOMPARE(l->status(), QStringLiteral("系统提示：系统共有 2 条业务跟踪。"));
        // The search box offers the three states; one picked searches as typed.
        QCompleter* offered = l->Edit2->completer();
        QVERIFY(offered);
        // Opens the suggestions from the action inside the box, without any text typed.
        l->Edit2->findChild<QAction*>(QStringLiteral("searchTexts"))->trigger();
        QStringList texts;
        for (int i = 0; i < offered->completionModel()->rowCount(); ++i)
            texts << offered->completionModel()->index(i, 0).data().toString();
        QCOMPARE(texts, (QStringList{"等待回访", "处理完成", "再次跟踪"}));
        QAbstractItemView* popup = offered->popup();
        QVERIFY(popup->isVisible());
        popup->setCurrentIndex(popup->model()->index(0, 0));
        // The key goes to the popup, which has the keyboard while it is open, and takes the
        // highlighted first entry into the box.
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(l->Edit2->text(), QStringLiteral("等待回访"));
        l->SpeedButton7->click();
        // Both rows are still waiting, so the search for 等待回访 keeps both, and the second can be
        // clicked.
        QCOMPARE(l->SQL->recordCount(), 2);
        // Row 1 is GZ2. Leaving the first row selects something other than the starting position,
        // so a save that ignored the selection would show up.
        clickRow(l->DBGrid1, 1);
        // The row's stored opinion appears in the box, which proves that the click moved the
        // selection before anything is edited.
        QCOMPARE(l->Memo2->toPlainText(), QStringLiteral("很好"));
        l->ComboBox1->setEditText(QStringLiteral("上门跟踪回访"));
        l->Memo1->setPlainText(QStringLiteral("已上门"));
        l->Memo2->setPlainText(QStringLiteral("满意"));
        l->CheckBox1->setChecked(again);
        fx->dialogs->answerQuestions({true});
        l->BitBtn1->click();
        // Only the last two texts count, the question and the result. The question is worded
        // differently when the box for following again is ticked.
        QCOMPARE(fx->dialogs->texts().mid(fx->dialogs->texts().size() - 2),
                 QStringList({again ? QStringLiteral("当前业务还需要再次跟踪吗?，是否保存当前处理情况")
                                    : QStringLiteral("是否保存当前处理情况"),
                              QStringLiteral("业务跟踪处理成功")}));
        const QString state = again ? QStringLiteral("再次跟踪") : QStringLiteral("处理完成");
        QCOMPARE(column(second, QStringLiteral("C_WCQK")), state);
        QCOMPARE(column(second, QStringLiteral("C_GZFS")), QStringLiteral("上门跟踪回访"));
        QCOMPARE(column(second, QStringLiteral("C_HFQK")), QStringLiteral("已上门"));
        QCOMPARE(column(second, QStringLiteral("C_KHYJ")), QStringLiteral("满意"));
        // GZ1 was listed beside it and must be untouched.
        QCOMPARE(column(first, QStringLiteral("C_WCQK")), QStringLiteral("等待回访"));
        // After the save the dataset is still on the handled row and already holds its new state.
        QCOMPARE(l->SQL->fieldByName(QStringLiteral("C_WCQK")).asString(), state);
        QVERIFY(fx->logRows().contains(QStringLiteral("公司业务跟踪|李四处理业务跟踪GZ2|处理成功")));

        // A row deleted on another workstation is not handled.
        fx->exec(QStringLiteral("DELETE FROM ") + kTable + QStringLiteral(" WHERE ID = ?"), {second.toLongLong()});
        fx->dialogs->answerQuestions({true});
        l->BitBtn1->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("当前业务跟踪单不存在或已处理"));
        // GZ1 is the one row left, so the failed handling did not put GZ2 back.
        QCOMPARE(fx->count(kTable), 1);
    }

    void deleteAndEmptyList() {
        fx->grant(clerk, QStringLiteral("公司业务跟踪"));
        addRow(QStringLiteral("GZ1"), QStringLiteral("王五"));
        TWXYW_GSYWGZ* l = openList();
        // The counterpart to the check further down: with a row in the list, handling is possible.
        QVERIFY(l->BitBtn1->isEnabled());
        fx->dialogs->answerQuestions({true});
        l->toolButton(QStringLiteral("5"))->click();
        QCOMPARE(fx->dialogs->last().text, QStringLiteral("删除业务跟踪成功"));
        QCOMPARE(fx->count(kTable), 0);
        QVERIFY(fx->logRows().contains(QStringLiteral("公司业务跟踪|李四删除业务跟踪|删除成功")));
        // These operations need a selected row, so deleting the last one must switch them off,
        // while the one with code 1 stays available on an empty list.
        for (const char* code : {"2", "3", "5", "6"}) QVERIFY(!l->toolButton(QLatin1String(code))->isEnabled());
        QVERIFY(!l->BitBtn1->isEnabled());
        QVERIFY(l->toolButton(QStringLiteral("1"))->isEnabled());
        // The box must not go on showing the text of the deleted follow-up.
        QCOMPARE(l->Memo1->toPlainText(), QString());
        QCOMPARE(l->status(), QStringLiteral("系统提示：系统共有 0 条业务跟踪。"));
    }

    // 打印 is allowed by the flag of 导出 and answers with its issue number.
    void printOnTheExportFlag_data() {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("answer");
        // The two rows differ in which place of the flags holds the 1, the sixth or the seventh.
        // The answers share their wording, and only the first carries the issue number, so the
        // whole text has to be compared.
        QTest::newRow("export allowed") << QStringLiteral("0000010") << QStringLiteral("您没有当前权限，请与超级管理员联系，问题#7");
        QTest::newRow("print flag only") << QStringLiteral("0000001") << QStringLiteral("您没有当前权限，请与超级管理员联系");
    }
    void printOnTheExportFlag() {
        QFETCH(QString, flags);
        QFETCH(QString, answer);
        fx->grant(clerk, QStringLiteral("公司业务跟踪"), flags);
        addRow(QStringLiteral("GZ1"), QStringLiteral("王五"));
        TWXYW_GSYWGZ* l = openList();
        // Calls the operation directly, so the answer comes from its own check of the rights,
        // whatever state the button is in.
        l->operationClick(QStringLiteral("7"));
        QCOMPARE(fx->dialogs->last().text, answer);
    }
};

QTEST_MAIN(TestFollowUps)
#include "tst_followups.moc"

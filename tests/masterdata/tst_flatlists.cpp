// The flat list dialogs, driven as a person would: one table over the eight
// members for add, modify, delete, their texts and log rows, the searched
// columns and the permission module; the search of typed values; the
// pickers writing into the window that opened them; the charge-item picker
// adding to an order and refreshing its opener; the catalog chain by names;
// the freight companies' own rules.
#include "client/kit/Chooser.h"
#include "client/frame/ModuleTable.h"
#include "client/kit/RecordDialog.h"
#include "client/masterdata/FKHZL_KHLBGL.h"
#include "client/masterdata/FWZYWPZ_DQFJGL.h"
#include "client/masterdata/FWZYWPZ_DQGZGL.h"
#include "client/masterdata/FWZYWPZ_DQLBGL.h"
#include "client/masterdata/FWZYWPZ_DQPZGL.h"
#include "client/masterdata/FWZYWPZ_DQXHGL.h"
#include "client/masterdata/FWZYWPZ_FHFSGL.h"
#include "client/masterdata/FWZYWPZ_XMJEGL.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_DQDAXX.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// One box of a detail page, the table column behind it and the text that goes into both. insertRow
// reads just the column and the text, so rows meant for direct insertion leave the control name
// empty.
struct Value {
    QString control;
    QString column;
    QString text;
};

// One member as its texts, fields and searched columns are given.
struct Member {
    // Makes a new dialog on each call. The caller owns it, and every test here puts it into a
    // unique_ptr straight away; lifecycle calls it twice to compare the open dialog with a second
    // one read from the database.
    std::function<FlatList*()> make;
    QString className;
    QString module;
    QString table;
    // The wordings differ between members, so they are kept apart. N goes into the add and modify
    // questions and the log text, C into captions, the first log part and the questions about
    // giving up, D into the delete question and its success message, T behind the number found by
    // a search. For the charge items N is 项目 and C is 项目金额, so an add is logged as
    // 项目金额添加|admin添加项目上门费|添加成功.
    QString N, C, D, T;
    QString emptyStatus;
    QString oneRowStatus;
    QString goneText;
    // The order matters: lifecycle fills the boxes one after another in this order and expects
    // exactly one message per press, so a swapped pair fails there.
    QVector<QPair<QString, QString>> required;  // control, message, in the order tested
    ui::Icon requiredIcon = ui::Icon::Warning;
    // The first entry must be the name, because tests insert rows from it alone and build the
    // expected log text from it. The sample names end in a blank on purpose: "空调 " has to be
    // stored with the blank but logged as 空调.
    QVector<Value> values;  // every column of the detail page; the first is the name
    // Looked up with contains, so the order is free. A column of values that is missing here is
    // expected to give no hit, such as M_JE and C_BZ for the charge items.
    QStringList searched;
};

// Wraps the constructor of a concrete dialog so that the table can hold all eight under one type.
// T must derive from FlatList and be constructible without arguments.
template<class T>
std::function<FlatList*()> maker() {
    return [] { return new T; };
}

// Takes the long and the short name because the sentence uses both, such as 电器类别 in its first half
// and 类别 in its second. The freight companies have a sentence of their own and don't use this.
QString noRows(const QString& n, const QString& s) {
    return QStringLiteral("系统提示：当前没有") + n + QStringLiteral(",您按《添加》进行添加") + s + QStringLiteral("。");
}
QString oneRow(const QString& n) { return QStringLiteral("系统提示：当前共有1条") + n + QStringLiteral("。"); }

// The table is built once, on the first call, and shared by all tests. Its keys are the same
// strings as the data row names; a key that is not in it would make value() return an empty Member
// whose make cannot be called. It holds factories rather than widgets, so no dialog lives on
// between tests.
const QHash<QString, Member>& members() {
    static const QHash<QString, Member> m = [] {
        QHash<QString, Member> h;
        // Entries are filled by position, so the order must follow the fields of Member; two
        // neighbouring texts swapped by mistake still compile and show up just as a failed
        // comparison.
        h.insert(QStringLiteral("categories"),
                 {maker<TWZYWPZ_DQLBGL>(), "TWZYWPZ_DQLBGL", "电器类别管理", "WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB",
                  "电器类别", "电器类别", "电器类别", " 条电器类别信息", noRows("电器类别", "类别"), oneRow("电器类别"),
                  "当前电器类别不存在或已删除",
                  {{"Edit1", "请输入电器类别"}, {"Edit2", "请输入保修时间"}}, ui::Icon::Warning,
                  {{"Edit1", "C_LeiBieMingCheng", "空调 "}, {"Edit2", "T_BaoXiuShiJian", "365"},
                   {"Memo1", "C_BaoXiuShuoMing", "整机一年"}, {"Memo2", "C_BeiZhu", "常见"}},
                  {"C_LeiBieMingCheng", "T_BaoXiuShiJian", "C_BaoXiuShuoMing", "C_BeiZhu"}});
        // The name stays first in values although the category box is tested first in required;
        // the two lists follow different orders. The amount M_WeiXiuJinE is a stored column that
        // the search leaves out.
        h.insert(QStringLiteral("kinds"),
                 {maker<TWZYWPZ_DQPZGL>(), "TWZYWPZ_DQPZGL", "电器品种管理", "WXYWPZ_DianQiPinZhongXiangXi_SJB",
                  "电器品种", "电器品种", "电器品种", " 条电器品种信息", noRows("电器品种", "品种"), oneRow("电器品种"),
                  "电器品种不存在或已删除",
                  {{"ComboBox2", "请选择电器类别"}, {"Edit1", "请输入电器品种"}, {"Edit2", "请输入维修金额"}}, ui::Icon::Warning,
                  {{"Edit1", "C_PinZhongMingCheng", "挂机 "}, {"ComboBox2", "C_LeiBieMingCheng", "空调"},
                   {"Edit2", "M_WeiXiuJinE", "80.5"}, {"Memo1", "C_BeiZhu", "上门"}},
                  {"C_LeiBieMingCheng", "C_PinZhongMingCheng", "C_BeiZhu"}});
        h.insert(QStringLiteral("models"),
                 {maker<TWZYWPZ_DQXHGL>(), "TWZYWPZ_DQXHGL", "电器型号管理", "WXYWPZ_DianQiXingHaoXiangXi_SJB",
                  "电器型号", "电器型号", "电器型号", " 条电器型号信息", noRows("电器型号", "型号"), oneRow("电器型号"),
                  "当前电器型号不存在或已删除",
                  {{"ComboBox2", "请选择电器品种"}, {"Edit1", "请输入电器型号"}}, ui::Icon::Warning,
                  {{"Edit1", "C_XingHaoMingCheng", "KFR-35 "}, {"ComboBox2", "C_PinZhongMingCheng", "挂机"},
                   {"Memo1", "C_BeiZhu", "变频"}},
                  {"C_PinZhongMingCheng", "C_XingHaoMingCheng", "C_BeiZhu"}});
        h.insert(QStringLiteral("faults"),
                 {maker<TWZYWPZ_DQGZGL>(), "TWZYWPZ_DQGZGL", "电器故障管理", "WXYWPZ_DianQiGuZhangXiangXi_SJB",
                  "电器故障", "电器故障", "电器故障", " 条电器故障信息", noRows("电器故障", "故障"), oneRow("电器故障"),
                  "电器故障不存在或已删除",
                  {{"ComboBox2", "请选择电器类别"}, {"Edit2", "请输入故障名称"}}, ui::Icon::Warning,
                  {{"Edit2", "C_GuZhangMingCheng", "不制冷 "}, {"ComboBox2", "C_LeiBieMingCheng", "空调"},
                   {"Memo1", "C_GuZhangShuoMing", "缺氟"}, {"Memo2", "C_BeiZhu", "夏季多"}},
                  {"C_LeiBieMingCheng", "C_GuZhangMingCheng", "C_GuZhangShuoMing", "C_BeiZhu"}});
        h.insert(QStringLiteral("accessories"),
                 {maker<TWZYWPZ_DQFJGL>(), "TWZYWPZ_DQFJGL", "电器附件管理", "WXYWPZ_DianQiFuXiangXi_SJB",
                  "电器附件", "电器附件", "电器附件", " 条附件信息", noRows("电器附件", "附件"), oneRow("电器附件"),
                  "当前电器附件不存在或已删除",
                  {{"Edit1", "请输入附件名称"}}, ui::Icon::Warning,
                  {{"Edit1", "C_FuJianMingCheng", "遥控器 "}, {"Memo1", "C_BeiZhu", "原装"}},
                  {"C_FuJianMingCheng", "C_BeiZhu"}});
        // The one member whose caption text and question text differ, so it is the row that
        // notices N and C being mixed up in the dialog.
        h.insert(QStringLiteral("charge items"),
                 {maker<TWZYWPZ_XMJEGL>(), "TWZYWPZ_XMJEGL", "项目金额管理", "WXYWPZ_XiangMuJinEXiangXi_SJB",
                  "项目", "项目金额", "项目", " 条项目信息", noRows("项目", "项目"), oneRow("项目"),
                  "当前项目不存在或已删除",
                  {{"Edit1", "请输入项目名称"}, {"Edit2", "请输入金额"}}, ui::Icon::Warning,
                  {{"Edit1", "C_MC", "上门费 "}, {"Edit2", "M_JE", "30"}, {"Memo1", "C_SM", "市区"}, {"Memo2", "C_BZ", "夜间加倍"}},
                  {"C_MC", "C_SM"}});
        // The exception among the members: combo boxes instead of edits, an error icon for the
        // missing name, its own status sentences and a longer name in the delete question. Nine of
        // its ten columns are searched; the address C_DZ is not.
        h.insert(QStringLiteral("freight companies"),
                 {maker<TWZYWPZ_FHFSGL>(), "TWZYWPZ_FHFSGL", "发货方式管理", "WXYWPZ_FaHuoGongSiXiangXi_SJB",
                  "货运公司", "货运公司", "货运公司信息", " 条货运公司信息", "系统提示：当前共 0 条货运公司",
                  "系统提示：当前共 1 条货运公司", "货运公司不存在或已删除",
                  {{"ComboBox2", "请输入公司名称"}}, ui::Icon::Error,
                  {{"ComboBox2", "C_GSMC", "顺丰 "}, {"ComboBox3", "I_GSDH", "95338"}, {"ComboBox4", "I_GSCX", "0755-1"},
                   {"ComboBox5", "I_YWSJ", "13800000000"}, {"ComboBox6", "I_YWQQ", "12345"}, {"ComboBox7", "C_DZXX", "a@sf.com"},
                   {"ComboBox8", "C_WZ", "sf-express.com"}, {"ComboBox9", "C_DZ", "深圳"}, {"Memo1", "C_SM", "快"},
                   {"Memo2", "C_ZY", "月结"}},
                  {"C_GSMC", "I_GSDH", "I_GSCX", "I_YWSJ", "C_DZXX", "I_YWQQ", "C_WZ", "C_SM", "C_ZY"}});
        h.insert(QStringLiteral("customer categories"),
                 {maker<TKHZL_KHLBGL>(), "TKHZL_KHLBGL", "客户类别管理", "KHZL_KeHuLeiBieXiangXi_SJB",
                  "客户类别", "客户类别", "客户类别", " 条客户类别", noRows("客户类别", "类别"), oneRow("客户类别"),
                  "当前客户类别不存在或已删除",
                  {{"Edit1", "请输入类别名称"}}, ui::Icon::Warning,
                  {{"Edit1", "C_LBMC", "会员 "}, {"Memo1", "C_BZ", "积分"}},
                  {"C_LBMC", "C_BZ"}});
        return h;
    }();
    return m;
}

// Replaces a work form's reload by a counter, so a test can tell how often a picker asked its
// opener to refresh. A class template cannot carry Q_OBJECT, so the meta-object remains that of T
// and qobject_cast to T still works on a spy.
template<class T>
class RefreshSpy : public T {
public:
    int refreshed = 0;
    // The override takes the place of the form's own query, which therefore does not run; the
    // keyword makes the build fail if T has no such virtual method.
    void CL_TongJiSQL_c() override { ++refreshed; }
};

// Collects one field over the whole dataset in its current order, so comparisons check the order
// as well as the content. It moves the dataset's cursor and leaves it behind the last row.
QStringList column(ClientDataSet* ds, const QString& field) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(field).asString();
    return out;
}

}  // namespace

// One fixture serves the whole run and is reset before every test and data row, so no test may
// rely on rows, logins or dialog texts left by another. The data methods mostly hand over a key,
// and the test looks the member up in members().
class TestFlatLists : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    // Writes a row behind the dialogs' back, as another workplace would, without questions or log
    // rows. Table and column names are joined into the statement because SQL cannot bind them; the
    // texts are bound, so quotes in them do no harm. Columns not listed keep the table's default.
    void insertRow(const QString& table, const QVector<Value>& values) {
        QStringList cols, marks;
        QVariantList params;
        for (const Value& v : values) {
            cols << v.column;
            marks << QStringLiteral("?");
            params << v.text;
        }
        fx->exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                     + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")"),
                 params);
    }
    // The check inside QVERIFY2 returns from this helper, not from the calling test: a wrong
    // control name marks the test as failed, but the caller runs on.
    static void type(FlatList* d, const QString& control, const QString& text) {
        QWidget* w = d->control(control);
        QVERIFY2(w, qPrintable(control));
        FlatList::setTextOf(w, text);
    }
    static QString text(FlatList* d, const QString& control) { return FlatList::textOf(d->control(control)); }

private slots:
    // Created and deleted inside the test run, so the fixture is gone before the QApplication that
    // QTEST_MAIN sets up is destroyed.
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }

    void lifecycle_data();
    void lifecycle();
    // Qt Test looks for data under the test's name plus _data, so the three tests over all members
    // need a method each, which hands on to the same rows.
    void permissionModule_data() { lifecycle_data(); }
    void permissionModule();
    void searchedColumns_data() { lifecycle_data(); }
    void searchedColumns();
    void searchTakesTypedTextAsValue_data();
    void searchTakesTypedTextAsValue();
    void searchCountsTypedCharacters_data();
    void searchCountsTypedCharacters();
    void closeAndCancel_data();
    void closeAndCancel();
    void pickers_data();
    void pickers();
    void pickerWithoutChoice_data();
    void pickerWithoutChoice();
    void openedLikeAChooser();
    void chargeItemPicker();
    void chargeItemAddedWhenOpenerClosed();
    void pickQuestionQuotesWhatACellShows();
    void chargeItemRefreshByCode_data();
    void chargeItemRefreshByCode();
    void catalogChainByNames();
    void freightCompanyRules();
};

// The row names double as keys into members(), so a member added to the table is tested after its
// key is added here too.
void TestFlatLists::lifecycle_data() {
    QTest::addColumn<QString>("member");
    for (const char* k : {"categories", "kinds", "models", "faults", "accessories", "charge items", "freight companies",
                             "customer categories"})
        QTest::newRow(k) << QString::fromUtf8(k);
}

// Add, modify, delete of each member with its texts, the stored values and
// the log rows (only after a success).
void TestFlatLists::lifecycle() {
    QFETCH(QString, member);
    const Member m = members().value(member);
    const bool freight = member == QLatin1String("freight companies");
    // The main window's module table must open this very class, as a modal dialog, under the name
    // that the permission test grants by.
    const ModuleEntry* entry = findModule(m.module);
    QVERIFY(entry);
    QCOMPARE(entry->style, OpenStyle::Modal);
    QCOMPARE(entry->windowClass, m.className);

    std::unique_ptr<FlatList> d(m.make());
    d->show();
    QCOMPARE(d->windowTitle(), m.module);
    QCOMPARE(d->status(), m.emptyStatus);
    // With an empty list there is nothing to modify or delete, so only adding is on offer. 选择 is
    // hidden because no opener was set.
    QVERIFY(d->ToolButton13->isEnabled());
    QVERIFY(!d->ToolButton14->isEnabled());
    QVERIFY(!d->ToolButton16->isEnabled());
    QVERIFY(d->ToolButton12->isHidden());
    QVERIFY(!d->TabSheet2->isEnabled());

    d->ToolButton13Click();
    QCOMPARE(d->windowTitle(), m.C + "添加");
    // The operation is kept as text: "0" while browsing, "1" while adding, "2" while modifying.
    // The checks below follow it through success, refusal and giving up.
    QCOMPARE(d->GongNengHao, QStringLiteral("1"));
    QCOMPARE(d->PageControl1->currentWidget(), d->TabSheet2);
    QVERIFY(d->TabSheet2->isEnabled());
    QCOMPARE(d->ToolButton13->isEnabled(), freight);  // the freight companies' toolbar stays on

    // The required boxes, each told in turn while empty.
    for (const Value& v : m.values) type(d.get(), v.control, QString());
    // Every box was emptied first, since an add may start with a value already in place, such as
    // the 0 in the amount of the kinds. Each pass presses save, expects one message and then fills
    // the box it named. For the kinds the first press asks for 请选择电器类别; once ComboBox2 holds 空调,
    // the next asks for 请输入电器品种.
    for (const auto& [control, message] : m.required) {
        fx->dialogs->clear();
        d->SpeedButton1Click();
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
        QCOMPARE(fx->dialogs->last().icon, m.requiredIcon);
        for (const Value& v : m.values)
            if (v.control == control) type(d.get(), control, v.text);
    }
    // Fills the optional boxes as well, so that the save below covers all columns and not just the
    // required ones.
    for (const Value& v : m.values) type(d.get(), v.control, v.text);

    // No to the question: nothing written, nothing logged, still adding.
    fx->dialogs->clear();
    // Answers are queued before the press because the question is answered during the click. They
    // are used up in order, one for each question.
    fx->dialogs->answerQuestions({false});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否添加当前" + m.N});
    QCOMPARE(fx->count(m.table), 0);
    QCOMPARE(d->GongNengHao, QStringLiteral("1"));

    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前" + m.N, m.N + "添加成功"}));
    QCOMPARE(fx->count(m.table), 1);
    for (const Value& v : m.values)  // stored as typed
        QCOMPARE(fx->scalar("SELECT " + v.column + " FROM " + m.table).toString(), v.text);
    // The stored text keeps the typed blank while the log takes the trimmed name: "空调 " in the
    // table gives 电器类别添加|admin添加电器类别空调|添加成功. The parts between the bars are the operation, the
    // sentence and the outcome.
    const QString name = m.values[0].text.trimmed();
    QCOMPARE(fx->logRows(), QStringList{m.C + "添加|admin添加" + m.N + name + "|添加成功"});
    // A successful save returns to browsing as long as CheckBox1 is left unchecked;
    // catalogChainByNames covers the case where adding goes on.
    QCOMPARE(d->GongNengHao, QStringLiteral("0"));
    QCOMPARE(d->status(), QString());
    QCOMPARE(d->windowTitle(), m.C + "添加");  // the caption stays until the dialog closes
    QCOMPARE(d->PageControl1->currentWidget(), d->TabSheet1);
    QVERIFY(!d->TabSheet2->isEnabled());
    QVERIFY(d->ToolButton14->isEnabled());

    {
        // A fresh dialog reads from the database, so this shows that the row was really saved and
        // that opening the list fills the detail page from it, blank at the end included.
        std::unique_ptr<FlatList> again(m.make());
        again->show();
        QCOMPARE(again->status(), m.oneRowStatus);
        for (const Value& v : m.values) QCOMPARE(text(again.get(), v.control), v.text);
    }

    // Modify the row shown.
    d->ToolButton14Click();
    QCOMPARE(d->windowTitle(), m.C + "修改");
    type(d.get(), m.values[0].control, QStringLiteral("新名称"));
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否修改当前" + m.N, m.N + "修改成功"}));
    QCOMPARE(fx->scalar("SELECT " + m.values[0].column + " FROM " + m.table).toString(), QStringLiteral("新名称"));
    // Two log rows for two successes: the empty boxes and the declined question above have left
    // none.
    QCOMPARE(fx->logRows().size(), 2);
    QCOMPARE(fx->logRows().last(), m.C + "修改|admin修改" + m.N + "新名称|修改成功");

    // A row deleted meanwhile: told, nothing written, still modifying.
    d->ToolButton14Click();
    // The dialog still shows the row while it is gone from the table. No answer is queued and only
    // the one message is expected, so the row's existence has to be checked before the question is
    // asked.
    fx->exec("DELETE FROM " + m.table);
    fx->dialogs->clear();
    d->SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{m.goneText});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(d->GongNengHao, QStringLiteral("2"));
    QCOMPARE(fx->count(m.table), 0);

    // Someone adds a row; 放弃 reloads the list with it.
    insertRow(m.table, {{QString(), m.values[0].column, QStringLiteral("旧行")}});
    fx->dialogs->answerQuestions({true});
    d->SpeedButton2Click();
    QCOMPARE(fx->dialogs->last().text, "当前正在" + m.C + "修改中，是否放弃");
    QCOMPARE(d->GongNengHao, QStringLiteral("0"));
    QCOMPARE(text(d.get(), m.values[0].control), QStringLiteral("旧行"));

    // Delete: No changes nothing, Yes deletes and logs.
    fx->dialogs->clear();
    // The first answer belongs to the first press, the second to the next. A No must leave both
    // the row and the browsing state as they were.
    fx->dialogs->answerQuestions({false, true});
    d->ToolButton16Click();
    QCOMPARE(fx->count(m.table), 1);
    QCOMPARE(d->GongNengHao, QStringLiteral("0"));
    d->ToolButton16Click();
    QCOMPARE(fx->dialogs->texts(),
             (QStringList{"是否删除当前" + m.D, "是否删除当前" + m.D, "删除" + m.D + "成功"}));
    QCOMPARE(fx->count(m.table), 0);
    QCOMPARE(fx->logRows().size(), 3);
    // A deletion is logged under the modify operation, so the first part ends in 修改 while the
    // sentence and the outcome speak of 删除. It uses N here, unlike the question, which uses D.
    QCOMPARE(fx->logRows().last(), m.C + "修改|admin删除" + m.N + "旧行|删除成功");
    // The last row is gone, so the status is empty and delete is switched off again.
    QCOMPARE(d->status(), QString());
    QVERIFY(!d->ToolButton16->isEnabled());
}

// Each member checks its own module; 添加 refused, 修改 allowed by "010".
void TestFlatLists::permissionModule() {
    QFETCH(QString, member);
    const Member m = members().value(member);
    // Inserted directly, so that modify and delete have a row to work on without needing the right
    // to add.
    insertRow(m.table, {m.values[0]});
    const QString no = fx->addEmployee(QStringLiteral("赵六"), QStringLiteral("店员"));
    fx->loginAs(QStringLiteral("店员"), QStringLiteral("赵六"), no);
    // Three flags of which just the middle one is set: modify goes through below, while add and
    // delete are refused.
    fx->grant(no, m.module, QStringLiteral("010"));
    fx->grant(no, QStringLiteral("公司员工管理"));  // another module's row counts for nothing

    std::unique_ptr<FlatList> d(m.make());
    d->show();
    d->ToolButton13Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"您没有当前权限，请与超级管理员联系"});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Information);
    QCOMPARE(d->windowTitle(), m.module);
    d->ToolButton16Click();
    // One refusal for add and one for delete. The row is still there and no delete question
    // appears, so the right is checked before the question.
    QCOMPARE(fx->dialogs->texts().size(), 2);
    QCOMPARE(fx->count(m.table), 1);
    d->ToolButton14Click();
    // Still two texts: the permitted modify opens without a message and changes the caption.
    QCOMPARE(fx->dialogs->texts().size(), 2);
    QCOMPARE(d->windowTitle(), m.C + "修改");
}

// A text in a column is found exactly when the member searches that column.
void TestFlatLists::searchedColumns() {
    QFETCH(QString, member);
    const Member m = members().value(member);
    QVector<Value> row;
    // Every column gets its own name as a marker. The brackets matter because one name can be part
    // of another: C_DZ occurs inside C_DZXX, but <C_DZ> does not occur inside <C_DZXX>, so a hit
    // can come from one column only.
    for (const Value& v : m.values) row.append({v.control, v.column, "<" + v.column + ">"});
    insertRow(m.table, row);
    std::unique_ptr<FlatList> d(m.make());
    d->show();
    for (const Value& v : m.values) {
        d->ComboBox1->setEditText("<" + v.column + ">");
        d->ToolButton2Click();
        // The single row is either found or not, so the count says whether this column takes part
        // in the search. A column searched by mistake fails just like one left out.
        const int n = m.searched.contains(v.column) ? 1 : 0;
        QVERIFY2(d->SQL->recordCount() == n, qPrintable(v.column));
        QCOMPARE(d->status(), "系统提示：当前共查询到 " + QString::number(n) + m.T);
    }
    QVERIFY(fx->dialogs->shown.isEmpty());
}

void TestFlatLists::searchTakesTypedTextAsValue_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    // clang-format off
    QTest::newRow("fragment over two columns") << "BC"  << QStringList{"AB"};
    // The notes of AB are NULL, and in SQL a text joined with NULL is NULL, so the row would drop
    // out of every search unless the query replaces missing values first.
    QTest::newRow("null columns hide nothing") << "AB"  << QStringList{"AB"};
    // The hit runs across two columns: the name 100% is followed by the time 1, which gives 100%1.
    // As a wildcard the percent sign would have matched all five rows whose time is 1.
    QTest::newRow("percent is a character")    << "%1"  << QStringList{"100%"};
    // As a wildcard the underscore would stand for one character of any kind and aXb would be
    // found as well.
    QTest::newRow("underscore is a character") << "a_"  << QStringList{"a_b"};
    QTest::newRow("quote is a character")      << "O'B" << QStringList{"O'Brien"};
    // Trimming the text to b would also bring in a_b and aXb.
    QTest::newRow("blank is kept")             << " b"  << QStringList{"x b"};
    QTest::newRow("empty text finds all")      << ""    << QStringList{"AB", "100%", "a_b", "aXb", "O'Brien", "x b"};
    QTest::newRow("nothing found")             << "zz"  << QStringList{};
    // clang-format on
}

void TestFlatLists::searchTakesTypedTextAsValue() {
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    const QString t = TWZYWPZ_DQLBGL::kTable;
    // Name and time join to ABCD, which is why BC finds this row although neither column holds it
    // alone.
    fx->exec("INSERT INTO " + t + " (C_LeiBieMingCheng, T_BaoXiuShiJian) VALUES ('AB', 'CD')");  // notes NULL
    for (const char* n : {"100%", "a_b", "aXb", "O'Brien", "x b"})
        fx->exec("INSERT INTO " + t + " (C_LeiBieMingCheng, T_BaoXiuShiJian, C_BaoXiuShuoMing, C_BeiZhu) VALUES (?, '1', '', '')", {QString::fromUtf8(n)});

    TWZYWPZ_DQLBGL d;
    d.show();
    d.ComboBox1->setEditText(typed);
    d.ToolButton2Click();
    // Compared as a list, so the result must also keep the order in which the rows were inserted.
    QCOMPARE(column(d.SQL, "C_LeiBieMingCheng"), found);
    QCOMPARE(d.status(), "系统提示：当前共查询到 " + QString::number(found.size()) + " 条电器类别信息");
    QCOMPARE(d.Edit1->text(), found.value(0));  // nothing found: the detail is cleared
    QVERIFY(d.ToolButton14->isEnabled());        // ... and the buttons stay as the load set them
    QVERIFY(fx->dialogs->shown.isEmpty());
}

// The bound is on what was typed: LIKE's own characters count once, not
// with the escapes put before them.
void TestFlatLists::searchCountsTypedCharacters_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    // Three characters repeated 86 times make 258, cut to 256: 85 whole groups and one more
    // underscore. Escaping doubles each character to 512 in all, so a limit applied after escaping
    // would refuse this text.
    const QString mixed = QStringLiteral("_%\\").repeated(86).left(256);
    QTest::newRow("256 underscores") << QString(256, QLatin1Char('_')) << false;
    QTest::newRow("256 of _ % and \\") << mixed << false;
    QTest::newRow("257 underscores") << QString(257, QLatin1Char('_')) << true;
}

void TestFlatLists::searchCountsTypedCharacters() {
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    const QString t = TWZYWPZ_DQLBGL::kTable;
    fx->exec("INSERT INTO " + t + " (C_LeiBieMingCheng, T_BaoXiuShiJian) VALUES ('AB', '1')");
    // Holds exactly the text searched for. For the 257 characters it holds the first 256, so a
    // search that silently cut the text instead of refusing it would show one row rather than two.
    fx->exec("INSERT INTO " + t + " (C_LeiBieMingCheng, T_BaoXiuShiJian) VALUES (?, '1')", {typed.left(256)});
    TWZYWPZ_DQLBGL d;
    d.show();
    d.ComboBox1->setEditText(typed);
    d.ToolButton2Click();
    if (refused) {
        QCOMPARE(fx->dialogs->texts(), QStringList{QStringLiteral("搜索内容过长（超过 256 个字）")});
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Error);
        // focusWidget gives the child that holds the focus within the dialog, so this works even
        // when the window is not the active one. The cursor goes back to the text that has to be
        // shortened.
        QCOMPARE(d.focusWidget(), d.ComboBox1);
        // The refused search leaves the list as it was loaded, with both rows.
        QCOMPARE(column(d.SQL, "C_LeiBieMingCheng"), (QStringList{"AB", typed.left(256)}));
        return;
    }
    QVERIFY2(fx->dialogs->shown.isEmpty(), qPrintable(fx->dialogs->texts().join('\n')));
    QCOMPARE(column(d.SQL, "C_LeiBieMingCheng"), QStringList{typed});
}

void TestFlatLists::closeAndCancel_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("asks");
    QTest::newRow("categories ask") << "categories" << true;
    QTest::newRow("freight companies close at once") << "freight companies" << false;
}

void TestFlatLists::closeAndCancel() {
    QFETCH(QString, member);
    QFETCH(bool, asks);
    const Member m = members().value(member);
    std::unique_ptr<FlatList> d(m.make());
    d->show();
    // With no operation under way nothing can be lost, so there is no question for either member.
    d->ToolButton1Click();  // browsing: closes at once
    QVERIFY(!d->isVisible());
    QVERIFY(fx->dialogs->shown.isEmpty());

    d->show();
    d->ToolButton13Click();
    type(d.get(), m.values[0].control, QStringLiteral("甲"));
    if (asks) {
        // The No answers the close button and keeps the dialog open; the Yes answers reject() and
        // closes it. Both ways out must therefore go through the same question.
        fx->dialogs->answerQuestions({false, true});
        d->ToolButton1Click();
        QVERIFY(d->isVisible());
        d->reject();  // Esc and the close box ask the same
        QCOMPARE(fx->dialogs->texts(),
                 (QStringList{"当前正在" + m.C + "添加中，是否退出", "当前正在" + m.C + "添加中，是否退出"}));
    } else {
        d->ToolButton1Click();
    }
    QVERIFY(!d->isVisible());
    QCOMPARE(fx->count(m.table), 0);
    QVERIFY(fx->logRows().isEmpty());
}

void TestFlatLists::pickers_data() {
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("opener");  // intake, archive, slip
    QTest::addColumn<QString>("question");
    // Each entry is split at its first equals sign. Beside the boxes a pick fills, some rows name
    // a neighbouring box with its old text, which must stay as it was.
    QTest::addColumn<QStringList>("written");  // "box=text" in the opener
    // clang-format off
    QTest::newRow("category into intake")     << "categories" << "0" << "intake"  << "是否选择空调类别"   << QStringList{"ComboBox17=空调 ", "ComboBox18=旧品种"};
    QTest::newRow("category into archive")    << "categories" << "1" << "archive" << "是否选择空调类别"   << QStringList{"ComboBox1=空调 "};
    QTest::newRow("kind into intake only")    << "kinds"      << "0" << "intake"  << "是否选择品种挂机"   << QStringList{"ComboBox18=挂机 ", "ComboBox17=旧类别"};
    QTest::newRow("kind into archive")        << "kinds"      << "1" << "archive" << "是否选择品种挂机"   << QStringList{"ComboBox2=挂机 "};
    QTest::newRow("model into intake")        << "models"     << "0" << "intake"  << "是否选择型号KFR-35" << QStringList{"ComboBox19=KFR-35 ", "ComboBox18=旧品种"};
    QTest::newRow("model into archive")       << "models"     << "1" << "archive" << "是否选择型号KFR-35" << QStringList{"ComboBox3=KFR-35 "};
    QTest::newRow("fault into intake")        << "faults"     << "0" << "intake"  << "是否选择不制冷故障现象" << QStringList{"ComboBox22=不制冷 ", "ComboBox17=旧类别"};
    // The one pick that fills several boxes: name, telephone and address. The name arrives with
    // its blank, while the question shows it trimmed.
    QTest::newRow("freight into sale slip")   << "freight companies" << "0" << "slip" << "是否选择货运公司顺丰"
                                              << QStringList{"ComboBox4=顺丰 ", "ComboBox5=95338", "ComboBox6=深圳"};
    // The code and the kind of window must fit together: 0 writes into an intake, so with an
    // archive as opener the question is asked and the dialog closes, but the box stays empty.
    QTest::newRow("code of another opener")   << "categories" << "0" << "archive" << "是否选择空调类别"   << QStringList{"ComboBox1="};
    QTest::newRow("code without an entry")    << "kinds"      << "7" << "intake"  << "是否选择品种挂机"   << QStringList{"ComboBox18=旧品种"};
    // clang-format on
}

// The choice goes into the window that opened the picker, not into another
// one of its kind opened later.
void TestFlatLists::pickers() {
    QFETCH(QString, member);
    QFETCH(QString, code);
    QFETCH(QString, opener);
    QFETCH(QString, question);
    QFETCH(QStringList, written);
    const Member m = members().value(member);
    insertRow(m.table, m.values);

    // Each window made also becomes the global instance of its kind. The old texts in the intake
    // let a test tell an untouched box from one that was cleared or overwritten.
    auto make = [&]() -> std::unique_ptr<QWidget> {
        if (opener == QLatin1String("intake")) {
            auto w = std::make_unique<TWXYW_QTYWJD>();
            w->ComboBox17->setEditText(QStringLiteral("旧类别"));
            w->ComboBox18->setEditText(QStringLiteral("旧品种"));
            WXYW_QTYWJD = w.get();
            return w;
        }
        if (opener == QLatin1String("archive")) {
            auto w = std::make_unique<TWXYW_DQDAXX>();
            WXYW_DQDAXX = w.get();
            return w;
        }
        auto w = std::make_unique<TXSLB_CPXSGL>();
        XSLB_CPXSGL = w.get();
        return w;
    };
    // Two windows of one kind, with the global pointer on the second. A picker that wrote through
    // that pointer instead of its opener would change the wrong window and fail below.
    std::unique_ptr<QWidget> first = make();
    std::unique_ptr<QWidget> later = make();  // the unit's instance now points here

    // What the later window shows before the pick; it keeps it.
    QHash<QString, QString> before;
    for (const QString& w : written) {
        const QString box = w.section('=', 0, 0);
        before[box] = later->findChild<QComboBox*>(box)->currentText();
    }

    std::unique_ptr<FlatList> d(m.make());
    // Set before show(), and with an opener the 选择 button is visible and enabled, even though the
    // same class hides it when opened plainly.
    d->setOpener(first.get(), code);
    d->setWindowTitle(QStringLiteral("选择"));
    d->show();
    QVERIFY(!d->ToolButton12->isHidden());
    QVERIFY(d->ToolButton12->isEnabled());
    fx->dialogs->answerQuestions({true});
    // In a picker a double click in the grid chooses the row; without an opener it shows the
    // detail page, as chargeItemPicker checks.
    d->DBGrid1DblClick();
    QCOMPARE(fx->dialogs->texts(), QStringList{question});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Question);
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    for (const QString& w : written) {
        const QString box = w.section('=', 0, 0);
        QCOMPARE(first->findChild<QComboBox*>(box)->currentText(), w.section('=', 1));
        const QString untouched = later->findChild<QComboBox*>(box)->currentText();
        // Two conditions: the later window is unchanged, and what it shows is empty, an old text
        // or the slip's 客户自取. The second rules out that the picked text was there from the start
        // and made the first one meaningless.
        QVERIFY2(untouched == before.value(box) && (untouched.isEmpty() || untouched.startsWith(QStringLiteral("旧"))
                                                    || untouched == QStringLiteral("客户自取")),
                 qPrintable(untouched));
    }
    QVERIFY(fx->logRows().isEmpty());
    // The windows are destroyed when this test ends, so the global pointers are cleared first and
    // do not point at freed forms in the next row.
    WXYW_QTYWJD = nullptr;
    WXYW_DQDAXX = nullptr;
    XSLB_CPXSGL = nullptr;
}

void TestFlatLists::pickerWithoutChoice_data() {
    QTest::addColumn<QString>("member");
    for (const char* k : {"categories", "kinds", "models", "faults", "charge items", "freight companies"})
        QTest::newRow(k) << QString::fromUtf8(k);
}

// An empty list is told; a No keeps the picker open; nothing is written.
void TestFlatLists::pickerWithoutChoice() {
    QFETCH(QString, member);
    const Member m = members().value(member);
    TWXYW_QTYWJD intake;
    std::unique_ptr<FlatList> d(m.make());
    d->setOpener(&intake, QStringLiteral("0"));
    d->show();
    d->ToolButton12Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前没有" + m.N + "可选"});
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());

    insertRow(m.table, m.values);
    // The row was inserted behind the open dialog, which still holds an empty list; without this
    // reload the next press would report again that there is nothing to choose.
    d->CL_ChongZhi();
    fx->dialogs->answerQuestions({false});
    d->ToolButton12Click();
    QVERIFY(d->isVisible());
    // The boxes the pickers write into (the intake's other lists start on a choice of their own).
    for (QComboBox* box : {intake.ComboBox17, intake.ComboBox18, intake.ComboBox19, intake.ComboBox22})
        QVERIFY(box->currentText().isEmpty());
}

// The choosers' one-call opening: modal, caption and search preset by the
// opener, the choice written back, the dialog freed.
void TestFlatLists::openedLikeAChooser() {
    insertRow(TWZYWPZ_DQPZGL::kTable, {{"", "C_LeiBieMingCheng", "空调"}, {"", "C_PinZhongMingCheng", "柜机"}});
    TWXYW_QTYWJD intake;
    intake.ComboBox17->setEditText(QStringLiteral("空调"));
    QString caption, preset;
    // The handler plays the person at the modal dialog: it notes the caption and the preset,
    // answers the question, presses 选择 and hands back the result. The values are copied out here
    // because the dialog is gone once open() returns.
    fx->dialogs->onModal([&](QDialog* dlg) {
        auto* d = qobject_cast<TWZYWPZ_DQPZGL*>(dlg);
        caption = d->windowTitle();
        preset = d->ComboBox1->currentText();
        fx->dialogs->answerQuestions({true});
        d->ToolButton12Click();
        return d->result();
    });
    const int r = Chooser::open<TWZYWPZ_DQPZGL>(&intake, QStringLiteral("0"), QStringLiteral("电器品种选择"),
                                                [&](TWZYWPZ_DQPZGL& d) { d.ComboBox1->setEditText(intake.ComboBox17->currentText()); });
    QCOMPARE(r, int(QDialog::Accepted));
    QCOMPARE(caption, QStringLiteral("电器品种选择"));
    QCOMPARE(preset, QStringLiteral("空调"));
    QCOMPARE(intake.ComboBox18->currentText(), QStringLiteral("柜机"));
    // Picking a kind fills the kind box alone; the category that was used as the search text
    // stays.
    QCOMPARE(intake.ComboBox17->currentText(), QStringLiteral("空调"));
}

void TestFlatLists::chargeItemPicker() {
    const QString items = TWZYWPZ_XMJEGL::kOrderItems;
    // Blanks around the name and after the amount, and a quote inside the name: the order's item
    // is expected as 换'压缩机 and 300, so the copy is trimmed and the quote survives.
    fx->exec("INSERT INTO " + TWZYWPZ_XMJEGL::kTable + " (C_MC, M_JE, C_SM, C_BZ) VALUES (?, ?, ?, ?)",
             {QStringLiteral(" 换'压缩机 "), QStringLiteral("300 "), QStringLiteral("含工时"), QString()});
    RefreshSpy<TWXYW_SXYWJX> work;

    // Opens a picker for an order, answers Yes and returns the dialog, so that the caller can
    // check whether it stayed open. Assigning the next result to d deletes the dialog before it.
    auto pick = [&](const QString& order) {
        auto* d = new TWZYWPZ_XMJEGL;
        d->setOpener(&work, QStringLiteral("0"));
        d->setWindowTitle(QStringLiteral("送修项目金额添加"));
        d->DH = order;
        d->show();
        fx->dialogs->answerQuestions({true});
        d->ToolButton12Click();
        return std::unique_ptr<TWZYWPZ_XMJEGL>(d);
    };

    // The order is not there: told, nothing added, the picker stays open;
    // closing it still makes the opener reload.
    auto d = pick(QStringLiteral("YW1"));
    // The question comes first and the order is looked up after the Yes, so the choice is
    // confirmed before the order is checked.
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否选择换'压缩机项目", "当前业务单号不存在或已删除"}));
    QVERIFY(d->isVisible());
    QCOMPARE(fx->count(items), 0);
    QCOMPARE(work.refreshed, 0);
    d->ToolButton1Click();
    QCOMPARE(work.refreshed, 1);

    // A closed order (settled or cancelled, here or elsewhere) takes no item.
    fx->exec("INSERT INTO " + TWZYWPZ_XMJEGL::kOrders + " (I_YWBH, CTQX) VALUES ('YW2', '0')");
    fx->dialogs->clear();
    d = pick(QStringLiteral("YW2"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否选择换'压缩机项目", "当前工单不存在或已处理完成"}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QVERIFY(d->isVisible());
    QCOMPARE(fx->count(items), 0);
    d->ToolButton1Click();
    QCOMPARE(work.refreshed, 2);

    // Chosen twice: two rows, copies of the price-list row.
    fx->exec("INSERT INTO " + TWZYWPZ_XMJEGL::kOrders + " (I_YWBH, CTQX) VALUES ('YW1', '1')");
    // The order number arrives with blanks around it, yet the item must be stored under YW1,
    // because the count below looks for that exact text and expects both picks.
    d = pick(QStringLiteral(" YW1 "));
    QVERIFY(!d->isVisible());
    // A successful pick refreshes the opener once, from two to three. The next pick replaces and
    // so deletes this dialog, and the count of four shows that deleting it adds no refresh.
    QCOMPARE(work.refreshed, 3);
    d = pick(QStringLiteral("YW1"));
    QCOMPARE(work.refreshed, 4);
    QCOMPARE(fx->count(items, "I_YWBH = ? AND C_XMMC = ? AND M_XMJE = ? AND C_XGSM = ?",
                       {QStringLiteral("YW1"), QStringLiteral("换'压缩机"), QStringLiteral("300"), QStringLiteral("含工时")}),
             2);
    QVERIFY(fx->logRows().isEmpty());

    // A later price change leaves the order's items alone.
    fx->exec("UPDATE " + TWZYWPZ_XMJEGL::kTable + " SET M_JE = '999'");
    // The amount was copied into the item when it was picked, so both rows keep 300 after the
    // price list has changed.
    QCOMPARE(fx->count(items, "M_XMJE = '300'"), 2);

    // From the main window: 选择 hidden, a double click shows the detail, closing refreshes nothing.
    TWZYWPZ_XMJEGL plain;
    plain.show();
    QVERIFY(plain.ToolButton12->isHidden());
    plain.DBGrid1DblClick();
    QCOMPARE(plain.PageControl1->currentWidget(), plain.TabSheet2);
    QVERIFY(!plain.TabSheet2->isEnabled());
    plain.ToolButton1Click();
    QCOMPARE(work.refreshed, 4);
    QCOMPARE(fx->count(items), 2);
}

// The item belongs to the order the opener handed over, not to the opener:
// a work form closed while the picker was open still gets its order's item;
// only the reload of the form is left out.
void TestFlatLists::chargeItemAddedWhenOpenerClosed() {
    fx->exec("INSERT INTO " + TWZYWPZ_XMJEGL::kTable + " (C_MC, M_JE, C_SM) VALUES (?, ?, ?)",
             {QStringLiteral("清洗"), QStringLiteral("50"), QStringLiteral("外机")});
    fx->exec("INSERT INTO " + TWZYWPZ_XMJEGL::kOrders + " (I_YWBH, CTQX) VALUES ('YW7', '1')");
    // A plain pointer, because the form is deleted in the middle of the test while the picker is
    // still open.
    auto* work = new RefreshSpy<TWXYW_AZCJYW>;
    TWZYWPZ_XMJEGL d;
    d.setOpener(work, QStringLiteral("3"));
    d.setWindowTitle(QStringLiteral("预约项目金额添加"));
    d.DH = QStringLiteral("YW7");
    d.show();
    // From here on the opener is gone, so the picker has to notice that before it refreshes or
    // writes; the order number in DH is all it needs for the item.
    delete work;  // the form closes meanwhile

    fx->dialogs->answerQuestions({true});
    d.ToolButton12Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否选择清洗项目"});
    QVERIFY(!d.isVisible());
    QCOMPARE(fx->count(TWZYWPZ_XMJEGL::kOrderItems, "I_YWBH = ? AND C_XMMC = ? AND M_XMJE = ? AND C_XGSM = ?",
                       {QStringLiteral("YW7"), QStringLiteral("清洗"), QStringLiteral("50"), QStringLiteral("外机")}),
             1);
}

// A name of 5,000 characters: the picker's question quotes what its grid
// cell shows (200 characters and "…"); answered no, nothing is added.
void TestFlatLists::pickQuestionQuotesWhatACellShows() {
    // Built from one repeated character, so the expected question is simply the first 200 of them
    // followed by the ellipsis, U+2026, and then 项目.
    const QString name(5000, QChar(0x6D17));  // 洗
    fx->exec("INSERT INTO " + TWZYWPZ_XMJEGL::kTable + " (C_MC, M_JE, C_SM) VALUES (?, '50', '外机')", {name});
    fx->exec("INSERT INTO " + TWZYWPZ_XMJEGL::kOrders + " (I_YWBH, CTQX) VALUES ('YW7', '1')");
    auto* work = new RefreshSpy<TWXYW_AZCJYW>;
    TWZYWPZ_XMJEGL d;
    d.setOpener(work, QStringLiteral("3"));
    d.setWindowTitle(QStringLiteral("预约项目金额添加"));
    d.DH = QStringLiteral("YW7");
    d.show();
    delete work;

    fx->dialogs->answerQuestions({false});
    d.ToolButton12Click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"是否选择" + name.left(200) + QChar(0x2026) + "项目"});
    QCOMPARE(fx->count(TWZYWPZ_XMJEGL::kOrderItems), 0);
}

void TestFlatLists::chargeItemRefreshByCode_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("opener");
    QTest::addColumn<bool>("refreshed");
    // clang-format off
    QTest::newRow("0 carry-in work")            << "0" << "SXYWJX" << true;
    QTest::newRow("1 carry-in pick-up")         << "1" << "SXYWQJ" << true;
    QTest::newRow("2 appointment work")         << "2" << "YYWXYW" << true;
    QTest::newRow("3 installation work")        << "3" << "AZCJYW" << true;
    QTest::newRow("4 installation receipt")     << "4" << "AZCJHD" << true;
    QTest::newRow("5 appointment receipt")      << "5" << "YYWXHD" << true;
    // The form is of a kind that has a code, but not this one, so no refresh may reach it.
    QTest::newRow("code of another form")       << "1" << "SXYWJX" << false;
    QTest::newRow("main window's empty code")   << ""  << "SXYWJX" << false;
    // clang-format on
}

void TestFlatLists::chargeItemRefreshByCode() {
    QFETCH(QString, code);
    QFETCH(QString, opener);
    QFETCH(bool, refreshed);
    // All six forms exist at once, although only one is the opener, so a refresh that reaches the
    // wrong form is counted too.
    RefreshSpy<TWXYW_SXYWJX> jx;
    RefreshSpy<TWXYW_SXYWQJ> qj;
    RefreshSpy<TWXYW_YYWXYW> yw;
    RefreshSpy<TWXYW_AZCJYW> az;
    RefreshSpy<TWXYW_AZCJHD> hd;
    RefreshSpy<TWXYW_YYWXHD> yh;
    // Pairs each form with the address of its counter. The forms live on the stack until the test
    // ends, so the pointers stay good while they are used.
    const QHash<QString, QPair<QWidget*, int*>> forms = {
        {"SXYWJX", {&jx, &jx.refreshed}}, {"SXYWQJ", {&qj, &qj.refreshed}}, {"YYWXYW", {&yw, &yw.refreshed}},
        {"AZCJYW", {&az, &az.refreshed}}, {"AZCJHD", {&hd, &hd.refreshed}}, {"YYWXHD", {&yh, &yh.refreshed}}};
    TWZYWPZ_XMJEGL d;
    d.setOpener(forms[opener].first, code);
    d.show();
    d.ToolButton1Click();
    int total = 0;
    for (const auto& f : forms) total += *f.second;
    QCOMPARE(*forms[opener].second, refreshed ? 1 : 0);
    // The opener's own counter and the sum over all six must agree: one refresh in total, or none
    // if the code does not fit.
    QCOMPARE(total, refreshed ? 1 : 0);
}

void TestFlatLists::catalogChainByNames() {
    const QString cats = TWZYWPZ_DQLBGL::kTable, kinds = TWZYWPZ_DQPZGL::kTable;
    // The first and the last name are equal once trimmed, so the drop-down check below can see
    // both the trimming and that duplicates are kept.
    for (const char* c : {" 空调 ", "冰箱", "空调"})
        fx->exec("INSERT INTO " + cats + " (C_LeiBieMingCheng, T_BaoXiuShiJian) VALUES (?, '365')", {QString::fromUtf8(c)});
    insertRow(kinds, {{"", "C_LeiBieMingCheng", "空调"}, {"", "C_PinZhongMingCheng", "挂机"}, {"", "M_WeiXiuJinE", "80"}, {"", "C_BeiZhu", ""}});
    // Belongs to 冰箱 but mentions 空调 in its notes, so a search for 空调 finds it too: the preset text
    // searches all the searched columns, not the category alone.
    insertRow(kinds, {{"", "C_LeiBieMingCheng", "冰箱"}, {"", "C_PinZhongMingCheng", "对开门"}, {"", "M_WeiXiuJinE", "90"}, {"", "C_BeiZhu", "像空调一样"}});
    insertRow(kinds, {{"", "C_LeiBieMingCheng", "冰箱"}, {"", "C_PinZhongMingCheng", "单门"}, {"", "M_WeiXiuJinE", "50"}, {"", "C_BeiZhu", ""}});

    // The intake's category lands in the search box; the list still shows all kinds until 查询.
    TWXYW_QTYWJD intake;
    intake.ComboBox17->setEditText(QStringLiteral("空调"));
    TWZYWPZ_DQPZGL d;
    d.setOpener(&intake, QStringLiteral("0"));
    d.setWindowTitle(QStringLiteral("电器品种选择"));
    d.ComboBox1->setEditText(intake.ComboBox17->currentText());
    d.show();
    // The preset only fills the search box. All three kinds are listed until the search button is
    // pressed, after which two remain.
    QCOMPARE(d.SQL->recordCount(), 3);
    QCOMPARE(d.ComboBox1->currentText(), QStringLiteral("空调"));
    d.ToolButton2Click();
    QCOMPARE(column(d.SQL, "C_PinZhongMingCheng"), (QStringList{"挂机", "对开门"}));

    // Opening the drop-down empties the box and lists every category name, trimmed, duplicates kept.
    d.ComboBox1->showPopup();
    d.ComboBox1->hidePopup();
    QCOMPARE(d.ComboBox1->currentText(), QString());
    QStringList listed;
    for (int i = 0; i < d.ComboBox1->count(); ++i) listed << d.ComboBox1->itemText(i);
    QCOMPARE(listed, (QStringList{"空调", "冰箱", "空调"}));

    // Adding under the category shown last, amount starting at 0, several in a row.
    d.CL_ChongZhi();
    // Record numbers count from 0 here, so 1 is the second kind, 对开门, whose category 冰箱 the add
    // must take over. Moving the record alone is followed by an explicit call that fills the
    // detail page.
    d.SQL->setRecNo(1);
    d.CL_XianShiXiangXi();
    // Keeps the dialog in add mode after a save, with the category left in place, the name emptied
    // and the amount back at 0.
    d.CheckBox1->setChecked(true);
    d.ToolButton13Click();
    QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("冰箱"));
    QCOMPARE(d.Edit2->text(), QStringLiteral("0"));
    QCOMPARE(d.Edit1->text(), QString());
    d.Edit1->setText(QStringLiteral("三门"));
    fx->dialogs->answerQuestions({true});
    d.SpeedButton1Click();
    QCOMPARE(d.GongNengHao, QStringLiteral("1"));
    QCOMPARE(d.windowTitle(), QStringLiteral("电器品种添加"));
    QCOMPARE(d.ComboBox2->currentText(), QStringLiteral("冰箱"));
    QCOMPARE(d.Edit1->text(), QString());
    QCOMPARE(d.Edit2->text(), QStringLiteral("0"));
    QCOMPARE(fx->count(kinds, "C_LeiBieMingCheng = '冰箱' AND C_PinZhongMingCheng = '三门' AND M_WeiXiuJinE = '0'"), 1);

    // The models' parent box lists the kind names.
    TWZYWPZ_DQXHGL models;
    models.show();
    models.ComboBox2->showPopup();
    models.ComboBox2->hidePopup();
    // The three kinds inserted above plus 三门, which was added through the dialog and comes last.
    QCOMPARE(models.ComboBox2->count(), 4);
    QCOMPARE(models.ComboBox2->itemText(3), QStringLiteral("三门"));

    // A renamed or deleted category leaves its kinds with the old name.
    fx->exec("UPDATE " + cats + " SET C_LeiBieMingCheng = '制冷' WHERE C_LeiBieMingCheng = '冰箱'");
    fx->exec("DELETE FROM " + cats + " WHERE C_LeiBieMingCheng = '制冷'");
    // Kinds refer to their category by its text, so neither the rename nor the deletion touches
    // them: 对开门, 单门 and 三门 still say 冰箱.
    QCOMPARE(fx->count(kinds, "C_LeiBieMingCheng = '冰箱'"), 3);
    d.ComboBox1->setEditText(QStringLiteral("制冷"));
    d.ToolButton2Click();
    // The search reads the kinds' own columns, and none of them holds the new name 制冷.
    QCOMPARE(d.SQL->recordCount(), 0);
}

// Checks what sets this dialog apart from the other members: a toolbar that stays on during an
// operation, a search box that is emptied, and closing without a question.
void TestFlatLists::freightCompanyRules() {
    const Member m = members().value(QStringLiteral("freight companies"));
    TWZYWPZ_FHFSGL d;
    d.show();
    QVERIFY(d.ToolButton13->isEnabled());

    // Starting an add empties the search box; the toolbar stays on and a
    // second press starts the other operation in its place.
    d.ComboBox1->setEditText(QStringLiteral("顺"));
    d.ToolButton13Click();
    QCOMPARE(d.ComboBox1->currentText(), QString());
    QVERIFY(d.ToolButton13->isEnabled());
    d.ComboBox2->setEditText(QStringLiteral("德邦"));
    d.ComboBox9->setEditText(QStringLiteral("上海"));
    fx->dialogs->answerQuestions({true});
    d.SpeedButton1Click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前货运公司", "货运公司添加成功"}));
    QCOMPARE(fx->logRows(), QStringList{"货运公司添加|admin添加货运公司德邦|添加成功"});
    d.ToolButton13Click();
    QCOMPARE(d.windowTitle(), QStringLiteral("货运公司添加"));
    // Pressing modify during an add switches over at once. That no question was asked is confirmed
    // by the number of dialog texts at the end.
    d.ToolButton14Click();
    QCOMPARE(d.windowTitle(), QStringLiteral("货运公司修改"));
    QCOMPARE(d.GongNengHao, QStringLiteral("2"));

    // A search that finds nothing empties the detail and the search box;
    // the address is not searched.
    d.ComboBox1->setEditText(QStringLiteral("上海"));
    d.ToolButton2Click();
    QCOMPARE(d.SQL->recordCount(), 0);
    QCOMPARE(d.status(), QStringLiteral("系统提示：当前共查询到 0 条货运公司信息"));
    QCOMPARE(d.ComboBox1->currentText(), QString());
    QCOMPARE(d.ComboBox2->currentText(), QString());

    // 关闭 during an operation closes without a question.
    d.ToolButton1Click();
    QVERIFY(!d.isVisible());
    // The two texts are the question and the success message of the add, so neither the switch to
    // modify, the search nor the close has shown a dialog. One row in the table means that the
    // abandoned modify wrote nothing.
    QCOMPARE(fx->dialogs->texts().size(), 2);
    QCOMPARE(fx->count(m.table), 1);
}

// Creates the application object, which the widgets need, and runs the private slots. The include
// after it is necessary because the class with Q_OBJECT is declared in a source file rather than a
// header.
QTEST_MAIN(TestFlatLists)
#include "tst_flatlists.moc"

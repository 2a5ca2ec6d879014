// The customer list and the customer chooser against the real server core:
// paging and its status text, the region tree, the searches, the delete with
// its reference checks and read-back, the export read back from the
// workbook, the dial request in the shared settings file, the contact panel,
// and the chooser writing into the window that opened it.
#include "client/finance/FCWGL_GSJZGL.h"
#include "client/kit/Data.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/masterdata/FKHZL_KHXXXX.h"
#include "client/masterdata/FKHZL_KHZLGL.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/office/FTXPT_BHQK.h"
#include "client/repair/FWXYW_QTYWJD.h"
#include "client/repair/FWXYW_YWGZXX.h"
#include "client/sales/FXSLB_CPXSGL.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/InstallSettings.h"
#include "support/ClientFixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QXmlStreamReader>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The three tables a customer is spread over. Contacts and custom entries point at the customer by
// its number (C_BianHaoID), while the regions and the referring tables of the delete tests go by
// the row's ID, so a test has to seed each with the right key.
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kContacts = QStringLiteral("KHZL_KehuLianXiRenXiangXi_SJB");
const QString kEntries = QStringLiteral("KHZL_KeHuZiDingXinXi_SJB");

// Walks the dataset with its own cursor and does not put it back: after a call the current row is
// no longer the one the grid had. A test that goes on to act on a row sets it again with setRecNo,
// which counts from 0.
QStringList numbers(ClientDataSet* ds) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(QStringLiteral("C_BianHaoID")).asString();
    return out;
}

// The cells of the first sheet of a workbook, by reference ("A1" -> text).
QHash<QString, QString> sheetCells(const QString& path) {
    // Unpacks one member to standard output with the unzip program, which has to be on the path.
    // If it cannot start or the member is missing, the result is empty, the XML reader stops at
    // once with an error, and the caller ends up with no cells instead of hanging.
    const auto member = [&](const QString& name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
        unzip.waitForFinished(30000);
        return unzip.readAllStandardOutput();
    };
    // The position in this list is the index the sheet's cells use, so each si element adds an
    // entry even when it has no text. A string with mixed formatting is split over several t
    // elements; they are joined onto the entry their si opened.
    QStringList strings;
    QXmlStreamReader s(member(QStringLiteral("xl/sharedStrings.xml")));
    while (!s.atEnd()) {
        s.readNext();
        if (s.isStartElement() && s.name() == QLatin1String("si")) strings << QString();
        if (s.isStartElement() && s.name() == QLatin1String("t")) strings.last() += s.readElementText();
    }
    QHash<QString, QString> cells;
    QXmlStreamReader x(member(QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("c")) continue;
        const QString ref = x.attributes().value(QLatin1String("r")).toString();
        // A cell of type "s" holds an index, not its text: B2 with t="s" and the value 14 reads as
        // strings[14]. Other cells are taken as they stand. An index past the end gives an empty
        // string instead of a crash.
        const bool shared = x.attributes().value(QLatin1String("t")) == QLatin1String("s");
        // Goes over the children of the cell, the later one replacing the earlier, so a value that
        // follows a formula is what remains. A cell element without children, one that only
        // carries a style, leaves no entry in the hash; that is what lets a test ask with
        // contains() whether a row has content.
        while (x.readNextStartElement()) {
            const QString text = x.readElementText(QXmlStreamReader::IncludeChildElements);
            cells.insert(ref, shared ? strings.value(text.toInt()) : text);
        }
    }
    return cells;
}

}  // namespace

// Drives the real windows by their handlers and then compares four things: the grid's dataset, the
// status text, the dialogs shown, and the rows and log lines left in the database. Modal windows
// block the call that opens them, so a test hands over its answers and its onModal handler before
// the click. The fixture is shared by the whole run; what separates the tests is the reset before
// each and the cleanup after it.
class TestCustomerList : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;
    // Guarded pointers: a window already deleted during the test has become null here, and
    // deleting null in cleanup does nothing.
    QList<QPointer<QWidget>> windows;
    // The directory the run started in. dialRequest changes the current directory, and cleanup
    // comes back here whatever way that test ended.
    QString savedDir;

    // Inserts straight into the table, past the form, so it asks nothing. Returns the row's ID as
    // text, looked up by number, so the number has to be new in the test. Other tests rely on the
    // fixed parts: the loan form is expected to show the main contact person given here, and the
    // export expects the remark to be 备注 followed by the number.
    QString addCustomer(const QString& no, const QString& name, const QVariantList& more = {}) {
        // more: telephone, fax, address, region, creation date (missing = defaults)
        const QVariant phone = more.value(0, QStringLiteral("88886666"));
        // The default counts only when the list is too short. An empty QVariant placed in the list
        // is kept and stored as NULL, which is how a test skips over a column: {QVariant(),
        // QVariant(), QVariant(), hz} sets the region and leaves telephone, fax and address NULL.
        const QVariant fax = more.value(1);
        const QVariant address = more.value(2, QStringLiteral("文三路1号"));
        const QVariant region = more.value(3, QString());
        const QVariant date = more.value(4, QStringLiteral("2025-03-01"));
        fx->exec(QStringLiteral("INSERT INTO ") + kCustomers +
                     QStringLiteral(" (C_BianHaoID, C_KeHuLeiBie, C_KeHuMingCheng, C_ZhulianXiRen, I_DianHua, I_ChuanZhen, "
                                    "C_XiangXiDiZhi, C_QuYuID, D_ChuangJianRiQi, C_BeiZhu) "
                                    "VALUES (?, '固定客户', ?, '张先生', ?, ?, ?, ?, ?, ?)"),
                 {no, name, phone, fax, address, region, date, QStringLiteral("备注") + no});
        return fx->scalar(QStringLiteral("SELECT ID FROM ") + kCustomers + QStringLiteral(" WHERE C_BianHaoID = ?"), {no})
            .toString();
    }
    // Numbers are padded to three digits, so that up to 999 the order as text is the order of
    // adding: 1 gives KH001, 41 gives KH041. With 0 nothing is added.
    void addMany(int n) {
        for (int i = 1; i <= n; ++i) addCustomer(QStringLiteral("KH%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i));
    }
    // The contact belongs to the customer number given, compared as text. A test can therefore
    // file it under the trimmed number of a customer whose own number is stored with blanks.
    void addContact(const QString& no, const QString& name) {
        fx->exec(QStringLiteral("INSERT INTO ") + kContacts +
                     QStringLiteral(" (C_BianHaoID, C_XingMing, C_GuanXi, I_DianHua) VALUES (?, ?, '同事', '13900000000')"),
                 {no, name});
    }
    void addEntry(const QString& no) {
        fx->exec(QStringLiteral("INSERT INTO ") + kEntries +
                     QStringLiteral(" (C_BianHaoID, C_LeiBie, C_MingCheng, C_FangShi) VALUES (?, '通信类别', '办公电话', '0571-1')"),
                 {no});
    }
    // A path is made of blocks of ten digits, one for each level, and the parent is the path
    // without its last block: 00000000010000000001 lies under 0000000001. A path of a single block
    // is its own parent, which marks a top region. The returned ID is what a customer row keeps as
    // its region.
    QString addRegion(const QString& path, const QString& name) {
        const QString parent = path.size() > 10 ? path.left(path.size() - 10) : path;
        fx->exec(QStringLiteral("INSERT INTO KHZL_KeHuQuYuXinangXi_SJB (C_ZhuID, C_ZiID, C_ZhuMingCheng, C_ZiMingCheng) "
                                "VALUES (?, ?, ?, ?)"),
                 {path, parent, name, name});
        return fx->scalar(QStringLiteral("SELECT ID FROM KHZL_KeHuQuYuXinangXi_SJB WHERE C_ZhuID = ?"), {path}).toString();
    }
    // Hands a window to cleanup for deletion. A failed comparison returns from the test function
    // at once, so a delete at the end of the test would be skipped. Returns the same pointer with
    // its type kept.
    template<class T>
    T* keep(T* w) {
        windows << w;
        return w;
    }
    // Add the rows before calling this: the tests compare the grid and the status text directly
    // after it, with no reload in between.
    TKHZL_KHZLGL* openList() {
        auto* w = keep(new TKHZL_KHZLGL);
        w->show();
        return w;
    }
    // The button for an operation code, the same codes operationClick takes: in these tests "1"
    // adds, "2" modifies, "3" deletes, "5" dials and "6" exports.
    QToolButton* op(TKHZL_KHZLGL* w, const char* code) { return w->toolButton(QLatin1String(code)); }

private slots:
    void initTestCase() {
        fx = new ClientFixture;
        savedDir = QDir::currentPath();
    }
    void cleanupTestCase() { delete fx; }
    void init() { fx->reset(); }
    // Runs after each data row as well, also when the row failed. The windows go first, while the
    // fixture they work against is still as the test left it.
    void cleanup() {
        qDeleteAll(windows);
        windows.clear();
        QDir::setCurrent(savedDir);
        // An answer still waiting means that a question the test counted on was never asked, which
        // the comparison of texts alone could miss.
        QCOMPARE(fx->dialogs->pendingAnswers(), 0);
        // The handler captures locals of the test function by reference, and that function has
        // returned by now, so it must not be there for a later dialog.
        fx->dialogs->onModal({});
    }

    void paging_data();
    void paging();
    void regionTree();
    void searches_data();
    void searches();
    void deleteRefusedByReference_data();
    void deleteRefusedByReference();
    void deleteVerifiedAndLogged();
    void deleteQuestionQuotesWhatACellShows();
    void deleteChainAllOrNothing();
    void recordSaveReloadsThePageShown();
    void noTransactionLeftOpen_data();
    void noTransactionLeftOpen();
    void exportReadBack();
    void dialRequest_data();
    void dialRequest();
    void contactPanel();
    void chooserWritesIntoItsOwnOpener();
    void chooserSearchRegionAndRecord();
};

// --- paging ------------------------------------------------------------------------

void TestCustomerList::paging_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lastPage");  // rows on the last page
    // An empty table counts 0 pages, although the page box still shows 1.
    QTest::newRow("empty") << 0 << 0 << 0;
    QTest::newRow("one full page") << 20 << 1 << 20;
    // 20 + 20 + 1: three pages, the last with a single customer, so the last page differs from a
    // full one.
    QTest::newRow("41 customers") << 41 << 3 << 1;
}

// Opens the list on a table of known size, jumps to the last page and then tries to go one
// further. The grid never holds the whole table, only the page, so recordCount is compared with
// the page's rows and the total is read from the status text.
void TestCustomerList::paging() {
    QFETCH(int, rows);
    QFETCH(int, pages);
    QFETCH(int, lastPage);
    addMany(rows);
    TKHZL_KHZLGL* w = openList();
    QCOMPARE(w->status(), QStringLiteral("系统提示：共有客户 %1 位，合计：%2 页，每页20位。").arg(rows).arg(pages));
    QCOMPARE(w->SQL->recordCount(), std::min(rows, 20));
    if (rows > 0) QCOMPARE(numbers(w->SQL).first(), QStringLiteral("KH001"));
    QCOMPARE(w->paging->Edit1->text(), QStringLiteral("1"));

    // Every row operation but 添加 needs a customer; so does the contact 添加.
    for (const char* code : {"2", "3", "4", "5", "6"}) QCOMPARE(op(w, code)->isEnabled(), rows > 0);
    QVERIFY(op(w, "1")->isEnabled());
    QCOMPARE(w->contacts->addButton->isEnabled(), rows > 0);

    // For 41 customers this lands on page 3 with KH041 alone. With 0 or 20 rows the last page is
    // the first one, and the count stays as it was.
    w->SpeedButton5Click();  // 尾页
    QCOMPARE(w->SQL->recordCount(), lastPage);
    if (rows == 41) {
        QCOMPARE(numbers(w->SQL), QStringList{"KH041"});
        QCOMPARE(w->paging->Edit1->text(), QStringLiteral("3"));
    }
    w->SpeedButton4Click();  // 下一页
    // The complete list of dialogs is compared, so this also shows that opening the list and
    // jumping to the last page said nothing, even on an empty table.
    QCOMPARE(fx->dialogs->texts(), QStringList{"当前已到最后一页"});
    // Reading and paging leave no line in the operation log.
    QVERIFY(fx->logRows().isEmpty());
}

// The server ends a session that stays in a transaction past its idle
// limit (IdleTransactionSeconds): after the list's reads the session waits
// in none, and outlives the limit.
void TestCustomerList::noTransactionLeftOpen_data() {
    QTest::addColumn<QString>("step");
    QTest::newRow("reload after a save") << QStringLiteral("save");
    QTest::newRow("next page") << QStringLiteral("next");
}

// Shortens the limit, takes the list through its reads, waits past the limit and then reads once
// more. A read that left its transaction open would cost the session during the wait, and the
// count of sessions or the last read would show it.
void TestCustomerList::noTransactionLeftOpen() {
    QFETCH(QString, step);
    addMany(41);
    // KH001 and KH021 are the first customers of pages 1 and 2. Each gets one contact, so that the
    // contact panel has a row to read on either page and its read is part of what is tested.
    addContact(QStringLiteral("KH001"), QStringLiteral("李四"));
    addContact(QStringLiteral("KH021"), QStringLiteral("王五"));
    const auto limit = [](const QString& seconds) {
        InstallSettings::setOverride(QStringLiteral("Server"), QStringLiteral("IdleTransactionSeconds"), seconds);
    };
    limit(QStringLiteral("0.2"));
    // Takes the short limit back on every way out, including the early return of a failed
    // comparison; otherwise connections made by later tests would still get it.
    const auto unset = qScopeGuard([&] { limit(QString()); });
    // A new connection takes the limit.
    Tdata->SQLConnection1->setConnected(false);
    Tdata->SQLConnection1->setConnected(true);
    // Opened only after the reconnect, so that all of the list's reads run in a session that has
    // the short limit.
    TKHZL_KHZLGL* w = openList();
    QCOMPARE(w->contacts->rows->recordCount(), 1);
    if (step == QLatin1String("save")) {
        // Called while operationClick waits in the modal record window. The answer is queued
        // before the save button is pressed because the question comes up inside that click. The
        // value returned stands for the result of the dialog.
        fx->dialogs->onModal([&](QDialog* d) {
            auto* r = qobject_cast<TKHZL_KHXXXX*>(d);
            r->Edit2->setText(QStringLiteral("改过的客户"));
            fx->dialogs->answerQuestions({true});
            r->SpeedButton1Click();
            return r->result();
        });
        w->operationClick(QStringLiteral("2"));
        QCOMPARE(fx->field(kCustomers, QStringLiteral("C_KeHuMingCheng"), QStringLiteral("C_BianHaoID"), QStringLiteral("KH001")),
                 QStringLiteral("改过的客户"));
    } else if (step == QLatin1String("next")) {
        w->SpeedButton4Click();
        QCOMPARE(numbers(w->SQL).first(), QStringLiteral("KH021"));
    }
    QCOMPARE(w->contacts->rows->recordCount(), 1);
    // Taken after the last read and before the wait, so that the two counts differ only by what
    // the server did in between.
    const int sessions = fx->activeSessions();
    // qWait keeps the event loop running, unlike a plain sleep, so the client goes on as it would
    // with a person sitting idle in front of it.
    QTest::qWait(1000);  // five times the limit
    QCOMPARE(fx->activeSessions(), sessions);
    // Drops the question and messages of the save, so that the empty list expected below speaks of
    // the last read alone.
    fx->dialogs->clear();
    w->SpeedButton5Click();  // 尾页, on the same session
    QCOMPARE(fx->dialogs->texts(), QStringList());
    QCOMPARE(numbers(w->SQL), QStringList{"KH041"});
    // The same number again: the read did not need a session in addition to those there before.
    QCOMPARE(fx->activeSessions(), sessions);
}

// --- region tree ---------------------------------------------------------------------

void TestCustomerList::regionTree() {
    const QString east = addRegion(QStringLiteral("0000000001"), QStringLiteral("华东"));
    const QString hz = addRegion(QStringLiteral("00000000010000000001"), QStringLiteral("杭州"));
    const QString north = addRegion(QStringLiteral("0000000002"), QStringLiteral("华北"));
    // Two customers in the child region and one in its parent. If a parent gathered its children's
    // customers as well, it would show three rows instead of the one expected.
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), {QVariant(), QVariant(), QVariant(), hz});
    addCustomer(QStringLiteral("K2"), QStringLiteral("乙"), {QVariant(), QVariant(), QVariant(), east});
    addCustomer(QStringLiteral("K3"), QStringLiteral("丙"), {QVariant(), QVariant(), QVariant(), hz});
    addContact(QStringLiteral("K2"), QStringLiteral("李四"));

    TKHZL_KHZLGL* w = openList();
    // Kept for comparison at the end: choosing a region changes the grid but not this text, which
    // goes on giving the totals of the whole table.
    const QString paged = w->status();
    QCOMPARE(w->TreeView1->topLevelItemCount(), 2);
    QTreeWidgetItem* eastItem = w->TreeView1->topLevelItem(0);
    // An item's text is the region's name, a hyphen and the row's ID, not its path.
    QCOMPARE(eastItem->text(0), QStringLiteral("华东-") + east);
    QCOMPARE(eastItem->child(0)->text(0), QStringLiteral("杭州-") + hz);

    // A parent region shows its own customers only, and their contacts.
    w->TreeView1->setCurrentItem(eastItem);
    QCOMPARE(numbers(w->SQL), QStringList{"K2"});
    QCOMPARE(w->contacts->rows->recordCount(), 1);
    QVERIFY(w->contacts->deleteButton->isEnabled());
    w->TreeView1->setCurrentItem(eastItem->child(0));
    QCOMPARE(numbers(w->SQL), (QStringList{"K1", "K3"}));
    // The panel follows the current customer, here K1, who has no contacts. Its delete button has
    // to go off with the rows, or it would act on nothing.
    QCOMPARE(w->contacts->rows->recordCount(), 0);
    QVERIFY(!w->contacts->deleteButton->isEnabled());
    // The second top region has no customers. An empty result is no error: the row operations are
    // switched off and no dialog appears.
    w->TreeView1->setCurrentItem(w->TreeView1->topLevelItem(1));
    QCOMPARE(w->SQL->recordCount(), 0);
    QVERIFY(!op(w, "3")->isEnabled());
    QCOMPARE(w->status(), paged);  // the label is left as it was
    Q_UNUSED(north);
    QVERIFY(fx->dialogs->shown.isEmpty());
}

// --- searches ------------------------------------------------------------------------

void TestCustomerList::searches_data() {
    // The kind picks the way the search is made. For "range" the text holds both days with a bar
    // between them; the message is either a status text or a refusal, told apart in the test by
    // how it begins.
    QTest::addColumn<QString>("kind");  // fuzzy, exact, day, range
    QTest::addColumn<QString>("text");  // search text, or the day / "from|to"
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");  // status text, or the error shown
    const QString searched = QStringLiteral("系统提示：系统共查询到 %1 位客户信息。");
    // clang-format off
    QTest::newRow("fuzzy: part of a number")    << "fuzzy" << "0302" << QStringList{"KH20250302"} << searched.arg(1);
    // The word stands in the address of the customer whose fax is NULL. In SQL, joining text with
    // NULL gives NULL, so a search over joined columns would lose this row unless NULL is dealt
    // with.
    QTest::newRow("fuzzy: over a NULL column")  << "fuzzy" << "西湖"  << QStringList{"KH20250302"} << searched.arg(1);
    // The text is the whole telephone of the first customer and the end of the second one's, so a
    // fuzzy search has to find both.
    QTest::newRow("fuzzy: across two columns")  << "fuzzy" << "88886666" << QStringList{"KH20250301", "KH20250302"} << searched.arg(2);
    QTest::newRow("fuzzy: blanks around ignored") << "fuzzy" << " 乙 " << QStringList{"KH20250302"} << searched.arg(1);
    // A refused search leaves the grid alone: the one row expected is the result of the search
    // made before it, not an answer to the blanks.
    QTest::newRow("blanks only")                << "fuzzy" << "   " << QStringList{"KH20250301"} << "请输入要查询的信息";
    QTest::newRow("exact: a whole column")      << "exact" << " 乙 " << QStringList{"KH20250302"} << searched.arg(1);
    // The counterpart of the first fuzzy row: the same text is only the end of a number, so no
    // column equals it and the count is 0, given as a normal status text.
    QTest::newRow("exact: part of a column")    << "exact" << "0302" << QStringList{} << searched.arg(0);
    QTest::newRow("empty search text")          << "fuzzy" << "" << QStringList{"KH20250301"} << "请输入要查询的信息";
    QTest::newRow("calendar day")               << "day" << "2025-03-02" << QStringList{"KH20250302"} << "系统提示：2025-03-02日共登记 1 条位客户";
    // The first day belongs to the range, as the customer registered on 2025-03-01 is counted. The
    // fourth customer, of 2025-11-01, lies after the end and is left out, so 3 of 4 are found.
    QTest::newRow("date range as text")         << "range" << "2025-03-01|2025-10-01" << QStringList{"KH20250301", "KH20250302", "KH20250910"}
                                                << "系统提示：从2025-03-01到2025-10-01日共登记 3 条位客户。";
    QTest::newRow("range: start after end")     << "range" << "2025-03-02|2025-03-01" << QStringList{"KH20250301"} << "您输入的开始日期大于结束日期";
    // clang-format on
}

// Each case runs on the same four customers. A first search narrows the grid to one row, then
// comes the search under test, and last the paging buttons bring back all four.
void TestCustomerList::searches() {
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    // No date is given, so this customer gets the default, 2025-03-01: the day the range cases
    // start on.
    addCustomer(QStringLiteral("KH20250301"), QStringLiteral("甲"), {QStringLiteral("88886666"), QStringLiteral("0571-1")});
    // A customer without fax: the NULL column must not hide the row.
    addCustomer(QStringLiteral("KH20250302"), QStringLiteral("乙"),
                {QStringLiteral("0571-88886666"), QVariant(), QStringLiteral("西湖区"), QString(), QStringLiteral("2025-03-02")});
    addCustomer(QStringLiteral("KH20250910"), QStringLiteral("丙"),
                {QStringLiteral("123"), QVariant(), QStringLiteral("滨江"), QString(), QStringLiteral("2025-09-10")});
    addCustomer(QStringLiteral("KH20251101"), QStringLiteral("丁"),
                {QStringLiteral("456"), QVariant(), QStringLiteral("萧山"), QString(), QStringLiteral("2025-11-01")});
    TKHZL_KHZLGL* w = openList();
    // Something distinctive in the grid first, so a refused search visibly keeps it.
    w->Edit2->setText(QStringLiteral("甲"));
    w->SpeedButton7Click();
    QCOMPARE(numbers(w->SQL), QStringList{"KH20250301"});

    ClientFixture::searchList(w, kind, text);
    QCOMPARE(numbers(w->SQL), found);
    // Accepted searches report in the status line, refused ones in a dialog. The beginning of the
    // expected text decides where to look.
    if (message.startsWith(QStringLiteral("系统提示")))
        QCOMPARE(w->status(), message);
    else
        QCOMPARE(fx->dialogs->texts(), QStringList{message});
    // Delete follows the grid, not the outcome of the search: it stays on after a refusal, where
    // the earlier row is still shown, and goes off when 0 rows were found.
    QCOMPARE(op(w, "3")->isEnabled(), !found.isEmpty());

    // The paging buttons page the whole table again; the label stays.
    const QString label = w->status();
    // Leaves the search: the count of 4 shows that no condition of the search is carried over into
    // the paging.
    w->SpeedButton2Click();
    QCOMPARE(w->SQL->recordCount(), 4);
    QCOMPARE(w->status(), label);
}

// --- delete --------------------------------------------------------------------------

void TestCustomerList::deleteRefusedByReference_data() {
    QTest::addColumn<QList<int>>("existing");   // indexes into references() whose table is in the database
    QTest::addColumn<QList<int>>("referring");  // those of them holding a row of the customer
    QTest::addColumn<QString>("message");       // empty: the customer is deleted
    const QList<int> all{0, 1, 2};
    QTest::newRow("cash settlement") << all << QList<int>{0} << "当前客户现金结算还有数据存在，请先处理";
    QTest::newRow("loan") << all << QList<int>{1} << "当前客户还有借支金额，请先处理";
    // Two references at once: only one message is shown, that of the reference earlier in the
    // list, so the order of references() decides what the person reads.
    QTest::newRow("order, and loan first") << all << QList<int>{1, 2} << "当前客户还有借支金额，请先处理";
    QTest::newRow("product order") << all << QList<int>{2} << "当前客户还有订购产品，请先处理";
    // Found at run time: a table not in the database holds nothing, one
    // that arrives later counts at once, without any flag to set.
    QTest::newRow("only the order table there") << QList<int>{2} << QList<int>{2} << "当前客户还有订购产品，请先处理";
    QTest::newRow("tables there, no row of the customer") << all << QList<int>{} << "";
}

void TestCustomerList::deleteRefusedByReference() {
    QFETCH(QList<int>, existing);
    QFETCH(QList<int>, referring);
    QFETCH(QString, message);
    // The ID, not the number K1, goes into the referring tables below.
    const QString id = addCustomer(QStringLiteral("K1"), QStringLiteral("甲"));
    addContact(QStringLiteral("K1"), QStringLiteral("李四"));
    addEntry(QStringLiteral("K1"));
    TKHZL_KHZLGL* w = openList();

    // The referring tables as their issues will add them, after the list
    // was opened: keyed by the customer's ID as text.
    const QVector<RowReference>& refs = TKHZL_KHZLGL::references();
    // The data rows use the indexes 0 to 2. A list of another length stops the test here, before
    // an index could reach past it or point at a different reference.
    QCOMPARE(refs.size(), 3);
    for (int i : existing) {
        fx->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER, %2 TEXT)").arg(refs[i].table, refs[i].column));
        if (referring.contains(i))
            fx->exec(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (1, ?)").arg(refs[i].table, refs[i].column), {id});
        else  // another customer's row does not count
            fx->exec(QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (1, '999999')").arg(refs[i].table, refs[i].column));
    }

    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("3"));
    const QString question = QStringLiteral("是否确定删除客户《编号：K1    姓名：甲》的资料吗?");
    // The customer may go: its row, contacts and custom entries are removed together, and one log
    // line is written. The log comparison joins module, action and result with bars.
    if (message.isEmpty()) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{question, QStringLiteral("客户资料删除成功")}));
        QCOMPARE(fx->count(kCustomers), 0);
        QCOMPARE(fx->count(kContacts), 0);
        QCOMPARE(fx->count(kEntries), 0);
        QCOMPARE(fx->logRows(), QStringList{"客户资料管理|admin删除客户资料K1|删除成功"});
        return;
    }
    // The refusal comes after the question, not in its place: the references are looked up only
    // once the person has said yes. All three tables keep their row and nothing is logged.
    QCOMPARE(fx->dialogs->texts(), (QStringList{question, message}));
    QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
    QCOMPARE(fx->count(kCustomers), 1);
    QCOMPARE(fx->count(kContacts), 1);
    QCOMPARE(fx->count(kEntries), 1);
    QVERIFY(fx->logRows().isEmpty());
}

// A name of 5,000 characters: the question quotes what its grid cell shows
// (200 characters and "…"); answered no, nothing is deleted.
void TestCustomerList::deleteQuestionQuotesWhatACellShows() {
    const QString name(5000, QChar(0x7532));  // 甲
    addCustomer(QStringLiteral("K1"), name);
    TKHZL_KHZLGL* w = openList();
    // Only the wording of the question matters here, so it is answered no; the counts below then
    // show that the no was respected.
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("3"));
    QCOMPARE(fx->dialogs->texts(),
             QStringList{"是否确定删除客户《编号：K1    姓名：" + name.left(200) + QChar(0x2026) + "》的资料吗?"});
    QCOMPARE(fx->count(kCustomers), 1);
    QVERIFY(fx->logRows().isEmpty());
}

void TestCustomerList::deleteVerifiedAndLogged() {
    addMany(21);
    // The number and name are stored with blanks around them, while the contact and the entry
    // below are filed under the plain K9. The delete therefore has to match the customer's own row
    // as stored and the dependent rows by the trimmed number.
    addCustomer(QStringLiteral(" K9 "), QStringLiteral(" 甲 "));
    addContact(QStringLiteral("K9"), QStringLiteral("李四"));
    addEntry(QStringLiteral("K9"));
    addContact(QStringLiteral("KH001"), QStringLiteral("王五"));
    TKHZL_KHZLGL* w = openList();
    w->SpeedButton5Click();  // the page with K9
    // 21 + 1 customers make two pages, and the second holds these two. The call also moves the
    // cursor, so the next line picks the second row, index 1, as the one to delete.
    QCOMPARE(numbers(w->SQL), (QStringList{"KH021", " K9 "}));
    w->SQL->setRecNo(1);

    // No: nothing happens.
    fx->dialogs->answerQuestions({false});
    w->operationClick(QStringLiteral("3"));
    QCOMPARE(fx->count(kCustomers), 22);
    QVERIFY(fx->logRows().isEmpty());

    // Clears the question answered with no, so that the comparison below covers the second attempt
    // only.
    fx->dialogs->clear();
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("3"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否确定删除客户《编号：K9    姓名：甲》的资料吗?", "客户资料删除成功"}));
    QCOMPARE(fx->count(kCustomers, QStringLiteral("C_KeHuMingCheng = ?"), {QStringLiteral(" 甲 ")}), 0);
    QCOMPARE(fx->count(kContacts), 1);  // another customer's contact stays
    QCOMPARE(fx->count(kEntries), 0);
    // The log line quotes the number without its blanks, as the question does.
    QCOMPARE(fx->logRows(), QStringList{"客户资料管理|admin删除客户资料K9|删除成功"});
    // Recounted, back on the first page.
    QCOMPARE(w->status(), QStringLiteral("系统提示：共有客户 21 位，合计：2 页，每页20位。"));
    // 22 customers less one. The delete was made on page 2, yet the list comes back on page 1,
    // unlike the save of a record, which stays on its page.
    QCOMPARE(numbers(w->SQL).first(), QStringLiteral("KH001"));
}

// The delete chain is one transaction: when the customer's own row cannot
// go, its contacts and custom entries, deleted first, are back as well.
void TestCustomerList::deleteChainAllOrNothing() {
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"));
    addContact(QStringLiteral("K1"), QStringLiteral("李四"));
    addEntry(QStringLiteral("K1"));
    // Another program holds on to the customer row.
    if (fx->postgres()) {
        // PostgreSQL needs a function for a trigger to call, so it is created first. The trigger
        // sits on the customer table only: the deletes of contacts and entries get through, and
        // the failure comes at the customer's own row.
        fx->exec(QStringLiteral("CREATE FUNCTION qv_keep() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'kept'; END $$ "
                                "LANGUAGE plpgsql"));
        fx->exec(QStringLiteral("CREATE TRIGGER qv_keep BEFORE DELETE ON KHZL_KeHuZiLiaoXiangXi_SJB "
                                "FOR EACH ROW EXECUTE FUNCTION qv_keep()"));
    } else {
        // SQLite takes the body in the trigger itself. ABORT undoes the failing statement only and
        // leaves the transaction open, so the rows deleted before it return only if the program
        // rolls back.
        fx->exec(QStringLiteral("CREATE TRIGGER qv_keep BEFORE DELETE ON KHZL_KeHuZiLiaoXiangXi_SJB "
                                "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
    }
    TKHZL_KHZLGL* w = openList();
    fx->dialogs->answerQuestions({true});
    w->operationClick(QStringLiteral("3"));
    // The question and then one error box; a success message would make it three.
    QCOMPARE(fx->dialogs->shown.size(), 2);
    QCOMPARE(fx->dialogs->last().kind, ScriptedDialogs::Kind::ErrorBox);
    // The text raised by the trigger, the same on both engines, has to reach the person. Only the
    // word is looked for, because each engine wraps its own wording around it.
    QVERIFY2(fx->dialogs->last().text.contains(QStringLiteral("kept")), qPrintable(fx->dialogs->last().text));
    QCOMPARE(fx->count(kCustomers), 1);
    QCOMPARE(fx->count(kContacts), 1);
    QCOMPARE(fx->count(kEntries), 1);
    QVERIFY(fx->logRows().isEmpty());
}

// Closing the record reads the page on screen again, not the whole table
// (which at a million customers passes the frame limit): the change is seen
// where it was made, and an added customer is counted and reached by paging.
void TestCustomerList::recordSaveReloadsThePageShown() {
    // Exactly two full pages, so that the customer added later opens a third one.
    addMany(40);
    TKHZL_KHZLGL* w = openList();
    w->SpeedButton4Click();  // 下一页: KH021 ... KH040
    // Counted from 0: KH021 + 2 is KH023, a row that is neither first on the page nor first in the
    // table, so opening the wrong record would be noticed.
    w->SQL->setRecNo(2);
    // Filled while the record window is open and compared after it has closed.
    QString caption, number, mode;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* r = qobject_cast<TKHZL_KHXXXX*>(d);
        caption = r->windowTitle();
        number = r->Edit1->text();
        mode = r->Var_GongNeng;
        r->Edit2->setText(QStringLiteral("改过的客户"));
        fx->dialogs->answerQuestions({true});
        r->SpeedButton1Click();
        return r->result();
    });
    w->operationClick(QStringLiteral("2"));
    QCOMPARE(caption, QStringLiteral("客户资料修改"));
    QCOMPARE(number, QStringLiteral("KH023"));
    // The record window is told its mode with the same code as the operation that opened it.
    QCOMPARE(mode, QStringLiteral("2"));
    QCOMPARE(w->SQL->recordCount(), 20);
    QCOMPARE(numbers(w->SQL).first(), QStringLiteral("KH021"));
    QCOMPARE(numbers(w->SQL).last(), QStringLiteral("KH040"));
    QVERIFY(w->SQL->locate(QStringLiteral("C_BianHaoID"), QStringLiteral("KH023")));
    QCOMPARE(w->SQL->fieldByName(QStringLiteral("C_KeHuMingCheng")).asString(), QStringLiteral("改过的客户"));
    QCOMPARE(w->paging->Edit1->text(), QStringLiteral("2"));

    // An add from a search result: the grid goes back to the page it was on,
    // now counted with the new customer, which 下一页 reaches.
    w->Edit2->setText(QStringLiteral("KH03"));
    w->SpeedButton7Click();
    // KH03 matches KH030 to KH039, ten rows. KH003 does not contain it.
    QCOMPARE(w->SQL->recordCount(), 10);
    fx->dialogs->clear();
    fx->dialogs->onModal([&](QDialog* d) {
        auto* r = qobject_cast<TKHZL_KHXXXX*>(d);
        r->Edit1->setText(QStringLiteral("KH041"));
        r->ComboBox1->setEditText(QStringLiteral("流动客户"));
        r->Edit2->setText(QStringLiteral("新客户"));
        r->ComboBox2->setEditText(QStringLiteral("王"));
        // Two answers, used in order: the first for saving, the second for closing. After an add
        // the window stays open for the next customer, so closing is a step of its own here.
        fx->dialogs->answerQuestions({true, true});
        r->SpeedButton1Click();
        r->SpeedButton2Click();  // 关闭, asked
        return r->result();
    });
    w->operationClick(QStringLiteral("1"));
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否添加当前客户", "客户资料添加成功", "当前正在客户资料添加中，是否退出"}));
    // Twenty rows from KH021 on: page 2, where the list was before the search, and neither the ten
    // rows of the search nor page 1.
    QCOMPARE(w->SQL->recordCount(), 20);
    QCOMPARE(numbers(w->SQL).first(), QStringLiteral("KH021"));
    QCOMPARE(w->status(), QStringLiteral("系统提示：共有客户 41 位，合计：3 页，每页20位。"));
    // 41 customers make a third page. Reaching it with a single step shows that the page count was
    // renewed along with the label.
    w->SpeedButton4Click();
    QCOMPARE(numbers(w->SQL), QStringList{"KH041"});
}

// --- export ---------------------------------------------------------------------------

void TestCustomerList::exportReadBack() {
    // Two of the three customers have no fax, among them the one exported, so a NULL field passes
    // through the export as well.
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), {QStringLiteral("111"), QVariant()});
    addCustomer(QStringLiteral("K2"), QStringLiteral("乙"), {QStringLiteral("222"), QStringLiteral("0571-2")});
    addCustomer(QStringLiteral("K3"), QStringLiteral("丙"), {QStringLiteral("333")});
    TKHZL_KHZLGL* w = openList();
    // Narrows the grid to the third customer. The workbook must then hold one row under the
    // titles, not the table's three.
    w->Edit2->setText(QStringLiteral("丙"));
    w->SpeedButton7Click();  // the grid holds what goes out

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("customers.xlsx"));
    // The path the file dialog is to return, queued before the export asks for it.
    fx->dialogs->answerFiles({file});
    QString caption;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* dlg = qobject_cast<TGGMK_ExceDC*>(d);
        caption = dlg->windowTitle();
        dlg->Button1->click();
        return dlg->result();
    });
    w->operationClick(QStringLiteral("6"));
    QCOMPARE(caption, QStringLiteral("客户资料数据导出"));

    const QHash<QString, QString> cells = sheetCells(file);
    const QStringList titles = {"客户类别", "客户名称", "主要联系人", "电话", "传真", "手机", "QQ",
                                "MSN",      "Email",    "邮政编码",   "详细地址", "创建日期", "备注"};
    // The column letter is counted up from A: index 0 gives A1 and index 12 gives M1 for the
    // remark. This works for up to 26 columns. The customer number is not among the titles.
    for (int i = 0; i < titles.size(); ++i) QCOMPARE(cells.value(QChar(u'A' + i) + QStringLiteral("1")), titles[i]);
    QCOMPARE(cells.value(QStringLiteral("B2")), QStringLiteral("丙"));
    QCOMPARE(cells.value(QStringLiteral("D2")), QStringLiteral("333"));
    QCOMPARE(cells.value(QStringLiteral("M2")), QStringLiteral("备注K3"));
    // Row 3 would exist only if more than the grid's single row had been written.
    QVERIFY(!cells.contains(QStringLiteral("A3")));
    QVERIFY(fx->logRows().isEmpty());
}

// --- dial request ------------------------------------------------------------------------

void TestCustomerList::dialRequest_data() {
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<bool>("offHook");
    QTest::addColumn<QString>("phone");
    QTest::newRow("request written") << true << true << "0571-88886666";
    // An empty number is not refused: the request is written and the status window opens, the same
    // as with a number.
    QTest::newRow("empty number sent unchanged") << true << true << "";
    QTest::newRow("not off hook") << true << false << "0571-88886666";
    QTest::newRow("no settings file") << false << true << "0571-88886666";
}

void TestCustomerList::dialRequest() {
    QFETCH(bool, fileThere);
    QFETCH(bool, offHook);
    QFETCH(QString, phone);
    QTemporaryDir work;
    // The settings file is looked for in the current directory, so this is done before the list
    // opens and gives each case a file of its own.
    QVERIFY(QDir::setCurrent(work.path()));
    const QString ini = work.filePath(QStringLiteral("QVDESKID.ini"));
    if (fileThere) {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A section the dial request has nothing to do with. It is looked for again at the end, to
        // show that the file was added to and not replaced.
        f.write("[DianHuaJianShi]\nBianHao=1\n");
    }
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), {phone});
    TKHZL_KHZLGL* w = openList();

    QStringList shown;
    fx->dialogs->onModal([&](QDialog* d) {
        // If some other window comes up, the cast gives null and an empty text goes into the list,
        // so the comparison fails with a readable difference instead of a crash.
        auto* status = qobject_cast<TTXPT_BHQK*>(d);
        shown << d->windowTitle() << (status ? status->Label4->text() : QString());
        // The monitor sees both keys once the status window is up.
        IniFile file(ini);
        shown << file.readString(QStringLiteral("BrivonJK"), QStringLiteral("HaoMa"))
              << file.readString(QStringLiteral("BrivonJK"), QStringLiteral("KaiQi"));
        return int(QDialog::Rejected);
    });
    fx->dialogs->answerQuestions({offHook});
    w->operationClick(QStringLiteral("5"));

    const QString ask = QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话");
    QCOMPARE(fx->dialogs->shown.first().text, ask);
    QCOMPARE(fx->dialogs->shown.first().caption, QString());
    // The question is asked first, even though the file is missing. The warning follows, no status
    // window opens, and the file is not created on the way.
    if (!fileThere) {
        QCOMPARE(fx->dialogs->texts(), (QStringList{ask, "配置文件不存在"}));
        QCOMPARE(fx->dialogs->last().icon, ui::Icon::Warning);
        QVERIFY(!QFile::exists(ini));
        QVERIFY(shown.isEmpty());
        return;
    }
    QFile f(ini);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // After a no, the section was never started in the file, which rules out a half-written
    // request.
    if (!offHook) {
        QVERIFY(!text.contains(QLatin1String("BrivonJK")));
        QVERIFY(shown.isEmpty());
        return;
    }
    QCOMPARE(fx->dialogs->texts(), QStringList{ask});
    // In order: the window's title, the number on its label, and the number and flag as they stood
    // in the file at that moment.
    QCOMPARE(shown, (QStringList{"拨号情况", phone, phone, "Yes"}));
    // The number went in before the flag: keys keep the order of their first write.
    const int number = text.indexOf(QLatin1String("HaoMa="));
    const int flag = text.indexOf(QLatin1String("KaiQi=Yes"));
    // indexOf gives -1 for a missing key. The first condition catches a missing number; the second
    // catches a missing flag too, as -1 is never greater than a position found.
    QVERIFY2(number >= 0 && flag > number, qPrintable(text));
    QVERIFY(text.contains(QLatin1String("BianHao=1")));  // the rest of the file stays
}

// --- contact panel ---------------------------------------------------------------------------

void TestCustomerList::contactPanel() {
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"));
    addCustomer(QStringLiteral("K2"), QStringLiteral("乙"));
    addContact(QStringLiteral("K1"), QStringLiteral("李四"));
    addContact(QStringLiteral("K1"), QStringLiteral("王五"));
    // The same name as a contact of K1, on purpose: a search or delete that went by name alone
    // would touch this customer's contact as well.
    addContact(QStringLiteral("K2"), QStringLiteral("李四"));

    // Without flag 8 every contact button is refused by name.
    const QString no = fx->addEmployee(QStringLiteral("赵六"), QStringLiteral("店员"));
    fx->loginAs(QStringLiteral("店员"), QStringLiteral("赵六"), no);
    // Seven flags, all set: the employee may do the rest, and only the eighth, for contacts, is
    // lacking.
    fx->grant(no, QStringLiteral("客户资料管理"), QStringLiteral("1111111"));
    TKHZL_KHZLGL* w = openList();
    QCOMPARE(w->contacts->rows->recordCount(), 2);  // the first customer's contacts
    w->contacts->deleteButton->click();
    QCOMPARE(fx->dialogs->texts(), QStringList{"您没有当前联系人管理权限，请与超级管理员联系"});
    QCOMPARE(fx->count(kContacts), 3);

    fx->dialogs->clear();
    // The eighth flag is added while the list stays open. The search and delete below then succeed
    // in the same window, so the rights must be read at the click and not kept from the opening.
    fx->exec(QStringLiteral("UPDATE YGJBZL_YuanGongCaoZuoQuanXian_SJB SET C_QuanXianID = '11111111' WHERE C_YuanGongID = ?"),
             {no});
    w->contacts->searchEdit()->setText(QStringLiteral(" 李 "));
    w->contacts->searchButton->click();
    // One row, although two contacts in the table match: the search stays within the current
    // customer. The blanks around the text are ignored.
    QCOMPARE(w->contacts->rows->recordCount(), 1);
    QCOMPARE(w->status(), QStringLiteral("系统提示：系统共查询到 1 条相关联系信息。"));

    fx->dialogs->answerQuestions({true});
    w->contacts->deleteButton->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前联系人", "删除联系人成功"}));
    // One contact of that name remains, and the next line shows that it is the other customer's.
    QCOMPARE(fx->count(kContacts, QStringLiteral("C_XingMing = ?"), {QStringLiteral("李四")}), 1);
    QCOMPARE(fx->count(kContacts, QStringLiteral("C_BianHaoID = ?"), {QStringLiteral("K2")}), 1);
    // The log names the employee logged in, not the administrator the other tests run as.
    QCOMPARE(fx->logRows(), QStringList{"客户资料管理|赵六删除联系人李四|删除成功"});
    QCOMPARE(w->contacts->rows->recordCount(), 1);  // reloaded: 王五 is left
}

// --- chooser -------------------------------------------------------------------------------

void TestCustomerList::chooserWritesIntoItsOwnOpener() {
    const QString idA = addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), {QStringLiteral("111"), QVariant(), QStringLiteral("一路")});
    const QString idB = addCustomer(QStringLiteral("K2"), QStringLiteral("乙"), {QStringLiteral("222"), QVariant(), QStringLiteral("二路")});
    // Two windows of the same kind are open together, so that a chooser that looked for any window
    // of the right kind, instead of using the one passed in, could write into the wrong one.
    auto* first = keep(new TXSLB_CPXSGL);
    auto* second = keep(new TXSLB_CPXSGL);
    auto* followUp = keep(new TWXYW_YWGZXX);
    auto* loan = keep(new TCWGL_GSJZGL);

    // Arranges the search, the choice and the answer for the next chooser. It has to come before
    // open(), which does not return until the chooser has closed.
    const auto choose = [this](const QString& text, bool yes) { fx->chooseNext(text, yes); };

    choose(QStringLiteral("乙"), true);
    // The code tells the chooser which kind of window it fills: "5" the sales slip, "7" the
    // follow-up, "4" the loan form.
    QCOMPARE(TKHZL_KHZLXZ::open(second, QStringLiteral("5")), int(QDialog::Accepted));
    QCOMPARE(second->KHID, idB);
    QCOMPARE(second->ComboBox1->currentText(), QStringLiteral("乙"));
    QCOMPARE(second->ComboBox2->currentText(), QStringLiteral("222"));
    QCOMPARE(second->ComboBox3->currentText(), QStringLiteral("二路"));
    QCOMPARE(first->KHID, QString());  // the other open slip gets nothing
    QCOMPARE(first->ComboBox1->currentText(), QStringLiteral("流动客户"));  // its own walk-in name

    choose(QStringLiteral("甲"), true);
    QCOMPARE(TKHZL_KHZLXZ::open(followUp, QStringLiteral("7")), int(QDialog::Accepted));
    QCOMPARE(followUp->KHID, idA);
    QCOMPARE(followUp->Edit2->text(), QStringLiteral("K1"));
    // The number is locked once a customer is chosen, so it cannot drift from the ID kept beside
    // it.
    QVERIFY(!followUp->Edit2->isEnabled());
    QCOMPARE(followUp->ComboBox1->currentText(), QStringLiteral("甲"));
    // The slip filled earlier keeps its customer while another window is being served.
    QCOMPARE(second->KHID, idB);

    // The loan form takes the main contact person, not the name.
    choose(QStringLiteral("乙"), true);
    TKHZL_KHZLXZ::open(loan, QStringLiteral("4"));
    QCOMPARE(loan->JieZhiID, idB);
    QCOMPARE(loan->Edit2->text(), QStringLiteral("张先生"));

    // No keeps the chooser open and writes nothing; a code for another kind of window writes nothing.
    choose(QStringLiteral("甲"), false);
    QCOMPARE(TKHZL_KHZLXZ::open(first, QStringLiteral("5")), int(QDialog::Rejected));
    choose(QStringLiteral("甲"), true);
    // The chooser still ends as accepted, since the person did choose. The code does not fit the
    // sales slip, so its customer ID stays unset.
    QCOMPARE(TKHZL_KHZLXZ::open(first, QStringLiteral("7")), int(QDialog::Accepted));
    QCOMPARE(first->KHID, QString());
    // One question for each of the five choices above, including the one answered no and the one
    // with the unfitting code.
    QCOMPARE(fx->dialogs->texts(), QStringList(5, QStringLiteral("是否选择当前客户")));
}

void TestCustomerList::chooserSearchRegionAndRecord() {
    const QString region = addRegion(QStringLiteral("0000000001"), QStringLiteral("华东"));
    addRegion(QStringLiteral("0000000002"), QStringLiteral("华北"));
    addCustomer(QStringLiteral("K1"), QStringLiteral("甲"), {QVariant(), QVariant(), QVariant(), region});
    auto* intake = keep(new TWXYW_QTYWJD);
    // The number already typed into the intake; it is passed to the chooser below as its starting
    // text.
    intake->Edit3->setText(QStringLiteral("K1"));

    // Gathers what the chooser shows, in a fixed order, for checking after it has closed: QCOMPARE
    // returns without a value on failure, which a handler that returns a result cannot do.
    QStringList seen;
    bool startsDisabled = false, emptyRegionDisables = false, regionEnables = false;
    fx->dialogs->onModal([&](QDialog* d) {
        auto* c = qobject_cast<TKHZL_KHZLXZ*>(d);
        // The intake's text is in the box; nothing searched yet.
        seen << c->windowTitle() << c->ComboBox1->currentText() << QString::number(c->SQL_a->recordCount());
        startsDisabled = !c->ToolButton12->isEnabled() && !c->ToolButton14->isEnabled() && !c->ToolButton30->isEnabled();
        // With no rows in the grid this must give a message and leave the chooser open; the empty
        // search two lines on does the same. Both messages are checked at the end.
        c->DBGrid1DblClick();  // nothing to choose
        c->ComboBox1->setCurrentText(QString());
        c->ToolButton2Click();  // empty box
        // The empty region comes first and the one with a customer second, so the buttons are seen
        // staying off and then coming on.
        c->TreeView1->setCurrentItem(c->TreeView1->topLevelItem(1));
        seen << c->status();
        emptyRegionDisables = !c->ToolButton12->isEnabled();
        c->TreeView1->setCurrentItem(c->TreeView1->topLevelItem(0));
        seen << c->status();
        regionEnables = c->ToolButton12->isEnabled() && c->ToolButton30->isEnabled();

        // Adding a customer on the way: closing the record searches its number.
        QString added;
        // Set only now, when the chooser is up and running its own handler: the next modal window
        // is the record opened from inside it.
        fx->dialogs->onModal([&](QDialog* rd) {
            auto* r = qobject_cast<TKHZL_KHXXXX*>(rd);
            added = r->Edit1->text();
            r->ComboBox1->setEditText(QStringLiteral("流动客户"));
            r->Edit2->setText(QStringLiteral("新客户"));
            r->ComboBox2->setEditText(QStringLiteral("王"));
            // One yes for saving and one for closing. The yes for the choice itself is queued
            // later, just before it is needed, so that the answers cannot get mixed up.
            fx->dialogs->answerQuestions({true, true});
            r->SpeedButton1Click();  // saved
            r->SpeedButton2Click();  // closed
            return int(QDialog::Accepted);
        });
        c->ToolButton13Click();
        // If the box holds something else, its real text goes into the list and shows up in the
        // failure message.
        seen << (c->ComboBox1->currentText() == added ? QStringLiteral("number in the box") : c->ComboBox1->currentText());
        // Normally adds two entries, the number at index 6 and the status at index 7. A search
        // that found more or fewer customers would shift the status and fail the check on index 7.
        seen << numbers(c->SQL_a) << c->status();
        fx->dialogs->answerQuestions({true});
        c->ToolButton12Click();
        return c->result();
    });
    QCOMPARE(TKHZL_KHZLXZ::open(intake, QStringLiteral("1"), intake->Edit3->text()), int(QDialog::Accepted));
    QCOMPARE(seen.mid(0, 6), (QStringList{"客户资料选择", "K1", "0", "系统提示：当前区域共用 0 位客户信息",
                                          "系统提示：当前区域共用 1 位客户信息", "number in the box"}));
    QCOMPARE(seen.value(7), QStringLiteral("系统提示：当前共查询到 1 位客户信息"));
    QVERIFY(startsDisabled && emptyRegionDisables && regionEnables);
    const QString added = seen.value(6);
    QVERIFY(added.startsWith(QLatin1String("KH")));
    // The new number has replaced K1, the one the chooser was opened with.
    QCOMPARE(intake->Edit3->text(), added);
    // The intake keeps the row's ID next to the number, so the ID is looked up by number in the
    // table and compared.
    QCOMPARE(intake->KeHuID,
             fx->scalar(QStringLiteral("SELECT ID FROM ") + kCustomers + QStringLiteral(" WHERE C_BianHaoID = ?"), {added}).toString());
    // Only the first two dialogs are compared; the questions from saving, closing and choosing
    // come after them.
    QCOMPARE(fx->dialogs->texts().mid(0, 2), (QStringList{"没有客户资料选择", "请输入要查询的信息"}));
}

QTEST_MAIN(TestCustomerList)
#include "tst_customerlist.moc"

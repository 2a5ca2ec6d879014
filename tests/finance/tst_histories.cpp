// The query centre's histories, driven as a person would: the income/expense
// history (today's entries, delete, clear), the four slip histories (a slip
// deleted with its lines in one piece, a line deleted, the line pane and its
// texts) and the stock-in void (stock taken back, slip and lines gone and the
// refund booked together, or nothing at all).
#include "client/finance/CashBook.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/finance/FCXZX_RKJLCX.h"
#include "client/finance/FCXZX_SZJLCX.h"
#include "client/finance/FCXZX_THJLCX.h"
#include "client/finance/FCXZX_XSJLCX.h"
#include "client/finance/FCXZX_YGQJCX.h"
#include "client/kit/Data.h"
#include "client/sales/FXSLB_CPCGGL.h"
#include "client/sales/FXSLB_CPRKSH.h"
#include "client/sales/Tables.h"
#include "platform/data/ClientDataSet.h"
#include "support/ClientFixture.h"
#include "support/StoredCounts.h"
#include "support/StoredSums.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>

#include <memory>

namespace {

// Table of the income and expense entries. The tests count its rows directly, so a delete is
// checked in the database and not only in the window's list.
const QString kHistory = QStringLiteral("CXZX_GongSiShouZhiJiLuXiangXi_SJB");
const QString kMerchants = QStringLiteral("SJGL_WangLaiShangJiaXiangXi_SJB");

// Reads one field of the listed rows in their order; an empty dataset gives an empty list. It
// moves the cursor, and the second first() puts it on the first row, not on the row that was
// current before. A delete clicked after this call therefore acts on the first row.
QStringList column(ClientDataSet* ds, const QString& field) {
    QStringList out;
    for (ds->first(); !ds->eof(); ds->next()) out << ds->fieldByName(field).asString();
    ds->first();
    return out;
}

// A member of the slip histories as the tests seed it.
struct Kind {
    // The header table, the line table, the header's number column, the line column that holds
    // that same number, the header's date column and the line's product code column. number and
    // link are kept apart because the two tables may name the column differently: sales join
    // I_XSDH to C_XSDH, stock-ins C_CGDH to I_CGDH.
    QString slips, lines, number, link, date, code;
};

// Maps a history to its table and column names, which slip() and line() paste into their INSERTs
// and the tests into their counts. A new kind needs a case here and in open(): past the switch the
// names are empty, and SQL built from them cannot run.
Kind kindOf(SlipHistory::Kind k) {
    switch (k) {
    case SlipHistory::Kind::Sales:
        return {sales::kSales, sales::kSaleLines, "I_XSDH", "C_XSDH", "D_CJRQ", "I_CPBH"};
    case SlipHistory::Kind::Returns:
        return {"CXZX_KeHuChanPinTuiHuoDan_SJB", "CXZX_KeHuChanPinTuiHuoXiangXi_SJB", "C_THDH", "C_THDH", "D_CJRQ", "I_CPBH"};
    case SlipHistory::Kind::PickUps:
        // Pick-ups differ from the other three in their date column D_QJRQ and their code column
        // C_BH, so a test must take both from Kind and not write them out.
        return {sales::kPickUps, sales::kPickUpLines, "C_DH", "C_DH", "D_QJRQ", "C_BH"};
    case SlipHistory::Kind::StockIns:
        return {sales::kStockIns, sales::kStockInLines, "C_CGDH", "I_CGDH", "D_CJRQ", "I_CPBH"};
    }
    return {};
}

// Builds the window of one history and shows it. The tests seed their rows first, because they
// read the lists straight after this call returns.
std::unique_ptr<SlipHistory> open(SlipHistory::Kind k) {
    std::unique_ptr<SlipHistory> w;
    switch (k) {
    case SlipHistory::Kind::Sales: w = std::make_unique<TCXZX_XSJLCX>(); break;
    case SlipHistory::Kind::Returns: w = std::make_unique<TCXZX_THJLCX>(); break;
    case SlipHistory::Kind::PickUps: w = std::make_unique<TCXZX_YGQJCX>(); break;
    case SlipHistory::Kind::StockIns: w = std::make_unique<TCXZX_RKJLCX>(); break;
    }
    // The unique_ptr owns the window. Were it also to delete itself on closing, the pointer would
    // later delete it a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

// The documents with lines whose list deletes them whole: three slip
// histories and the two purchase lists.
enum class Document { SalesHistory, PickUpHistory, StockInHistory, PurchaseDraft, AuditDocument };

// The three histories reuse the mapping above, so their names stand in one place. The two purchase
// documents share column names with the stock-ins and differ only in their tables.
Kind kindOf(Document d) {
    switch (d) {
    case Document::SalesHistory: return kindOf(SlipHistory::Kind::Sales);
    case Document::PickUpHistory: return kindOf(SlipHistory::Kind::PickUps);
    case Document::StockInHistory: return kindOf(SlipHistory::Kind::StockIns);
    case Document::PurchaseDraft:
        return {sales::kPurchaseDrafts, sales::kPurchaseDraftLines, "C_CGDH", "I_CGDH", "D_CJRQ", "I_CPBH"};
    case Document::AuditDocument: return {sales::kPurchases, sales::kPurchaseLines, "C_CGDH", "I_CGDH", "D_CJRQ", "I_CPBH"};
    }
    return {};
}

// As open() for a history, but returning the common base, since the purchase lists are no
// SlipHistory. The first three cases return at once, their window already set up and shown by the
// other open(); the last two fall through to the same two steps at the end.
std::unique_ptr<ListWindow> open(Document d) {
    std::unique_ptr<ListWindow> w;
    switch (d) {
    case Document::SalesHistory: return open(SlipHistory::Kind::Sales);
    case Document::PickUpHistory: return open(SlipHistory::Kind::PickUps);
    case Document::StockInHistory: return open(SlipHistory::Kind::StockIns);
    case Document::PurchaseDraft: w = std::make_unique<TXSLB_CPCGGL>(); break;
    case Document::AuditDocument: w = std::make_unique<TXSLB_CPRKSH>(); break;
    }
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    return w;
}

}  // namespace

// QTest carries data columns in a QVariant, so both enums used with addColumn and QFETCH are
// declared as metatypes. The macro has to stand at global scope, hence after the namespace is
// closed.
Q_DECLARE_METATYPE(SlipHistory::Kind)
Q_DECLARE_METATYPE(Document)

class TestHistories : public QObject {
    Q_OBJECT
    ClientFixture* fx = nullptr;

    // The refund a void asks for, booked as 退货收入 and confirmed.
    void bookRefund(TCWGL_ZJSZ* p) {
        // Goes through the handlers in the order a person would cause them: open the list, choose,
        // change, confirm. The category is looked up by its text, so the caller must have inserted
        // 退货收入 beforehand; findText gives -1 for a missing text, and nothing would be chosen.
        p->ComboBox2DropDown();
        p->ComboBox2->setCurrentIndex(p->ComboBox2->findText(QStringLiteral("退货收入")));
        p->ComboBox2Change();
        // Answers yes to whatever the confirming click asks. It must be set before that click,
        // because the question comes up while the click is still running.
        fx->dialogs->onQuestion([](const QString&) { return true; });
        p->SpeedButton1Click();
    }

    // Writes an entry of 10.00 income and no expense. The day serves both as the entry's date and,
    // with 09:00:00, as its operation time, so the two cannot disagree.
    void entry(const QString& no, const QString& day, const QString& item, const QString& handler) {
        fx->exec(QStringLiteral("INSERT INTO ") + kHistory +
                     QStringLiteral(" (C_DB, T_FSRQ, C_XMMC, C_GY, M_SRJE, M_ZCJE, C_JSFS, C_JSR, T_CZSJ) "
                                    "VALUES (?, ?, ?, '', '10.00', '0.00', '客户现金结算', ?, ?)"),
                 {no, day, item, handler, day + QStringLiteral(" 09:00:00")});
    }
    // Writes a header of number and date only. The number is stored as given, blanks included,
    // which slipGoesWithItsLines relies on.
    void slip(const Kind& k, const QString& no, const QString& day) {
        fx->exec(QStringLiteral("INSERT INTO ") + k.slips + QStringLiteral(" (") + k.number + QStringLiteral(", ") + k.date +
                     QStringLiteral(") VALUES (?, ?)"),
                 {no, day});
    }
    // Writes a line tied to its slip by number alone. The slip need not exist, and the quantity
    // and amount columns are not set, so tests that sum or void use stockIn() instead.
    void line(const Kind& k, const QString& no, const QString& code) {
        fx->exec(QStringLiteral("INSERT INTO ") + k.lines + QStringLiteral(" (") + k.link + QStringLiteral(", ") + k.code +
                     QStringLiteral(") VALUES (?, ?)"),
                 {no, code});
    }
    // A stock-in of warehouse 7 from merchant `merchant`: lines of code, quantity, price, amount.
    void stockIn(const QString& no, const QString& merchant, const QList<QStringList>& lines) {
        // The merchant is the merchant's row ID as text, not its name. The warehouse is fixed at
        // 7, the same one stock() writes to, so that slip and stock row belong together.
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kStockIns +
                     QStringLiteral(" (C_CGDH, I_CKID, I_SJID, C_ZY, D_CJRQ) VALUES (?, '7', ?, '进货', '2026-03-01')"),
                 {no, merchant});
        // Each inner list must hold four texts, since it is indexed without a check. The amount is
        // stored as given and not worked out from quantity and price, so a test can store one that
        // differs from the product or is no amount at all. An empty list leaves a header without
        // lines.
        for (const QStringList& l : lines)
            fx->exec(QStringLiteral("INSERT INTO ") + sales::kStockInLines +
                         QStringLiteral(" (I_CGDH, I_CPBH, C_CPMC, I_JHSL, M_CPJJ, M_HJJE) VALUES (?, ?, '产品', ?, ?, ?)"),
                     {no, l[0], l[1], l[2], l[3]});
    }
    // Quantity and price are passed as text, so a test can also store a quantity that is no count.
    void stock(const QString& code, const QString& quantity, const QString& price) {
        fx->exec(QStringLiteral("INSERT INTO ") + sales::kStock +
                     QStringLiteral(" (C_CangKuID, C_BianHao, I_KunShuLiang, M_jinhuoJia) VALUES ('7', ?, ?, ?)"),
                 {code, quantity, price});
    }
    // Reads one column of a product's stock row, by default the quantity. It selects by product
    // code without the warehouse, which is enough while a test stores one row for each code. The
    // column name goes into the SQL as it stands, so pass only a fixed name.
    QString held(const QString& code, const QString& col = QStringLiteral("I_KunShuLiang")) {
        return fx->scalar(QStringLiteral("SELECT ") + col + QStringLiteral(" FROM ") + sales::kStock +
                              QStringLiteral(" WHERE C_BianHao = ?"),
                          {code})
            .toString();
    }

private slots:
    void initTestCase() { fx = new ClientFixture; }
    void cleanupTestCase() { delete fx; }
    // QTest runs this before each test function and, for a test with data, before each of its
    // rows. No row can thus lean on what an earlier one stored.
    void init() { fx->reset(); }
    // Also runs after each data row. Whatever the fixture's dialogs have collected as unexpected
    // fails the test, even when its own checks passed.
    void cleanup() { QCOMPARE(fx->dialogs->unexpected, QStringList()); }

    void incomeHistoryOpensOnToday();
    void incomeHistoryDeletesOneEntry();
    void incomeHistoryClearsEverything();
    void slipGoesWithItsLines_data();
    void slipGoesWithItsLines();
    void documentWithOrWithoutLines_data();
    void documentWithOrWithoutLines();
    void lineDelete_data();
    void lineDelete();
    void emptyListDisablesEverything_data();
    void emptyListDisablesEverything();
    void pickUpLineSearch();
    void stockInSummaryAndSearch();
    void stockInVoid_data();
    void stockInVoid();
    void stockInLineNotAnAmount();
    void stockInLinesSummed_data();
    void stockInLinesSummed();
    void stockInVoidFromAStoredCount_data();
    void stockInVoidFromAStoredCount();
};

// Takes one window through an empty table, a reload and the searches, so each step starts from the
// list the step before it left.
void TestHistories::incomeHistoryOpensOnToday() {
    TCXZX_SZJLCX w;
    w.show();
    QCOMPARE(w.SQL->recordCount(), 0);
    QCOMPARE(w.status(), QStringLiteral("系统提示：") + todayText() + QStringLiteral("日共登记 0 条收支记录"));
    for (const char* c : {"1", "2", "3", "4"}) QVERIFY(!w.toolButton(QLatin1String(c))->isEnabled());

    // Two entries that the day tells apart: ZJ1 is of today, ZJ2 of a fixed day. ZJ2's item is
    // stored with a blank at its end, so the search below has to match a stored text that itself
    // carries a blank.
    entry(QStringLiteral("ZJ1"), todayText(), QStringLiteral("维修"), QStringLiteral("李四"));
    entry(QStringLiteral("ZJ2"), QStringLiteral("2026-03-02"), QStringLiteral("配件 "), QStringLiteral("李四"));
    // The rows were written past the window, which does not see them until it is reloaded. The
    // reload asks for today again, so ZJ2 stays out.
    w.ToolButton28Click();
    QCOMPARE(column(w.SQL, "C_DB"), QStringList{"ZJ1"});
    QCOMPARE(w.status(), QStringLiteral("系统提示：") + todayText() + QStringLiteral("日共登记 1 条收支记录"));
    for (const char* c : {"1", "2", "3", "4"}) QVERIFY(w.toolButton(QLatin1String(c))->isEnabled());

    // Both searches take the text without the blanks around it.
    ClientFixture::searchList(&w, QStringLiteral("fuzzy"), QStringLiteral("配件 "));
    QCOMPARE(column(w.SQL, "C_DB"), QStringList{"ZJ2"});
    ClientFixture::searchList(&w, QStringLiteral("fuzzy"), QStringLiteral(" 维修 "));
    QCOMPARE(column(w.SQL, "C_DB"), QStringList{"ZJ1"});
    // The exact search goes by the entry number, the fuzzy ones above found the entries by their
    // item.
    ClientFixture::searchList(&w, QStringLiteral("exact"), QStringLiteral(" ZJ2 "));
    QCOMPARE(column(w.SQL, "C_DB"), QStringList{"ZJ2"});
    QCOMPARE(w.status(), QStringLiteral("系统提示：系统共查询到 1 条收支记录。"));
    // The fixture takes the two ends of the range in one text, parted by a bar. ZJ2 of 2026-03-02
    // lies between them.
    ClientFixture::searchList(&w, QStringLiteral("range"), QStringLiteral("2026-03-01|2026-03-03"));
    QCOMPARE(w.status(), QStringLiteral("系统提示：从2026-03-01到2026-03-03日共有 1 条收支记录。"));
    // 打印 does nothing, whatever the permission row says.
    w.toolButton(QStringLiteral("4"))->click();
    // Covers the whole test, not just the last click: neither the reload nor the searches nor 打印
    // brought up a dialog, so there was no refusal either.
    QCOMPARE(fx->dialogs->texts(), QStringList());
}

void TestHistories::incomeHistoryDeletesOneEntry() {
    entry(QStringLiteral("ZJ1"), todayText(), QStringLiteral("维修"), QStringLiteral("李四"));
    entry(QStringLiteral("ZJ2"), todayText(), QStringLiteral("配件"), QStringLiteral("李四"));
    TCXZX_SZJLCX w;
    w.show();
    // Answers have to be queued before the click, which does not return until the question is
    // answered and the deletion is over. The current row is the first one, ZJ1, so ZJ2 is what
    // must remain.
    fx->dialogs->answerQuestions({true});
    w.toolButton(QStringLiteral("1"))->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{"是否删除当前收支记录", "收支记录删除成功"}));
    QCOMPARE(fx->count(kHistory), 1);
    QCOMPARE(column(w.SQL, "C_DB"), QStringList{"ZJ2"});
    // Only the two ends of the log row are compared: the window's name in front, the action and
    // its result behind. What stands between them is left open.
    QVERIFY(fx->logRows().constLast().startsWith(QStringLiteral("收支记录查询|")));
    QVERIFY(fx->logRows().constLast().endsWith(QStringLiteral("删除收支记录ZJ1|删除成功")));
}

// After a search showing two entries, 清空 still takes the whole history.
void TestHistories::incomeHistoryClearsEverything() {
    entry(QStringLiteral("ZJ1"), todayText(), QStringLiteral("维修"), QStringLiteral("李四"));
    entry(QStringLiteral("ZJ2"), QStringLiteral("2026-03-02"), QStringLiteral("维修"), QStringLiteral("王五"));
    entry(QStringLiteral("ZJ3"), QStringLiteral("2026-03-03"), QStringLiteral("配件"), QStringLiteral("王五"));
    TCXZX_SZJLCX w;
    w.show();
    ClientFixture::searchList(&w, QStringLiteral("fuzzy"), QStringLiteral("维修"));
    QCOMPARE(w.SQL->recordCount(), 2);
    // One answer for each of the two clicks. The first click is refused and must leave the 3
    // entries; the second is confirmed and takes them, including ZJ3, which the search for 维修 does
    // not show.
    fx->dialogs->answerQuestions({false, true});
    w.toolButton(QStringLiteral("2"))->click();
    QCOMPARE(fx->count(kHistory), 3);
    w.toolButton(QStringLiteral("2"))->click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("收支记录删除成功"));
    QCOMPARE(fx->count(kHistory), 0);
    QVERIFY(fx->logRows().constLast().endsWith(QStringLiteral("清空收支记录|清空成功")));
    // After clearing, the status is the one for today again and not the search's, so the window
    // has gone back to its opening list.
    QCOMPARE(w.status(), QStringLiteral("系统提示：") + todayText() + QStringLiteral("日共登记 0 条收支记录"));
}

// The code of the delete button is a column because it is not the same everywhere: on the stock-in
// history 1 is 作废, which books a refund, and deleting is 2.
void TestHistories::slipGoesWithItsLines_data() {
    QTest::addColumn<SlipHistory::Kind>("kind");
    QTest::addColumn<QString>("deleteCode");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("logged");
    QTest::newRow("sales") << SlipHistory::Kind::Sales << "1" << "是否删除当前销售记录" << "销售记录删除成功" << "删除销售记录A1";
    QTest::newRow("returns") << SlipHistory::Kind::Returns << "1" << "是否删除当前退货记录" << "退货记录删除成功" << "删除退货记录A1";
    QTest::newRow("pick-ups") << SlipHistory::Kind::PickUps << "1" << "是否确定删除取件《单号：A1》的信息吗?"
                              << "员工取件资料删除成功" << "删除员工取件A1";
    QTest::newRow("stock-ins") << SlipHistory::Kind::StockIns << "2" << "是否删除当前入库记录" << "入库记录单删除成功"
                               << "删除入库记录单A1";
}

// The slip's lines, the slip and its log row go together; the other slip's
// line and the warehouse stock stay.
void TestHistories::slipGoesWithItsLines() {
    QFETCH(SlipHistory::Kind, kind);
    QFETCH(QString, deleteCode);
    QFETCH(QString, question);
    QFETCH(QString, done);
    QFETCH(QString, logged);
    const Kind k = kindOf(kind);
    // The header's number has a blank in front, its lines' number has none. The window must still
    // bring them together: the pane shows both lines of A1, the delete takes them, and question
    // and log name A1 without the blank.
    slip(k, QStringLiteral(" A1"), QStringLiteral("2026-03-01"));
    slip(k, QStringLiteral("B2"), QStringLiteral("2026-03-02"));
    line(k, QStringLiteral("A1"), QStringLiteral("P1"));
    line(k, QStringLiteral("A1"), QStringLiteral("P2"));
    line(k, QStringLiteral("B2"), QStringLiteral("P3"));
    stock(QStringLiteral("P1"), QStringLiteral("5"), QStringLiteral("1.00"));
    auto w = open(kind);
    QCOMPARE(w->SQL_a->recordCount(), 2);

    fx->dialogs->answerQuestions({true});
    w->toolButton(deleteCode)->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{question, done}));
    QCOMPARE(fx->count(k.slips), 1);
    QCOMPARE(fx->count(k.lines), 1);
    // With A1 gone the pane follows to B2 and shows its single line, P3, instead of keeping the
    // deleted slip's lines.
    QCOMPARE(column(w->SQL_a, k.code), QStringList{"P3"});
    // Deleting the record is not undoing the movement: P1 still holds 5, also for stock-ins.
    // Giving stock back is what 作废 does, see stockInVoid.
    QCOMPARE(held(QStringLiteral("P1")), QStringLiteral("5"));
    QVERIFY(fx->logRows().constLast().endsWith(logged + QStringLiteral("|删除成功")));
}

void TestHistories::documentWithOrWithoutLines_data() {
    QTest::addColumn<Document>("document");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("deleteCode");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("done");
    QTest::addColumn<QString>("logged");
    struct Row {
        const char* name;
        Document document;
        const char *code, *question, *done, *logged;
    };
    // Five documents, each run with 0 and with 2 lines, make ten data rows. The texts are plain
    // char pointers here, so the loop below turns the Chinese ones into QString as UTF-8.
    const Row rows[] = {
        {"sales history", Document::SalesHistory, "1", "是否删除当前销售记录", "销售记录删除成功", "删除销售记录A1"},
        {"pick-up", Document::PickUpHistory, "1", "是否确定删除取件《单号：A1》的信息吗?", "员工取件资料删除成功",
         "删除员工取件A1"},
        {"stock-in history", Document::StockInHistory, "2", "是否删除当前入库记录", "入库记录单删除成功", "删除入库记录单A1"},
        {"purchase draft", Document::PurchaseDraft, "4", "是否删除当前采购单", "采购单删除成功", "删除采购单A1"},
        {"audit document", Document::AuditDocument, "4", "是否删除当前入库单", "入库单删除成功", "删除入库单A1"},
    };
    for (const Row& r : rows)
        for (int lines : {0, 2})
            QTest::addRow("%s, %s", r.name, lines ? "with lines" : "without lines")
                << r.document << lines << QString::fromLatin1(r.code) << QString::fromUtf8(r.question)
                << QString::fromUtf8(r.done) << QString::fromUtf8(r.logged);
}

// A document goes with its lines, and also when it has none (its last line
// deleted, the chooser closed at once); the other document and its line stay.
void TestHistories::documentWithOrWithoutLines() {
    QFETCH(Document, document);
    QFETCH(int, lines);
    QFETCH(QString, deleteCode);
    QFETCH(QString, question);
    QFETCH(QString, done);
    QFETCH(QString, logged);
    const Kind k = kindOf(document);
    slip(k, QStringLiteral("A1"), QStringLiteral("2026-03-01"));
    slip(k, QStringLiteral("B2"), QStringLiteral("2026-03-02"));
    // For 0 lines the loop does not run and A1 stays a bare header, the case in which a delete
    // that counts on finding lines would go wrong.
    for (int i = 1; i <= lines; ++i) line(k, QStringLiteral("A1"), QStringLiteral("P%1").arg(i));
    line(k, QStringLiteral("B2"), QStringLiteral("P9"));
    auto w = open(document);
    // Makes sure the cursor is on A1 before the delete, which acts on the current row. Without
    // this a different sort order would show up below as a puzzling wrong count.
    QCOMPARE(w->SQL->fieldByName(k.number).asString().trimmed(), QStringLiteral("A1"));

    fx->dialogs->answerQuestions({true});
    w->toolButton(deleteCode)->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{question, done}));
    // Headers are counted by number and lines by link, as the two columns may have different
    // names. Counting A1 and B2 separately shows which document went, which a plain total would
    // not.
    const QString where = k.number + QStringLiteral(" = ?");
    QCOMPARE(fx->count(k.slips, where, {QStringLiteral("A1")}), 0);
    QCOMPARE(fx->count(k.lines, k.link + QStringLiteral(" = ?"), {QStringLiteral("A1")}), 0);
    QCOMPARE(fx->count(k.slips, where, {QStringLiteral("B2")}), 1);
    QCOMPARE(fx->count(k.lines, k.link + QStringLiteral(" = ?"), {QStringLiteral("B2")}), 1);
    QVERIFY(fx->logRows().constLast().endsWith(logged + QStringLiteral("|删除成功")));
}

// The logs column sets the pick-ups apart: theirs is the only line delete that is expected to
// write a log row.
void TestHistories::lineDelete_data() {
    QTest::addColumn<SlipHistory::Kind>("kind");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("done");
    QTest::addColumn<bool>("logs");
    QTest::newRow("sales") << SlipHistory::Kind::Sales << "是否删除当前销售产品" << "销售产品删除成功" << false;
    QTest::newRow("returns") << SlipHistory::Kind::Returns << "是否是否删除当前退货产品" << "退货产品删除成功" << false;
    QTest::newRow("pick-ups") << SlipHistory::Kind::PickUps << "是否删除当前产品信息" << "删除产品信息成功" << true;
    QTest::newRow("stock-ins") << SlipHistory::Kind::StockIns << "是否是否删除当前入库产品" << "入库产品删除成功" << false;
}

void TestHistories::lineDelete() {
    QFETCH(SlipHistory::Kind, kind);
    QFETCH(QString, question);
    QFETCH(QString, done);
    QFETCH(bool, logs);
    const Kind k = kindOf(kind);
    slip(k, QStringLiteral("A1"), QStringLiteral("2026-03-01"));
    line(k, QStringLiteral("A1"), QStringLiteral("P1"));
    line(k, QStringLiteral("A1"), QStringLiteral("P2"));
    auto w = open(kind);
    // Counted after the window is open, so that only rows written by the delete itself can make a
    // difference.
    const int logged = fx->logRows().size();
    fx->dialogs->answerQuestions({true});
    w->lineButton(SlipHistory::Action::LineDelete)->click();
    QCOMPARE(fx->dialogs->texts(), (QStringList{question, done}));
    // The pane's first line, P1, was current and went; P2 and the slip itself stay. For pick-ups
    // the pane's own status must follow too, from 2 lines to 1.
    QCOMPARE(column(w->SQL_a, k.code), QStringList{"P2"});
    QCOMPARE(fx->count(k.slips), 1);
    QCOMPARE(fx->logRows().size(), logged + (logs ? 1 : 0));
    if (kind == SlipHistory::Kind::PickUps)
        QCOMPARE(w->lineStatusText(), QStringLiteral("系统提示：当前取件单共有 1 条员工取件信息。"));
}

void TestHistories::emptyListDisablesEverything_data() {
    QTest::addColumn<SlipHistory::Kind>("kind");
    QTest::newRow("sales") << SlipHistory::Kind::Sales;
    QTest::newRow("returns") << SlipHistory::Kind::Returns;
    QTest::newRow("pick-ups") << SlipHistory::Kind::PickUps;
    QTest::newRow("stock-ins") << SlipHistory::Kind::StockIns;
}

void TestHistories::emptyListDisablesEverything() {
    QFETCH(SlipHistory::Kind, kind);
    auto w = open(kind);
    QCOMPARE(w->SQL_a->recordCount(), 0);
    // Walks the window's own list of operations, so a newly added one is covered without a change
    // here. Operations that need no row are left out, and toolButton() may give null for one
    // without a button. The caption names the culprit when the check fails.
    for (const ListOperation& op : w->config().operations)
        if (QToolButton* b = w->toolButton(op.code); b && op.needsRow) QVERIFY2(!b->isEnabled(), qPrintable(op.caption));
    // Not each history has to have all four line actions; a null button is passed over.
    for (auto a : {SlipHistory::Action::LineSearch, SlipHistory::Action::LineDetail, SlipHistory::Action::LineDelete,
                   SlipHistory::Action::LineExport})
        if (QToolButton* b = w->lineButton(a)) QVERIFY(!b->isEnabled());
}

// The pick-up line search refuses an empty text and tells when nothing is
// found; a user without the pane's flag is refused, the administrator never.
void TestHistories::pickUpLineSearch() {
    const Kind k = kindOf(SlipHistory::Kind::PickUps);
    slip(k, QStringLiteral("A1"), QStringLiteral("2026-03-01"));
    line(k, QStringLiteral("A1"), QStringLiteral("P1"));
    auto w = open(SlipHistory::Kind::PickUps);
    QCOMPARE(w->status(), QStringLiteral("系统提示：系统共有 1 条员工取件信息。"));
    QToolButton* search = w->lineButton(SlipHistory::Action::LineSearch);
    search->click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("请输入产品信息"));
    w->ComboBox1->setEditText(QStringLiteral("X"));
    search->click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("没有查询到您要查询的信息"));
    // A search that finds nothing still replaces the list, so the pane is empty and P1 is no
    // longer shown.
    QCOMPARE(w->SQL_a->recordCount(), 0);

    // The window is already open when the user changes, and the clerk is refused all the same, so
    // the permission is looked up at the click and not at opening. Of the four flags in 1110 only
    // the last is off, and that is enough to refuse the line search.
    const QString clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk);
    fx->grant(clerk, QStringLiteral("员工取件查询"), QStringLiteral("1110"));
    w->ComboBox1->setEditText(QStringLiteral("P1"));
    search->click();
    QCOMPARE(fx->dialogs->last().text, QStringLiteral("您没有当前取件详细管理权限，请与超级管理员联系"));
    // The same click with P1 still in the box now succeeds, so it was the permission alone that
    // stopped it.
    fx->loginAsSuperAdmin();
    search->click();
    QCOMPARE(column(w->SQL_a, "C_BH"), QStringList{"P1"});
}

// The summary sums exactly the lines shown; the search box lists the lines
// of every slip.
void TestHistories::stockInSummaryAndSearch() {
    // P2's amount is deliberately not its product: 3 × 3.43 is 10.29, but 10.30 is stored. The
    // expected total 20.20 + 10.30 = 30.50 therefore holds only if the stored amounts are summed;
    // multiplying would give 30.49. The quantities make 2 + 3 = 5.
    stockIn(QStringLiteral("CG1"), QStringLiteral("1"),
            {{"P1", "2", "10.10", "20.20"}, {"P2", "3", "3.43", "10.30"}});
    // Belongs to another slip and must not enter the first status, which covers only the lines of
    // the current slip CG1.
    stockIn(QStringLiteral("CG2"), QStringLiteral("1"), {{"P1", "1", "9.99", "9.99"}});
    auto w = open(SlipHistory::Kind::StockIns);
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有2 条产品记录。其中总数量：5 ，总金额：30.50元。"));
    w->ComboBox1->setEditText(QStringLiteral("P2"));
    w->lineButton(SlipHistory::Action::LineSearch)->click();
    QCOMPARE(w->status(), QStringLiteral("系统提示：当前共有1 条产品记录。其中总数量：3 ，总金额：10.30元。"));
    // The list's own search looks for the product across slips, whereas the pane's box above
    // narrowed the lines shown. Both slips hold a P1, so the pane shows one line of each, and the
    // status changes to the count of lines found.
    ClientFixture::searchList(w.get(), QStringLiteral("fuzzy"), QStringLiteral(" P1 "));
    QCOMPARE(column(w->SQL_a, "I_CGDH"), (QStringList{"CG1", "CG2"}));
    QCOMPARE(w->SQL->recordCount(), 2);
    QCOMPARE(w->status(), QStringLiteral("系统提示：系统共查询到 2 条入库产品。"));
}

// A stock-in line whose amount is stored as a text that is no amount: the
// line pane tells it instead of its totals, and 作废 tells it before it
// asks anything; nothing is voided or refunded.
// The summary sums the lines shown exactly: the largest sum 64-bit cents
// hold to the cent, past it the kit's words, never a wrapped figure.
void TestHistories::stockInLinesSummed_data() { storedsums::addRows(); }

void TestHistories::stockInLinesSummed() {
    QFETCH(QStringList, lines);
    QFETCH(QString, total);
    QFETCH(QString, told);
    // Only the header is written here. The lines come from storedsums below, which returns how
    // many it stored; the pane must show exactly that many before its sum means anything.
    stockIn(QStringLiteral("CG1"), QStringLiteral("1"), {});
    const int n = storedsums::store(*fx, lines,
                                    QStringLiteral("INSERT INTO ") + sales::kStockInLines
                                        + QStringLiteral(" (I_CGDH, I_CPBH, C_CPMC, I_JHSL, M_CPJJ, M_HJJE) "
                                                         "SELECT 'CG1', 'P1', '产品', '1', '1', ? FROM n"));
    auto w = open(SlipHistory::Kind::StockIns);
    QCOMPARE(w->SQL_a->recordCount(), n);
    // The two outcomes exclude each other: either no dialog and a status with the total, or one
    // dialog and an empty status. A partial sum beside the message would fail here.
    QCOMPARE(fx->dialogs->texts(), told.isEmpty() ? QStringList() : QStringList{told});
    QCOMPARE(w->status(), told.isEmpty() ? storedsums::status(n, total) : QString());
}

void TestHistories::stockInLineNotAnAmount() {
    fx->exec(QStringLiteral("INSERT INTO ") + kMerchants + QStringLiteral(" (C_ShangJiaMingCheng, C_DianHua) VALUES ('供货甲', '123')"));
    const QString merchant = fx->scalar(QStringLiteral("SELECT ID FROM ") + kMerchants).toString();
    // The first line is in order and the second holds 12元. The stock stored below would cover both
    // lines, 5 for 1 and 4 for 4, so the amount is the only thing that can stop the void.
    stockIn(QStringLiteral("CG1"), merchant, {{"P1", "1", "10.10", "10.10"}, {"P2", "4", "2.50", "12元"}});
    stock(QStringLiteral("P1"), QStringLiteral("5"), QStringLiteral("12.00"));
    stock(QStringLiteral("P2"), QStringLiteral("4"), QStringLiteral("3.00"));
    const QString told = QStringLiteral("合计金额“12元”不是有效的金额");
    auto w = open(SlipHistory::Kind::StockIns);
    QCOMPARE(w->SQL_a->recordCount(), 2);
    QCOMPARE(fx->dialogs->texts(), QStringList{told});
    QVERIFY(!w->status().contains(QStringLiteral("总金额")));
    fx->dialogs->clear();
    w->toolButton(QStringLiteral("1"))->click();
    // The exact list matters: the message stands alone, so neither the question nor a success text
    // came up, and no answer was queued for one. The counts below confirm that slip, lines, ledger
    // and stock are untouched.
    QCOMPARE(fx->dialogs->texts(), QStringList{told});
    QCOMPARE(fx->count(sales::kStockIns), 1);
    QCOMPARE(fx->count(sales::kStockInLines), 2);
    QCOMPARE(fx->count(cashbook::kLedger), 0);
    QCOMPARE(held(QStringLiteral("P2")), QStringLiteral("4"));
}

// The slip used here needs 3 of P1, in two lines of 1 and 2, and 4 of P2, which is always in
// stock. Only P1's stock and the payment vary, and an empty p1 means no stock row at all.
void TestHistories::stockInVoid_data() {
    QTest::addColumn<QString>("p1");  // stock of P1 before
    QTest::addColumn<bool>("pay");    // the refund confirmed
    QTest::addColumn<bool>("voided");
    QTest::addColumn<QString>("message");
    QTest::newRow("all taken back") << "5" << true << true << "产品入库作废成功";
    QTest::newRow("exactly what came in") << "3" << true << true << "产品入库作废成功";
    // The lines are taken one after another: the first takes 1 of the 2, so the second, needing 2,
    // finds 1. The message gives that remaining 1, not the 2 stored before the void.
    QTest::newRow("one line short") << "2" << true << false
                                    << "以下入库产品的库存不能还原，入库单没有作废：\nP1 产品：库存 1，不足 2";
    // The product is named once for each of its two lines, so the message is a list of lines and
    // not of products.
    QTest::newRow("no stock row") << "" << true << false
                                  << "以下入库产品的库存不能还原，入库单没有作废：\nP1 产品：仓库中没有此产品\nP1 产品：仓库中没有此产品";
    QTest::newRow("cancelled payment") << "5" << false << false << "没有添加现金收支，当前入库单没有作废";
}

// Stock, lines, slip and refund: all of it or nothing; the refund preset is
// the sum of the lines and the caption comes back.
void TestHistories::stockInVoid() {
    QFETCH(QString, p1);
    QFETCH(bool, pay);
    QFETCH(bool, voided);
    QFETCH(QString, message);
    const QString clerk = fx->addEmployee(QStringLiteral("李四"), QStringLiteral("员工"));
    const QString clerkId =
        fx->scalar(QStringLiteral("SELECT ID FROM ") + cashbook::kEmployees + QStringLiteral(" WHERE C_YuanGongID = ?"), {clerk})
            .toString();
    fx->loginAs(QStringLiteral("员工"), QStringLiteral("李四"), clerk, clerkId);
    fx->grant(clerk, QStringLiteral("入库记录查询"));
    // The category bookRefund() chooses by its text; without this row it would find nothing to
    // choose.
    fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                            "('0000000001', '退货收入', '收入')"));
    fx->exec(QStringLiteral("INSERT INTO ") + kMerchants + QStringLiteral(" (C_ShangJiaMingCheng, C_DianHua) VALUES ('供货甲', '123')"));
    // The ID is read back and not assumed, because the refund dialog's preset is compared with it
    // further down.
    const QString merchant = fx->scalar(QStringLiteral("SELECT ID FROM ") + kMerchants).toString();
    // A product twice in the slip: 1 and 2 of P1, 4 of P2.
    stockIn(QStringLiteral("CG1"), merchant,
            {{"P1", "1", "10.10", "10.10"}, {"P2", "4", "2.50", "10.00"}, {"P1", "2", "10.10", "20.20"}});
    if (!p1.isEmpty()) stock(QStringLiteral("P1"), p1, QStringLiteral("12.00"));
    stock(QStringLiteral("P2"), QStringLiteral("4"), QStringLiteral("3.00"));

    auto w = open(SlipHistory::Kind::StockIns);
    // Narrowed by a line search, the void still takes every line.
    w->ComboBox1->setEditText(QStringLiteral("P2"));
    // Leaves only P2's line in the pane. The preset of 40.30 and the 3 lines gone below then show
    // that the void reads the slip's lines from the database and not from the pane.
    w->lineButton(SlipHistory::Action::LineSearch)->click();
    QCOMPARE(w->SQL_a->recordCount(), 1);

    QStringList preset;
    fx->dialogs->answerQuestions({true});
    // Runs inside the click on 作废, while the payment dialog is up, so it must be installed before
    // that click. Any other dialog is rejected. The preset is read first, because bookRefund()
    // goes on to change the form.
    fx->dialogs->onModal([&](QDialog* d) {
        auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
        if (!p) return int(QDialog::Rejected);
        preset = QStringList{p->Edit1->text(), p->ComboBox1->currentText(), p->ComboBox3->currentText(),
                             p->ComboBox5->currentText(), p->RadioButton4->isChecked() ? "商家结算" : "?",
                             p->KeHuID};
        if (!pay) {
            // Leaving the payment is confirmed with a yes of its own; the void must then report
            // that nothing was booked.
            fx->dialogs->answerQuestions({true});
            p->SpeedButton2Click();
        } else {
            bookRefund(p);
        }
        return p->result();
    });
    w->toolButton(QStringLiteral("1"))->click();
    // 10.10 + 10.00 + 20.20 = 40.30. This is checked for the short and missing stock rows as well,
    // so the payment dialog comes up before the lack of stock is told.
    QCOMPARE(preset, (QStringList{"40.30", "产品入库作废", "供货商家", "CG1", "商家结算", merchant}));
    QCOMPARE(fx->dialogs->last().text, message);
    QCOMPARE(w->windowTitle(), QStringLiteral("入库记录查询"));

    QCOMPARE(fx->count(sales::kStockIns), voided ? 0 : 1);
    QCOMPARE(fx->count(sales::kStockInLines), voided ? 0 : 3);
    // In the short and missing stock rows the refund was confirmed in the dialog, yet the ledger
    // must be empty. Booking and stock therefore have to stand or fall together: a refund saved on
    // its own would be left behind here.
    QCOMPARE(fx->count(cashbook::kLedger), voided ? 1 : 0);
    QCOMPARE(held(QStringLiteral("P2")), voided ? QStringLiteral("0") : QStringLiteral("4"));
    // The void also sets the purchase price to that of the slip's line, from 3.00 to 2.50. When
    // nothing is voided the old price must stand, so price and quantity are checked side by side.
    QCOMPARE(held(QStringLiteral("P2"), QStringLiteral("M_jinhuoJia")), voided ? QStringLiteral("2.50") : QStringLiteral("3.00"));
    // Both P1 lines come off: 5 leaves 2, and 3 leaves 0. Without a stock row there is nothing to
    // read, so the check is skipped.
    if (!p1.isEmpty()) QCOMPARE(held(QStringLiteral("P1")), voided ? QString::number(p1.toInt() - 3) : p1);
    if (voided) {
        QCOMPARE(fx->scalar(QStringLiteral("SELECT M_ShouRuJinE FROM ") + cashbook::kLedger).toString(), QStringLiteral("40.30"));
        QCOMPARE(w->SQL->recordCount(), 0);
    }
}

// The rows must supply the columns stored, held and told that the test fetches: the text in the
// stock row, the count it stands for, and the message if it is no count.
void TestHistories::stockInVoidFromAStoredCount_data() { storedcounts::addRows(QStringLiteral("库存数量"), true); }

// 作废 takes the slip's quantity from the stock row's text read as the kit
// reads a count: one that holds too few is told as before; a text that is
// no count stops the void in words, on either engine, nothing voided or
// refunded.
void TestHistories::stockInVoidFromAStoredCount() {
    QFETCH(QString, stored);
    // This local hides the member function held(), which is why the check below has to call it
    // through this.
    QFETCH(qint64, held);
    QFETCH(QString, told);
    fx->exec(QStringLiteral("INSERT INTO SJZD_ShouZhiLeiBie_SJB (C_ZhuID, C_ZiMingCheng, C_LeiBie) VALUES "
                            "('0000000001', '退货收入', '收入')"));
    fx->exec(QStringLiteral("INSERT INTO ") + kMerchants + QStringLiteral(" (C_ShangJiaMingCheng, C_DianHua) VALUES ('供货甲', '123')"));
    const QString merchant = fx->scalar(QStringLiteral("SELECT ID FROM ") + kMerchants).toString();
    stockIn(QStringLiteral("CG1"), merchant, {{"P1", "2", "10.10", "20.20"}});
    stock(QStringLiteral("P1"), stored, QStringLiteral("12.00"));
    auto w = open(SlipHistory::Kind::StockIns);
    fx->dialogs->answerQuestions({true});
    fx->dialogs->onModal([&](QDialog* d) {
        auto* p = qobject_cast<TCWGL_ZJSZ*>(d);
        if (!p) return int(QDialog::Rejected);
        bookRefund(p);
        return p->result();
    });
    w->toolButton(QStringLiteral("1"))->click();
    // The slip takes 2 of P1, so a readable count voids from 2 upwards. With 1 in stock the
    // shortage text gives 库存 1，不足 2; with a text that is no count, told is expected instead.
    const bool voided = told.isEmpty() && held >= 2;
    QCOMPARE(fx->dialogs->last().text,
             !told.isEmpty() ? told
             : voided        ? QStringLiteral("产品入库作废成功")
                             : QStringLiteral("以下入库产品的库存不能还原，入库单没有作废：\nP1 产品：库存 %1，不足 2").arg(held));
    // A void writes the new count as plain digits. Otherwise the row must hold the very text
    // stored before, so a failed void may not even rewrite it in a tidier form.
    QCOMPARE(this->held(QStringLiteral("P1")), voided ? QString::number(held - 2) : stored);
    QCOMPARE(fx->count(sales::kStockIns), voided ? 0 : 1);
    QCOMPARE(fx->count(sales::kStockInLines), voided ? 0 : 1);
    QCOMPARE(fx->count(cashbook::kLedger), voided ? 1 : 0);
}

QTEST_MAIN(TestHistories)
#include "tst_histories.moc"

/*
 * Shows document headers in the list window's grid and, in a second grid below, the lines of the
 * header that is current. The lower grid is filled through showLines, which queries SQL_a,
 * switches the line buttons and writes the totals into the status; the two searches differ from a
 * plain reload only in the condition they hand it. The line buttons pass a code to operationClick,
 * and CL_GongNeng acts on the codes, leaving 1 to 3 to the subclass. Tables, wording and dialog
 * codes come from m_texts, so drafts and orders run through the same code.
 */
#include "client/sales/PurchaseList.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/FGGMK_ExceDC.h"
#include "client/kit/Money.h"
#include "client/kit/References.h"
#include "client/kit/Session.h"
#include "client/masterdata/FSJGL_SJXXXX.h"
#include "client/office/FTXPT_DNBH.h"
#include "client/sales/FXSLB_CPJGXG.h"
#include "client/sales/FXSLB_RKCPXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The line columns a fuzzy search looks in. Both searches bind one pattern for the whole list,
// however many columns it names.
const QStringList kLineSearch{QStringLiteral("I_CPBH"), QStringLiteral("C_CPMC"), QStringLiteral("C_CPGG"),
                              QStringLiteral("C_CPDW"), QStringLiteral("C_CZYZ"), QStringLiteral("C_BZ")};

// The grid is bound without the document number, the export asks for it: after a search over the
// lines of every document SQL_a mixes several documents, and the exported rows would not tell
// which they belong to.
QVector<GridColumn> lineColumns(bool withNumber) {
    QVector<GridColumn> c;
    if (withNumber) c << gridColumn("I_CGDH", "采购单号", 130);
    c << gridColumn("I_CPBH", "产品编号", 110) << gridColumn("C_CPMC", "产品名称", 120)
      << gridColumn("C_CPGG", "产品规格", 90) << gridColumn("C_CPDW", "产品单位", 60)
      << gridColumn("M_CPJJ", "产品进价", 70) << gridColumn("I_JHSL", "进货数量", 70)
      << gridColumn("M_HJJE", "合计金额", 80) << gridColumn("C_CZYZ", "操作员工", 70) << gridColumn("C_BZ", "备注", 150);
    return c;
}

// Turns the texts of one list into the settings of the window frame. With the noun "入库", for
// example, the document is called "入库单" and the fuzzy search "入库产品模糊方式查询".
ListConfig listConfig(const PurchaseList::Texts& t) {
    ListConfig c;
    c.caption = t.caption;
    c.module = t.caption;
    c.table = t.stage.headers;
    c.noun = t.noun + QStringLiteral("单");
    // Only the exact noun "采购" gives the first caption; whatever else is passed gets the stock-in
    // one.
    c.searchTab = t.noun == QStringLiteral("采购") ? QStringLiteral("相关查询") : QStringLiteral("入库查询");
    c.fuzzyCaption = t.noun + QStringLiteral("产品模糊方式查询");
    c.exactCaption = t.noun + QStringLiteral("产品精确方式查询");
    c.dateGroup = QStringLiteral("查询方式");
    c.dateColumn = QStringLiteral("D_CJRQ");
    // These are columns of the lines, although c.table names the headers. They fit because the
    // constructor puts searchAllLines, which queries the lines' table, behind the search box.
    c.fuzzyColumns = kLineSearch;
    c.dayStatus = QStringLiteral("系统提示：{date}日共登记 {n} 条") + t.noun + QStringLiteral("单。");
    c.rangeStatus = QStringLiteral("系统提示：从{from}到{to}日共登记 {n} 条") + t.noun + QStringLiteral("单。");
    c.refreshSetsToday = true;
    // The codes must agree with the branches of CL_GongNeng and, for 8 to 11, with the pairs in
    // the constructor. Those four are hidden here because the toolbar above the lines has its own
    // buttons for them.
    c.operations = {ListOperation::tool("1", QStringLiteral("开单"), false),
                    ListOperation::tool("2", t.noun, true),
                    ListOperation::tool("3", QStringLiteral("修改"), true),
                    ListOperation::tool("4", QStringLiteral("删除"), true),
                    ListOperation::tool("5", QStringLiteral("联系"), true),
                    ListOperation::tool("6", QStringLiteral("导出"), true),
                    ListOperation::print("7", printRefusal(PermissionGate::Refusal::FullWidth, t.printIssue)),
                    ListOperation::tool("8", QStringLiteral("添加"), true).hide(),
                    ListOperation::tool("9", QStringLiteral("修改"), false).hide(),
                    ListOperation::tool("10", QStringLiteral("详细"), false).hide(),
                    ListOperation::tool("11", QStringLiteral("删除"), false).hide()};
    // The line operations read the flags of the main ones.
    c.positions = {{QStringLiteral("8"), 8}, {QStringLiteral("9"), 3}, {QStringLiteral("10"), 9}, {QStringLiteral("11"), 4}};
    c.columns = {gridColumn("C_CGDH", "采购单号", 140), gridColumn("C_CGFS", "采购方式", 100),
                 gridColumn("C_ZFFS", "支付方式", 80), gridColumn("C_ZY", "摘要", 200),
                 gridColumn("D_CJRQ", "创建日期", 90)};
    c.popup = false;
    return c;
}
}  // namespace

PurchaseList::PurchaseList(const Texts& texts, QWidget* parent) : ListWindow(listConfig(texts), parent), m_texts(texts) {
    // Created first: the grid model is bound to it, and lineButtons below already asks for its
    // record count.
    SQL_a = newFormDataSet(this, QStringLiteral("SQL_a"));
    auto* pane = new QWidget(this);
    auto* bar = new QToolBar(pane);
    ComboBox1 = ui::searchBox(bar, QString(), QStringLiteral("请输入产品相关信息"), 200);
    lineSearchButton = ui::addTextButton(bar, QStringLiteral("查询"), QStringLiteral("ToolButton12"));
    lineAdd = ui::addTextButton(bar, QStringLiteral("添加"), QStringLiteral("ToolButton13"));
    lineModify = ui::addTextButton(bar, QStringLiteral("修改"), QStringLiteral("ToolButton14"));
    lineView = ui::addTextButton(bar, QStringLiteral("详细"), QStringLiteral("ToolButton15"));
    lineDelete = ui::addTextButton(bar, QStringLiteral("删除"), QStringLiteral("ToolButton16"));
    DBGrid2 = new QTableView(pane);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TSQL_a = DataSetModel::bind(DBGrid2, SQL_a, lineColumns(false));
    auto* v = new QVBoxLayout(pane);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(bar);
    v->addWidget(DBGrid2, 1);
    setLowerPane(pane);
    // Adding is left out of lineButtons, which goes by the number of lines: a document that has
    // none yet must still be able to take its first one.
    addRowWidget(lineAdd);
    lineButtons();

    // The search box of the left pane searches the lines of every document.
    disconnect(SpeedButton7, nullptr, this, nullptr);
    // Has to follow the disconnect. Without that, a click would also run the slots this window had
    // connected to the button before, and its search with them.
    ui::onGuarded(SpeedButton7, &QToolButton::clicked, this, [this] { searchAllLines(); });
    ui::setEnterHandler(Edit2, [this] { ui::guarded([this] { searchAllLines(); }); });
    ui::onGuarded(lineSearchButton, &QToolButton::clicked, this, [this] { searchLines(); });
    ui::setEnterHandler(ComboBox1, [this] { ui::guarded([this] { searchLines(); }); });
    const QList<QPair<QToolButton*, QString>> ops{{lineAdd, QStringLiteral("8")},
                                                  {lineModify, QStringLiteral("9")},
                                                  {lineView, QStringLiteral("10")},
                                                  {lineDelete, QStringLiteral("11")}};
    // The clicks go through operationClick rather than straight to CL_GongNeng, so that the
    // positions set in listConfig apply: code 9 stands at position 3, the one of the main 修改.
    for (const auto& op : ops) {
        // Copied for the lambda, which outlives this loop.
        const QString code = op.second;
        ui::onGuarded(op.first, &QToolButton::clicked, this, [this, code] { operationClick(code); });
    }
    // Only the draft list opens the product detail on a double click; in the stock-in list the
    // grid does not react to it.
    if (m_texts.noun == QStringLiteral("采购"))
        ui::onGuarded(DBGrid2, &QTableView::doubleClicked, this, [this] {
            // An empty grid can be double-clicked too, and there is no line to show then.
            if (SQL_a->recordCount() > 0) operationClick(QStringLiteral("10"));
        });
}

void PurchaseList::CL_DaKaiSQL() { CL_ChuShi(); }

// showLines overwrites the status with the totals of the lines, so the text the headers' load left
// is kept and put back. If there was none, the totals stay.
void PurchaseList::rowsLoaded(Origin) {
    const QString keep = status();
    CL_DaKaiSQL_a();
    if (!keep.isEmpty()) setStatus(keep);
}

// Runs when the current header changes and after a line is deleted as well, so search results in
// the lower grid give way to the lines of the current document.
void PurchaseList::CL_DaKaiSQL_a() { showLines(QStringLiteral("I_CGDH = ?"), {number()}); }

// where becomes part of the statement as it stands, so it may hold only column names and
// placeholders; values belong in params, in the order of their question marks.
void PurchaseList::showLines(const QString& where, const QVariantList& params) {
    SQL_a->close();
    SQL_a->query(QStringLiteral("SELECT * FROM ") + m_texts.stage.lines + QStringLiteral(" WHERE ") + where
                     + QStringLiteral(" ORDER BY ID"),
                 params);
    // Before the totals are read, so that a refused total still leaves the buttons fitting the
    // rows shown.
    lineButtons();
    // A stored value that cannot be read costs only the status line. The rows stay in the grid,
    // where the faulty one can be modified or deleted.
    try {
        setStatus(lineStatus());
    } catch (const money::Refused& r) {
        setStatus(QString());
        ui::error(r.message());
    }
}

void PurchaseList::lineButtons() {
    const bool any = SQL_a->recordCount() > 0;
    for (QToolButton* b : {lineModify, lineView, lineDelete}) b->setEnabled(any);
}

// The totals of the lines shown, exact: each count and amount read as the
// windows read them (money::Refused for one that is none, or a total that
// cannot be held).
QString PurchaseList::lineStatus() const {
    const int n = SQL_a->recordCount();
    if (n == 0) return QStringLiteral("系统提示：当前没有产品记录。");
    const QString quantityName = QStringLiteral("进货数量"), amountName = QStringLiteral("合计金额");
    const int quantityColumn = SQL_a->fieldIndex(QStringLiteral("I_JHSL"));
    const int amountColumn = SQL_a->fieldIndex(QStringLiteral("M_HJJE"));
    // Both sums are plain integer sums. Lines of 3 and 5 pieces at 1250 and 400 cents give 8 and
    // 1650; the quantity is printed as it is, only the amount is formatted from cents.
    money::Sum quantities, amounts;
    for (int r = 0; r < n; ++r) {
        quantities.add(money::storedQuantity(quantityName, SQL_a->valueAt(r, quantityColumn)));
        amounts.add(money::storedCents(amountName, SQL_a->valueAt(r, amountColumn)));
    }
    const qint64 quantity = quantities.cents(quantityName);
    return QStringLiteral("系统提示：当前共有") + QString::number(n) + QStringLiteral(" 条产品记录。其中总数量：")
           + QString::number(quantity) + QStringLiteral(" ，总金额：") + money::format(amounts.cents(amountName))
           + QStringLiteral("元。");
}

void PurchaseList::searchAllLines() {
    const QString text = searchTerm(Edit2, Edit2->text(), QStringLiteral("请输入要查询的信息"), ui::Icon::Information);
    if (text.isEmpty()) return;
    // Fuzzy looks for the pattern in kLineSearch; exact compares the whole text with the columns
    // the list named in its texts.
    if (RadioButton1->isChecked()) {
        showLines(fuzzyWhere(kLineSearch), {fuzzyPattern(text)});
    } else {
        QStringList parts;
        QVariantList params;
        // One placeholder and one copy of the text for each column: two columns A and B give "(A =
        // ? OR B = ?)" with the text bound twice.
        for (const QString& c : m_texts.exactColumns) {
            parts << c + QStringLiteral(" = ?");
            params << text;
        }
        showLines(QStringLiteral("(") + parts.join(QStringLiteral(" OR ")) + QStringLiteral(")"), params);
    }
    // Replaces the totals showLines has just written with the number of lines found.
    setStatus(QStringLiteral("系统提示：系统共查询到 ") + QString::number(SQL_a->recordCount()) + QStringLiteral(" 条")
              + m_texts.noun + QStringLiteral("产品。"));
}

// Searches within the current document only. The document number is bound first because its
// placeholder comes first.
void PurchaseList::searchLines() {
    const QString text = ComboBox1->currentText().trimmed();
    if (!searchFits(ComboBox1, text)) return;
    showLines(QStringLiteral("I_CGDH = ? AND ") + fuzzyWhere(kLineSearch), {number(), fuzzyPattern(text)});
}

// A code that is no number converts to 0 and matches no branch. Code 6 exports the lines now in
// SQL_a, search results included, not the headers.
void PurchaseList::CL_GongNeng(const QString& code) {
    const int c = code.toInt();
    if (c >= 1 && c <= 3)
        open(code);
    else if (c == 4)
        deleteDocument();
    else if (c == 5)
        dial();
    else if (c == 6)
        TGGMK_ExceDC::DaoChuXieYi(m_texts.noun + QStringLiteral("产品信息"), SQL_a, lineColumns(true));
    else if (c == 8)
        TXSLB_RKCPXZ::open(this, m_texts.noun + QStringLiteral("产品添加"), m_texts.lineTarget, m_texts.chooserCode,
                           number());
    else if (c == 9 && SQL_a->recordCount() > 0) {
        // The values are passed by position: ID, code, name, spec, unit, quantity, price.
        // PurchaseSlip::modifyLine hands the same dialog the same order.
        const auto f = [this](const char* name) { return SQL_a->fieldByName(QLatin1String(name)).asString(); };
        TXSLB_CPJGXG::open(this, m_texts.noun + QStringLiteral("产品修改"), m_texts.lineTarget, m_texts.dialogCode,
                           {f("ID"), f("I_CPBH"), f("C_CPMC"), f("C_CPGG"), f("C_CPDW"), f("I_JHSL"), f("M_CPJJ")});
    } else if (c == 10 && SQL_a->recordCount() > 0 && TXSLB_RKCPXZ::openProductDetail) {
        // openProductDetail is a hook that may be unset, which is why the branch tests it before
        // the call.
        TXSLB_RKCPXZ::openProductDetail(nullptr, QStringLiteral("0"), SQL_a->fieldByName(QStringLiteral("I_CPBH")).asString());
    } else if (c == 11)
        deleteLine();
}

// Lines, header and log row go together or not at all.
void PurchaseList::deleteDocument() {
    // Read once, so that the log text, the lines deleted and the messages all speak of the same
    // document.
    const QString doc = number();
    RowDelete how;
    how.question = QStringLiteral("是否删除当前") + m_texts.noun + QStringLiteral("单");
    how.logAction = QStringLiteral("删除") + m_texts.noun + QStringLiteral("单") + doc;
    how.failIcon = ui::Icon::Information;
    // A document left without lines (the chooser closed at once, 清空) goes all the same.
    how.first = [this, doc] {
        // The lines refer to their header by its number, not by its row ID, hence I_CGDH and doc.
        return deleteDependents({m_texts.stage.lines}, QStringLiteral("I_CGDH"), doc,
                                m_texts.noun + QStringLiteral("产品没有删除完成，") + m_texts.noun + QStringLiteral("单删除失败"));
    };
    deleteCurrentRow(how);
}

void PurchaseList::deleteLine() {
    // Code 11 can arrive with no line shown, and there would be no ID to read.
    if (SQL_a->recordCount() == 0) return;
    // Reloads only when the line went; otherwise the grid is left as it was, search results
    // included.
    if (sales::purchase::deleteLine(m_texts.stage, m_texts.noun, SQL_a->fieldByName(QStringLiteral("ID")).asInteger()))
        CL_DaKaiSQL_a();
}

void PurchaseList::dial() {
    ClientDataSet* q = Tdata->GOSQL;
    bool ok = false;
    // An empty or non-numeric merchant ID leaves ok false, and the query is skipped.
    const qint64 id = current(QStringLiteral("I_SJID")).trimmed().toLongLong(&ok);
    QString phone;
    if (ok) {
        q->query(QStringLiteral("SELECT C_DianHua FROM ") + TSJGL_SJXXXX::kTable + QStringLiteral(" WHERE ID = ?"), {id});
        if (q->recordCount() > 0) phone = q->fieldByName(QStringLiteral("C_DianHua")).asString();
    }
    // The pad opens in any case, with an empty number when no merchant or no phone was found.
    TTXPT_DNBH::showPad(phone);
}

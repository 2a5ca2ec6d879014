/*
 * Builds the call details window and runs its three pages from two data sets: SQL holds the calls
 * listed, SQL_a the customer found. A request to show the window runs FormShow, which reads the
 * number from Label1, so the opener has to set that label first. The five row buttons go through
 * operationClick and CL_QuanXian to the permission gate, which is given CL_GongNeng as its
 * callback. After a query or a move to another row, showSummary refills the summary page and notes
 * the call in m_summaryId, the row SpeedButton8Click later writes to.
 */
#include "client/office/FBGZX_KHLDXX.h"
#include "client/kit/SearchText.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/office/BoHao.h"
#include "client/office/CallHandOff.h"
#include "client/office/FTXPT_DXFS.h"
#include "monitor/SharedFile.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TBGZX_KHLDXX* BGZX_KHLDXX = nullptr;

const QString TBGZX_KHLDXX::kTable = QStringLiteral("BGZX_KehuLaiDianXiangXi_SJB");

namespace {

// Doubles as a marker: deleteCall compares Label1 with this text to tell whether the window was
// opened for a number, so the label and the test must share the one constant.
const QString kNoNumber = QStringLiteral("无任何来电信息");
const QString kCustomers = QStringLiteral("KHZL_KeHuZiLiaoXiangXi_SJB");
const QString kRegions = QStringLiteral("KHZL_KeHuQuYuXinangXi_SJB");
const QString kNumberColumn = QStringLiteral("I_LaiDianHaoMa");

// The summary columns, in the order of the summary page's controls.
const char* const kSummary[] = {"C_YeWuShiXiang", "C_ZhongYaoDengJi", "C_ZhaiYao", "C_ChuLiQiangKuang",
                                "C_ChuLiFangShi"};

// Leaving a transaction by this undoes it without an error box.
struct Undone {};

}  // namespace

// Only builds and connects the controls; the data comes with FormShow. The customer and the calls
// get a data set each, so that looking up a customer leaves the list and its current row alone.
TBGZX_KHLDXX::TBGZX_KHLDXX(QWidget* parent)
    : ui::LongLivedDialog(parent),
      gate(PermissionGate(QStringLiteral("来电详细信息")).operations(5).refusal(PermissionGate::Refusal::Ascii)) {
    setWindowTitle(QStringLiteral("来电详细信息"));
    SQL = newFormDataSet(this);
    SQL_a = newFormDataSet(this);

    // The caller and the hand-off.
    Label1 = new QLabel(kNoNumber, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setToolTip(QStringLiteral("点击查询来电信息"));
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    // A QLabel has no clicked signal, so the click is caught in eventFilter.
    Label1->installEventFilter(this);
    Label17 = new QLabel(QStringLiteral("正在等待客户打入电话"), this);
    Label17->setObjectName(QStringLiteral("Label17"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(callhandoff::targets());
    SpeedButton1 = ui::textButton(this, QStringLiteral("确定"), QStringLiteral("SpeedButton1"));
    auto* head = new QHBoxLayout;
    head->addWidget(Label1);
    head->addWidget(Label17, 1);
    head->addWidget(new QLabel(QStringLiteral("业务类别"), this));
    head->addWidget(ComboBox1);
    head->addWidget(SpeedButton1);

    PageControl1 = new QTabWidget(this);

    // 客户信息
    TabSheet1 = new QWidget(PageControl1);
    // Pointers to the members let one loop create all fourteen boxes. The captions below run in
    // the same order: i = 4 creates Edit5 and pairs it with 电话, so a caption moved without its box
    // would label the wrong field.
    QLineEdit** boxes[] = {&Edit1, &Edit2, &Edit3, &Edit4, &Edit5, &Edit6, &Edit7,
                           &Edit8, &Edit9, &Edit10, &Edit11, &Edit12, &Edit13, &Edit14};
    const char* const captions[] = {"编号", "客户类别", "客户名称", "联系人", "电话", "传真", "手机",
                                    "QQ", "MSN", "Email", "客户区域", "邮编", "详细地址", "备注"};
    QList<QPair<QString, QWidget*>> pairs;
    for (int i = 0; i < 14; ++i) {
        *boxes[i] = new QLineEdit(TabSheet1);
        (*boxes[i])->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        (*boxes[i])->setReadOnly(true);
        pairs.append({QString::fromUtf8(captions[i]), *boxes[i]});
    }
    auto* customerGrid = new QGridLayout(TabSheet1);
    ui::addPairs(customerGrid, 0, pairs);
    customerGrid->setRowStretch(7, 1);
    PageControl1->addTab(TabSheet1, QStringLiteral("客户信息"));

    // 客户来电
    TabSheet2 = new QWidget(PageControl1);
    ComboBox4 = ui::typableBox(TabSheet2);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox4->setToolTip(QStringLiteral("请输入来电信息"));
    ComboBox4->setMinimumWidth(160);
    SpeedButton2 = ui::textButton(TabSheet2, QStringLiteral("查询"), QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(TabSheet2, QStringLiteral("详细"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(TabSheet2, QStringLiteral("删除"), QStringLiteral("SpeedButton4"));
    SpeedButton5 = ui::textButton(TabSheet2, QStringLiteral("去电"), QStringLiteral("SpeedButton5"));
    SpeedButton6 = ui::textButton(TabSheet2, QStringLiteral("短信"), QStringLiteral("SpeedButton6"));
    SpeedButton7 = ui::textButton(TabSheet2, QStringLiteral("速记"), QStringLiteral("SpeedButton7"));
    auto* tools = new QHBoxLayout;
    tools->addWidget(ComboBox4);
    for (QToolButton* b : {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7})
        tools->addWidget(b);
    tools->addStretch(1);
    DBGrid1 = new QTableView(TabSheet2);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    TSQL = DataSetModel::bind(DBGrid1, SQL,
                              {{kNumberColumn, QStringLiteral("来电号码"), 110},
                               {QStringLiteral("T_LaiDianShiJian"), QStringLiteral("来电时间"), 140},
                               {QStringLiteral("C_YeWuShiXiang"), QStringLiteral("业务事项"), 90},
                               {QStringLiteral("C_ZhaiYao"), QStringLiteral("摘要"), 160},
                               {QStringLiteral("C_ZhongYaoDengJi"), QStringLiteral("重要等级"), 70},
                               {QStringLiteral("C_ChuLiQiangKuang"), QStringLiteral("处理情况"), 110},
                               {QStringLiteral("C_ChuLiFangShi"), QStringLiteral("处理方式"), 110},
                               {QStringLiteral("D_FaShengRiQi"), QStringLiteral("发生日期"), 90}});
    StatusBar1 = new QStatusBar(TabSheet2);
    StatusBar1->setSizeGripEnabled(false);
    m_status = new QLabel(StatusBar1);
    StatusBar1->addWidget(m_status, 1);
    auto* calls = new QVBoxLayout(TabSheet2);
    calls->addLayout(tools);
    calls->addWidget(DBGrid1, 1);
    calls->addWidget(StatusBar1);
    PageControl1->addTab(TabSheet2, QStringLiteral("客户来电"));

    // 来电摘要
    TabSheet3 = new QWidget(PageControl1);
    ComboBox2 = ui::typableBox(TabSheet3);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox3 = ui::typableBox(TabSheet3);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    Memo2 = new QPlainTextEdit(TabSheet3);
    Memo3 = new QPlainTextEdit(TabSheet3);
    Memo4 = new QPlainTextEdit(TabSheet3);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo3->setObjectName(QStringLiteral("Memo3"));
    Memo4->setObjectName(QStringLiteral("Memo4"));
    SpeedButton8 = ui::textButton(TabSheet3, QStringLiteral("保存"), QStringLiteral("SpeedButton8"));
    // Stays disabled until 速记 (code 5) enables it for the current call.
    SpeedButton8->setEnabled(false);
    auto* summary = new QGridLayout(TabSheet3);
    ui::addPairs(summary, 0, {{QStringLiteral("业务事项"), ComboBox2}, {QStringLiteral("重要等级"), ComboBox3}});
    summary->addWidget(new QLabel(QStringLiteral("摘要"), TabSheet3), 1, 0);
    summary->addWidget(Memo2, 1, 1, 1, 3);
    summary->addWidget(new QLabel(QStringLiteral("处理情况"), TabSheet3), 2, 0);
    summary->addWidget(Memo3, 2, 1, 1, 3);
    summary->addWidget(new QLabel(QStringLiteral("处理方式"), TabSheet3), 3, 0);
    summary->addWidget(Memo4, 3, 1, 1, 3);
    summary->addWidget(SpeedButton8, 4, 3, Qt::AlignRight);
    PageControl1->addTab(TabSheet3, QStringLiteral("来电摘要"));

    auto* top = new QVBoxLayout(this);
    top->addLayout(head);
    top->addWidget(PageControl1, 1);
    resize(760, 480);

    ui::installEnterAsTab(this);
    ui::setEnterHandler(ComboBox4, [this] { SpeedButton2Click(); });
    ui::clearOnDoubleClick(ComboBox4->lineEdit());
    // Goes through click(), which does nothing on a disabled button. Calling SpeedButton8Click
    // directly would let Enter save a summary that was not opened with 速记.
    ui::setEnterHandler(Memo4, [this] { SpeedButton8->click(); });
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, &TBGZX_KHLDXX::SpeedButton1Click);
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, &TBGZX_KHLDXX::SpeedButton2Click);
    const QList<QPair<QToolButton*, QString>> operations = {
        {SpeedButton3, QStringLiteral("1")}, {SpeedButton4, QStringLiteral("2")}, {SpeedButton5, QStringLiteral("3")},
        {SpeedButton6, QStringLiteral("4")}, {SpeedButton7, QStringLiteral("5")}};
    for (const auto& [button, code] : operations) {
        // A structured binding cannot be captured by a lambda in C++17, hence the named copy,
        // which the lambda then holds by value after the loop has ended.
        const QString c = code;
        // A plain connect is enough here, because CL_QuanXian puts its own guard around the work.
        connect(button, &QToolButton::clicked, this, [this, c] { operationClick(c); });
    }
    ui::onGuarded(SpeedButton8, &QToolButton::clicked, this, &TBGZX_KHLDXX::SpeedButton8Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TBGZX_KHLDXX::DBGrid1DblClick);
    // The person moved to another call: its summary comes up.
    connect(SQL, &ClientDataSet::currentChanged, this, [this] { showSummary(); });
    // No query has run yet, so the buttons that need a call start disabled.
    setRowButtons();
}

QString TBGZX_KHLDXX::status() const { return m_status->text(); }

void TBGZX_KHLDXX::setStatus(const QString& text) { m_status->setText(text); }

// Turns the release of a mouse button over Label1 into a click and consumes it; other events go on
// to the base class.
bool TBGZX_KHLDXX::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Label1 && e->type() == QEvent::MouseButtonRelease) {
        Label1Click();
        return true;
    }
    return ui::LongLivedDialog::eventFilter(watched, e);
}

// Runs on every request to show the window, through showRequested. Both queries read Label1, one
// for the list and one for the customer page, so the two pages start out on the same number.
void TBGZX_KHLDXX::FormShow() {
    CL_ChaXun_SQL();
    CL_ChaXun_SQL_a();
}

// Called straight from the event filter and not through onGuarded, so it brings its own guard: an
// exception must not escape into Qt's event handling. It reloads the calls only; the customer page
// keeps what it shows.
void TBGZX_KHLDXX::Label1Click() {
    ui::guarded([this] { CL_ChaXun_SQL(); });
}

// Matches the whole number, unlike the fuzzy search of SpeedButton2Click. The buttons and the
// summary are refreshed by explicit calls after the query, so they are right for an empty result
// too, whether or not the data set reports a change of row.
void TBGZX_KHLDXX::CL_ChaXun_SQL() {
    SQL->query(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE I_LaiDianHaoMa = ? ORDER BY ID"),
               {Label1->text().trimmed()});
    setRowButtons();
    showSummary();
    setStatus(QStringLiteral("系统提示：当前共有 %1 条来电信息。").arg(SQL->recordCount()));
}

void TBGZX_KHLDXX::CL_ChaXun_SQL_a() { lookUpCaller(Label1->text().trimmed()); }

bool TBGZX_KHLDXX::lookUpCaller(const QString& number) {
    // No number is nobody's number, even where a customer's box is empty;
    // nor is a withheld caller's.
    if (!SharedFile::knownNumber(number)) {
        // Closed so that the customer of an earlier lookup does not stay behind in SQL_a while the
        // page is empty.
        SQL_a->close();
        clearCustomer();
        return false;
    }
    // One number is bound three times, once for each column it may stand in. The comparison is
    // exact, so callers trim the number first.
    SQL_a->query(QStringLiteral("SELECT * FROM ") + kCustomers +
                     QStringLiteral(" WHERE I_DianHua = ? OR I_ShouJi = ? OR I_ChuanZhen = ? ORDER BY ID"),
                 {number, number, number});
    if (SQL_a->recordCount() == 0) {
        clearCustomer();
        return false;
    }
    // Several customers can share a number. The order by ID makes the lowest one win: with
    // customers 12 and 40 on the same telephone the page shows 12.
    SQL_a->first();
    m_region.clear();
    bool isId = false;
    // The region is kept as text in the customer row. " 7 " is trimmed and becomes 7, while an
    // empty or non-numeric value leaves isId false, skips the query and leaves the region box
    // empty.
    const qint64 regionId = SQL_a->fieldByName(QStringLiteral("C_QuYuID")).asString().trimmed().toLongLong(&isId);
    if (isId) {
        // GOSQL is a shared query object, also used by SpeedButton8Click, so the name is copied
        // into m_region at once and the result is not relied on afterwards.
        ClientDataSet* q = Tdata->GOSQL;
        q->close();
        q->query(QStringLiteral("SELECT C_ZiMingCheng FROM ") + kRegions + QStringLiteral(" WHERE ID = ?"), {regionId});
        // A region that no longer exists gives no row; m_region then stays empty and the customer
        // is still shown.
        if (q->recordCount() > 0) m_region = q->fieldByName(QStringLiteral("C_ZiMingCheng")).asString();
    }
    auto f = [this](const char* column) { return SQL_a->fieldByName(QLatin1String(column)).asString(); };
    Edit1->setText(f("C_BianHaoID"));
    Edit2->setText(f("C_KeHuLeiBie"));
    Edit3->setText(f("C_KeHuMingCheng"));
    Edit4->setText(f("C_ZhulianXiRen"));
    Edit5->setText(f("I_DianHua"));
    Edit6->setText(f("I_ChuanZhen"));
    Edit7->setText(f("I_ShouJi"));
    Edit8->setText(f("I_QQ"));
    Edit9->setText(f("I_MSN"));
    Edit10->setText(f("C_Email"));
    // Shows the name found above, not the ID stored in the customer row.
    Edit11->setText(m_region);
    Edit12->setText(f("C_YouZhengBianMa"));
    Edit13->setText(f("C_XiangXiDiZhi"));
    Edit14->setText(f("C_BeiZhu"));
    return true;
}

// Empties the page and the region name but leaves SQL_a alone; closing it is up to the caller.
void TBGZX_KHLDXX::clearCustomer() {
    m_region.clear();
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11, Edit12, Edit13,
                         Edit14})
        e->clear();
}

// Has to follow a query that can change whether the list has rows. The active() test comes first
// so that a data set not yet opened counts as having none.
void TBGZX_KHLDXX::setRowButtons() {
    const bool rows = SQL->active() && SQL->recordCount() > 0;
    for (QToolButton* b : {SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7}) b->setEnabled(rows);
}

// Brings the summary page in line with the current call. It needs an open list, at least one row
// and a current row; if one of these is lacking, the fields are emptied and the ID becomes -1,
// which SpeedButton8Click takes as nothing to save.
void TBGZX_KHLDXX::showSummary() {
    const bool rows = SQL->active() && SQL->recordCount() > 0 && SQL->recNo() >= 0;
    const qint64 id = rows ? SQL->fieldByName(QStringLiteral("ID")).asInteger() : -1;
    // A summary begun for one call is never saved into another: moving to
    // another call asks for 速记 again.
    if (id != m_summaryId) SpeedButton8->setEnabled(false);
    // Set only after the comparison above, which needs the previous ID. From call 8 to call 9 the
    // save button goes off; a reload that stays on call 8 leaves it as it was.
    m_summaryId = id;
    auto text = [&](int i) { return rows ? SQL->fieldByName(QLatin1String(kSummary[i])).asString() : QString(); };
    // The indexes follow kSummary, so its order, these five lines and the column order of the
    // UPDATE in SpeedButton8Click have to change together.
    ComboBox2->setEditText(text(0));
    ComboBox3->setEditText(text(1));
    Memo2->setPlainText(text(2));
    Memo3->setPlainText(text(3));
    Memo4->setPlainText(text(4));
}

// Replaces the list with the calls whose number matches the search text. Label1 is left unchanged,
// so a click on it brings back the calls of its own number. An empty search term ends here with
// the old list still in place.
void TBGZX_KHLDXX::SpeedButton2Click() {
    const QString text = searchTerm(ComboBox4, ComboBox4->currentText(), QStringLiteral("请输入来电号码"));
    if (text.isEmpty()) return;
    SQL->query(QStringLiteral("SELECT * FROM ") + kTable + QStringLiteral(" WHERE ") + fuzzyWhere({kNumberColumn}) +
                   QStringLiteral(" ORDER BY ID"),
               {fuzzyPattern(text)});
    setRowButtons();
    // The summary page shows the current call of the new list, so that
    // 保存 can only write a call's own summary.
    showSummary();
    setStatus(QStringLiteral("系统提示：当前共查询到 %1 条来电信息。").arg(SQL->recordCount()));
}

// Stores the code first, because CL_QuanXian takes no argument and reads it from GongNengHao. The
// codes are "1" to "5", matching the five operations declared to the gate.
void TBGZX_KHLDXX::operationClick(const QString& code) {
    GongNengHao = code;
    CL_QuanXian();
}

// The operation itself runs inside the callback given to the gate, so the guard here also covers
// failures in CL_GongNeng and deleteCall.
void TBGZX_KHLDXX::CL_QuanXian() {
    ui::guarded([this] { gate.CL_QuanXian(GongNengHao, [this](const QString& c) { CL_GongNeng(c); }); });
}

// Gives the number as stored, untrimmed, and an empty string when there is no current list;
// callers trim where they compare or log it.
QString TBGZX_KHLDXX::currentNumber() {
    return SQL->active() && SQL->recordCount() > 0 ? SQL->fieldByName(kNumberColumn).asString() : QString();
}

void TBGZX_KHLDXX::CL_GongNeng(const QString& code) {
    // The operations below read the current row. Without this test code 5 could enable the save
    // button while no call is shown.
    if (!SQL->active() || SQL->recordCount() == 0) return;
    if (code == QLatin1String("1")) {
        // Looks up the number of the selected row, not that of Label1, since after a search the
        // two can differ. When nobody is found the customer page is left empty and the current
        // page stays in front.
        if (lookUpCaller(currentNumber().trimmed()))
            PageControl1->setCurrentWidget(TabSheet1);
        else
            ui::warn(QStringLiteral("当前客户没有登记信息"));
    } else if (code == QLatin1String("2")) {
        deleteCall();
    } else if (code == QLatin1String("3")) {
        if (SharedFile::knownNumber(currentNumber()))
            CL_BoHao(currentNumber());
        else
            ui::warn(QStringLiteral("来电号码未知"));
    } else if (code == QLatin1String("4")) {
        // The message window opens for an unknown number too; its number box is then just not
        // filled in.
        auto* w = new TTXPT_DXFS(this);
        if (SharedFile::knownNumber(currentNumber())) w->emobno->setPlainText(currentNumber());
        ui::showModalOwned(w);
    } else if (code == QLatin1String("5")) {
        PageControl1->setCurrentWidget(TabSheet3);
        // The permission to save holds for the call now shown; showSummary withdraws it when
        // another call becomes current.
        SpeedButton8->setEnabled(true);
    }
}

// Deletes the current call after a question, then reloads the list. Failures other than Undone are
// not caught here and reach the guard in CL_QuanXian, so neither message below appears for them.
void TBGZX_KHLDXX::deleteCall() {
    if (!ui::ask(QStringLiteral("是否删除当前来电信息"))) return;
    const qint64 id = SQL->fieldByName(QStringLiteral("ID")).asInteger();
    // Read before the delete, because the log text needs the number of a row that will be gone by
    // then.
    const QString number = currentNumber().trimmed();
    // The delete and its log row are stored together or not at all.
    bool gone = false;
    try {
        inTransaction([&] {
            gone = deleteRowsChecked(kTable, QStringLiteral("ID = ?"), {id});
            // Leaves the transaction without a log row when the row was not deleted; gone is still
            // false, which leads to the error message below.
            if (!gone) throw Undone{};
            CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除来电信息") + number, QStringLiteral("删除成功"));
        });
    } catch (const Undone&) {
    }
    if (!gone) {
        ui::error(QStringLiteral("删除来电信息失败"));
        return;
    }
    ui::info(QStringLiteral("删除来电信息成功"));
    // With a number in Label1 its calls are listed again; otherwise the list came from a search,
    // which is repeated with the text in the box.
    if (Label1->text() != kNoNumber)
        CL_ChaXun_SQL();
    else
        SpeedButton2Click();
}

// Writes the five summary fields into the call noted in m_summaryId, together with a log row. The
// button stays enabled after a failure, so the person can try again with the text still there.
void TBGZX_KHLDXX::SpeedButton8Click() {
    if (!ui::ask(QStringLiteral("是否保存当前来电摘要"))) return;
    // The call whose summary the page shows (the current one).
    const qint64 id = m_summaryId;
    // -1 means the page shows no call.
    if (id < 0) return;
    // Bound by position: the five texts in the order of the SET list, then the ID for the WHERE
    // clause.
    QVariantList values;
    values << ComboBox2->currentText().trimmed() << ComboBox3->currentText().trimmed()
           << Memo2->toPlainText().trimmed() << Memo3->toPlainText().trimmed() << Memo4->toPlainText().trimmed() << id;
    bool stored = false;
    try {
        inTransaction([&] {
            ClientDataSet* q = Tdata->GOSQL;
            q->exec(QStringLiteral("UPDATE ") + kTable +
                        QStringLiteral(" SET C_YeWuShiXiang = ?, C_ZhongYaoDengJi = ?, C_ZhaiYao = ?, "
                                       "C_ChuLiQiangKuang = ?, C_ChuLiFangShi = ? WHERE ID = ?"),
                    values);
            // Deleted meanwhile: nothing was written.
            stored = q->rowsAffected() == 1;
            // Undone is not derived from std::exception, so it passes the handler that shows a
            // failure text and ends in the plain message for a call that no longer exists.
            if (!stored) throw Undone{};
            // Inside the transaction, so a failing log entry also takes back the summary.
            CL_CaoZuoJiLu(windowTitle(), QStringLiteral("修改来电摘要"), QStringLiteral("修改成功"));
        });
    } catch (const Undone&) {
    } catch (const std::exception& e) {
        // The summary controls keep what was typed.
        ui::warn(applyFailure(QStringLiteral("来电摘要保存失败"), e));
        return;
    }
    if (!stored) {
        ui::warn(QStringLiteral("来电摘要保存失败"));
        return;
    }
    // The list as it stands, read again, on the same call.
    SQL->query(SQL->commandText(), SQL->params());
    // Uses the local id, because the query can move the current row and showSummary then changes
    // m_summaryId.
    SQL->locate(QStringLiteral("ID"), id);
    ui::info(QStringLiteral("来电摘要保存成功"));
    SpeedButton8->setEnabled(false);
}

// Hands on the number of the selected call, or an empty one without calls. The window closes only
// if open reports success, so a refused hand-off leaves it in place.
void TBGZX_KHLDXX::SpeedButton1Click() {
    const QString number = SQL->active() && SQL->recordCount() > 0 ? currentNumber() : QString();
    if (callhandoff::open(ComboBox1->currentText(), number, true)) close();
}

// Goes through the button rather than the operation, so a double click passes the same permission
// check as 详细.
void TBGZX_KHLDXX::DBGrid1DblClick() {
    if (SQL->active() && SQL->recordCount() > 0) SpeedButton3->click();
}

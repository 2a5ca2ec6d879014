/*
 * Shows the staff rows of one order and turns the closing of the window into the dispatch of that
 * order. The order number lives only in the text of Label6, so it has to stand there before the
 * first show, which loads the rows by it. Adding and deleting staff reach the database at once,
 * while the state of the order is written in done(), through closeCheck and dispatchOrder. The
 * text message follows a successful dispatch. The checks run on Tdata->GOSQL, a data set other
 * windows use too, so it is closed before each use and nothing is kept in it.
 */
#include "client/repair/FWXYW_PCYGGL.h"

#include "client/kit/Data.h"
#include "client/kit/Frame.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "client/office/BoHao.h"
#include "client/office/FTXPT_DXFS.h"
#include "client/repair/FWXYW_WXYWGL.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TWXYW_PCYGGL* WXYW_PCYGGL = nullptr;

namespace {
// Told in both places where the order turns out to have moved on: at the first look in closeCheck
// and when the UPDATE finds no waiting row.
const QString kChanged = QStringLiteral("当前业务工单已被其它操作员处理，派工失败");
}  // namespace

TWXYW_PCYGGL::TWXYW_PCYGGL(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("派出员工管理"));
    SQL = newFormDataSet(this);

    // Placeholder until the order number is written here; orderNumber() reads this text and there
    // is no second copy.
    Label6 = new QLabel(QStringLiteral("000000000000"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    DateTimePicker1 = new QDateEdit(QDate::currentDate(), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    DateTimePicker1->setEnabled(false);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    // The grid shows four columns, but the query fetches the whole row, and SpeedButton2Click
    // needs its ID.
    DataSource1 = DataSetModel::bind(DBGrid1, SQL,
                                     {{QStringLiteral("C_YGBH"), QStringLiteral("员工编号"), 128},
                                      {QStringLiteral("C_YGXM"), QStringLiteral("员工姓名"), 68},
                                      {QStringLiteral("C_LXFS"), QStringLiteral("联系方式"), 118},
                                      {QStringLiteral("C_XGSM"), QStringLiteral("相关说明"), 278}});
    // Qt delivers keys to the view and mouse events to its viewport, so the filter has to sit on
    // both to notice a change of row by either.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    // Left enabled, unlike its neighbours: a number corrected here goes into the dispatch note,
    // while the row, the message and the call keep the stored one.
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    ComboBox1 = ui::typableBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEnabled(false);

    SpeedButton1 = ui::textButton(this, QStringLiteral("添加员工"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("删除员工"), QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("派工"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(this, QStringLiteral("短信"), QStringLiteral("SpeedButton4"));
    SpeedButton5 = ui::textButton(this, QStringLiteral("电话"), QStringLiteral("SpeedButton5"));

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("业务编号："), this));
    head->addWidget(Label6);
    head->addStretch(1);
    head->addWidget(DateTimePicker1);

    auto* boxes = new QGridLayout;
    ui::addPairs(boxes, 0,
                 {{QStringLiteral("员工编号"), Edit1},
                  {QStringLiteral("员工姓名"), Edit2},
                  {QStringLiteral("联系方式"), Edit3},
                  {QStringLiteral("进展情况"), ComboBox1}});

    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5}) buttons->addWidget(b);
    buttons->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->addLayout(head);
    column->addWidget(DBGrid1, 1);
    column->addLayout(boxes);
    column->addLayout(buttons);
    setFixedSize(640, 420);

    connect(SpeedButton1, &QToolButton::clicked, this, &TWXYW_PCYGGL::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TWXYW_PCYGGL::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TWXYW_PCYGGL::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TWXYW_PCYGGL::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TWXYW_PCYGGL::SpeedButton5Click);
    // Nothing is queried yet, so this blanks the boxes and disables the buttons that need a row.
    showCurrent();
}

TWXYW_PCYGGL::~TWXYW_PCYGGL() {
    // Cleared only when it points at this window, so destroying another instance leaves the global
    // intact.
    if (WXYW_PCYGGL == this) WXYW_PCYGGL = nullptr;
}

QString TWXYW_PCYGGL::orderNumber() const { return Label6->text().trimmed(); }

// Loads once, on the first show, because the order number is set after construction. Without
// m_shown, hiding and showing the window again would run the query anew.
void TWXYW_PCYGGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_shown) return;
    m_shown = true;
    DateTimePicker1->setDate(QDate::currentDate());
    ui::guarded([this] { CL_DaKaiSQL(); });
}

// Acts on the release, when the view has already handled the press and moved the current row. The
// event is passed on in either case, so the grid behaves as usual.
bool TWXYW_PCYGGL::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == DBGrid1 && e->type() == QEvent::KeyRelease) ||
        (watched == DBGrid1->viewport() && e->type() == QEvent::MouseButtonRelease))
        showCurrent();
    return QDialog::eventFilter(watched, e);
}

void TWXYW_PCYGGL::CL_DaKaiSQL() {
    SQL->query(QStringLiteral("SELECT * FROM ") + repair::kStaff + QStringLiteral(" WHERE I_YWBH = ? ORDER BY ID"),
               {orderNumber()});
    // A reload changes the rows without any key or mouse event, so the boxes must be refreshed by
    // hand.
    showCurrent();
}

void TWXYW_PCYGGL::showCurrent() {
    // Covers a query not yet run, an empty list and a list without a current row; in these cases
    // the fields come back blank.
    const bool rows = SQL->active() && SQL->recordCount() > 0 && SQL->recNo() >= 0;
    const auto field = [this, rows](const char* name) {
        return rows ? SQL->fieldByName(QLatin1String(name)).asString() : QString();
    };
    Edit1->setText(field("C_YGBH"));
    Edit2->setText(field("C_YGXM"));
    Edit3->setText(field("C_LXFS"));
    ComboBox1->setCurrentText(field("C_XGSM"));
    // Adding staff and dispatching stay enabled on an empty list; closeCheck deals with an order
    // that has nobody.
    for (QToolButton* b : {SpeedButton2, SpeedButton4, SpeedButton5}) b->setEnabled(rows);
}

// --- the buttons -----------------------------------------------------------------

void TWXYW_PCYGGL::SpeedButton1Click() {
    ui::guarded([this] { TYGJBZL_YGZLXZ::open(this, QStringLiteral("10"), QStringLiteral("派出员工选择"), orderNumber()); });
}

void TWXYW_PCYGGL::SpeedButton2Click() {
    ui::guarded([this] {
        // The slot is public and can be called past the disabled button, so it checks for a row
        // itself.
        if (!SQL->active() || SQL->recordCount() == 0) return;
        if (!ui::ask(QStringLiteral("是否删除当前派出员工"))) return;
        // Deletes by row ID, not by employee number: someone listed twice on the order loses just
        // the chosen row.
        const QVariant id = SQL->fieldByName(QStringLiteral("ID")).value();
        if (!deleteRowsChecked(repair::kStaff, QStringLiteral("ID = ?"), {id})) {
            ui::error(QStringLiteral("派出员工删除失败"));
            return;
        }
        ui::info(QStringLiteral("派出员工删除成功"));
        CL_DaKaiSQL();
    });
}

// Writes nothing itself: close() leads through QDialog's reject to done(), the same path as the
// title bar and Esc.
void TWXYW_PCYGGL::SpeedButton3Click() { close(); }

// Joins the numbers of all rows, read by index so the current row stays put, and skips blank ones.
// Rows with 111, blank and 222 give "111,222,", the trailing comma included.
void TWXYW_PCYGGL::sendMessage(QWidget* parent) {
    QString numbers;
    for (int i = 0; i < SQL->recordCount(); ++i) {
        const QString n = SQL->valueAt(i, SQL->fieldIndex(QStringLiteral("C_LXFS"))).toString();
        if (!n.isEmpty()) numbers += n + QLatin1Char(',');
    }
    auto* w = new TTXPT_DXFS(parent);
    w->emobno->setPlainText(numbers);
    w->NR = DuanXin;
    ui::showModalOwned(w);
}

void TWXYW_PCYGGL::SpeedButton4Click() {
    ui::guarded([this] { sendMessage(this); });
}

void TWXYW_PCYGGL::SpeedButton5Click() {
    ui::guarded([this] {
        // No row and a row without a number both end as an empty string and get the same warning.
        const QString number = SQL->active() && SQL->recordCount() > 0
                                   ? SQL->fieldByName(QStringLiteral("C_LXFS")).asString()
                                   : QString();
        if (number.isEmpty()) {
            ui::warn(QStringLiteral("当前员工电话不能为空"));
            return;
        }
        CL_BoHao(number, QStringLiteral("QVDESKID文件不存在"), ui::Icon::Error);
    });
}

// --- the commit on closing ------------------------------------------------------------

bool TWXYW_PCYGGL::dispatchOrder(ClientDataSet* q, const QString& order, const QString& note) {
    q->close();
    // Test and change are one statement, so no other workstation can get between them. If the
    // order is closed or no longer waiting, no row matches, rowsAffected is 0 and the caller
    // learns that it lost.
    q->exec(QStringLiteral("UPDATE ") + repair::kOrders +
                QStringLiteral(" SET C_CLQK = ?, C_CLSM = ? WHERE I_YWBH = ? AND CTQX = ? AND C_CLQK = ?"),
            {repair::state::YiPaiGong, note, order, repair::kOpen, repair::state::DengDaiPaiGong});
    return q->rowsAffected() > 0;
}

// The result says whether the window may close, not whether the order was dispatched. Just one
// answer keeps it open: "no" to leaving without staff. An order already moved on, a declined
// dispatch and a lost race all return true.
bool TWXYW_PCYGGL::closeCheck() {
    const QString order = orderNumber();
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    // An early look, so the operator is not asked about an order that is already gone. It cannot
    // replace the condition in dispatchOrder, since the state may change while the question is on
    // screen.
    q->query(QStringLiteral("SELECT C_CLQK FROM ") + repair::kOrders + QStringLiteral(" WHERE I_YWBH = ? AND CTQX = ?"),
             {order, repair::kOpen});
    if (q->recordCount() == 0) {
        ui::warn(QStringLiteral("当前单号不存在或已处理"), QString());
        return true;
    }
    // The window was opened for a waiting order: another workstation moved it on.
    if (q->fieldByName(QStringLiteral("C_CLQK")).asString() != repair::state::DengDaiPaiGong) {
        ui::warn(kChanged);
        return true;
    }
    if (SQL->recordCount() == 0) return ui::ask(QStringLiteral("当前没有添加派出员工，是否还需要退出"));
    // Declining leaves the order waiting and the staff rows stored, so the dispatch can be done at
    // a later opening.
    if (!ui::ask(QStringLiteral("是否确定派出当前员工"))) return true;

    // Only a still waiting order is dispatched: of two workstations, the
    // second finds it moved on and is told.
    if (!dispatchOrder(q, order,
                       QStringLiteral("派出员工：") + Edit2->text().trimmed() + QStringLiteral("，联系方式：") +
                           Edit3->text().trimmed())) {
        ui::warn(kChanged);
        return true;
    }
    // Reached only after the UPDATE moved the order, so a lost race texts nobody. The note names
    // the employee in the boxes; the message is addressed to all listed numbers.
    sendMessage(this);
    return true;
}

void TWXYW_PCYGGL::done(int r) {
    bool leave = true;
    // A failed check (server error) is told and lets the window close.
    ui::guarded([this, &leave] { leave = closeCheck(); });
    // Returning before QDialog::done is what keeps the window open.
    if (!leave) return;
    QDialog::done(r);
    // Runs after any close, dispatched or not, because the check may have found the order changed
    // elsewhere. The desk pointer is null while that window does not exist.
    if (Var_YinYong == QLatin1String("0") && WXYW_WXYWGL) ui::guarded([] { WXYW_WXYWGL->CL_DaKaiSQL(); });
}

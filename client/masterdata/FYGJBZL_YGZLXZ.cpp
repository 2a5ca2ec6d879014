/*
 * Lets a person pick one employee from a department tree and hands that employee to the window
 * that asked. The department rows build the tree, the employee rows fill the upper grid, and each
 * move of the employee cursor reloads the contact grid below. The constructor registers one writer
 * per caller code: some copy fields into the opener's boxes, the others go through assign(), which
 * inserts a staff row for the order in ID and then reloads the opener's grid. ID therefore has to
 * be set before a choice is made with one of the order codes, which open() does.
 */
#include "client/masterdata/FYGJBZL_YGZLXZ.h"

#include "client/finance/FCWGL_GSJZGL.h"
#include "client/finance/FCWGL_YGJFGL.h"
#include "client/finance/FCWGL_ZJDBGL.h"
#include "client/finance/FCWGL_ZJSZ.h"
#include "client/kit/Data.h"
#include "client/kit/QuanXian.h"
#include "client/kit/TreeEditor.h"
#include "client/masterdata/FYGJBZL_YGLXFSGL.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "client/office/FBGZX_GSSWSJ.h"
#include "client/office/FBGZX_GSZJXX.h"
#include "client/repair/FWXYW_AZCJHD.h"
#include "client/repair/FWXYW_AZCJYW.h"
#include "client/repair/FWXYW_PCYGGL.h"
#include "client/repair/FWXYW_SXYWJX.h"
#include "client/repair/FWXYW_SXYWQJ.h"
#include "client/repair/FWXYW_YGQJGL.h"
#include "client/repair/FWXYW_YYWXHD.h"
#include "client/repair/FWXYW_YYWXYW.h"
#include "client/repair/OrderKinds.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

TYGJBZL_YGZLXZ* YGJBZL_YGZLXZ = nullptr;

const QString TYGJBZL_YGZLXZ::kOrderStaff = QStringLiteral("WXYW_WeiXiuYuanGongXiangXi_SJB");

namespace {

// Settings handed to the Chooser base. C_BuMenID is the employee column that ties a row to a
// department of the tree, so it has to hold the same key the rows read by CL_XianShi() carry.
Chooser::Config ygzlxzConfig() {
    Chooser::Config c;
    c.caption = QStringLiteral("员工资料选择");
    c.table = TYGJBZL_YGXXXX::kTable;
    c.searchHint = QStringLiteral("请输入员工相关信息");
    c.treeKeyColumn = QStringLiteral("C_BuMenID");
    c.treeStatus = QStringLiteral("系统提示：当前部门共用 {n} 位员工信息");
    c.columns = {
        {QStringLiteral("C_YuanGongID"), QStringLiteral("员工编号"), 110},
        {QStringLiteral("C_XingMing"), QStringLiteral("姓名"), 80},
        {QStringLiteral("C_JianMa"), QStringLiteral("简码"), 60},
        {QStringLiteral("C_JiGuan"), QStringLiteral("籍贯"), 80},
        {QStringLiteral("C_XingBie"), QStringLiteral("性别"), 50},
        {QStringLiteral("C_MinZu"), QStringLiteral("民族"), 50},
        {QStringLiteral("C_ShenFenZhengHao"), QStringLiteral("身份证号"), 150},
        {QStringLiteral("C_HuKouSuoZaiDi"), QStringLiteral("户口所在地"), 150},
    };
    c.chooseQuestion = QStringLiteral("是否选择当前员工");
    c.noChoiceText = QStringLiteral("没有员工资料选择");
    return c;
}

QString col(ClientDataSet& row, const char* field) { return row.fieldByName(QLatin1String(field)).asString(); }

// A work or receipt form (when still open) reloads the staff of its order.
template<class Form>
void reloadStaff(QObject* opener) {
    // qobject_cast yields null for a null opener or one of another class, so the reload is then
    // skipped without an error.
    if (auto* f = qobject_cast<Form*>(opener)) f->CL_TongJiSQL_e();
}

}  // namespace

// The datasets come first, because the contact grid and the signal connections below use them; the
// writers are registered last and run only when an employee is chosen.
TYGJBZL_YGZLXZ::TYGJBZL_YGZLXZ(QWidget* parent) : Chooser(ygzlxzConfig(), parent) {
    SQL = newFormDataSet(this);
    // No dataset of its own: this is the one the base fills and shows, kept under a second name.
    // Whatever moves its cursor also moves the employee that current() and the writers read.
    SQL_a = rows();
    SQL_b = newFormDataSet(this);

    // 添加, 修改 and 删除 stay hidden; 详细 opens the employee record.
    ToolButton13 = addRecordButton(QStringLiteral("添加"), QStringLiteral("ToolButton13"));
    ToolButton14 = addRecordButton(QStringLiteral("修改"), QStringLiteral("ToolButton14"));
    ToolButton16 = addRecordButton(QStringLiteral("删除"), QStringLiteral("ToolButton16"));
    ToolButton30 = addRecordButton(QStringLiteral("详细"), QStringLiteral("ToolButton30"));
    for (QToolButton* b : {ToolButton13, ToolButton14, ToolButton16}) ui::setToolVisible(b, false);
    addRowWidget(ToolButton14);
    addRowWidget(ToolButton16);
    addRowWidget(ToolButton30);
    connect(ToolButton13, &QToolButton::clicked, this, &TYGJBZL_YGZLXZ::ToolButton13Click);
    connect(ToolButton14, &QToolButton::clicked, this, &TYGJBZL_YGZLXZ::ToolButton14Click);
    connect(ToolButton30, &QToolButton::clicked, this, &TYGJBZL_YGZLXZ::ToolButton30Click);

    PageControl2 = new QTabWidget(this);
    DBGrid2 = new QTableView;
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(22);
    // Bound once to SQL_b; CL_LianXi() later reruns the query on the same dataset, so the grid
    // needs no new binding.
    DataSource2 = DataSetModel::bind(DBGrid2, SQL_b,
                                     {{QStringLiteral("C_LianXiFangShi"), QStringLiteral("联系方式"), 80},
                                      {QStringLiteral("I_LianXiHaoMa"), QStringLiteral("联系号码"), 160},
                                      {QStringLiteral("C_DiZhiWeiZhi"), QStringLiteral("地址位置"), 80},
                                      {QStringLiteral("C_BeiZhu"), QStringLiteral("备注"), 200}});
    PageControl2->addTab(DBGrid2, QStringLiteral("员工联系方式"));
    setLowerPane(PageControl2);

    // The contacts follow the employee under the grid's cursor.
    connect(SQL_a, &ClientDataSet::currentChanged, this, [this] { ui::guarded([this] { CL_LianXi(); }); });
    connect(DBGrid2, &QTableView::doubleClicked, this, &TYGJBZL_YGZLXZ::DBGrid2DblClick);

    // YGZLXZ_YinYongMa: the openers that receive the employee. "ID" is the
    // employee row's ID, the key the finance and repair documents store.
    writesInto<TCWGL_ZJSZ>(QStringLiteral("0"), [](TCWGL_ZJSZ& w, ClientDataSet& row) {
        w.KeHuID = col(row, "ID");
        w.ComboBox3->setCurrentText(col(row, "C_XingMing"));
    });
    // The two office windows, codes 1 and 2, keep the employee number C_YuanGongID as their key,
    // not the row's ID as the finance windows do. Swapping the two columns would store a key that
    // names another record or none.
    writesInto<TBGZX_GSSWSJ>(QStringLiteral("1"), [](TBGZX_GSSWSJ& w, ClientDataSet& row) {
        w.ShiWuID = col(row, "C_YuanGongID");
        w.ComboBox3->setCurrentText(col(row, "C_XingMing"));
    });
    writesInto<TBGZX_GSZJXX>(QStringLiteral("2"), [](TBGZX_GSZJXX& w, ClientDataSet& row) {
        w.KeHuID = col(row, "C_YuanGongID");
        w.ComboBox1->setCurrentText(col(row, "C_XingMing"));
        // The document kind is set together with the number that follows, since the number handed
        // over is the identity card's.
        w.ComboBox3->setCurrentText(QStringLiteral("身份证"));
        w.ComboBox4->setCurrentText(col(row, "C_ShenFenZhengHao"));
        w.ComboBox5->setCurrentText(col(row, "C_HuKouSuoZaiDi"));
    });
    writesInto<TCWGL_GSJZGL>(QStringLiteral("3"), [](TCWGL_GSJZGL& w, ClientDataSet& row) {
        w.JieZhiID = col(row, "ID");
        w.Edit2->setText(col(row, "C_XingMing"));
    });
    // Codes 4 and 5 serve the same window: 4 fills its a_ID side and 5 its b_ID side. Only the
    // caller code tells the two apart, so an opener that passes the wrong one overwrites the other
    // employee.
    writesInto<TCWGL_ZJDBGL>(QStringLiteral("4"), [](TCWGL_ZJDBGL& w, ClientDataSet& row) {
        w.a_ID = col(row, "ID");
        w.Edit1->setText(col(row, "C_YuanGongID"));
        w.Edit2->setText(col(row, "C_XingMing"));
    });
    writesInto<TCWGL_ZJDBGL>(QStringLiteral("5"), [](TCWGL_ZJDBGL& w, ClientDataSet& row) {
        w.b_ID = col(row, "ID");
        w.Edit4->setText(col(row, "C_YuanGongID"));
        w.Edit5->setText(col(row, "C_XingMing"));
    });
    writesInto<TWXYW_YGQJGL>(QStringLiteral("7"), [this](TWXYW_YGQJGL& w, ClientDataSet& row) {
        w.KHID = col(row, "ID");
        w.ComboBox1->setCurrentText(col(row, "C_YuanGongID"));
        w.ComboBox2->setCurrentText(col(row, "C_XingMing"));
        // The contact number is the row of SQL_b under its cursor, so a number clicked in the
        // lower grid is the one taken over. With no contacts the box is emptied, so that an
        // earlier employee's number doesn't stay beside the new name.
        w.ComboBox3->setCurrentText(SQL_b->recordCount() > 0 ? col(*SQL_b, "I_LianXiHaoMa") : QString());
    });
    writesInto<TCWGL_YGJFGL>(QStringLiteral("9"), [](TCWGL_YGJFGL& w, ClientDataSet& row) {
        w.KHID = col(row, "ID");
        w.Edit1->setText(col(row, "C_YuanGongID"));
        w.Edit2->setText(col(row, "C_XingMing"));
    });
    // The repair orders: the employee joins the order's staff, then the
    // opener reloads its staff grid. The row belongs to the order the opener
    // handed over, so it is written also when the opener has gone. The same
    // employee twice is refused and the chooser stays for another choice.
    const auto assigns = [this](const QString& code, const QString& note, void (*reload)(QObject*)) {
        // A writer that returns false reports that nothing was assigned. The reload comes after
        // the insert, so the opener's grid already finds the new row.
        addWriter(code, [this, note, reload](QObject* opener, ClientDataSet& row) {
            if (!assign(row, note)) return false;
            reload(opener);
            return true;
        }, false);
    };
    assigns(QStringLiteral("6"), QString(), &reloadStaff<TWXYW_SXYWJX>);
    assigns(QStringLiteral("8"), QString(), &reloadStaff<TWXYW_SXYWQJ>);
    // The one code that stores a note with the staff row, and whose opener reloads through
    // CL_DaKaiSQL() instead of CL_TongJiSQL_e(). The lambda captures nothing, which lets it
    // convert to the plain function pointer that assigns() takes.
    assigns(QStringLiteral("10"), QStringLiteral("正在派工"), [](QObject* opener) {
        if (auto* f = qobject_cast<TWXYW_PCYGGL*>(opener)) f->CL_DaKaiSQL();
    });
    assigns(QStringLiteral("11"), QString(), &reloadStaff<TWXYW_YYWXYW>);
    assigns(QStringLiteral("12"), QString(), &reloadStaff<TWXYW_YYWXHD>);
    assigns(QStringLiteral("13"), QString(), &reloadStaff<TWXYW_AZCJYW>);
    assigns(QStringLiteral("14"), QString(), &reloadStaff<TWXYW_AZCJHD>);
}

// The order number is put into ID by the callback, as the base's open() knows nothing of orders.
// It is captured by reference, which holds because the argument outlives this call.
int TYGJBZL_YGZLXZ::open(QObject* opener, const QString& code, const QString& caption, const QString& orderNumber) {
    return Chooser::open<TYGJBZL_YGZLXZ>(opener, code, caption,
                                         [&orderNumber](TYGJBZL_YGZLXZ& c) { c.ID = orderNumber; });
}

// SQL serves only to read the departments; the employees stay in SQL_a, so rebuilding the tree
// doesn't disturb the employee rows.
void TYGJBZL_YGZLXZ::CL_XianShi() { buildTree(TreeView1, readTreeRows(TYGJBZL_YGXXXX::kDepartments, SQL)); }

// Reloads the contacts for a newly loaded set of employees as well, so the lower grid doesn't
// depend on the cursor signal alone. A second run only repeats the query.
void TYGJBZL_YGZLXZ::rowsLoaded() { CL_LianXi(); }

// Three steps: look whether the employee is on the order, insert under conditions, then judge by
// the number of rows inserted. The first look only gives an early message; the insert is what
// decides.
bool TYGJBZL_YGZLXZ::assign(ClientDataSet& row, const QString& note) {
    const QString order = ID.trimmed();
    const QString number = col(row, "C_YuanGongID").trimmed();
    ClientDataSet* q = Tdata->GOSQL;
    // Reads through the shared GOSQL dataset and closes it before returning, because the insert
    // below and the second look use the same one.
    const auto onOrder = [&] {
        q->query(QStringLiteral("select ID from ") + kOrderStaff + QStringLiteral(" where I_YWBH = ? and C_YGBH = ?"),
                 {order, number});
        const bool there = q->recordCount() > 0;
        q->close();
        return there;
    };
    const QString twice = QStringLiteral("当前员工已存在，请选择其它员工");
    if (onOrder()) {
        ui::warn(twice);
        return false;
    }
    // Only an open order takes an employee, and each employee once: both
    // held by the insert itself (another workstation may have settled the
    // order or added the employee meanwhile).
    const QString contact = SQL_b->recordCount() > 0 ? col(*SQL_b, "I_LianXiHaoMa").trimmed() : QString();
    // The eleven values follow the question marks in order: seven for the select list, from the
    // employee number to the note, then order and open state for the order row, then order and
    // number for the "not exists". I_YWBH is copied from the order row itself, so no staff row can
    // arise without an order. When adding a column, keep the column list, the marks and the values
    // in step.
    q->exec(QStringLiteral("insert into ") + kOrderStaff +
                QStringLiteral(" (I_YWBH, C_YGBH, C_YGXM, C_LXFS, M_YWZK, M_YWJE, C_JSFS, C_XGSM) "
                               "select I_YWBH, ?, ?, ?, ?, ?, ?, ? from ") +
                repair::kOrders +
                QStringLiteral(" where I_YWBH = ? and CTQX = ? and not exists (select ID from ") + kOrderStaff +
                QStringLiteral(" where I_YWBH = ? and C_YGBH = ?)"),
            {number, col(row, "C_XingMing").trimmed(), contact, QString(), QStringLiteral("0"), QString(), note, order,
             repair::kOpen, order, number});
    // One inserted row means the order was open and the employee new to it. With none inserted, a
    // condition failed, and the second look picks the message: the employee is there by now, or
    // else the order is missing or no longer open.
    if (q->rowsAffected() == 1) return true;
    ui::warn(onOrder() ? twice : QStringLiteral("当前工单不存在或已处理完成"));
    return false;
}

// Ordered by ID, so the contact entered first comes first. assign() and the code 7 writer read the
// current row of this result, hence a different order could change which number is handed over
// when nobody clicks one.
void TYGJBZL_YGZLXZ::CL_LianXi() {
    SQL_b->query(QStringLiteral("select * from ") + TYGJBZL_YGLXFSGL::kTable + QStringLiteral(" where C_YuanGongID = ? ORDER BY ID"),
                 {current(QStringLiteral("C_YuanGongID")).trimmed()});
}

// A double click on a contact counts as a click on ToolButton12, so the person can choose employee
// and number in one move. The check is needed because a direct call would run even while the
// button is disabled.
void TYGJBZL_YGZLXZ::DBGrid2DblClick() {
    if (ToolButton12->isEnabled()) ToolButton12Click();
}

// code is the operation the permission check is asked about, while GongNeng is the mode of the
// record window. They are separate because they differ for viewing: code 3 goes with mode 0,
// whereas add uses 1 and 1 and modify 2 and 2.
void TYGJBZL_YGZLXZ::openRecord(const QString& code, const QString& GongNeng, const QString& number,
                                const QString& caption) {
    // The employee list's module grants them: 添加 1, 修改 2, 详细 4.
    PermissionGate(QStringLiteral("公司员工管理"))
        .operations(QStringList{code})
        .position(QStringLiteral("3"), 4)
        .refusal(PermissionGate::Refusal::Ascii)
        .CL_QuanXian(code, [&](const QString&) {
            // The record window opens from inside the gate's callback, so the permission check
            // comes before it. Any new way to the record should go through here too.
            TYGJBZL_YGXXXX::open(this, GongNeng, number, caption, QStringLiteral("1"));
        });
}

void TYGJBZL_YGZLXZ::ToolButton13Click() {
    ui::guarded([this] { openRecord(QStringLiteral("1"), QStringLiteral("1"), QString(), QStringLiteral("公司员工添加")); });
}

void TYGJBZL_YGZLXZ::ToolButton14Click() {
    ui::guarded([this] {
        openRecord(QStringLiteral("2"), QStringLiteral("2"), current(QStringLiteral("C_YuanGongID")),
                   QStringLiteral("公司员工修改"));
    });
}

// Operation 3 is the one openRecord() places at the fourth flag, so the code and that position
// have to change together.
void TYGJBZL_YGZLXZ::ToolButton30Click() {
    ui::guarded([this] {
        openRecord(QStringLiteral("3"), QStringLiteral("0"), current(QStringLiteral("C_YuanGongID")),
                   QStringLiteral("公司员工详细"));
    });
}

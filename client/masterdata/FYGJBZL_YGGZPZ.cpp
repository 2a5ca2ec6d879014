/*
 * Builds the dialog for one wage item of an employee and adds its own rules to the shared record
 * dialog through overridden hooks. takeOpening() keeps the key of the requested item, which
 * keyValue() and idValue() hand back to the base. A save has two checks here: checkBeforeSave()
 * looks only at the amount in the box, while checkBeforeWrite() asks the database whether the
 * employee already has an item of the same kind. Either one stops the save by returning false,
 * after a message to the user.
 */
#include "client/masterdata/FYGJBZL_YGGZPZ.h"

#include "client/kit/Data.h"
#include "client/kit/Money.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/InputFilters.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TYGJBZL_YGGZPZ* YGJBZL_YGGZPZ = nullptr;

const QString TYGJBZL_YGGZPZ::kTable = QStringLiteral("YGJBZL_YuanGongGongZinPeiZhi_SJB");

QString TYGJBZL_YGGZPZ::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("员工工资配置详细"), QStringLiteral("员工工资配置添加"),
                       QStringLiteral("员工工资配置修改"));
}

// The caller code sent here must stay among the refreshCodes set in the constructor, or the
// opener's page would no longer be reloaded on closing.
TYGJBZL_YGGZPZ* TYGJBZL_YGGZPZ::open(QObject* opener, const QString& GongNeng, const QString& employeeNo,
                                     const QString& id, Refresh refresh) {
    return request(YGJBZL_YGGZPZ, opener, {GongNeng, QStringLiteral("0"), id, employeeNo, captionFor(GongNeng)},
                   std::move(refresh));
}

TYGJBZL_YGGZPZ::TYGJBZL_YGGZPZ(QWidget* parent) : EmployeeSubRecord(parent) {
    setWindowTitle(QStringLiteral("员工工资配置"));

    GroupBox1 = new QGroupBox(this);
    // These texts are suggestions, since the box also takes typed text. checkBeforeWrite()
    // therefore compares whatever text stands in it, trimmed.
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("基本工资"), QStringLiteral("岗位工资"), QStringLiteral("学历工资"),
                                          QStringLiteral("工龄工资"), QStringLiteral("岗位津贴"), QStringLiteral("通讯补贴"),
                                          QStringLiteral("往房补贴"), QStringLiteral("伙食费补贴")});
    // The wage run adds up by these texts, so no other is offered.
    ComboBox2 = new QComboBox(GroupBox1);
    ComboBox2->addItems({QStringLiteral("工资类型(收入)"), QStringLiteral("津贴类型(收入)"), QStringLiteral("补贴类型(收入)"),
                         QStringLiteral("扣除类型(支出)")});
    Edit1 = new QLineEdit(GroupBox1);
    ui::makeNumberBox(Edit1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(56);

    auto* g = new QGridLayout(GroupBox1);
    // Three pairs, two to a row, take rows 0 and 1, which puts the remark in row 2.
    ui::addPairs(g, 0,
                 {{QStringLiteral("项目"), ComboBox1}, {QStringLiteral("类型"), ComboBox2},
                  {QStringLiteral("金额"), Edit1}});
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 2, 0, Qt::AlignTop);
    g->addWidget(Memo1, 2, 1, 1, 3);

    CheckBox1->setChecked(false);
    resize(440, 210);

    bind(ComboBox1, QStringLiteral("C_Leibie"));
    bind(ComboBox2, QStringLiteral("C_FangShi"), true);
    bind(Edit1, QStringLiteral("M_JinE"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    require(ComboBox1, QStringLiteral("请输入或选择工资项目"));
    setLogKey(ComboBox1);
    setAddFocus(ComboBox1);

    Config s = subRecordConfig(kTable, QStringLiteral("工资项目"),
                               QStringLiteral("当前配置不存在或已删除，系统自动进入工资配置添加"));
    s.byId = true;
    s.modifyMissingText = QStringLiteral("当前工资配置不存在或已删除");
    // The add caption is the opener's; a missing item gets this one.
    s.fallbackCaption = QStringLiteral("工资配置添加");
    s.textsFor(QStringLiteral("工资项目"), QStringLiteral("工资项目"));
    s.continuousAfterModify = true;
    s.closeAsks = false;
    // The list asks with caller code "0" every time, views included.
    s.refreshCodes = {QStringLiteral("0")};
    s.refreshAfterView = true;
    // The null stands where the sibling dialogs pass their employee number box. This window shows
    // no number, so it keeps the number in C_YuanGongID instead.
    setupSubRecord(s, nullptr, GroupBox1, Memo1, false);
}

// The window is reused, so both parts of the key are replaced on every request; a leftover value
// would point at the item opened before.
void TYGJBZL_YGGZPZ::takeOpening(const Opening& how) {
    RecordDialog::takeOpening(how);
    C_YuanGongID = how.number;
    ID = how.id;
}

// A cleared form starts with an amount that checkBeforeSave() refuses, so the user has to enter
// one.
void TYGJBZL_YGGZPZ::afterClear() { Edit1->setText(QStringLiteral("0")); }

bool TYGJBZL_YGGZPZ::checkBeforeSave() {
    const QString amount = Edit1->text();
    // This compares the text, not a value: an empty box or exactly "0" stops here, and anything
    // else is left to readBox().
    if (amount.isEmpty() || amount == QLatin1String("0")) {
        ui::error(QStringLiteral("金额不能为0或空"));
        Edit1->setFocus();
        return false;
    }
    // Exact cents within the amounts: the wage run sums them on both engines.
    qint64 cents = 0;
    // Only the verdict matters here. The cents are not used further, as the amount box itself is
    // bound to M_JinE.
    return money::readBox(Edit1, QStringLiteral("金额"), money::Kind::Amount, &cents);
}

// One item of each kind per employee; a modify may not take another item's kind.
bool TYGJBZL_YGGZPZ::checkBeforeWrite(bool adding) {
    // The typed text goes in as a parameter and never into the SQL string. The values must be
    // added in the order of the question marks.
    QString sql = QStringLiteral("select ID from ") + kTable + QStringLiteral(" where C_YuanGongID = ? and C_Leibie = ?");
    QVariantList params{keyValue(), ComboBox1->currentText().trimmed()};
    if (!adding) {
        sql += QStringLiteral(" and ID <> ?");
        // The item's own row must not count as a duplicate. When row 7 is modified and only its
        // amount changes, "ID <> 7" leaves it out and the save goes on; without this it would find
        // itself and be refused. SQL must still stand on the row being modified.
        params << SQL->fieldByName(QStringLiteral("ID")).asInteger();
    }
    // The lookup runs on Tdata's dataset, not on SQL, which holds the record being edited.
    ClientDataSet* q = Tdata->GOSQL;
    q->query(sql, params);
    if (q->recordCount() > 0) {
        ui::warn(QStringLiteral("当前工资项目已存在，请输入其它项目"));
        return false;
    }
    return true;
}

/*
 * Edits the tree of company departments on top of TreeEditor, which is given the table, limits and
 * texts and owns the number, name and remark boxes. This class adds the other boxes and moves
 * their contents through three methods: showRow fills them from a row, writeRow puts them back,
 * clearDetails empties them for the next entry. A further column of the department needs a line in
 * each of the three. Five custom fields sit in a CustomFieldArea, and the head is chosen from the
 * staff table.
 */
#include "client/masterdata/FYGJBZL_GSBMGL.h"

#include "client/kit/CustomFieldArea.h"
#include "client/kit/RecordDialog.h"
#include "client/masterdata/FYGJBZL_YGXXXX.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// Starts as null and is not set by the constructor, so code that uses it has to allow for null
// until the window's creator assigns it.
TYGJBZL_GSBMGL* YGJBZL_GSBMGL = nullptr;

const QString TYGJBZL_GSBMGL::kTable = QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB");

namespace {

TreeEditorConfig departmentConfig() {
    TreeEditorConfig c;
    c.table = TYGJBZL_GSBMGL::kTable;
    c.module = QStringLiteral("公司部门管理");
    c.depthLimit = 16;
    c.nameMaxLength = 6;
    c.numberColumn = QStringLiteral("C_BuMenID");
    // Comes before the single texts below: it replaces the whole set, so calling it later would
    // wipe them out. What is not overridden keeps the wording made from the noun.
    c.texts = TreeEditorTexts::forNoun(QStringLiteral("公司部门"));
    TreeEditorTexts& t = c.texts;
    t.caption = QStringLiteral("公司部门管理");
    t.siblingCaption = QStringLiteral(">>同级部门");
    t.childCaption = QStringLiteral(">>下级部门");
    t.emptyNumber = QStringLiteral("请输入部门编号");
    t.emptyName = QStringLiteral("请输入部门名称");
    t.numberExists = QStringLiteral("当前部门编号或名称存在");
    t.noModifySelection = QStringLiteral("请选择修改部门");
    t.modifyGone = QStringLiteral("公司部门不存在或已删除");
    t.askAddChild = QStringLiteral("是否添加公司下级部门");
    t.addChildFailed = QStringLiteral("公司下级部门添加失败");
    t.childAdded = QStringLiteral("公司下级部门添加成功");
    t.logAdd = QStringLiteral("添加部门信息");
    t.logModify = QStringLiteral("修改部门信息");
    t.noDeleteSelection = QStringLiteral("请选择要删除的部门");
    t.askDelete = QStringLiteral("是否删除当前部门");
    t.deleteGone = QStringLiteral("当前部门不存在或已删除");
    t.hasChildren = QStringLiteral("当前部门有子类别存在，请先删除子部门");
    t.deleted = QStringLiteral("当前部门删除成功");
    // The same order as the buttons SpeedButton1 to SpeedButton3: sibling, child, delete.
    t.popup = {QStringLiteral("添加同级部门"), QStringLiteral("添加下级部门"), QStringLiteral("删除当前部门")};
    return c;
}

QString column(ClientDataSet* row, const char* name) { return row->fieldByName(QLatin1String(name)).asString(); }

}  // namespace

TYGJBZL_GSBMGL::TYGJBZL_GSBMGL(QWidget* parent) : TreeEditor(departmentConfig(), parent) {
    SpeedButton1->setText(QStringLiteral("添加部门"));
    SpeedButton2->setText(QStringLiteral("添加下级部门"));
    SpeedButton3->setText(QStringLiteral("删除部门"));

    GroupBox1->setTitle(QStringLiteral(" 公司部门信息 "));
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    ComboBox1 = ui::typableBox(GroupBox1);
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox3 = ui::typableBox(GroupBox1);
    ComboBox4 = ui::typableBox(GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Memo1 = new QPlainTextEdit(GroupBox1);
    ComboBox5 = new DropDownBox(GroupBox1);
    ui::makeTypable(ComboBox5);
    DateTimePicker1 = ui::dateBox(GroupBox1);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("编号"), Edit1}, {QStringLiteral("部门"), Edit2},
                  {QStringLiteral("电话"), ComboBox1}, {QStringLiteral("传真"), ComboBox2},
                  {QStringLiteral("信箱"), ComboBox3}, {QStringLiteral("网址"), ComboBox4},
                  {QStringLiteral("部门领导"), ComboBox5}, {QStringLiteral("创建日期"), DateTimePicker1}});
    // The eight pairs above stand two to a row and fill rows 0 to 3, so the address takes row 4
    // and the remark row 5. A ninth pair would need row 4, and both would have to move down. Each
    // spans the three columns beside its label.
    g->addWidget(new QLabel(QStringLiteral("地址"), GroupBox1), 4, 0);
    g->addWidget(Edit3, 4, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 5, 0, Qt::AlignTop);
    g->addWidget(Memo1, 5, 1, 1, 3);

    // From here on the base handles the contents of these boxes, which is why showRow and writeRow
    // below do not mention number, name or remark.
    setNumberBox(Edit1);
    setNameBox(Edit2);
    // Enter in the remark breaks the line here.
    setRemarkBox(Memo1, false);

    customFields = new CustomFieldArea(this, QStringLiteral("公司部门数据扩展"), QStringLiteral("您没有设置公司部门数据扩展"),
                                       682, 994);
    GroupBox2 = customFields->group();
    GroupBox2->setTitle(QStringLiteral("自定部门信息"));
    Panel1 = customFields->strip();
    SpeedButton6 = customFields->widenButton();
    SpeedButton7 = customFields->narrowButton();
    // Relies on TreeEditor having installed a QBoxLayout: the cast is not checked at run time, so
    // another layout type there would break this. Adding at the end puts the custom fields and
    // their strip after what the base laid out.
    auto* main = static_cast<QBoxLayout*>(layout());
    main->addWidget(GroupBox2);
    main->addWidget(Panel1);

    // The staff names are read each time the list opens, not once here, so people added meanwhile
    // can be chosen.
    ComboBox5->onDropDown = [this] { ComboBox5DropDown(); };
    ui::setEnterHandler(DateTimePicker1, [this] { ui::guarded([this] { SpeedButton4Click(); }); });
}

void TYGJBZL_GSBMGL::showRow(ClientDataSet* row) {
    ComboBox1->setEditText(column(row, "C_DianHua"));
    ComboBox2->setEditText(column(row, "C_ChuanZhen"));
    ComboBox3->setEditText(column(row, "C_XinXiang"));
    ComboBox4->setEditText(column(row, "C_WangZhi"));
    Edit3->setText(column(row, "C_DiZhi"));
    ComboBox5->setEditText(column(row, "I_LingDao"));
    // Box index and column number differ by one: boxes()[0] belongs to C_ZiDing1, boxes()[4] to
    // C_ZiDing5. The area has to supply at least five boxes, in the same order as in writeRow.
    for (int i = 0; i < 5; ++i)
        RecordDialog::setTextOf(customFields->boxes()[i], row->fieldByName(QStringLiteral("C_ZiDing%1").arg(i + 1)).asString());
    // Last: an unreadable date stops the showing here.
    DateTimePicker1->setDate(RecordDialog::readDate(column(row, "T_ChuangJianRiQi")));
}

// Only sets the fields, each text trimmed; saving the row is left to the caller. The columns are
// the same as in showRow, and the second argument makes no difference here.
void TYGJBZL_GSBMGL::writeRow(ClientDataSet* row, bool) {
    const auto put = [row](const char* name, const QString& text) {
        row->fieldByName(QLatin1String(name)).setAsString(text.trimmed());
    };
    put("C_DianHua", ComboBox1->currentText());
    put("C_ChuanZhen", ComboBox2->currentText());
    put("C_XinXiang", ComboBox3->currentText());
    put("C_WangZhi", ComboBox4->currentText());
    put("C_DiZhi", Edit3->text());
    put("I_LingDao", ComboBox5->currentText());
    put("T_ChuangJianRiQi", RecordDialog::textOf(DateTimePicker1));
    for (int i = 0; i < 5; ++i)
        row->fieldByName(QStringLiteral("C_ZiDing%1").arg(i + 1))
            .setAsString(RecordDialog::textOf(customFields->boxes()[i]).trimmed());
}

// The number and the head stay; everything else of a department is emptied.
void TYGJBZL_GSBMGL::clearDetails() {
    TreeEditor::clearDetails();
    // These follow the base call so that they hold whatever it did: the boxes and the number can
    // be typed in again, and a child can be added.
    GroupBox1->setEnabled(true);
    Edit1->setEnabled(true);
    SpeedButton2->show();
    // ComboBox5 is left out of this list on purpose of the rule above: the next department starts
    // with the same head.
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) c->setEditText(QString());
    Edit3->clear();
    for (QWidget* box : customFields->boxes()) RecordDialog::setTextOf(box, QString());
    // A date box has no empty state to go back to here, so a new department starts with today.
    DateTimePicker1->setDate(QDate::currentDate());
}

// The list offers names, and writeRow stores the text of the box in I_LingDao, not a staff ID. As
// the box can be typed in, the head may also be someone who is not in the staff table.
void TYGJBZL_GSBMGL::ComboBox5DropDown() { ComboBox5->listColumn(TYGJBZL_YGXXXX::kTable, QStringLiteral("C_XingMing")); }

void TYGJBZL_GSBMGL::Panel1Click() { customFields->toggle(); }

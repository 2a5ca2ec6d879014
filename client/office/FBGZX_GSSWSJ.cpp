/*
 * Edits one company affair in a dialog whose mode decides between adding ("1"), modifying ("2")
 * and showing ("0"). The category and level radios feed two held texts, and these, not the radios,
 * are what gets stored and printed. Changing the category also relabels the fields and empties the
 * party, so a row must be loaded category first. Saving checks the required boxes, asks, copies
 * the widgets into the data set, stores the row with a log entry and closes the dialog only on
 * success.
 */
#include "client/office/FBGZX_GSSWSJ.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/RecordDialog.h"
#include "client/kit/Session.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPair>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

// The affairs list takes its table name from here too, so the list and this dialog always work on
// the same table.
const QString TBGZX_GSSWSJ::kTable = QStringLiteral("BGZX_GongSiShiWuXiangXi_SJB");

namespace {

// Compared with the held category to tell a notice from the four customer categories. It has to
// equal the first caption entry letter for letter.
const QString kNotice = QStringLiteral("公司通知");
const QString kPlain = QStringLiteral("普通事务");

// The captions that follow the category: party, way, first date, second date.
struct CategoryCaptions {
    // The category is the lookup key; the other four are label texts.
    QString category, party, way, first, second;
};

// Entry i builds RadioButton i+1, so the order matters. The category text is at once the radio's
// label, the stored value and the filter text of the list's tree; rewording it would leave
// existing rows unmatched. For 产品订购 the labels become 订购客户, 订购方式, 过期日期 and 提醒日期.
const CategoryCaptions kCaptions[] = {
    {QStringLiteral("公司通知"), QStringLiteral("通知员工"), QStringLiteral("通知方式"), QStringLiteral("通知时间"),
     QStringLiteral("提醒日期")},
    {QStringLiteral("产品订购"), QStringLiteral("订购客户"), QStringLiteral("订购方式"), QStringLiteral("过期日期"),
     QStringLiteral("提醒日期")},
    {QStringLiteral("客户约定"), QStringLiteral("约定客户"), QStringLiteral("联系方式"), QStringLiteral("约定时间"),
     QStringLiteral("提醒日期")},
    {QStringLiteral("意见反馈"), QStringLiteral("反馈客户"), QStringLiteral("联系方式"), QStringLiteral("反馈时间"),
     QStringLiteral("处理日期")},
    {QStringLiteral("客户投拆"), QStringLiteral("投拆客户"), QStringLiteral("联系方式"), QStringLiteral("投拆时间"),
     QStringLiteral("处理日期")},
};

// Writes 24-hour time with leading zeros, such as 09:05:00, the same form fillFromRow requires
// when it reads the column back.
QString timeText(const QTime& t) { return t.toString(QStringLiteral("hh:mm:ss")); }

}  // namespace

TBGZX_GSSWSJ::TBGZX_GSSWSJ(QWidget* parent)
    : RowByIdDialog(kTable, QStringLiteral("当前事务不存在或已删除，系统自动进入事务添加"), parent) {
    setWindowTitle(QStringLiteral("公司事务速记"));

    GroupBox2 = new QGroupBox(QStringLiteral("事务类别"), this);
    auto* categories = new QHBoxLayout(GroupBox2);
    // Addresses of the member pointers, so the loop can fill the named members in caption order.
    QRadioButton** categoryRadios[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5};
    auto* categoryGroup = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        auto* r = new QRadioButton(kCaptions[i].category, GroupBox2);
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        categoryGroup->addButton(r);
        categories->addWidget(r);
        *categoryRadios[i] = r;
        // Checking a radio (by the person or by loading a row) runs its click.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            // A change of category fires toggled twice, once for the radio switched off and once
            // for the one switched on. Only the second may run the handler.
            if (on) RadioButton1Click();
        });
    }

    // The level radios share this box with the fields, so disabling the box in show mode freezes
    // both.
    GroupBox1 = new QGroupBox(this);
    auto* levels = new QHBoxLayout;
    QRadioButton** levelRadios[] = {&RadioButton6, &RadioButton7, &RadioButton8, &RadioButton9};
    const QString levelTexts[] = {kPlain, QStringLiteral("重要事务"), QStringLiteral("紧急事务"),
                                  QStringLiteral("私人事务")};
    auto* levelGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(levelTexts[i], GroupBox1);
        // The level radios continue the numbering: i = 0 gives RadioButton6 and i = 3 gives
        // RadioButton9.
        r->setObjectName(QStringLiteral("RadioButton%1").arg(i + 6));
        levelGroup->addButton(r);
        levels->addWidget(r);
        *levelRadios[i] = r;
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on) RadioButton6Click();
        });
    }
    levels->addStretch();

    ComboBox3 = new DropDownBox(GroupBox1);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ui::makeTypable(ComboBox3);
    // The list is fetched when it is opened because its content depends on the category held at
    // that moment.
    ComboBox3->onDropDown = [this] { ComboBox3DropDown(); };
    SpeedButton3 = ui::textButton(GroupBox1, QStringLiteral("选择"), QStringLiteral("SpeedButton3"));
    ComboBox4 = ui::typableBox(GroupBox1);
    ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
    ComboBox5 = ui::typableBox(GroupBox1);
    ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(70);
    // The numbers run against the order on screen: DateTimePicker2 is the first date, stored in
    // T_KaiShiShiJian, and DateTimePicker1 the second, stored in T_JieShuShhiJian.
    DateTimePicker2 = ui::dateBox(GroupBox1);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker1 = ui::dateBox(GroupBox1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    // A new affair starts with the time at which the dialog was built; prepareAdd does not reset
    // it.
    DateTimePicker3 = new QTimeEdit(QTime::currentTime(), GroupBox1);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    DateTimePicker3->setDisplayFormat(QStringLiteral("hh:mm:ss"));
    CheckBox1 = new QCheckBox(QStringLiteral("是否提醒"), GroupBox1);
    Label1 = new QLabel(QStringLiteral("提醒时间"), GroupBox1);
    Label2 = new QLabel(GroupBox1);
    Label3 = new QLabel(GroupBox1);
    Label4 = new QLabel(GroupBox1);
    Label5 = new QLabel(QStringLiteral("事由"), GroupBox1);
    Label6 = new QLabel(QStringLiteral("摘要"), GroupBox1);
    Label8 = new QLabel(GroupBox1);

    // Four columns, label and field twice over. The reason and the summary span the last three.
    auto* g = new QGridLayout(GroupBox1);
    g->addLayout(levels, 0, 0, 1, 4);
    auto* party = new QHBoxLayout;
    party->addWidget(ComboBox3, 1);
    party->addWidget(SpeedButton3);
    g->addWidget(Label3, 1, 0);
    g->addLayout(party, 1, 1);
    g->addWidget(Label4, 1, 2);
    g->addWidget(ComboBox4, 1, 3);
    g->addWidget(Label5, 2, 0);
    g->addWidget(ComboBox5, 2, 1, 1, 3);
    g->addWidget(Label6, 3, 0, Qt::AlignTop);
    g->addWidget(Memo1, 3, 1, 1, 3);
    g->addWidget(Label8, 4, 0);
    g->addWidget(DateTimePicker2, 4, 1);
    g->addWidget(Label2, 4, 2);
    g->addWidget(DateTimePicker1, 4, 3);
    g->addWidget(Label1, 5, 0);
    g->addWidget(DateTimePicker3, 5, 1);
    g->addWidget(CheckBox1, 5, 3);

    SpeedButton1 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton2 = ui::dialogButton(this, QStringLiteral("关闭"));
    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(GroupBox2);
    outer->addWidget(GroupBox1);
    outer->addLayout(buttons);
    resize(560, 380);

    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::installEnterAsTab(this);

    // Checked last on purpose: the handlers this triggers write to the combo boxes and labels
    // created above, which would be unset pointers any earlier. It also gives the held category
    // and level their first values.
    RadioButton1->setChecked(true);
    RadioButton6->setChecked(true);
}

// Gives null for a text that is none of the five categories, and the caller must allow for that.
QRadioButton* TBGZX_GSSWSJ::categoryRadio(const QString& text) const {
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5})
        if (r->text() == text) return r;
    return nullptr;
}

void TBGZX_GSSWSJ::RadioButton1Click() {
    // The number belongs to the party of the previous category, perhaps an employee where a
    // customer is now wanted, so it goes together with the name and the way. Anything loaded from
    // a row must therefore be set after this call.
    ShiWuID.clear();
    // The cast gives both list elements the same pointer type, without which the braced list would
    // not compile.
    for (QComboBox* box : {static_cast<QComboBox*>(ComboBox3), ComboBox4}) {
        box->clear();
        box->setEditText(QString());
    }
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5}) {
        if (!r->isChecked()) continue;
        m_category = r->text();
        // Finds the label texts by the category's own text. With 意见反馈 checked, Label3 becomes
        // 反馈客户, Label4 联系方式, Label8 反馈时间 and Label2 处理日期.
        for (const CategoryCaptions& c : kCaptions) {
            if (c.category != m_category) continue;
            Label3->setText(c.party);
            Label4->setText(c.way);
            Label8->setText(c.first);
            Label2->setText(c.second);
        }
    }
}

void TBGZX_GSSWSJ::RadioButton6Click() {
    for (QRadioButton* r : {RadioButton6, RadioButton7, RadioButton8, RadioButton9})
        if (r->isChecked()) m_level = r->text();
}

// Only a notice goes to a department; the other parties come from the chooser.
void TBGZX_GSSWSJ::ComboBox3DropDown() {
    ComboBox3->clear();
    ComboBox3->setEditText(QString());
    // Opening the list discards the name and the number together, so a number never stays behind
    // with another party's name. A department picked from the list brings only its name, and the
    // number is then stored empty.
    ShiWuID.clear();
    if (m_category == kNotice)
        ComboBox3->listColumn(QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB"), QStringLiteral("C_ZiMingCheng"));
}

// A notice picks from the employees, the other four categories from the customers. The dialog
// passes itself along and takes no result here, because the chooser fills its public members
// directly.
void TBGZX_GSSWSJ::SpeedButton3Click() {
    if (m_category == kNotice)
        TYGJBZL_YGZLXZ::open(this, QStringLiteral("1"), QStringLiteral("员工资料选择"));
    else
        TKHZL_KHZLXZ::open(this, QStringLiteral("2"));
}

void TBGZX_GSSWSJ::prepareAdd() {
    // The radios are checked anew, so their captions and held texts follow
    // even when they were checked already.
    RadioButton1->setChecked(true);
    RadioButton6->setChecked(true);
    // Qt emits toggled only on a real change, so a radio already checked would not run its
    // handler. Where it did change, the handler runs twice, which does no harm as it only clears
    // and sets the same values.
    RadioButton1Click();
    RadioButton6Click();
    ComboBox5->setEditText(QString());
    Memo1->clear();
    // Read once, so the two dates cannot fall on different days around midnight.
    const QDate today = QDate::currentDate();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    ComboBox3->setFocus();
}

void TBGZX_GSSWSJ::fillFromRow() {
    // A category without a radio leaves the checked one as it is.
    if (QRadioButton* r = categoryRadio(field(*SQL, "C_ShiWuLeiBie").trimmed())) r->setChecked(true);
    // Called directly because the radio may have been checked already. It empties the party, so it
    // has to come before the party fields are filled below.
    RadioButton1Click();
    // Puts back the stored text after the handler has set the radio's. A row holding 其它 while 公司通知
    // is checked would otherwise be saved as 公司通知; with this line 其它 is kept on saving, though the
    // labels are those of a notice.
    m_category = field(*SQL, "C_ShiWuLeiBie").trimmed();
    const QString level = field(*SQL, "C_ZhongYaoDengJi").trimmed();
    for (QRadioButton* r : {RadioButton6, RadioButton7, RadioButton8, RadioButton9})
        if (r->text() == level) r->setChecked(true);
    // The same for the level: a stored text that matches no radio is held and written back
    // unchanged.
    m_level = level;
    // Only the exact text "True" checks the box; an empty or differently written value leaves it
    // unchecked. writeFields stores the same two words.
    CheckBox1->setChecked(field(*SQL, "C_ShiFouTiXing") == QLatin1String("True"));
    ShiWuID = field(*SQL, "C_ShiWuBianBao");
    ComboBox3->setEditText(field(*SQL, "C_ShiWuMingCheng"));
    ComboBox4->setEditText(field(*SQL, "C_shiWuFangShi"));
    ComboBox5->setEditText(field(*SQL, "C_ShiYou"));
    Memo1->setPlainText(field(*SQL, "C_ZhaiYao"));
    DateTimePicker2->setDate(RecordDialog::readDate(field(*SQL, "T_KaiShiShiJian")));
    DateTimePicker1->setDate(RecordDialog::readDate(field(*SQL, "T_JieShuShhiJian")));
    const QString reminder = field(*SQL, "T_TiXingShiJian").trimmed();
    const QTime t = QTime::fromString(reminder, QStringLiteral("hh:mm:ss"));
    // An empty or shortened time fails here: 09:30:00 is accepted, 09:30 is not. The other fields
    // are already filled by then.
    if (!t.isValid()) throw AppError(QStringLiteral("“%1”不是有效的时间").arg(reminder));
    DateTimePicker3->setTime(t);
}

void TBGZX_GSSWSJ::showFound() {
    // In show mode both boxes are frozen and the confirm button is hidden, which leaves only
    // closing. save has no branch for this mode either.
    if (Var_GongNeng == QLatin1String("0")) {
        GroupBox1->setEnabled(false);
        GroupBox2->setEnabled(false);
        SpeedButton1->hide();
    } else {
        ComboBox3->setFocus();
    }
}

// Needs a row already in append or edit state, and leaves posting to the caller. The processing
// state and the creation day are not written here: adding sets them itself and modifying keeps
// what the row has.
void TBGZX_GSSWSJ::writeFields() {
    ClientDataSet& r = *SQL;
    r.fieldByName(QStringLiteral("C_ShiWuLeiBie")).setAsString(m_category.trimmed());
    r.fieldByName(QStringLiteral("C_ZhongYaoDengJi")).setAsString(m_level.trimmed());
    r.fieldByName(QStringLiteral("C_ShiWuBianBao")).setAsString(ShiWuID.trimmed());
    r.fieldByName(QStringLiteral("C_ShiWuMingCheng")).setAsString(ComboBox3->currentText().trimmed());
    r.fieldByName(QStringLiteral("C_shiWuFangShi")).setAsString(ComboBox4->currentText().trimmed());
    r.fieldByName(QStringLiteral("C_ShiYou")).setAsString(ComboBox5->currentText().trimmed());
    // The summary is stored as typed, with its line breaks and outer blanks, while the other texts
    // are trimmed.
    r.fieldByName(QStringLiteral("C_ZhaiYao")).setAsString(Memo1->toPlainText());
    r.fieldByName(QStringLiteral("T_KaiShiShiJian")).setAsString(dateText(DateTimePicker2->date()));
    r.fieldByName(QStringLiteral("T_JieShuShhiJian")).setAsString(dateText(DateTimePicker1->date()));
    r.fieldByName(QStringLiteral("T_TiXingShiJian")).setAsString(timeText(DateTimePicker3->time()));
    // Set on every save, so it tells when the row was last written, not when it was created.
    r.fieldByName(QStringLiteral("T_FaShengShiJian")).setAsString(nowText());
    r.fieldByName(QStringLiteral("C_ShiFouTiXing"))
        .setAsString(CheckBox1->isChecked() ? QStringLiteral("True") : QStringLiteral("False"));
    // The operator who saves replaces the one stored before.
    r.fieldByName(QStringLiteral("C_CaoZuoYuan")).setAsString(session::operatorName().trimmed());
}

void TBGZX_GSSWSJ::SpeedButton1Click() { save(); }

void TBGZX_GSSWSJ::save() {
    // Checked from top to bottom; the first blank box gets the message and the focus, and nothing
    // is stored.
    const QPair<QComboBox*, QString> required[] = {
        {ComboBox3, QStringLiteral("请输入事务名称")},
        {ComboBox4, QStringLiteral("请输入事务方式")},
        {ComboBox5, QStringLiteral("请输入事务事由")},
    };
    for (const auto& [box, message] : required) {
        // Blanks alone would be stored as an empty text.
        if (box->currentText().trimmed().isEmpty()) {
            ui::error(message);
            box->setFocus();
            return;
        }
    }
    const QString subject = ComboBox5->currentText().trimmed();
    if (Var_GongNeng == QLatin1String("1")) {
        if (!ui::ask(QStringLiteral("是否添加公司事务"))) return;
        openForAppend();
        SQL->append();
        writeFields();
        // The starting state of a new affair. The text has to equal the list's tree node for
        // waiting affairs, or the row would not be found there.
        SQL->fieldByName(QStringLiteral("C_ChuLiQingKuang")).setAsString(QStringLiteral("等待处理"));
        SQL->fieldByName(QStringLiteral("D_ChuangJianRiQi")).setAsString(todayText());
        SQL->post();
        // On failure the dialog stays open with everything typed, so the operator can try again.
        if (!storeAdded(QStringLiteral("添加公司事务") + subject, QStringLiteral("添加成功"),
                        QStringLiteral("公司事务添加失败")))
            return;
        // Printing reads the widgets, so it is offered while the dialog is still open. Declining
        // it does not affect the stored affair.
        if (ui::ask(QStringLiteral("公司事务添加成功，是否打印当前事务"))) print();
        done(QDialog::Accepted);
    } else if (Var_GongNeng == QLatin1String("2")) {
        if (!ui::ask(QStringLiteral("是否修改当前事务"))) return;
        // The row as it is now: voided meanwhile, there is nothing to modify.
        if (!loadRow()) {
            ui::warn(QStringLiteral("公司事务修改失败"));
            return;
        }
        // Only the fields in writeFields change on the freshly loaded row. An affair set to 处理完成
        // while the dialog was open therefore keeps that state.
        SQL->edit();
        writeFields();
        SQL->post();
        if (!applyLogged(SQL, windowTitle(), QStringLiteral("修改公司事务") + subject, QStringLiteral("修改成功"))) {
            // Closing drops the change that could not be stored; the next attempt loads the row
            // again before editing.
            SQL->close();
            ui::warn(applyFailure(QStringLiteral("公司事务修改失败"), SQL));
            return;
        }
        ui::info(QStringLiteral("公司事务修改成功"));
        done(QDialog::Accepted);
    }
}

// Prints what the dialog shows, not the stored row, and its date line is the moment of printing.
// The lines are passed by position without keys, so adding or moving one shifts those after it.
void TBGZX_GSSWSJ::print() {
    // Takes the label as it reads for the current category, so a notice prints "通知员工：" and an
    // order "订购客户：" before the same box.
    const auto caption = [](const QLabel* l) { return l->text() + QStringLiteral("："); };
    WTWH_DYTYMB->DaYinXieYi(
        QStringLiteral("公司事务管理打印模板"),
        {QStringLiteral("单号：0000000000"),
         QStringLiteral("操作员：") + session::operatorName(),
         QStringLiteral("事务类别：") + m_category,
         QStringLiteral("事务等级：") + m_level,
         QStringLiteral("日期：") + nowText(),
         caption(Label3) + ComboBox3->currentText().trimmed(),
         caption(Label4) + ComboBox4->currentText().trimmed(),
         caption(Label5) + ComboBox5->currentText().trimmed(),
         caption(Label6) + Memo1->toPlainText(),
         caption(Label8) + dateText(DateTimePicker2->date()),
         caption(Label2) + dateText(DateTimePicker1->date()),
         caption(Label1) + timeText(DateTimePicker3->time()),
         QStringLiteral("其它说明："),
         CheckBox1->isChecked() ? QStringLiteral("True") : QStringLiteral("False")});
}

// Names the held category, as in "当前正在登记公司通知中，是否退出".
QString TBGZX_GSSWSJ::closeQuestion() const {
    return QStringLiteral("当前正在登记") + m_category + QStringLiteral("中，是否退出");
}

void TBGZX_GSSWSJ::SpeedButton2Click() { closeClicked(); }

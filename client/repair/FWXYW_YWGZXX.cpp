/*
 * Edits one planned follow-up: the customer, the appliance, and the reason, way and day of the
 * contact. Var_GongNeng steers it: "0" only shows a row, "1" and "3" add one, "2" changes one.
 * prepareAdd empties the form, fillFromRow loads it from SQL, and writeFields carries it back into
 * SQL for both kinds of save. SpeedButton1Click runs save, which checks the required boxes, asks,
 * and then calls add or reads the row again and edits it. KHID and DQID are kept beside the boxes
 * and stored with them.
 */
#include "client/repair/FWXYW_YWGZXX.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/RecordDialog.h"
#include "client/masterdata/FKHZL_KHZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TWXYW_YWGZXX* WXYW_YWGZXX = nullptr;

// Given to the base class and, in add, to storeUnderTakenNumber, so both work on the same table.
const QString TWXYW_YWGZXX::kTable = QStringLiteral("WXYW_GenZongYeWuXiangXi_SJB");

// Suggestions for ComboBox6, which stays typable: the text in the box is stored in C_GZFS whether
// or not it is one of these.
QStringList TWXYW_YWGZXX::ways() {
    return {QStringLiteral("电话跟踪回访"), QStringLiteral("短信跟踪回访"), QStringLiteral("信箱跟踪回访"),
            QStringLiteral("QQ跟踪回访"), QStringLiteral("上门跟踪回访")};
}

TWXYW_YWGZXX::TWXYW_YWGZXX(QWidget* parent)
    : RowByIdDialog(kTable, QStringLiteral("当前跟踪业务不存在或已删除，系统自动进入事务添加"), parent) {
    setWindowTitle(QStringLiteral("跟踪业务详细"));
    GroupBox1 = new QGroupBox(QStringLiteral("跟踪信息"), this);
    GroupBox2 = new QGroupBox(QStringLiteral("跟踪计划"), this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit2 = new QLineEdit(GroupBox1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    // The user cannot type here. Whether the box is enabled carries a meaning of its own: enabled
    // says that no customer is bound, disabled that one is, and SpeedButton4Click relies on it.
    Edit2->setReadOnly(true);
    SpeedButton3 = ui::textButton(GroupBox1, QStringLiteral("选择"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(GroupBox1, QStringLiteral("作废"), QStringLiteral("SpeedButton4"));
    ComboBox1 = ui::typableBox(GroupBox1);
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox3 = ui::typableBox(GroupBox1);
    ComboBox4 = new DropDownBox(GroupBox1);
    ComboBox5 = new DropDownBox(GroupBox1);
    ui::makeTypable(ComboBox4);
    ui::makeTypable(ComboBox5);
    ComboBox6 = ui::typableBox(GroupBox2, ways());
    ComboBox7 = ui::typableBox(GroupBox2);
    int n = 1;
    // The names follow the order of this list, so the boxes must stand in sequence. The casts give
    // the braced list a single element type, without which the loop does not compile.
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, static_cast<QComboBox*>(ComboBox4),
                         static_cast<QComboBox*>(ComboBox5), ComboBox6, ComboBox7})
        b->setObjectName(QStringLiteral("ComboBox%1").arg(n++));
    // The list is asked for when the box drops down, not when the form is built.
    ComboBox4->onDropDown = [this] {
        ComboBox4->listColumn(QStringLiteral("WXYWPZ_DianQiLeiBieGuanLiXiangXi_SJB"),
                              QStringLiteral("C_LeiBieMingCheng"));
    };
    // ComboBox4 is read at the moment of opening, so the kinds offered follow a category that was
    // changed or typed since the last time.
    ComboBox5->onDropDown = [this] {
        ComboBox5->listColumn(QStringLiteral("WXYWPZ_DianQiPinZhongXiangXi_SJB"), QStringLiteral("C_PinZhongMingCheng"),
                              QStringLiteral("C_LeiBieMingCheng"), ComboBox4->currentText().trimmed());
    };
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFixedHeight(50);
    Memo2 = new QPlainTextEdit(GroupBox2);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setFixedHeight(50);
    DateTimePicker1 = ui::dateBox(GroupBox2);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));

    auto* g1 = new QGridLayout(GroupBox1);
    auto* customer = new QHBoxLayout;
    customer->addWidget(Edit2, 1);
    customer->addWidget(SpeedButton3);
    customer->addWidget(SpeedButton4);
    // The texts are plain char literals in UTF-8, so they have to be decoded; p is the group box
    // the label belongs to.
    const auto label = [](const char* t, QWidget* p) { return new QLabel(QString::fromUtf8(t), p); };
    g1->addWidget(label("业务编号", GroupBox1), 0, 0);
    g1->addWidget(Edit1, 0, 1);
    g1->addWidget(label("客户编号", GroupBox1), 0, 2);
    g1->addLayout(customer, 0, 3);
    g1->addWidget(label("客户姓名", GroupBox1), 1, 0);
    g1->addWidget(ComboBox1, 1, 1);
    g1->addWidget(label("联系方式", GroupBox1), 1, 2);
    g1->addWidget(ComboBox2, 1, 3);
    g1->addWidget(label("详细地址", GroupBox1), 2, 0);
    g1->addWidget(ComboBox3, 2, 1, 1, 3);
    g1->addWidget(label("电器类别", GroupBox1), 3, 0);
    g1->addWidget(ComboBox4, 3, 1);
    g1->addWidget(label("电器品种", GroupBox1), 3, 2);
    g1->addWidget(ComboBox5, 3, 3);
    g1->addWidget(label("其它信息", GroupBox1), 4, 0, Qt::AlignTop);
    g1->addWidget(Memo1, 4, 1, 1, 3);
    auto* g2 = new QGridLayout(GroupBox2);
    g2->addWidget(label("业务类别", GroupBox2), 0, 0);
    g2->addWidget(ComboBox7, 0, 1);
    g2->addWidget(label("跟踪方式", GroupBox2), 0, 2);
    g2->addWidget(ComboBox6, 0, 3);
    g2->addWidget(label("计划日期", GroupBox2), 1, 0);
    g2->addWidget(DateTimePicker1, 1, 1);
    g2->addWidget(label("跟踪事由", GroupBox2), 2, 0, Qt::AlignTop);
    g2->addWidget(Memo2, 2, 1, 1, 3);

    SpeedButton1 = ui::dialogButton(this, QStringLiteral("确定"));
    SpeedButton2 = ui::dialogButton(this, QStringLiteral("关闭"));
    auto* buttons = ui::buttonRow({SpeedButton1, SpeedButton2});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(GroupBox1);
    outer->addWidget(GroupBox2);
    outer->addLayout(buttons);
    resize(600, 420);

    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, [this] { SpeedButton1Click(); });
    ui::onGuarded(SpeedButton2, &QPushButton::clicked, this, [this] { SpeedButton2Click(); });
    ui::onGuarded(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    ui::onGuarded(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    ui::installEnterAsTab(this);
}

// A new number and a new key start a new document. KHID and DQID are emptied as well, because
// writeFields stores them and the new row would otherwise carry the customer and appliance of the
// previous one.
void TWXYW_YWGZXX::prepareAdd() {
    Edit1->setText(XinBianHao(QStringLiteral("GZ")));
    m_key.renew();
    KHID.clear();
    DQID.clear();
    Edit2->clear();
    Edit2->setEnabled(true);
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, static_cast<QComboBox*>(ComboBox4),
                         static_cast<QComboBox*>(ComboBox5), ComboBox6, ComboBox7}) {
        b->setEnabled(true);
        // The index goes first, since changing it rewrites the edit text; clearing the text
        // afterwards leaves the box empty in either case.
        b->setCurrentIndex(-1);
        b->setEditText(QString());
    }
    Memo1->clear();
    Memo2->clear();
    DateTimePicker1->setDate(QDate::currentDate());
    Edit2->setFocus();
}

// SQL must stand on the row to show. Reads the columns that writeFields takes from the form, so a
// column added to one method belongs in the other too; C_HFQK, C_WCQK and T_FSSJ have no box and
// are not read.
void TWXYW_YWGZXX::fillFromRow() {
    ClientDataSet& r = *SQL;
    Edit1->setText(field(r, "I_YWBH"));
    KHID = field(r, "I_KHID");
    DQID = field(r, "C_DQBH");
    Edit2->setText(KHID);
    ComboBox1->setEditText(field(r, "C_KHXM"));
    ComboBox2->setEditText(field(r, "C_LXFS"));
    ComboBox3->setEditText(field(r, "C_XXDZ"));
    ComboBox4->setEditText(field(r, "C_DQLB"));
    ComboBox5->setEditText(field(r, "C_DQPZ"));
    Memo1->setPlainText(field(r, "C_BZ"));
    ComboBox6->setEditText(field(r, "C_GZFS"));
    Memo2->setPlainText(field(r, "C_GZSY"));
    ComboBox7->setEditText(field(r, "C_YWLB"));
    DateTimePicker1->setDate(RecordDialog::readDate(field(r, "D_JHRQ")));
}

// Disabling a group box disables all widgets in it, so mode "0" needs no lock on single boxes, and
// with 确定 hidden nothing can be saved. Otherwise Edit2 is disabled to mark the row's customer as
// bound, which lets 作废 release it.
void TWXYW_YWGZXX::showFound() {
    if (Var_GongNeng == QLatin1String("0")) {
        GroupBox1->setEnabled(false);
        GroupBox2->setEnabled(false);
        SpeedButton1->hide();
    } else {
        Edit2->setEnabled(false);
        ComboBox1->setFocus();
    }
}

QString TWXYW_YWGZXX::closeQuestion() const { return QStringLiteral("当前正在跟踪业务详细中，是否退出"); }

void TWXYW_YWGZXX::SpeedButton3Click() { TKHZL_KHZLXZ::open(this, QStringLiteral("7")); }

// Returns at once while Edit2 is enabled, as no customer is bound then. Otherwise number, name,
// contact and address are emptied and opened for typing, while the appliance boxes keep their
// text.
void TWXYW_YWGZXX::SpeedButton4Click() {
    if (Edit2->isEnabled()) return;
    if (!ui::ask(QStringLiteral("是否作废当前客户选择"))) return;
    KHID.clear();
    Edit2->clear();
    Edit2->setEnabled(true);
    for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3}) {
        b->setEditText(QString());
        b->setEnabled(true);
    }
}

// SQL must already be in append or edit state, and the caller posts afterwards. I_YWBH and D_CJRQ
// are left out because add alone sets them, so a change keeps number and creation date. Each save,
// a change included, writes 无回访 and 等待回访 and a new T_FSSJ.
void TWXYW_YWGZXX::writeFields(ClientDataSet& r) {
    const auto set = [&r](const char* name, const QString& v) { r.fieldByName(QLatin1String(name)).setAsString(v); };
    set("I_KHID", KHID.trimmed());
    set("C_DQBH", DQID.trimmed());
    set("C_KHXM", ComboBox1->currentText().trimmed());
    set("C_LXFS", ComboBox2->currentText().trimmed());
    set("C_XXDZ", ComboBox3->currentText().trimmed());
    set("C_DQLB", ComboBox4->currentText().trimmed());
    set("C_DQPZ", ComboBox5->currentText().trimmed());
    set("C_BZ", Memo1->toPlainText().trimmed());
    set("C_YWLB", ComboBox7->currentText().trimmed());
    set("C_GZFS", ComboBox6->currentText().trimmed());
    set("C_GZSY", Memo2->toPlainText().trimmed());
    set("D_JHRQ", dateText(DateTimePicker1->date()));
    set("C_HFQK", QStringLiteral("无回访"));
    set("C_WCQK", QStringLiteral("等待回访"));
    set("T_FSSJ", nowText());
}

void TWXYW_YWGZXX::SpeedButton1Click() { save(); }

void TWXYW_YWGZXX::save() {
    const QPair<QComboBox*, QString> required[] = {
        {ComboBox1, QStringLiteral("请输入客户姓名")},
        {ComboBox2, QStringLiteral("请输入联系方式")},
        {ComboBox3, QStringLiteral("请输入详细地址")},
        {ComboBox4, QStringLiteral("请选择或输入电器类别")},
    };
    // The first empty box in the listed order stops the save and gets the focus, so the user is
    // told of one box at a time.
    for (const auto& [box, message] : required) {
        if (box->currentText().isEmpty()) {
            ui::error(message);
            box->setFocus();
            return;
        }
    }
    // Ends the action text of the log row, both for a change and in add.
    const QString category = ComboBox4->currentText().trimmed();
    // The row written, stored with its log row, and told.
    const auto store = [&](const QString& action, const QString& result, const QString& failed, const QString& done) {
        writeFields(*SQL);
        SQL->post();
        // On failure the dataset is closed, which drops the posted change, but the dialog stays
        // open with its boxes as typed. Another press of 确定 reads the row again through loadRow.
        if (!applyLogged(SQL, windowTitle(), action + category, result)) {
            SQL->close();
            ui::warn(applyFailure(failed, SQL));
            return;
        }
        ui::info(done);
        // The parameter done hides QDialog::done inside the lambda, hence this->.
        this->done(QDialog::Accepted);
    };
    // Both modes add a row; add itself tells the proposed number of "1" from the preset one of
    // "3". Mode "0" matches neither branch, so save would write nothing.
    if (Var_GongNeng == QLatin1String("1") || Var_GongNeng == QLatin1String("3")) {
        if (!ui::ask(QStringLiteral("是否添加当前跟踪业务"))) return;
        add(category);
    } else if (Var_GongNeng == QLatin1String("2")) {
        if (!ui::ask(QStringLiteral("是否修改当前跟踪业务"))) return;
        // The row may have gone since the form was filled, so it is fetched again before edit; if
        // it is not found, the dialog stays open and nothing is written.
        if (!loadRow()) {
            ui::warn(QStringLiteral("当前业务跟踪单不存在或已处理"));
            return;
        }
        SQL->edit();
        store(QStringLiteral("修改业务跟踪"), QStringLiteral("修改成功"), QStringLiteral("业务跟踪修改失败"),
              QStringLiteral("业务跟踪修改成功"));
    }
}

// The new row and its log row in one session transaction. The number this
// editor proposed (mode "1"; Edit1 is never editable) is taken in the
// document numbers' table with the row, and moves on when another
// workstation took it in the same second; an order number preset by a
// settlement form is stored as it is (several follow-ups of one order
// share it).
void TWXYW_YWGZXX::add(const QString& category) {
    const QString key = QStringLiteral("I_YWBH");
    const QString number = Edit1->text().trimmed();
    const bool proposed = Var_GongNeng == QLatin1String("1");
    // The row is built and posted in the dataset only. It reaches the database through
    // applyUpdates inside the transaction below, together with its number and log row.
    openForAppend();
    SQL->append();
    SQL->fieldByName(key).setAsString(number);
    SQL->fieldByName(QStringLiteral("D_CJRQ")).setAsString(todayText());
    writeFields(*SQL);
    SQL->post();
    // Leaving the bracket by this undoes the number row with the row.
    struct Undone {};
    QString stored;
    try {
        inTransactionApplying(SQL, [&] {
            // An order's number is shared: its key is taken with it first.
            if (!proposed) takeDocumentKey(Tdata->GOSQL, m_key.text(), number);
            // Either branch gives the number the row was stored under, or an empty text when it
            // was not stored; the test below turns the empty text into Undone.
            stored = proposed ? storeUnderTakenNumber(Tdata->GOSQL, number, {kTable}, key,
                                                      [&](const QString& n) {
                                                          // n can differ from the number already posted. If
                                                          // the form proposed A and n is B, the row is
                                                          // reopened and given B before it is applied, so that
                                                          // the row carries the number taken for it; if they
                                                          // are equal, no second post is needed.
                                                          if (SQL->fieldByName(key).asString() != n) {
                                                              SQL->edit();
                                                              SQL->fieldByName(key).setAsString(n);
                                                              SQL->post();
                                                          }
                                                          // Allows no errors and returns how many there were,
                                                          // so 0 means the row was stored.
                                                          return SQL->applyUpdates(0) == 0;
                                                      },
                                                      m_key.text())
                              : (SQL->applyUpdates(0) == 0 ? number : QString());
            if (stored.isEmpty()) throw Undone{};
            // Written inside the transaction, so a row that fails leaves no log entry claiming
            // success.
            CL_CaoZuoJiLu(windowTitle(), QStringLiteral("添加业务跟踪") + category, QStringLiteral("添加成功"));
        });
    } catch (const Undone&) {
        stored.clear();
    } catch (const StoredBefore& before) {
        // Stored by a try whose end was never heard: not stored again.
        SQL->close();
        // The number stored earlier may not be the one in the box, so the box is corrected before
        // the warning appears.
        Edit1->setText(before.number());
        ui::warn(before.message());
        return;
    }
    if (stored.isEmpty()) {
        // Drops the row that was not applied; the next press builds a new one from the boxes.
        // m_key is not renewed here, so the retry still counts as the same document.
        SQL->close();
        ui::warn(applyFailure(QStringLiteral("业务跟踪添加失败"), SQL));
        return;
    }
    // Set before the message, so that the user sees the number really stored when the proposed one
    // had moved on.
    Edit1->setText(stored);
    ui::info(QStringLiteral("业务跟踪添加成功"));
    done(QDialog::Accepted);
}

void TWXYW_YWGZXX::SpeedButton2Click() { closeClicked(); }

/*
 * Records one reward or fine for an employee and offers to print its slip. Each showing of the
 * dialog runs FormShow, which takes a new document number and key and empties the fields; the
 * chooser then supplies the employee, and SpeedButton2Click checks the entries, asks, and writes
 * the row and its log line in one transaction. Whether it is a reward or a fine is held in the
 * caption of SpeedButton2: the radio buttons set it and the save reads it back. On success the
 * dialog closes; on failure it stays open with the same document.
 */
#include "client/finance/FCWGL_YGJFGL.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/FWTWH_DYTYMB.h"
#include "client/kit/Money.h"
#include "client/kit/OpenerWriters.h"
#include "client/kit/Session.h"
#include "client/masterdata/FYGJBZL_YGZLXZ.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

TCWGL_YGJFGL* CWGL_YGJFGL = nullptr;

// The rewards page in FCWGL_YGZWGL.cpp names this table with a literal of its own, so a change of
// name has to be made in both places.
const QString TCWGL_YGJFGL::kTable = QStringLiteral("CWGL_YuanGongJiangFaXiangXi_SJB");

namespace {

const QString kCaption = QStringLiteral("员工奖罚管理");
// These two words are the radio labels, the captions of the save button that SpeedButton2Click
// compares, and the values stored in C_JFLB. Rewording one changes what new rows contain.
const QString kReward = QStringLiteral("奖励");
const QString kFine = QStringLiteral("罚款");

QString t(const QString& s) { return s.trimmed(); }

}  // namespace

TCWGL_YGJFGL::TCWGL_YGJFGL(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCaption);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    DateTimePicker1 = ui::dateBox(this);
    // The date cannot be typed, so a document saved after midnight keeps the day on which the
    // dialog was opened.
    DateTimePicker1->setEnabled(false);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Number and name are closed to typing because the row stores KHID, not these texts; a typed
    // number could name a different employee from the one booked.
    Edit1->setEnabled(false);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEnabled(false);
    SpeedButton1 = ui::textButton(this, QStringLiteral("选择"), QStringLiteral("SpeedButton1"));
    Label6 = new QLabel(QStringLiteral("奖励金额"), this);
    Edit3 = new QLineEdit(QStringLiteral("0"), this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    RadioButton1 = new QRadioButton(kReward, this);
    RadioButton2 = new QRadioButton(kFine, this);
    // setChecked does not emit clicked, so RadioButton1Click does not run here. The label and the
    // save button therefore have to be created with the reward wording.
    RadioButton1->setChecked(true);
    ComboBox1 = ui::typableBox(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setFixedHeight(60);
    Memo1->installEventFilter(this);
    SpeedButton2 = ui::textButton(this, kReward, QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("关闭"), QStringLiteral("SpeedButton3"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("单号："), this), 0, 0);
    grid->addWidget(Label2, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("日期"), this), 0, 2);
    grid->addWidget(DateTimePicker1, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("员工编号"), this), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("员工姓名"), this), 1, 2);
    auto* who = new QHBoxLayout;
    who->addWidget(Edit2, 1);
    who->addWidget(SpeedButton1);
    grid->addLayout(who, 1, 3);
    grid->addWidget(Label6, 2, 0);
    grid->addWidget(Edit3, 2, 1);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(RadioButton1);
    kinds->addWidget(RadioButton2);
    grid->addLayout(kinds, 2, 3);
    grid->addWidget(new QLabel(QStringLiteral("事由"), this), 3, 0);
    grid->addWidget(ComboBox1, 3, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("摘要"), this), 4, 0);
    grid->addWidget(Memo1, 4, 1, 1, 3);
    auto* buttons = ui::buttonRow({SpeedButton2, SpeedButton3});
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(buttons);

    ui::installEnterAsTab(this);
    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, &TCWGL_YGJFGL::SpeedButton1Click);
    ui::onGuarded(SpeedButton2, &QToolButton::clicked, this, &TCWGL_YGJFGL::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TCWGL_YGJFGL::SpeedButton3Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TCWGL_YGJFGL::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TCWGL_YGJFGL::RadioButton2Click);
}

// Filling the form here and not in the constructor lets the same dialog object be opened again for
// another document.
void TCWGL_YGJFGL::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

bool TCWGL_YGJFGL::eventFilter(QObject* watched, QEvent* e) {
    // Enter in the summary saves, as the last step of the form.
    if (watched == Memo1 && e->type() == QEvent::KeyPress) {
        // Both the main Enter key and the one on the number pad count, and modifiers are not
        // looked at, so Shift+Enter saves as well.
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() goes through the same guarded connection as the mouse. Returning true keeps
            // the key from the text box, which would otherwise add a line break.
            SpeedButton2->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TCWGL_YGJFGL::FormShow() {
    // Every opening is a new document of its own moment.
    Label2->setText(XinBianHao(QStringLiteral("GF")));
    // Number and key are renewed together: with the old key, the next document could be taken for
    // the one already stored.
    m_key.renew();
    // Cleared along with Edit1, since the save tests Edit1 but stores KHID. The kind is not reset:
    // radio button, label and button caption stay as last chosen and still agree with each other.
    KHID.clear();
    Edit1->clear();
    Edit2->clear();
    ComboBox1->setCurrentText(QString());
    Memo1->clear();
    Edit3->setText(QStringLiteral("0"));
    DateTimePicker1->setDate(QDate::currentDate());
}

// The new caption is more than wording: SpeedButton2Click decides by it which amount column is
// filled.
void TCWGL_YGJFGL::RadioButton1Click() {
    Label6->setText(QStringLiteral("奖励金额"));
    SpeedButton2->setText(kReward);
}

void TCWGL_YGJFGL::RadioButton2Click() {
    Label6->setText(QStringLiteral("罚款金额"));
    SpeedButton2->setText(kFine);
}

void TCWGL_YGJFGL::SpeedButton1Click() {
    OpenerWriters::open<TYGJBZL_YGZLXZ>(this, QStringLiteral("9"), QStringLiteral("奖罚员工选择"));
}

void TCWGL_YGJFGL::SpeedButton3Click() { reject(); }

// Nothing is written until the entries have passed and the question is answered with yes. Each
// refusal returns with the form as it was, so the user can correct it and press again.
void TCWGL_YGJFGL::SpeedButton2Click() {
    if (t(Edit1->text()).isEmpty()) {
        ui::error(QStringLiteral("请选择奖罚员工"));
        return;
    }
    const QString amount = t(Edit3->text());
    // Catches a blank box and the exact text 0 that FormShow puts in; other spellings such as 0.00
    // are left to readBox below.
    if (amount.isEmpty() || amount == QLatin1String("0")) {
        ui::error(QStringLiteral("奖罚金额不能为空或O，请输入奖罚金额"));
        Edit3->setFocus();
        return;
    }
    if (t(ComboBox1->currentText()).isEmpty()) {
        ui::error(QStringLiteral("请输入奖罚事由"));
        ComboBox1->setFocus();
        return;
    }
    if (t(Memo1->toPlainText()).isEmpty()) {
        ui::error(QStringLiteral("请奖罚摘要"));
        return;
    }
    // An amount that is no money (or a sign, which would turn a fine into
    // a reward) would stop or falsify the wage run of its month.
    qint64 cents = 0;
    // The call serves as a check: cents is not used afterwards, and the row binds the trimmed text
    // taken above.
    if (!money::readBox(Edit3, QStringLiteral("奖罚金额"), money::Kind::Amount, &cents)) return;
    const bool reward = SpeedButton2->text() == kReward;
    if (!ui::ask(reward ? QStringLiteral("是否对当前员工进行奖励") : QStringLiteral("是否对当前员工进行罚款"))) return;

    const QString failed = reward ? QStringLiteral("员工奖励失败") : QStringLiteral("员工罚款失败");
    // Both amount columns are filled in every row. A reward of 50 stores M_JLJE 50 and M_FKJE 0; a
    // fine of 50 stores M_JLJE 0 and M_FKJE 50.
    const QString zero = QStringLiteral("0");
    const QString day = dateText(DateTimePicker1->date());
    QString number;
    try {
        ClientDataSet* row = newFormDataSet(this);
        // Frees the data set whichever way the block is left. It is declared before the
        // transaction because the lambda uses row up to the end.
        const std::unique_ptr<ClientDataSet> keep(row);
        inTransaction([&] {
            // The number can differ from the one on the label, so the statement binds the n handed
            // to the lambda and the final number is kept for the slip.
            number = storeUnderNewNumber(t(Label2->text()), kTable, QStringLiteral("I_JFBH"), [&](const QString& n) {
                row->exec(QStringLiteral("INSERT INTO ") + kTable
                              + QStringLiteral(" (I_YuanGongID, I_JFBH, C_SY, C_ZY, T_FSSJ, D_CJRQ, C_CZYID, M_JLJE, "
                                               "M_FKJE, C_JFLB) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {t(KHID), n, t(ComboBox1->currentText()), t(Memo1->toPlainText()), nowText(), day,
                           t(session::operatorName()), reward ? amount : zero, reward ? zero : amount,
                           reward ? kReward : kFine});
                // Just one inserted row counts as stored under this number.
                return row->rowsAffected() == 1;
            }, m_key.text());
            // Throwing takes the failure out through inTransaction and skips the log line, so no
            // success is logged for a row that was not stored.
            if (number.isEmpty()) throw AppError(failed);
            CL_CaoZuoJiLu(kCaption, (reward ? QStringLiteral("奖励员工") : QStringLiteral("罚款员工")) + t(Edit2->text()),
                          reward ? QStringLiteral("奖励成功") : QStringLiteral("罚款成功"));
        });
    } catch (const StoredBefore& before) {
        // Stored by a try whose end was never heard: the slip shows its number.
        Label2->setText(before.number());
        // The dialog stays open, and neither a slip nor a second row is made. This handler stands
        // before the general one because the first handler that matches is taken.
        ui::warn(before.message());
        return;
    } catch (const std::exception& e) {
        // The form stays filled and m_key is not renewed, so pressing the button again tries the
        // same document and not a new one.
        ui::warn(applyFailure(failed, e));
        return;
    }
    // This has to come before printing, as printSlip reads the number from the label.
    Label2->setText(number);
    if (ui::ask(reward ? QStringLiteral("员工奖励成功，是否打印奖励单") : QStringLiteral("员工罚款成功，是否打印罚款单")))
        printSlip(reward, amount);
    accept();
}

// Takes the number, date, employee, reason and summary from the widgets, so it must run while the
// form still holds the stored document. The time line is read anew at printing and can be later
// than the T_FSSJ stored in the row.
void TCWGL_YGJFGL::printSlip(bool reward, const QString& amount) {
    const QStringList lines = {
        QStringLiteral("单号：") + t(Label2->text()),
        QStringLiteral("操作员：") + t(session::operatorName()),
        reward ? QStringLiteral("奖罚类别：奖励") : QStringLiteral("奖罚类别：罚款"),
        (reward ? QStringLiteral("奖励金额：") : QStringLiteral("罚款金额：")) + amount + QStringLiteral("元"),
        QStringLiteral("日期：") + dateText(DateTimePicker1->date()),
        QStringLiteral("员工编号：") + Edit1->text(),
        QStringLiteral("员工姓名:") + Edit2->text(),
        QStringLiteral("事由：") + ComboBox1->currentText(),
        QStringLiteral("摘要：") + Memo1->toPlainText(),
        QStringLiteral("发生时间：") + nowText(),
        QStringLiteral("金额(手写)：_____________元"),
        QStringLiteral("操作员签名：_____________"),
        QStringLiteral("其它说明："),
        QStringLiteral("员工签名：___________"),
    };
    WTWH_DYTYMB->DaYinXieYi(reward ? QStringLiteral("公司员工奖励打印模板") : QStringLiteral("公司员工罚款打印模板"), lines);
}

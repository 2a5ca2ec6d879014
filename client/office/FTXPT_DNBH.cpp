/*
 * Provides a telephone key pad that dials a number or hands it to another form. showPad reuses one
 * window for the run, and closing merely hides it. Key clicks add to digitBuffer, from which Edit1
 * is then filled; dialling and the hand-off read Edit1, so a number typed or passed in works
 * without the keys.
 */
#include "client/office/FTXPT_DNBH.h"

#include "client/office/BoHao.h"
#include "client/office/CallHandOff.h"
#include "client/kit/Frame.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Opening.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TTXPT_DNBH* TXPT_DNBH = nullptr;

TTXPT_DNBH* TTXPT_DNBH::showPad(const QString& number) {
    // Made on first use and found again through the global pointer afterwards.
    TTXPT_DNBH* pad = TXPT_DNBH ? TXPT_DNBH : makeLongLived(TXPT_DNBH, kit::mainWindow());
    if (!number.isEmpty()) pad->Edit1->setText(number);
    ui::showStartupWindow(pad);
    return pad;
}

namespace {
// The pad's digits: the unit keeps them for the whole run.
QString digitBuffer;
// Listed row by row as on a telephone. The constructor places key i at row i / 3, column i % 3, so
// "0" with i = 10 lands in row 3, column 1, below the "8". m_keys is filled in the same order,
// which key() relies on.
const char* const kKeys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};
}  // namespace

TTXPT_DNBH::TTXPT_DNBH(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("电脑拨号"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("请输入联系号码"));
    Edit1->installEventFilter(this);

    auto* pad = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        const QString c = QLatin1String(kKeys[i]);
        QToolButton* b = ui::textButton(this, c, QStringLiteral("SpeedButton%1").arg(i + 1));
        b->setMinimumSize(48, 32);
        pad->addWidget(b, i / 3, i % 3);
        connect(b, &QToolButton::clicked, this, [this, c] { keyClick(c); });
        m_keys << b;
    }
    SpeedButton13 = ui::textButton(this, QStringLiteral("拨号"), QStringLiteral("SpeedButton13"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(callhandoff::targets());
    SpeedButton14 = ui::textButton(this, QStringLiteral("处理"), QStringLiteral("SpeedButton14"));
    SpeedButton16 = ui::textButton(this, QStringLiteral("关闭"), QStringLiteral("SpeedButton16"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(Edit1, 1);
    numberRow->addWidget(SpeedButton13);
    auto* handRow = new QHBoxLayout;
    handRow->addWidget(ComboBox1, 1);
    handRow->addWidget(SpeedButton14);
    handRow->addWidget(SpeedButton16);
    auto* top = new QVBoxLayout(this);
    top->addLayout(numberRow);
    top->addLayout(pad);
    top->addLayout(handRow);
    top->addWidget(Memo1, 1);

    ui::setEnterHandler(Edit1, [this] { SpeedButton13Click(); });
    ui::onGuarded(SpeedButton13, &QToolButton::clicked, this, &TTXPT_DNBH::SpeedButton13Click);
    ui::onGuarded(SpeedButton14, &QToolButton::clicked, this, &TTXPT_DNBH::SpeedButton14Click);
    connect(SpeedButton16, &QToolButton::clicked, this, &TTXPT_DNBH::SpeedButton16Click);
}

// Gives null for a character that is not on the pad.
QToolButton* TTXPT_DNBH::key(const QString& character) const {
    for (int i = 0; i < 12; ++i)
        if (character == QLatin1String(kKeys[i])) return m_keys.value(i);
    return nullptr;
}

QString TTXPT_DNBH::digits() { return digitBuffer; }

void TTXPT_DNBH::keyClick(const QString& character) {
    digitBuffer += character;
    Edit1->setText(digitBuffer);
}

// Both have to be emptied: with "138" left in the buffer, the next click on 5 would bring back
// "1385".
void TTXPT_DNBH::Edit1DblClick() {
    Edit1->clear();
    digitBuffer.clear();
}

bool TTXPT_DNBH::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit1 && e->type() == QEvent::MouseButtonDblClick) {
        Edit1DblClick();
        // Consumed, so that the line edit does not go on to select a word.
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TTXPT_DNBH::SpeedButton13Click() {
    if (Edit1->text().isEmpty()) {
        ui::error(QStringLiteral("请输入您要拨出的号码"));
        Edit1->setFocus();
        return;
    }
    CL_BoHao(Edit1->text());
}

void TTXPT_DNBH::SpeedButton14Click() {
    if (Edit1->text().isEmpty()) {
        ui::error(QStringLiteral("电话号码不能为空"));
        Edit1->setFocus();
        return;
    }
    // The pad stays open when the hand-off does not succeed, with the number still in it.
    if (callhandoff::open(ComboBox1->currentText(), Edit1->text(), false)) hide();
}

// Hides without destroying, so the number and the memo text are still there at the next showing.
void TTXPT_DNBH::SpeedButton16Click() { hide(); }

/*
 * Polls the monitor's line status while the dialog is visible. showEvent opens the shared file and
 * starts Timer1, each tick copies the status into Label3 and tests whether the call is over, and
 * hideEvent stops the polling.
 */
#include "client/office/FTXPT_BHQK.h"

#include "monitor/SharedFile.h"
#include "platform/ui/Guard.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {
// Compared as a whole with the status read from the file, so it must match the monitor's text to
// the last character.
const QString kIdle = QStringLiteral("待机中。。。。");
}  // namespace

TTXPT_BHQK::TTXPT_BHQK(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("拨号情况"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("拨出号码："), this), 0, 0);
    Label4 = new QLabel(QStringLiteral("0000000"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    grid->addWidget(Label4, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("拨号情况："), this), 1, 0);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(Label3, 1, 1);
    SpeedButton1 = new QPushButton(QStringLiteral("关闭"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setAutoDefault(false);
    grid->addWidget(SpeedButton1, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    setFixedSize(320, 120);

    Timer1 = new QTimer(this);
    Timer1->setInterval(10);
    ui::onGuarded(Timer1, &QTimer::timeout, this, &TTXPT_BHQK::Timer1Timer);
    connect(SpeedButton1, &QPushButton::clicked, this, &TTXPT_BHQK::SpeedButton1Click);
}

TTXPT_BHQK::~TTXPT_BHQK() = default;

void TTXPT_BHQK::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Kept only if the file exists. Otherwise m_file stays null, the ticks do nothing, and the
    // next showing tries again.
    if (!m_file) {
        auto file = std::make_unique<SharedFile>();
        if (file->exists()) m_file = std::move(file);
    }
    Timer1->start();
}

void TTXPT_BHQK::hideEvent(QHideEvent* e) {
    Timer1->stop();
    QDialog::hideEvent(e);
}

void TTXPT_BHQK::Timer1Timer() {
    if (!m_file || !isVisible()) return;
    // Set before the test below, which takes the status from the label.
    Label3->setText(m_file->readStatus());
    // The monitor has dialled and the handset is back on hook: the call is over.
    if (m_file->readDialFlag() == QLatin1String("No") && Label3->text() == kIdle)
        close();
}

void TTXPT_BHQK::SpeedButton1Click() { close(); }

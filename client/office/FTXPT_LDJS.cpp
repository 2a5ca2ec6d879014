/*
 * Drives a telephone box from one window: it opens the device, turns the device's events into log
 * lines, stores incoming calls and dials numbers. Opening registers a callback that hands each
 * event to UboxEventProc, which keeps the device handle, passes a caller id on to be logged,
 * signalled and inserted, and logs a fixed text for other known events. Dialling uses the kept
 * handle, so a device must have been found first. Closing the window closes the box, while hiding
 * it leaves the events coming.
 */
#include "client/office/FTXPT_LDJS.h"

#include "client/kit/Data.h"
#include "client/office/FBGZX_KHLDXX.h"
#include "platform/ubox/Ubox.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThread>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

TTXPT_LDJS* TXPT_LDJS = nullptr;

namespace {

const QString kFirstLine = QStringLiteral("监视关闭中。");

// Gives the log text for events that need no data of their own. An unlisted code gives an empty
// string, which UboxEventProc takes as "log nothing"; caller ids and key presses are handled there
// before this is asked.
QString eventLine(int code) {
    switch (code) {
    case UBOX_EVENT_DEVICE_FOUND: return QStringLiteral("设备找到");
    case UBOX_EVENT_DEVICE_REMOVED: return QStringLiteral("设备已拔出");
    case UBOX_EVENT_DEVICE_FAULT:
    case UBOX_EVENT_DEVICE_ERROR: return QStringLiteral("设备故障：故障代码：退出软件，重插拨硬件，再启动软件");
    case UBOX_EVENT_RESET: return QStringLiteral("复位");
    case UBOX_EVENT_RING: return QStringLiteral("振铃");
    case UBOX_EVENT_OFF_HOOK: return QStringLiteral("摘机");
    case UBOX_EVENT_LINE_NOT_CONNECTED: return QStringLiteral("线路悬空");
    case UBOX_EVENT_RING_CANCELLED: return QStringLiteral("振铃取消");
    case UBOX_EVENT_RECORDING: return QStringLiteral("正在录音");
    case UBOX_EVENT_PLAY_END: return QStringLiteral("放音结束");
    case UBOX_EVENT_PLAY_FILE_ERROR: return QStringLiteral("放音文件错误");
    case UBOX_EVENT_BUSY_TONE: return QStringLiteral("检测到忙音");
    case UBOX_EVENT_DIAL_DONE: return QStringLiteral("拨号完成");
    case UBOX_EVENT_POLARITY_REVERSED: return QStringLiteral("线路反极");
    case UBOX_EVENT_HOOK_ON: return QStringLiteral("挂机");
    case UBOX_EVENT_RING_STOPPED: return QStringLiteral("停振");
    default: return QString();
    }
}

}  // namespace

TTXPT_LDJS::TTXPT_LDJS(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("来电监视"));
    auto* logGroup = new QGroupBox(QStringLiteral("日志"), this);
    Memo1 = new QPlainTextEdit(logGroup);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(kFirstLine);
    (new QVBoxLayout(logGroup))->addWidget(Memo1);
    Memo2 = new QPlainTextEdit(this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(48);

    auto* dialGroup = new QGroupBox(QStringLiteral("电脑拨号"), this);
    Edit1 = new QLineEdit(dialGroup);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setToolTip(QStringLiteral("请输入您要拨出的号码"));
    SpeedButton5 = ui::textButton(dialGroup, QStringLiteral("拨号"), QStringLiteral("SpeedButton5"));
    auto* dialRow = new QHBoxLayout(dialGroup);
    dialRow->addWidget(Edit1, 1);
    dialRow->addWidget(SpeedButton5);

    SpeedButton1 = ui::textButton(this, QStringLiteral("打开监视"), QStringLiteral("SpeedButton1"));
    SpeedButton2 = ui::textButton(this, QStringLiteral("关闭监视"), QStringLiteral("SpeedButton2"));
    SpeedButton3 = ui::textButton(this, QStringLiteral("退出监视"), QStringLiteral("SpeedButton3"));
    SpeedButton4 = ui::textButton(this, QStringLiteral("清除日志"), QStringLiteral("SpeedButton4"));
    SpeedButton6 = ui::textButton(this, QStringLiteral("隐藏监视"), QStringLiteral("SpeedButton6"));
    auto* buttons = new QHBoxLayout;
    for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton4, SpeedButton6, SpeedButton3}) buttons->addWidget(b);

    auto* top = new QVBoxLayout(this);
    top->addWidget(logGroup, 1);
    top->addWidget(Memo2);
    top->addWidget(dialGroup);
    top->addLayout(buttons);
    resize(420, 360);

    ui::onGuarded(SpeedButton1, &QToolButton::clicked, this, &TTXPT_LDJS::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TTXPT_LDJS::SpeedButton2Click);
    // Leaving goes through close() and so through closeEvent, which shuts the box; the hide button
    // below skips that and the monitoring goes on.
    connect(SpeedButton3, &QToolButton::clicked, this, &QWidget::close);
    ui::onGuarded(SpeedButton4, &QToolButton::clicked, this, &TTXPT_LDJS::SpeedButton4Click);
    ui::onGuarded(SpeedButton5, &QToolButton::clicked, this, &TTXPT_LDJS::SpeedButton5Click);
    connect(SpeedButton6, &QToolButton::clicked, this, &QWidget::hide);
}

TTXPT_LDJS::~TTXPT_LDJS() = default;

void TTXPT_LDJS::closeEvent(QCloseEvent* e) {
    // The destructor does not shut the box, so this is the one place in the class that does. A new
    // way of ending the window has to pass through here or call it itself.
    ubox_close();
    QDialog::closeEvent(e);
}

void TTXPT_LDJS::log(const QString& line) { Memo1->appendPlainText(line); }

void TTXPT_LDJS::SpeedButton1Click() {
    Memo1->setPlainText(QStringLiteral("正在打开监视中......."));
    log(QStringLiteral("打开硬件"));
    // The box library keeps the callback after this method has returned. The QPointer turns null
    // when the window is destroyed, so a late event is dropped instead of reaching a dead object.
    QPointer<TTXPT_LDJS> self(this);
    const int r = ubox_open(
        [self](int handle, int code, const UboxParam& p1, const UboxParam& p2, int, int) {
            if (self) self->UboxEventProc(handle, code, p1, p2);
        },
        UBOX_MODE_NORMAL);
    // Shows the plain return code of the open call; the device itself is reported later by its own
    // event.
    Memo2->setPlainText(QString::number(r));
}

void TTXPT_LDJS::SpeedButton2Click() {
    Memo1->clear();
    Memo2->clear();
}

void TTXPT_LDJS::SpeedButton4Click() {
    if (!ui::ask(QStringLiteral("是否清除日志"))) return;
    QTextCursor c(Memo1->document());
    // Blocks count from 0, so number 2 is the third line. The first two lines stay, which after an
    // opening are the two that SpeedButton1Click wrote; with fewer than three lines nothing is
    // removed.
    const QTextBlock third = Memo1->document()->findBlockByNumber(2);
    if (third.isValid()) {
        // With lines of 3 and 4 characters the third line starts at 3+1+4+1 = 9, so the cut begins
        // at 8, on the break itself. Starting at 9 would leave an empty third line behind.
        c.setPosition(third.position() - 1);  // the line break before the third line
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    Memo2->clear();
}

void TTXPT_LDJS::SpeedButton5Click() {
    const QString number = Edit1->text();
    if (number.isEmpty()) {
        ui::error(QStringLiteral("请输入要拨出的号码"));
        Edit1->setFocus();
        return;
    }
    if (!ui::dialogs().question(QString(), QStringLiteral("您是否确定电话已摘机，如没有摘机将不能拨出电话"))) return;
    // The handle is 0 until a device has been found. The dial is still tried then, and the return
    // code below tells the user what came of it.
    const int product = ubox_get_product_ID(UboxDeviceHandle);
    if (product == 1 || product == 4) {
        ubox_soft_hook_off(UboxDeviceHandle);
        // The digits must wait until the line has been taken. The sleep blocks this window's
        // thread, so the interface stands still for hookOffWaitMs, and the value must not be
        // negative because the cast would make it a huge wait.
        QThread::msleep(static_cast<unsigned long>(hookOffWaitMs));
    }
    const int r = ubox_send_dtmf(UboxDeviceHandle, number.toLatin1());
    if (r == UBOX_ERR_CODER)
        ui::dialogs().message(QString(), QStringLiteral("不支持的语音编码"), ui::Icon::None);
    else if (r == UBOX_ERR_NOT_OPEN)
        ui::dialogs().message(QString(), QStringLiteral("设备尚未打开"), ui::Icon::None);
    else if (r == UBOX_ERR_NO_DEVICE)
        ui::dialogs().message(QString(), QStringLiteral("没有这个设备，可能设备已经被拔出"), ui::Icon::None);
    else
        // Any other answer is logged with its code, so a refused dial is not silent.
        log(number + QStringLiteral(" 返回值：") + QString::number(r));
}

// Going through a number drops leading zeros, and the mask is then filled from its right end.
// "02281430" becomes 2281430 and gives "2-28 14:30"; "1430" gives "14:30". Text that is empty,
// negative or not a number gives an empty string, on which callerId() falls back to the raw text.
QString TTXPT_LDJS::boxTimeText(const QByteArray& boxTime) {
    bool ok = false;
    const qint64 value = boxTime.trimmed().toLongLong(&ok);
    if (!ok || value < 0) return QString();
    // Digits fill the mask from the right; the mask's places before the
    // first digit are left out, as a number mask does.
    const QString digits = QString::number(value);
    const QString mask = QStringLiteral("##-## ##:##");
    QString out;
    int d = int(digits.size()) - 1;
    // The loop ends when either the mask or the digits run out. Digits beyond eight are lost on
    // the left, and a separator is added only while a digit is still waiting to stand before it.
    for (int i = int(mask.size()) - 1; i >= 0 && d >= 0; --i)
        out.prepend(mask.at(i) == QLatin1Char('#') ? digits.at(d--) : mask.at(i));
    return out;
}

void TTXPT_LDJS::UboxEventProc(int handle, int eventCode, const UboxParam& p1, const UboxParam& p2) {
    // An error here is put in the log, never lost.
    try {
        // The handle is kept before anything is logged, as dialling depends on it.
        if (eventCode == UBOX_EVENT_DEVICE_FOUND) UboxDeviceHandle = handle;
        if (eventCode == UBOX_EVENT_CALLER_ID) {
            callerId(p1, p2);
        } else if (eventCode == UBOX_EVENT_DTMF_KEY) {
            log(QStringLiteral("用户按了") + QChar(char16_t(p1.number & 0xFF)) + QStringLiteral("键") + QStringLiteral("0"));
        } else {
            const QString line = eventLine(eventCode);
            if (!line.isEmpty()) log(line);
        }
    } catch (const std::exception& e) {
        // The caller here is the box library's callback, so a failed insert must not escape into
        // it; it ends as a log line and later events are still handled.
        log(QStringLiteral("错误：") + ui::exceptionText(e));
    }
}

void TTXPT_LDJS::callerId(const UboxParam& p1, const UboxParam& p2) {
    const QString number = QString::fromLatin1(p1.text);
    // A box time that is no number is shown as it came: the call still counts.
    QString shown = boxTimeText(p2.text);
    if (shown.isEmpty()) shown = QString::fromLatin1(p2.text);
    log(QStringLiteral("来电号码：") + number + QStringLiteral(" 来电时间：") + shown);

    // The clock is read once so that the id, the stored time and the CTQX stamp agree. They carry
    // the computer's time; the box's own time appears only in the log. The stamp goes down to
    // seconds, so at 14:30:05 it ends in 143005, and two calls within one second share an id.
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString time = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The signal comes before the insert, so directly connected receivers run first and cannot
    // count on finding the row yet. CTQX holds the same stamp as the id, without the "LD" in
    // front.
    emit callArrived(QStringLiteral("LD") + stamp, number, time);
    Tdata->GOSQL->exec(QStringLiteral("INSERT INTO ") + TBGZX_KHLDXX::kTable +
                           QStringLiteral(" (I_LaiDianHaoMa, T_LaiDianShiJian, D_FaShengRiQi, C_ChuLiQiangKuang, CTQX) "
                                          "VALUES (?, ?, ?, ?, ?)"),
                       {number.trimmed(), time, todayText(), QStringLiteral("等待处理"), stamp});
}

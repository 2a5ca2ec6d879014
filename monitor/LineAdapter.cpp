// The line adapter of the monitor window: box events to status, diary and
// the shared settings file; dialling; recording.
#include "monitor/SharedFile.h"
#include "monitor/uboxUnit.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QThread>

namespace {

const QString kOffHook = QStringLiteral("摘机，请输入您要拨出的号码");
const QString kDialDone = QStringLiteral("拨号完成");
const QString kIdle = QStringLiteral("待机中......");
const QString kFault = QStringLiteral("设备故障：故障代码：退出软件，重插拨硬件，再启动软件");
const QString kStartRecording = QStringLiteral("开始电话录音");
const QString kStopRecording = QStringLiteral("停止电话录音");

// Status texts set by box events.
QString statusFor(int code)
{
    switch (code) {
    case UBOX_EVENT_DEVICE_FOUND: return QStringLiteral("设备找到");
    case UBOX_EVENT_DEVICE_REMOVED: return QStringLiteral("设备已拔出,请接入设备");
    case UBOX_EVENT_RING: return QStringLiteral("有电话呼入，请注意接听......");
    case UBOX_EVENT_OFF_HOOK: return kOffHook;
    case UBOX_EVENT_LINE_NOT_CONNECTED: return QStringLiteral("线路悬空");
    case UBOX_EVENT_RING_CANCELLED: return QStringLiteral("来电取消，请注意回电");
    case UBOX_EVENT_RECORDING: return QStringLiteral("正在录音");
    case UBOX_EVENT_BUSY_TONE: return QStringLiteral("检测到忙音");
    case UBOX_EVENT_DIAL_DONE: return kDialDone;
    case UBOX_EVENT_POLARITY_REVERSED: return QStringLiteral("线路反极");
    case UBOX_EVENT_HOOK_ON: return kIdle;
    case UBOX_EVENT_RING_STOPPED: return QStringLiteral("等待中........");
    default: return QString();
    }
}

// Diary lines set by box events.
QString logFor(int code)
{
    switch (code) {
    case UBOX_EVENT_DEVICE_FAULT:
    case UBOX_EVENT_DEVICE_ERROR: return kFault;
    case UBOX_EVENT_RESET: return QStringLiteral("复位");
    case UBOX_EVENT_PLAY_END: return QStringLiteral("放音结束");
    case UBOX_EVENT_PLAY_FILE_ERROR: return QStringLiteral("放音文件错误");
    default: return QString();
    }
}

// What of the dial box may go into a file name: the characters of a
// telephone number, nothing that could lead out of the recording folder.
QString numberForFileName(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit() && c.unicode() < 128)
            out += c;
        else if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('#'))
            out += c;
    }
    return out;
}

} // namespace

void TfrmQVLINE::btnOpenClick()
{
    int mode = UBOX_MODE_NORMAL;
    if (chkConfig->isChecked()) {
        Edit1->setText(QStringLiteral("正在开启配置模式，请等待...."));
        mode = UBOX_MODE_CONFIG;
    } else {
        Edit1->setText(QStringLiteral("正在开启来电硬件，请等待...."));
    }
    QPointer<TfrmQVLINE> self(this);
    const int r = ubox_open(
        [self](int handle, int code, const UboxParam& p1, const UboxParam& p2, int, int) {
            if (self)
                self->UboxEventProc(handle, code, p1, p2);
        },
        mode);
    // Not tested: the box is there once it announces itself.
    memReadAndWrite->setPlainText(QString::number(r));
}

void TfrmQVLINE::btnCloseClick()
{
    ubox_close();
}

void TfrmQVLINE::UboxEventProc(int handle, int eventCode, const UboxParam& p1, const UboxParam&)
{
    // Nothing that goes wrong here may vanish: the diary says what and why.
    try {
        if (eventCode == UBOX_EVENT_DEVICE_FOUND)
            UboxDeviceHandle = handle;
        if (eventCode == UBOX_EVENT_CALLER_ID) {
            // A withheld number or one with letters ("P", say) is still a
            // call: it is kept and announced as the unknown caller.
            const QString number = SharedFile::callerNumber(QString::fromUtf8(p1.text));
            // The monitor's own clock stamps the call, not the box's.
            const QDateTime now = QDateTime::currentDateTime();
            // A later id than any before, so that two calls in one second
            // stay two calls for the client.
            QString last = Label11->text();
            const QString inFile = sharedFile().exists() ? sharedFile().readCallId() : QString();
            if (SharedFile::idStamp(inFile).isValid() && inFile > last)
                last = inFile;
            Label11->setText(SharedFile::callId(now, last));
            Label12->setText(number);
            Label13->setText(SharedFile::callTime(now));
            log(QStringLiteral("来电号码：") + number);
            log(QStringLiteral("来电时间：") + SharedFile::callTime(QDateTime::currentDateTime()));
            if (sharedFile().exists() && !sharedFile().writeCall({Label11->text(), number, Label13->text()}))
                log(QStringLiteral("来电未能交给客户端：") + sharedFile().errorString());
            return;
        }
        if (eventCode == UBOX_EVENT_DTMF_KEY) {
            log(QStringLiteral("用户按了") + QChar(char16_t(p1.number & 0xFF)) + QStringLiteral("键")
                + QString::number(m_keyCount));
            return;
        }
        const QString status = statusFor(eventCode);
        if (!status.isEmpty()) {
            Edit1->setText(status);
            return;
        }
        const QString line = logFor(eventCode);
        if (!line.isEmpty())
            log(line);
    } catch (const std::exception& e) {
        log(QStringLiteral("设备事件%1处理出错：%2").arg(eventCode).arg(QString::fromLocal8Bit(e.what())));
    } catch (...) {
        log(QStringLiteral("设备事件%1处理出错").arg(eventCode));
    }
}

void TfrmQVLINE::Edit1Change()
{
    const QString status = Edit1->text();
    Label7->setText(status);
    log(status);
    if (status == kIdle) {
        // Back on hook: a recording ends with the call.
        btnStopRecClick();
        SpeedButton15->setText(kStartRecording);
    }
    if (!sharedFile().exists())
        return;
    if (!sharedFile().mirrorStatus(status) && !sharedFile().errorString().isEmpty())
        log(QStringLiteral("线路状态未能交给客户端：") + sharedFile().errorString());
}

void TfrmQVLINE::SpeedButton14Click()
{
    const QString number = ComboBox1->currentText();
    if (!SharedFile::numberAllowed(number)) {
        ui::warn(SharedFile::numberRule());
        ComboBox1->setFocus();
        return;
    }
    if (SharedFile::dialled(number).isEmpty()) {
        ui::error(QStringLiteral("请输入要拨出的号码"));
        ComboBox1->setFocus();
        return;
    }
    if (Edit1->text() != kOffHook) {
        ui::warn(QStringLiteral("请先摘机"));
        return;
    }
    // Blanks, '-' and parentheses only group the digits: the box gets the rest.
    edtTelephone->setText(SharedFile::dialled(number));
    btnCallphoneClick();
}

void TfrmQVLINE::btnCallphoneClick()
{
    ubox_soft_hook_off(UboxDeviceHandle);
    const int product = ubox_get_product_ID(UboxDeviceHandle);
    if (product == 1 || product == 4) {
        // These boxes need the line a second time and a moment before tones.
        ubox_soft_hook_off(UboxDeviceHandle);
        QThread::msleep(1000);
    }
    const QString digits = edtTelephone->text();
    const int r = ubox_send_dtmf(UboxDeviceHandle, digits.toLatin1());
    switch (r) {
    case UBOX_ERR_CODER: ui::dialogs().message(QString(), QStringLiteral("不支持的语音编码"), ui::Icon::None); break;
    case UBOX_ERR_NOT_OPEN: ui::dialogs().message(QString(), QStringLiteral("设备尚未打开"), ui::Icon::None); break;
    case UBOX_ERR_NO_DEVICE:
        ui::dialogs().message(QString(), QStringLiteral("没有这个设备，可能设备已经被拔出"), ui::Icon::None);
        break;
    default:
        // Any other refusal is written down too: a number not dialled must
        // not look dialled.
        log(digits + QStringLiteral(" 返回值：") + QString::number(r));
    }
}

void TfrmQVLINE::Timer2Timer()
{
    // A message box of Dial or Send runs this timer again inside it.
    if (m_polling)
        return;
    QScopedValueRollback<bool> busy(m_polling, true);
    if (!sharedFile().exists())
        return;
    const SharedFile::DialRequest req = sharedFile().readDialRequest();
    if (!req.waiting || Edit1->text() != kOffHook)
        return;
    if (SharedFile::numberAllowed(req.number)) {
        ComboBox1->setCurrentText(req.number);
        SpeedButton14Click();
    } else {
        // Only the client writes requests and it checks them: what else
        // stands there is not dialled.
        log(QStringLiteral("拨号请求的号码不合规，未拨出"));
    }
    if (!sharedFile().writeDialDone())
        log(QStringLiteral("拨号请求未能标记为已处理：") + sharedFile().errorString());
}

QString TfrmQVLINE::recordingFileName() const
{
    return edtWaveFile->text() + QStringLiteral("LD")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + QLatin1Char('_')
           + numberForFileName(ComboBox1->currentText()) + QStringLiteral(".wav");
}

void TfrmQVLINE::btnRecordFileClick()
{
    const int r = ubox_record_file(UboxDeviceHandle, recordingFileName(), CODER_ALAW);
    log(QString::number(r));
}

void TfrmQVLINE::btnStopRecClick()
{
    ubox_stop_record(UboxDeviceHandle);
}

void TfrmQVLINE::SpeedButton15Click()
{
    edtWaveFile->setText(sharedFile().exists() ? sharedFile().recordingFolder() : QString());
    if (Label7->text() != kDialDone) {
        ui::warn(QStringLiteral("当前不在通话中，不能进行录音"));
        return;
    }
    if (SpeedButton15->text() == kStartRecording) {
        btnRecordFileClick();
        SpeedButton15->setText(kStopRecording);
    } else {
        btnStopRecClick();
        SpeedButton15->setText(kStartRecording);
    }
}

/*
 * Builds the monitor's window and runs what the person does in it: dialling pad, call back,
 * playback of recordings, diary, diagnostics, tray icon and shutdown. The constructor first makes
 * a hidden set of working controls, then the visible panels and the menu, and then starts two
 * timers. Visible buttons and menu entries lead to handlers that often pass values on through
 * widgets, such as the dial box, edtTelephone or Edit2, so widget texts are shared state here.
 * Handlers that need the settings ask sharedFile() for it each time. Closing the window withdraws
 * a waiting dial request before the box is closed.
 */
#include "monitor/uboxUnit.h"

#include "monitor/FBZ_GY.h"
#include "monitor/FWTWH_LDJSPZ.h"
#include "monitor/MediaPlayer.h"
#include "monitor/SharedFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Opening.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTimer>
#include <QToolBox>
#include <QVBoxLayout>

// The destructor sets this back to null when it points at the window being destroyed, so code that
// may run during shutdown must test it before use.
TfrmQVLINE* frmQVLINE = nullptr;

namespace {

// Shared by play, pause and stop, which give the same warning when the chosen file is empty or
// gone.
const QString kNoRecording = QStringLiteral("当前没有录音文件");
// In reading order of the pad, three to a row. buildWindow reads exactly twelve characters from
// it, one for each entry of padKeys.
const char kPadKeys[] = "123456789*0#";

// The parent owns the button. Qt reads an ampersand in the text as a shortcut mark, as in
// 退出程序(&X).
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// The order matters: the tray icon needs PopupMenu1 from buildWindow, the last line needs
// lbVoiceCode from buildWorkArea, and Timer1's handler uses the player and the slider, so the
// timers start after both.
TfrmQVLINE::TfrmQVLINE(QWidget* parent)
    : QWidget(parent)
    , m_file(new SharedFile)
{
    setWindowTitle(QStringLiteral("电话录音监视系统"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildWorkArea();
    buildWindow();

    // Both timers tick every 15 ms and are started here, before the window is shown or the box is
    // opened, so their handlers must cope with a closed box and no recording.
    Timer1 = new QTimer(this);
    Timer1->setInterval(15);
    Timer2 = new QTimer(this);
    Timer2->setInterval(15);
    ui::onGuarded(Timer1, &QTimer::timeout, this, &TfrmQVLINE::Timer1Timer);
    ui::onGuarded(Timer2, &QTimer::timeout, this, &TfrmQVLINE::Timer2Timer);
    Timer1->start();
    Timer2->start();

    // Tested once, at construction. Without a tray TrayIcon stays null, and each use has to check
    // for that. The icon is made here but stays hidden until the window is minimised.
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        TrayIcon = new QSystemTrayIcon(QApplication::windowIcon(), this);
        TrayIcon->setContextMenu(PopupMenu1);
        connect(TrayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason r) {
            if (r == QSystemTrayIcon::DoubleClick)
                restoreFromTray();
        });
    }
    // Selects coder 0 so that checkCoderClick has a current item from the start.
    lbVoiceCode->setCurrentRow(0);
}

TfrmQVLINE::~TfrmQVLINE()
{
    if (TrayIcon)
        TrayIcon->hide();
    if (frmQVLINE == this)
        frmQVLINE = nullptr;
    // SharedFile is not a QObject and has no parent to delete it, so the window does it by hand.
    delete m_file;
}

// Replaces the whole SharedFile object, so a reference taken from sharedFile() before this call
// dangles afterwards. Call it before the window is first shown, because showEvent reads the
// start-up setting from the file then.
void TfrmQVLINE::setSharedFilePath(const QString& path)
{
    delete m_file;
    m_file = new SharedFile(path);
}

// Fetch the reference anew for each use rather than keeping it; setSharedFilePath destroys the
// object behind it.
SharedFile& TfrmQVLINE::sharedFile()
{
    return *m_file;
}

// Goes from the inside out: the panels, the tool box holding them, the fixed size measured from
// them, then the menu and the connections, which need the widgets to exist.
void TfrmQVLINE::buildWindow()
{
    // Panel "电脑拨打电话": status, the three tabs, the pad.
    auto* dialPanel = new QWidget;
    // This text is more than display: padKeyClick compares it with a fixed status text to decide
    // what a pad key does.
    Label7 = new QLabel(QStringLiteral("等待开启设备.........."), dialPanel);
    Label7->setTextFormat(Qt::PlainText);
    Label7->setStyleSheet(QStringLiteral("color: #0033aa; font-weight: bold;"));
    PageControl1 = new QTabWidget(dialPanel);

    auto* tabDial = new QWidget;
    ComboBox1 = new QComboBox(tabDial);
    // The combo box has a line edit only once it is editable. The connections at the end of this
    // method and eventFilter use lineEdit() without a null check, so this must stay.
    ComboBox1->setEditable(true);
    SpeedButton14 = button(QStringLiteral("拨号"), tabDial);
    auto* dialRow = new QHBoxLayout;
    dialRow->addWidget(ComboBox1, 1);
    dialRow->addWidget(SpeedButton14);
    auto* tabDialBox = new QVBoxLayout(tabDial);
    tabDialBox->addLayout(dialRow);
    for (const char* line : {"拨号方法", "1、输入要拨出的号码。", "2、摘机并点击拨号。", "3、如需要《录音》就点击录音。",
                             "4、如开启了《录音》先关闭录音。", "5、挂机。"})
        tabDialBox->addWidget(new QLabel(QString::fromUtf8(line), tabDial));
    tabDialBox->addStretch();
    PageControl1->addTab(tabDial, QStringLiteral("电脑拨号"));

    auto* tabRec = new QWidget;
    SpeedButton15 = button(QStringLiteral("开始电话录音"), tabRec);
    auto* history = new QGroupBox(QStringLiteral("历史录音播放"), tabRec);
    TrackBar1 = new QSlider(Qt::Horizontal, history);
    // An empty range holds the slider at 0 until a recording is opened and its length becomes the
    // maximum.
    TrackBar1->setRange(0, 0);
    btnBrowse = button(QStringLiteral("..."), history);
    btnPlay = button(QStringLiteral("播放"), history);
    btnPause = button(QStringLiteral("暂停"), history);
    btnStop = button(QStringLiteral("停止"), history);
    auto* playRow = new QHBoxLayout;
    for (QPushButton* b : {btnBrowse, btnPlay, btnPause, btnStop})
        playRow->addWidget(b);
    auto* historyBox = new QVBoxLayout(history);
    historyBox->addWidget(TrackBar1);
    historyBox->addLayout(playRow);
    auto* tabRecBox = new QVBoxLayout(tabRec);
    tabRecBox->addWidget(SpeedButton15);
    tabRecBox->addWidget(history);
    tabRecBox->addStretch();
    PageControl1->addTab(tabRec, QStringLiteral("电话录音"));

    auto* tabCall = new QWidget;
    Label11 = new QLabel(tabCall);
    Label12 = new QLabel(tabCall);
    Label13 = new QLabel(tabCall);
    btnCallBack = button(QStringLiteral("来电回拨"), tabCall);
    auto* callGrid = new QGridLayout(tabCall);
    int row = 0;
    for (QLabel* l : {Label11, Label12, Label13}) {
        // Caller data is shown literally; with automatic detection Qt could render a text that
        // looks like markup.
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        callGrid->addWidget(new QLabel(QString::fromUtf8(row == 0 ? "编号：" : row == 1 ? "号码：" : "时间："), tabCall),
                            row, 0);
        // The row advances only here, after the caption beside the value has used it. After three
        // labels row is 3, so the button goes to row 3 and the stretch to row 4.
        callGrid->addWidget(l, row++, 1);
    }
    callGrid->addWidget(btnCallBack, row, 1, Qt::AlignRight);
    callGrid->setRowStretch(row + 1, 1);
    PageControl1->addTab(tabCall, QStringLiteral("最新来电"));

    auto* pad = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        const QChar key = QLatin1Char(kPadKeys[i]);
        padKeys[i] = button(QString(key), dialPanel);
        padKeys[i]->setMinimumHeight(32);
        // Integer division gives the row and the remainder the column: i = 10, the key '0', lands
        // in row 3, column 1, the middle of the last row.
        pad->addWidget(padKeys[i], i / 3, i % 3);
        // The key is captured by value because the loop variable is gone by the time a click
        // arrives.
        ui::onGuarded(padKeys[i], &QPushButton::clicked, this, [this, key] { padKeyClick(key); });
    }
    auto* dialBox = new QVBoxLayout(dialPanel);
    dialBox->addWidget(Label7);
    dialBox->addWidget(PageControl1);
    dialBox->addLayout(pad);

    // Panel "客户来电日记".
    auto* diaryPanel = new QWidget;
    auto* logGroup = new QGroupBox(QStringLiteral("日志窗口"), diaryPanel);
    memLog = new QPlainTextEdit(logGroup);
    memLog->setReadOnly(true);
    (new QVBoxLayout(logGroup))->addWidget(memLog);
    btnClearLog = button(QStringLiteral("清除显示"), diaryPanel);
    auto* diaryBox = new QVBoxLayout(diaryPanel);
    diaryBox->addWidget(logGroup, 1);
    diaryBox->addWidget(btnClearLog, 0, Qt::AlignRight);

    // The panels were made without a parent; adding them to the tool box hands them over to it.
    NavBar = new QToolBox(this);
    NavBar->addItem(dialPanel, QStringLiteral("电脑拨打电话"));
    NavBar->addItem(diaryPanel, QStringLiteral("客户来电日记"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->addWidget(NavBar);
    // The window is fixed in size and as large as its panels need, whatever
    // the font: the tool box would otherwise put the pad behind a scroll bar.
    for (QWidget* page : {dialPanel, diaryPanel}) {
        // QToolBox wraps each page in a scroll area, so the page's parent is the viewport and the
        // grandparent the area. If that nesting is not found, the cast gives null and the page is
        // left as it is.
        QWidget* viewport = page->parentWidget();
        if (auto* area = qobject_cast<QScrollArea*>(viewport ? viewport->parentWidget() : nullptr)) {
            // The frame takes room on both sides: a frame width of 1 adds 2 pixels to the width
            // and to the height, so that the page itself still fits.
            const int frame = 2 * area->frameWidth();
            area->setMinimumSize(page->sizeHint() + QSize(frame, frame));
        }
    }
    // Must follow the loop above, whose minimum sizes feed into the hint. The width is at least
    // 340 and the height is left to the hint: 300 x 500 becomes 340 x 500, while 420 x 500 stays.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));

    // One menu serves both the tray icon and a right click on the tool box.
    PopupMenu1 = new QMenu(this);
    actOpen = PopupMenu1->addAction(QStringLiteral("开启监视"));
    actClose = PopupMenu1->addAction(QStringLiteral("关闭监视"));
    actClear = PopupMenu1->addAction(QStringLiteral("清除显示"));
    actSettings = PopupMenu1->addAction(QStringLiteral("监视配置"));
    PopupMenu1->addSeparator();
    actExit = PopupMenu1->addAction(QStringLiteral("退出监视"));
    actAbout = PopupMenu1->addAction(QStringLiteral("关于"));
    // Hidden from the menu, though it stays connected to aboutClick.
    actAbout->setVisible(false);
    NavBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(NavBar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(NavBar->mapToGlobal(p)); });

    ui::onGuarded(SpeedButton14, &QPushButton::clicked, this, &TfrmQVLINE::SpeedButton14Click);
    ui::onGuarded(SpeedButton15, &QPushButton::clicked, this, &TfrmQVLINE::SpeedButton15Click);
    ui::onGuarded(btnCallBack, &QPushButton::clicked, this, &TfrmQVLINE::callBackClick);
    ui::onGuarded(btnBrowse, &QPushButton::clicked, this, &TfrmQVLINE::browseClick);
    ui::onGuarded(btnPlay, &QPushButton::clicked, this, &TfrmQVLINE::playClick);
    ui::onGuarded(btnPause, &QPushButton::clicked, this, &TfrmQVLINE::pauseClick);
    ui::onGuarded(btnStop, &QPushButton::clicked, this, &TfrmQVLINE::stopClick);
    ui::onGuarded(btnClearLog, &QPushButton::clicked, this, &TfrmQVLINE::clearClick);
    ui::onGuarded(actOpen, &QAction::triggered, this, &TfrmQVLINE::openMonitorClick);
    ui::onGuarded(actClose, &QAction::triggered, this, &TfrmQVLINE::closeMonitorClick);
    ui::onGuarded(actClear, &QAction::triggered, this, &TfrmQVLINE::clearClick);
    ui::onGuarded(actSettings, &QAction::triggered, this, &TfrmQVLINE::settingsClick);
    ui::onGuarded(actAbout, &QAction::triggered, this, &TfrmQVLINE::aboutClick);
    // Leaving by close() rather than by quitting directly runs closeEvent and its clean-up. Qt
    // sends that event to a hidden window too, so this also works from the tray.
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    // Esc ends the monitor wherever the focus is.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    // Enter in the dial box dials; a double click empties it.
    connect(ComboBox1->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { ui::guarded([this] { SpeedButton14Click(); }); });
    // A double click goes to the line edit inside the combo box, not to this window, so
    // eventFilter has to be installed there.
    ComboBox1->lineEdit()->installEventFilter(this);
}

// The counter n places the controls four to a row: the sixteen buttons fill rows 0 to 3, and the
// ten other controls follow from row 4, the last at n = 25 in row 6, column 1. Being hidden does
// not stop these controls from holding values and sending signals.
void TfrmQVLINE::buildWorkArea()
{
    // The working controls: never shown, driven by the visible ones.
    WorkArea = new QWidget(this);
    WorkArea->hide();
    auto* grid = new QGridLayout(WorkArea);
    int n = 0;
    // Takes the member pointer by reference, so the call both creates the button and stores it in
    // the member.
    const auto add = [&](QPushButton*& b, const char* text) {
        b = button(QString::fromUtf8(text), WorkArea);
        grid->addWidget(b, n / 4, n % 4);
        ++n;
    };
    add(btnOpen, "打开监视");
    add(btnClose, "关闭监视");
    add(btnClear, "清除显示");
    add(btnWorkMode, "工作模式");
    add(btnCheckCoder, "ubox_check_coder");
    add(btnLineState, "获取线路");
    add(btnRecordFile, "开始电话录音");
    add(btnStopRec, "停止电话录音");
    add(btnWriteEeprom, "write_eeprom");
    add(btnReadEeprom, "read_eeprom");
    add(btnVer, "ver");
    add(btnHookOn, "软挂机");
    add(btnHookOff, "软摘机");
    add(btnUserNum, "获取用户号");
    add(btnCallphone, "电脑报号");
    add(btnExit, "退出程序(&X)");
    chkConfig = new QCheckBox(QStringLiteral("配置模式"), WorkArea);
    lbVoiceCode = new QListWidget(WorkArea);
    // The first three characters of each entry are data: checkCoderClick reads the coder number
    // from them. A new entry must keep its number within those three columns.
    lbVoiceCode->addItems({QStringLiteral("0   CODER_ALAW"), QStringLiteral("1   CODER_PCM"), QStringLiteral("3   CODER_G729"),
                           QStringLiteral("20  CODER_SPEEX"), QStringLiteral("100 CODER_ULAW")});
    seAddress = new QSpinBox(WorkArea);
    seAddress->setRange(0, 127);
    seAddress->setValue(0);
    seLength = new QSpinBox(WorkArea);
    seLength->setRange(1, 8);
    seLength->setValue(8);
    edtWrite = new QLineEdit(QStringLiteral("12345678"), WorkArea);
    // Matches the eight-byte buffer in writeEepromClick, which would cut a longer text.
    edtWrite->setMaxLength(8);
    auto* rw = new QGroupBox(QStringLiteral("读写信息"), WorkArea);
    memReadAndWrite = new QPlainTextEdit(rw);
    // The initial text is set before Edit1Change is connected below, so it does not count as a
    // status change.
    Edit1 = new QLineEdit(QStringLiteral("Edit1"), WorkArea);
    edtTelephone = new QLineEdit(QStringLiteral("10000"), WorkArea);
    edtWaveFile = new QLineEdit(WorkArea);
    auto* recGroup = new QGroupBox(QStringLiteral("录音功能"), WorkArea);
    Edit2 = new QLineEdit(recGroup);
    MediaPlayer1 = new MediaPlayer(this);
    // The casts give the braced list a single element type; pointers to different widget classes
    // would not deduce to one.
    for (QWidget* w : {static_cast<QWidget*>(chkConfig), static_cast<QWidget*>(lbVoiceCode),
                       static_cast<QWidget*>(seAddress), static_cast<QWidget*>(seLength),
                       static_cast<QWidget*>(edtWrite), static_cast<QWidget*>(rw), static_cast<QWidget*>(Edit1),
                       static_cast<QWidget*>(edtTelephone), static_cast<QWidget*>(edtWaveFile),
                       static_cast<QWidget*>(recGroup)}) {
        grid->addWidget(w, n / 4, n % 4);
        ++n;
    }

    // The status mirror runs on every change of the status text, and only then.
    ui::onGuarded(Edit1, &QLineEdit::textChanged, this, &TfrmQVLINE::Edit1Change);
    ui::onGuarded(btnOpen, &QPushButton::clicked, this, &TfrmQVLINE::btnOpenClick);
    ui::onGuarded(btnClose, &QPushButton::clicked, this, &TfrmQVLINE::btnCloseClick);
    ui::onGuarded(btnClear, &QPushButton::clicked, this, &TfrmQVLINE::clearClick);
    ui::onGuarded(btnWorkMode, &QPushButton::clicked, this, &TfrmQVLINE::workModeClick);
    ui::onGuarded(btnCheckCoder, &QPushButton::clicked, this, &TfrmQVLINE::checkCoderClick);
    ui::onGuarded(btnLineState, &QPushButton::clicked, this, &TfrmQVLINE::lineStateClick);
    ui::onGuarded(btnRecordFile, &QPushButton::clicked, this, &TfrmQVLINE::btnRecordFileClick);
    ui::onGuarded(btnStopRec, &QPushButton::clicked, this, &TfrmQVLINE::btnStopRecClick);
    ui::onGuarded(btnWriteEeprom, &QPushButton::clicked, this, &TfrmQVLINE::writeEepromClick);
    ui::onGuarded(btnReadEeprom, &QPushButton::clicked, this, &TfrmQVLINE::readEepromClick);
    ui::onGuarded(btnVer, &QPushButton::clicked, this, &TfrmQVLINE::verClick);
    // The handle is read at the click, not when the connection is made; at that earlier moment it
    // is still 0 because no box has announced itself.
    ui::onGuarded(btnHookOn, &QPushButton::clicked, this, [this] { ubox_soft_hook_on(UboxDeviceHandle); });
    ui::onGuarded(btnHookOff, &QPushButton::clicked, this, [this] { ubox_soft_hook_off(UboxDeviceHandle); });
    ui::onGuarded(btnUserNum, &QPushButton::clicked, this, &TfrmQVLINE::userNumClick);
    ui::onGuarded(btnCallphone, &QPushButton::clicked, this, &TfrmQVLINE::btnCallphoneClick);
    connect(btnExit, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmQVLINE::log(const QString& line)
{
    // Pass one line without line breaks: clearDiary counts lines, so a text with breaks would take
    // up more than one of the two it keeps.
    memLog->appendPlainText(line);
}

// ---- pad, call back -------------------------------------------------------------

void TfrmQVLINE::padKeyClick(QChar key)
{
    // The status text itself is the test for a call in progress. If the wording set for a
    // completed dial changes, this comparison must change with it, or pad keys would go to the
    // dial box during a call.
    if (Label7->text() == QStringLiteral("拨号完成")) {
        // In a call: the key is a tone.
        edtTelephone->setText(QString(key));
        // btnCallphoneClick takes no argument, so the key is put into edtTelephone first,
        // replacing whatever stood there; one press hands over one character.
        btnCallphoneClick();
        return;
    }
    // Adds the key at the end wherever the cursor stands: "138" and key 5 give "1385".
    ComboBox1->setCurrentText(ComboBox1->currentText() + key);
}

// Works from the number on display, not from the shared file. An empty label means no call has
// come in yet, and the marker for a withheld number is refused as well.
void TfrmQVLINE::callBackClick()
{
    if (Label12->text().isEmpty()) {
        ui::error(QStringLiteral("当前没有来电，不能时行来电回拨"));
        return;
    }
    if (Label12->text() == SharedFile::kUnknownCaller) {
        // A withheld caller leaves nothing to dial.
        ui::error(QStringLiteral("来电号码未知，不能进行来电回拨"));
        return;
    }
    // The number goes through the dial box so that a call back takes the same path as the 拨号
    // button and Enter.
    ComboBox1->setCurrentText(Label12->text());
    SpeedButton14Click();
}

// ---- playback -------------------------------------------------------------------

void TfrmQVLINE::browseClick()
{
    // The recordings' folder first.
    QString dir = sharedFile().exists() ? sharedFile().recordingFolder() : QString();
    // Falls back to the current folder when the shared file is missing, when no folder is set, or
    // when the set folder no longer exists.
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        dir = QDir::currentPath();
    const QString file = ui::dialogs().openFileName(this, QString(), dir, QStringLiteral("*.wav (*.wav)"));
    // Without a chosen file the player and Edit2 keep the previous recording.
    if (file.isEmpty())
        return;
    MediaPlayer1->open(file);
    // Edit2 carries the choice to play, pause and stop, which read the file name from here.
    Edit2->setText(file);
    TrackBar1->setMaximum(int(MediaPlayer1->length()));
    playClick();
}

// Checks the file again at each press, since a recording can be moved or deleted after it was
// chosen.
void TfrmQVLINE::playClick()
{
    const QString file = Edit2->text().trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ui::warn(kNoRecording);
        return;
    }
    // Opens only when the player holds another file, because opening anew is how stopClick ends
    // playback.
    if (MediaPlayer1->fileName() != file)
        MediaPlayer1->open(file);
    TrackBar1->setMaximum(int(MediaPlayer1->length()));
    MediaPlayer1->play();
}

// A toggle: the same button pauses a playing recording and resumes a paused one. In another mode
// it does nothing.
void TfrmQVLINE::pauseClick()
{
    const QString file = Edit2->text().trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ui::warn(kNoRecording);
        return;
    }
    if (MediaPlayer1->mode() == MediaPlayer::Mode::Playing)
        MediaPlayer1->pause();
    else if (MediaPlayer1->mode() == MediaPlayer::Mode::Paused)
        MediaPlayer1->resume();
}

void TfrmQVLINE::stopClick()
{
    const QString file = Edit2->text().trimmed();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        ui::warn(kNoRecording);
        return;
    }
    // Stops by opening the same file anew. Edit2 keeps the name, so 播放 can start it again. If the
    // file has vanished, the check above returns and the player is not touched.
    MediaPlayer1->open(file);
}

// Moves the slider along with the player. A slider clamps to its range, so the maximum must
// already be the recording's length: with a maximum of 12000 a position of 3000 shows at a
// quarter, with a maximum of 0 it would stay at the left end.
void TfrmQVLINE::Timer1Timer()
{
    const int pos = int(MediaPlayer1->position());
    if (pos != TrackBar1->maximum())
        TrackBar1->setValue(pos);
    else
        TrackBar1->setValue(TrackBar1->maximum());
}

// ---- diary and menu -------------------------------------------------------------

void TfrmQVLINE::clearDiary()
{
    // The two oldest lines stay.
    const QStringList lines = memLog->toPlainText().split(QLatin1Char('\n'));
    // Rewrites the text only when there is something to drop: of five lines the first two remain,
    // and a diary of one or two lines is left alone.
    if (lines.size() > 2 || memLog->document()->blockCount() > 2)
        memLog->setPlainText(lines.mid(0, 2).join(QLatin1Char('\n')));
    // The eeprom and user number results are emptied completely, whatever the diary held.
    memReadAndWrite->clear();
}

// Asks first, for the diary button, the menu entry and the hidden button alike. clearDiary itself
// does the work without a question.
void TfrmQVLINE::clearClick()
{
    if (ui::ask(QStringLiteral("是否清除显示")))
        clearDiary();
}

// The question belongs to the menu entry; showEvent calls btnOpenClick directly, so opening at
// start-up does not ask.
void TfrmQVLINE::openMonitorClick()
{
    if (ui::ask(QStringLiteral("是否开启来电监视")))
        btnOpenClick();
}

void TfrmQVLINE::closeMonitorClick()
{
    if (ui::ask(QStringLiteral("是否关闭来电监视")))
        btnCloseClick();
}

void TfrmQVLINE::settingsClick()
{
    auto* d = new TWTWH_LDJSPZ(this);
    // Hands over this window's path, so that the dialog edits the same file even after
    // setSharedFilePath pointed elsewhere.
    d->setSharedFilePath(sharedFile().path());
    ui::showModalOwned(d);
}

void TfrmQVLINE::aboutClick()
{
    ui::showModalOwned(new TBZ_GY(this));
}

// ---- diagnostics ------------------------------------------------------------------

void TfrmQVLINE::workModeClick()
{
    const int r = ubox_get_work_mode();
    QString text;
    switch (r) {
    case 0: text = QStringLiteral("录音模式"); break;
    case 1: text = QStringLiteral("诊断模式"); break;
    case 2: text = QStringLiteral("配置模式"); break;
    // A value other than 0, 1 or 2 is logged as the bare number, so that an unexpected result
    // stays visible.
    default: text = QString::number(r);
    }
    log(QStringLiteral("工作模式：") + text);
}

void TfrmQVLINE::checkCoderClick()
{
    // Stays 0 when no entry is selected.
    int coder = 0;
    if (QListWidgetItem* item = lbVoiceCode->currentItem())
        coder = item->text().left(3).trimmed().toInt();
    log(QString::number(ubox_check_coder(coder)));
}

void TfrmQVLINE::lineStateClick()
{
    log(QString::number(ubox_get_line_state(UboxDeviceHandle)));
}

void TfrmQVLINE::verClick()
{
    // Starts at 0 so that a defined number is logged even if the call does not fill it in; the
    // return value is logged beside it for that reason.
    float v = 0;
    const int r = ubox_get_device_versionnum(UboxDeviceHandle, &v);
    log(QString::number(double(v)) + QStringLiteral(" 返回值：") + QString::number(r));
}

void TfrmQVLINE::writeEepromClick()
{
    QByteArray text = edtWrite->text().toLatin1();
    const int len = int(text.size());
    // Brings the buffer to the eight bytes passed below, filling up with zero bytes: "123" becomes
    // three digits and five zeros.
    text.resize(8, '\0');
    const int r = ubox_write_eeprom(UboxDeviceHandle, seAddress->value(), text.constData(), 8, len + 1);
    // A write replaces the earlier results, while the reads below append to them.
    memReadAndWrite->setPlainText(QStringLiteral("写eeprom：") + QString::number(r));
}

void TfrmQVLINE::readEepromClick()
{
    char buf[8] = {};
    const int r = ubox_read_eepromEx(UboxDeviceHandle, seAddress->value(), buf, 8, 8);
    memReadAndWrite->appendPlainText(QStringLiteral("读eeprom：") + QString::number(r));
    // Eight bytes can fill the buffer with no terminating zero, so the length search is limited to
    // the buffer's size.
    memReadAndWrite->appendPlainText(QString::fromLatin1(buf, int(qstrnlen(buf, 8))).trimmed());
}

void TfrmQVLINE::userNumClick()
{
    char buf[16] = {};
    const int r = ubox_get_usernum(UboxDeviceHandle, buf, 16, 16);
    memReadAndWrite->appendPlainText(QStringLiteral("用户号：") + QString::number(r));
    // Bounded like the eeprom read, here by sixteen bytes.
    memReadAndWrite->appendPlainText(QString::fromLatin1(buf, int(qstrnlen(buf, 16))).trimmed());
}

// ---- window life -------------------------------------------------------------------

void TfrmQVLINE::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Show events come again, for instance when the window returns from the tray. Only the first
    // may open the box.
    if (m_shown)
        return;
    m_shown = true;
    TrackBar1->setMaximum(0);
    ui::guarded([this] {
        if (sharedFile().exists() && sharedFile().openBoxAtStart())
            btnOpenClick();
    });
}

// Tells the client through the shared file first, then closes the box, then empties the fields. A
// failed write is only logged, and the window closes all the same.
void TfrmQVLINE::closeEvent(QCloseEvent* e)
{
    ui::guarded([this] {
        // A request still waiting is withdrawn with the monitor.
        if (sharedFile().exists() && !sharedFile().writeMonitorExit())
            qWarning("QVDESKID.ini: %s", qPrintable(sharedFile().errorString()));
        ubox_close();
        edtTelephone->clear();
        memLog->clear();
    });
    e->accept();
}

void TfrmQVLINE::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The hiding waits for the next pass of the event loop, so that the window is not hidden while
    // Qt is still handling its change of state.
    if (e->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        QTimer::singleShot(0, this, &TfrmQVLINE::minimizeToTray);
}

void TfrmQVLINE::minimizeToTray()
{
    // Without a notification area the window just stays minimised.
    if (!TrayIcon || !(windowState() & Qt::WindowMinimized))
        return;
    // The icon appears before the window goes, since a double click on it is the way back.
    TrayIcon->show();
    hide();
}

void TfrmQVLINE::restoreFromTray()
{
    if (TrayIcon)
        TrayIcon->hide();
    // Clears the minimised state as well as showing the window; a plain show() would leave it
    // minimised.
    showNormal();
    raise();
    activateWindow();
}

bool TfrmQVLINE::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == ComboBox1->lineEdit() && e->type() == QEvent::MouseButtonDblClick) {
        ComboBox1->setCurrentText(QString());
        // Swallows the event; otherwise the line edit would go on to handle the double click
        // itself.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// The Esc shortcut from buildWindow normally takes the key before it gets here. An Esc that does
// arrive as a plain key event ends in the same close.
void TfrmQVLINE::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

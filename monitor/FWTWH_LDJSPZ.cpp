/*
 * Edits the monitor settings kept in the shared settings file. Showing the dialog loads the
 * controls through FormShow, and saveClick writes them back once the user agrees; closing writes
 * nothing. Loading and saving both need the file to be there already and warn when it is not. The
 * dialog owns one SharedFile at a time, and setSharedFilePath swaps it without reloading the
 * controls, so the path belongs before the show.
 */
#include "monitor/FWTWH_LDJSPZ.h"

#include "monitor/SharedFile.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TWTWH_LDJSPZ* WTWH_LDJSPZ = nullptr;

namespace {
const QString kMissing = QStringLiteral("QVDESKID配置文件不存在");
}

TWTWH_LDJSPZ::TWTWH_LDJSPZ(QWidget* parent)
    : QDialog(parent)
    , m_file(new SharedFile)
{
    setWindowTitle(QStringLiteral("来电监视配置"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    auto* options = new QGroupBox(this);
    CheckBox2 = new QCheckBox(QStringLiteral("运行自动打开设备"), options);
    CheckBox1 = new QCheckBox(QStringLiteral("开机自动运行监视"), options);
    CheckBox1->setChecked(true);
    CheckBox1->hide(); // stored only: nothing acts on it, so nobody sees it
    (new QVBoxLayout(options))->addWidget(CheckBox2);

    auto* folder = new QGroupBox(QStringLiteral(" 录音保存位置 "), this);
    ComboBox1 = new QComboBox(folder);
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(260);
    btnBrowse = new QPushButton(QStringLiteral("..."), folder);
    auto* folderRow = new QHBoxLayout(folder);
    folderRow->addWidget(ComboBox1, 1);
    folderRow->addWidget(btnBrowse);

    btnSave = new QPushButton(QStringLiteral("修改"), this);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    // In a QDialog push buttons are auto-default, so Enter typed in the folder box could press one
    // of them.
    for (QPushButton* b : {btnBrowse, btnSave, btnClose})
        b->setAutoDefault(false);
    auto* buttons = ui::buttonRow({btnSave, btnClose});
    auto* box = new QVBoxLayout(this);
    box->addWidget(options);
    box->addWidget(folder);
    box->addLayout(buttons);

    ui::onGuarded(btnBrowse, &QPushButton::clicked, this, &TWTWH_LDJSPZ::browseClick);
    ui::onGuarded(btnSave, &QPushButton::clicked, this, &TWTWH_LDJSPZ::saveClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TWTWH_LDJSPZ::~TWTWH_LDJSPZ()
{
    // SharedFile is given no parent that would delete it, so the dialog does.
    delete m_file;
}

void TWTWH_LDJSPZ::setSharedFilePath(const QString& path)
{
    delete m_file;
    m_file = new SharedFile(path);
}

void TWTWH_LDJSPZ::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    ui::guarded([this] { FormShow(); });
}

void TWTWH_LDJSPZ::FormShow()
{
    if (!m_file->exists()) {
        ui::warn(kMissing);
        return;
    }
    const SharedFile::MonitorSettings s = m_file->readMonitorSettings();
    // The hidden box carries the stored value from here to saveClick, so saving the visible
    // settings does not reset it.
    CheckBox1->setChecked(s.startWithSystem);
    CheckBox2->setChecked(s.openBoxAtStart);
    ComboBox1->setCurrentText(s.folder);
}

void TWTWH_LDJSPZ::browseClick()
{
    // Picking /data/rec leaves "/data/rec/" in the box; the recorder puts "LD", the time and the
    // number straight after it. A cancelled choice comes back empty and keeps the old folder.
    const QString dir = ui::dialogs().folderName(this, QStringLiteral("请选择录音保存的位置"), ComboBox1->currentText());
    if (dir.isEmpty())
        return;
    // Recording names are joined to the folder as they are.
    ComboBox1->setCurrentText(QDir::toNativeSeparators(dir) + QDir::separator());
}

void TWTWH_LDJSPZ::saveClick()
{
    if (!m_file->exists()) {
        ui::warn(kMissing);
        ComboBox1->setCurrentText(QString());
        return;
    }
    if (!ui::ask(QStringLiteral("是否修改来电监视配置")))
        return;
    SharedFile::MonitorSettings s;
    s.startWithSystem = CheckBox1->isChecked();
    s.openBoxAtStart = CheckBox2->isChecked();
    s.folder = ComboBox1->currentText();
    // The keys are written one after another up to the first failure, so after an error some
    // settings may already be changed.
    if (!m_file->writeMonitorSettings(s)) {
        ui::error(QStringLiteral("配置修改失败：") + m_file->errorString());
        return;
    }
    ui::info(QStringLiteral("配置修改成功"));
}

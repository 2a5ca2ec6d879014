/*
 * Maintains the stored SMS account and the table of preset message texts. SQL holds the single
 * account row and SQL_a the presets; the first showing loads both, and each successful change
 * loads them again so that fields, captions and enabled buttons follow the tables. Account changes
 * are made only after the old password has been given. Presets have an adding mode in which the
 * add and modify buttons become save and discard, and the captions themselves are the record of
 * that mode. Changes are applied together with an operation log entry.
 */
#include "client/office/FXTWH_TXPTPZ.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/office/SmsService.h"
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TXTWH_TXPTPZ* XTWH_TXPTPZ = nullptr;

namespace {

// These captions are also state: the click handlers compare a button's text with kSave and kDrop
// to tell whether a preset is being added. Set the captions through these constants only, or the
// comparison fails and the wrong branch runs.
const QString kAdd = QStringLiteral("添加");
const QString kSave = QStringLiteral("保存");
const QString kModify = QStringLiteral("修改");
const QString kDrop = QStringLiteral("放弃");

}  // namespace

TXTWH_TXPTPZ::TXTWH_TXPTPZ(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("通信平台配置"));
    SQL = newFormDataSet(this);
    // Its own provider: an apply goes to the table its provider read last.
    SQL_a = newFormDataSet(this, QStringLiteral("SQL_a"));

    PageControl1 = new QTabWidget(this);
    auto* page1 = new QWidget;
    PageControl1->addTab(page1, QStringLiteral("短信平台基本配置"));
    PageControl1->addTab(new QWidget, QStringLiteral("电子信箱基本配置"));
    // The index follows the order of the addTab calls above; a page put in before this one would
    // shift it and hide the wrong tab.
    PageControl1->setTabVisible(1, false);

    Edit1 = new QLineEdit(page1);
    Edit2 = new QLineEdit(page1);
    Edit2->setEchoMode(QLineEdit::Password);
    SpeedButton1 = new QPushButton(kAdd, page1);
    SpeedButton2 = new QPushButton(QStringLiteral("改密"), page1);
    SpeedButton3 = new QPushButton(QStringLiteral("检测"), page1);
    auto* account = new QGroupBox(QStringLiteral("短信平台账户"), page1);
    auto* a = new QGridLayout(account);
    a->addWidget(new QLabel(QStringLiteral("短信账户"), account), 0, 0);
    a->addWidget(Edit1, 0, 1);
    a->addWidget(new QLabel(QStringLiteral("账户密码"), account), 1, 0);
    a->addWidget(Edit2, 1, 1);
    auto* accountButtons = new QHBoxLayout;
    accountButtons->addStretch();
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) accountButtons->addWidget(b);
    a->addLayout(accountButtons, 2, 0, 1, 2);

    DBGrid1 = new QTableView(page1);
    TSQL_a = DataSetModel::bind(DBGrid1, SQL_a,
                                {{QStringLiteral("C_YSNR"), QStringLiteral("预设内容"), 300},
                                 {QStringLiteral("C_DXLB"), QStringLiteral("短信类别"), 90}});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    Memo1 = new QPlainTextEdit(page1);
    Memo1->setFixedHeight(60);
    ComboBox1 = ui::typableBox(page1, {QStringLiteral("维修业务"), QStringLiteral("销售业务"), QStringLiteral("跟踪业务")});
    // No category is preselected, so presetFieldsGiven() can notice that none was chosen.
    ComboBox1->setCurrentIndex(-1);
    SpeedButton4 = new QPushButton(kAdd, page1);
    SpeedButton5 = new QPushButton(kModify, page1);
    SpeedButton6 = new QPushButton(QStringLiteral("删除"), page1);
    auto* presets = new QGroupBox(QStringLiteral("短信预设内容"), page1);
    auto* p = new QGridLayout(presets);
    p->addWidget(DBGrid1, 0, 0, 1, 2);
    p->addWidget(new QLabel(QStringLiteral("预设内容"), presets), 1, 0, Qt::AlignTop);
    p->addWidget(Memo1, 1, 1);
    p->addWidget(new QLabel(QStringLiteral("短信类别"), presets), 2, 0);
    p->addWidget(ComboBox1, 2, 1);
    auto* presetButtons = new QHBoxLayout;
    presetButtons->addStretch();
    for (QPushButton* b : {SpeedButton4, SpeedButton5, SpeedButton6}) presetButtons->addWidget(b);
    p->addLayout(presetButtons, 3, 0, 1, 2);

    auto* column = new QVBoxLayout(page1);
    column->addWidget(account);
    column->addWidget(presets, 1);

    SpeedButton7 = new QPushButton(QStringLiteral("关闭"), this);
    service_url = new QLineEdit(this);
    service_url->hide();
    service_url->setText(sms::endpointSetting());
    // Without this, a push button in a QDialog may be pressed by Enter as the auto-default one.
    // Enter is given its own meaning below.
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6, SpeedButton7})
        b->setAutoDefault(false);
    auto* bottom = ui::buttonRow({SpeedButton7});
    auto* top = new QVBoxLayout(this);
    top->addWidget(PageControl1, 1);
    top->addLayout(bottom);
    resize(520, 560);

    const QList<QPair<QObject*, const char*>> names = {
        {PageControl1, "PageControl1"}, {Edit1, "Edit1"},         {Edit2, "Edit2"},
        {SpeedButton1, "SpeedButton1"}, {SpeedButton2, "SpeedButton2"}, {SpeedButton3, "SpeedButton3"},
        {DBGrid1, "DBGrid1"},           {Memo1, "Memo1"},         {ComboBox1, "ComboBox1"},
        {SpeedButton4, "SpeedButton4"}, {SpeedButton5, "SpeedButton5"}, {SpeedButton6, "SpeedButton6"},
        {SpeedButton7, "SpeedButton7"}, {service_url, "service_url"}};
    for (const auto& [object, name] : names) object->setObjectName(QLatin1String(name));

    connect(SpeedButton1, &QPushButton::clicked, this, &TXTWH_TXPTPZ::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, &TXTWH_TXPTPZ::SpeedButton2Click);
    connect(SpeedButton3, &QPushButton::clicked, this, &TXTWH_TXPTPZ::SpeedButton3Click);
    connect(SpeedButton4, &QPushButton::clicked, this, &TXTWH_TXPTPZ::SpeedButton4Click);
    connect(SpeedButton5, &QPushButton::clicked, this, &TXTWH_TXPTPZ::SpeedButton5Click);
    connect(SpeedButton6, &QPushButton::clicked, this, &TXTWH_TXPTPZ::SpeedButton6Click);
    connect(SpeedButton7, &QPushButton::clicked, this, &TXTWH_TXPTPZ::SpeedButton7Click);
    // Key events go to the table and mouse events to its viewport, so both need the filter for the
    // boxes to follow the grid either way.
    DBGrid1->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);
    ui::installEnterAsTab(this);
    // Enter in the last field of each group works like its first button. click() does nothing on a
    // disabled button and runs the same handler as the mouse, so for the presets Enter starts an
    // addition or saves it, depending on the mode.
    ui::setEnterHandler(Edit2, [this] { SpeedButton1->click(); });
    ui::setEnterHandler(ComboBox1, [this] { SpeedButton4->click(); });
}

void TXTWH_TXPTPZ::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events come again at each later showing; loading once keeps typed text from being
    // overwritten then.
    if (m_shown) return;
    m_shown = true;
    ui::guarded([this] { CL_ZhangHu(); });
}

// Reacts to the release because the press has by then moved the current row; on the press the
// filter would run before the grid and show the row being left. The event is passed on, so the
// grid still handles it.
bool TXTWH_TXPTPZ::eventFilter(QObject* watched, QEvent* e) {
    if ((watched == DBGrid1 && e->type() == QEvent::KeyRelease) ||
        (watched == DBGrid1->viewport() && e->type() == QEvent::MouseButtonRelease))
        showCurrentPreset();
    return QDialog::eventFilter(watched, e);
}

// --- loading -------------------------------------------------------------------

void TXTWH_TXPTPZ::readAccountRow() {
    // Reads only the account with the lowest ID; any further rows are ignored throughout this
    // dialog. It is also called after a failed apply, to put the dataset back on the stored row in
    // place of the refused edit.
    SQL->close();
    SQL->query(QStringLiteral("SELECT * FROM ") + sms::kAccountTable + QStringLiteral(" ORDER BY ID LIMIT 1"));
}

// Sets the account half from the table and then reloads the presets. With no row the name is
// empty, the first button offers adding, and changing or testing the password is disabled. The
// caption is only a label here: saveAccount() looks at the table again to choose between adding
// and modifying.
void TXTWH_TXPTPZ::CL_ZhangHu() {
    readAccountRow();
    const bool row = SQL->recordCount() > 0;
    Edit1->setText(row ? SQL->fieldByName(QStringLiteral("C_ZHMC")).asString().trimmed() : QString());
    // The stored password is never shown.
    Edit2->clear();
    SpeedButton1->setText(row ? kModify : kAdd);
    SpeedButton2->setEnabled(row);
    SpeedButton3->setEnabled(row);
    CL_YuShe();
}

// Reloads the presets and enables modify and delete only when there are rows. It leaves the
// captions alone, so whoever ends the adding mode must also call restorePresetCaptions().
void TXTWH_TXPTPZ::CL_YuShe() {
    SQL_a->close();
    SQL_a->query(QStringLiteral("SELECT * FROM ") + sms::kPresetTable + QStringLiteral(" ORDER BY ID"));
    const bool rows = SQL_a->recordCount() > 0;
    SpeedButton5->setEnabled(rows);
    SpeedButton6->setEnabled(rows);
    showCurrentPreset();
}

void TXTWH_TXPTPZ::showCurrentPreset() {
    // A negative recNo() is taken as having no current row; both boxes are then emptied, so an
    // empty table does not leave the last preset's text standing.
    const bool row = SQL_a->active() && SQL_a->recNo() >= 0;
    Memo1->setPlainText(row ? SQL_a->fieldByName(QStringLiteral("C_YSNR")).asString().trimmed() : QString());
    ComboBox1->setEditText(row ? SQL_a->fieldByName(QStringLiteral("C_DXLB")).asString().trimmed() : QString());
}

void TXTWH_TXPTPZ::restorePresetCaptions() {
    SpeedButton4->setText(kAdd);
    SpeedButton5->setText(kModify);
}

// --- the account ---------------------------------------------------------------------

bool TXTWH_TXPTPZ::accountFieldsGiven() {
    // Edit2 is never filled from the table, so the password must be typed anew for each save or
    // test, even when only the name changes.
    if (Edit1->text().isEmpty()) {
        ui::error(QStringLiteral("请输入短信账户"));
        Edit1->setFocus();
        return false;
    }
    if (Edit2->text().isEmpty()) {
        ui::error(QStringLiteral("请输入管理密码"));
        Edit2->setFocus();
        return false;
    }
    return true;
}

// The scramble keeps one byte a character: a password it would change is
// refused rather than stored as one that never matches again.
static bool passwordStorable(QLineEdit* box) {
    if (sms::keepsWhole(box->text())) return true;
    ui::error(QStringLiteral("账户密码不能含有中文等全角字符"));
    box->setFocus();
    return false;
}

// SQL must stand on the account row before this is called, since the stored value is read from it.
// What the user types is scrambled and compared with the stored text, ignoring letter case, so the
// stored password need not be unscrambled. Cancelling counts as a failed check and gives the same
// warning as an empty entry.
bool TXTWH_TXPTPZ::oldPasswordMatches() {
    bool ok = false;
    const QString old = ui::dialogs().inputText(QStringLiteral("您好"), QStringLiteral("请输入原密码"), QString(), true, &ok);
    if (!ok || old.isEmpty()) {
        ui::warn(QStringLiteral("请输入原密码"));
        return false;
    }
    const QString stored = SQL->fieldByName(QStringLiteral("C_KHMM")).asString();
    if (sms::scramble(old).compare(stored, Qt::CaseInsensitive) != 0) {
        ui::warn(QStringLiteral("原短信密码错误，不能修改当前密码"));
        return false;
    }
    return true;
}

void TXTWH_TXPTPZ::SpeedButton1Click() {
    ui::guarded([this] { saveAccount(); });
}

void TXTWH_TXPTPZ::saveAccount() {
    if (!accountFieldsGiven() || !passwordStorable(Edit2)) return;
    // Read again just before deciding, because the row may have been added or removed elsewhere
    // since the dialog was loaded. The fresh row also supplies the stored password for the check
    // below.
    readAccountRow();
    const QString name = Edit1->text().trimmed();
    if (SQL->recordCount() > 0) {
        // The order matters: the old password is asked for only after the user has agreed, and
        // nothing is edited until it matches.
        if (!ui::ask(QStringLiteral("是否修改当前账户")) || !oldPasswordMatches()) return;
        SQL->edit();
        SQL->fieldByName(QStringLiteral("C_ZHMC")).setAsString(name);
        // The name is stored trimmed but the password exactly as typed, spaces included, so the
        // old-password check later needs the same spaces.
        SQL->fieldByName(QStringLiteral("C_KHMM")).setAsString(sms::scramble(Edit2->text()));
        if (!applyLogged(SQL, windowTitle(), QStringLiteral("修改短信账户") + name, QStringLiteral("修改成功"))) {
            // The boxes keep what was typed, so the user can try again at once.
            readAccountRow();
            ui::warn(applyFailure(QStringLiteral("短信账户修改失败"), SQL));
            return;
        }
        ui::info(QStringLiteral("短信账户修改成功"));
    } else {
        // A first account has no old password to ask for; the row also gets today's date in
        // M_ZCRQ.
        if (!ui::ask(QStringLiteral("是否添加当前账户"))) return;
        SQL->append();
        SQL->fieldByName(QStringLiteral("C_ZHMC")).setAsString(name);
        SQL->fieldByName(QStringLiteral("C_KHMM")).setAsString(sms::scramble(Edit2->text()));
        SQL->fieldByName(QStringLiteral("M_ZCRQ")).setAsString(todayText());
        if (!applyLogged(SQL, windowTitle(), QStringLiteral("添加短信账户") + name, QStringLiteral("添加成功"))) {
            readAccountRow();
            ui::warn(applyFailure(QStringLiteral("短信账户添加失败"), SQL));
            return;
        }
        ui::info(QStringLiteral("短信账户添加成功"));
    }
    // Brings the dialog in line with the new row: the typed password is cleared, and after a first
    // account the button turns to modify while the other two are enabled.
    CL_ZhangHu();
}

void TXTWH_TXPTPZ::SpeedButton2Click() {
    ui::guarded([this] { changePassword(); });
}

// Only the stored copy changes; the provider's password is changed from the sender.
void TXTWH_TXPTPZ::changePassword() {
    if (Edit2->text().isEmpty()) {
        ui::error(QStringLiteral("请输入新管理密码"));
        Edit2->setFocus();
        return;
    }
    if (!passwordStorable(Edit2)) return;
    if (!ui::ask(QStringLiteral("是否修改当前账户密码"))) return;
    // Works on the row already loaded instead of reading it again, and the old password is the
    // last condition, asked only when there is a row to check against.
    if (!SQL->active() || SQL->recordCount() == 0 || !oldPasswordMatches()) return;
    // The name comes from the row and not from Edit1, so a name typed there but not saved neither
    // reaches the log nor gets stored.
    const QString name = SQL->fieldByName(QStringLiteral("C_ZHMC")).asString().trimmed();
    SQL->edit();
    SQL->fieldByName(QStringLiteral("C_KHMM")).setAsString(sms::scramble(Edit2->text()));
    if (!applyLogged(SQL, windowTitle(), QStringLiteral("修改短信密码") + name, QStringLiteral("修改成功"))) {
        readAccountRow();
        ui::warn(applyFailure(QStringLiteral("短信账户修改失败"), SQL));
        return;
    }
    ui::info(QStringLiteral("短信密码修改成功"));
    CL_ZhangHu();
}

void TXTWH_TXPTPZ::SpeedButton3Click() {
    ui::guarded([this] {
        // The test uses the values in the boxes, not the stored ones, so an account can be tried
        // before it is saved. Nothing is written, and the reply is shown without being judged.
        if (!accountFieldsGiven()) return;
        if (!ui::ask(QStringLiteral("是否检测当前短信账户，请连接到网络"))) return;
        const QString reply =
            Service1Soap(service_url->text()).GetUserInfo(Edit1->text().trimmed(), Edit2->text().trimmed());
        ui::info(QStringLiteral("短信返回结果: ") + reply.trimmed());
    });
}

// --- presets ---------------------------------------------------------------------------

bool TXTWH_TXPTPZ::presetFieldsGiven() {
    if (Memo1->toPlainText().isEmpty()) {
        ui::error(QStringLiteral("请输入短信内容"));
        Memo1->setFocus();
        return false;
    }
    if (ComboBox1->currentText().isEmpty()) {
        ui::error(QStringLiteral("请选择或输入短信类别"));
        ComboBox1->setFocus();
        return false;
    }
    return true;
}

// The first press clears the boxes and enters the adding mode; the next one, recognised by the
// caption, saves.
void TXTWH_TXPTPZ::SpeedButton4Click() {
    ui::guarded([this] {
        if (SpeedButton4->text() == kSave) {
            savePreset(true);
            return;
        }
        // One key belongs to one addition. It is renewed here and not in savePreset(), so that a
        // repeated save of the same text carries the same key and applyLoggedOnce can recognise a
        // row that an earlier try already stored.
        m_presetKey.renew();
        Memo1->clear();
        ComboBox1->setEditText(QString());
        Memo1->setFocus();
        SpeedButton4->setText(kSave);
        SpeedButton5->setText(kDrop);
        // CL_YuShe() disables this button when the table is empty. It must work now regardless, as
        // it is the way to drop the addition.
        SpeedButton5->setEnabled(true);
        // The boxes no longer belong to the current row, so deleting is blocked until the mode
        // ends.
        SpeedButton6->setEnabled(false);
    });
}

void TXTWH_TXPTPZ::SpeedButton5Click() {
    ui::guarded([this] {
        if (SpeedButton5->text() == kDrop) {
            if (!ui::ask(QStringLiteral("是否放弃添加当前预设内容"))) return;
            // The reload puts the current preset back into the boxes and sets the buttons by the
            // row count, which undoes what entering the mode changed; the captions follow
            // separately.
            CL_YuShe();
            restorePresetCaptions();
            return;
        }
        savePreset(false);
    });
}

// Stores the boxes as a new preset or into the current row. The adding mode ends only after
// success: after a failure the captions and typed text stay, so the next press of save is another
// try with the same key. The modify path does not reload first, because that could move it off the
// row the user picked.
void TXTWH_TXPTPZ::savePreset(bool adding) {
    if (!presetFieldsGiven()) return;
    if (!ui::ask(adding ? QStringLiteral("是否添加当前预设内容") : QStringLiteral("是否修改当前预设内容"))) return;
    // The rows as stored; the boxes keep what was typed.
    const auto reload = [this] {
        SQL_a->close();
        SQL_a->query(QStringLiteral("SELECT * FROM ") + sms::kPresetTable + QStringLiteral(" ORDER BY ID"));
    };
    if (adding) {
        // Opened afresh in this session: a try after one whose connection
        // broke applies to the table as well.
        reload();
        SQL_a->append();
    } else if (SQL_a->active() && SQL_a->recNo() >= 0)
        SQL_a->edit();
    else
        return;
    // The text is trimmed on storing, while presetFieldsGiven() looks at it untrimmed.
    SQL_a->fieldByName(QStringLiteral("C_YSNR")).setAsString(Memo1->toPlainText().trimmed());
    SQL_a->fieldByName(QStringLiteral("C_DXLB")).setAsString(ComboBox1->currentText().trimmed());
    const QString what = adding ? QStringLiteral("添加") : QStringLiteral("修改");
    const QString action = what + QStringLiteral("短信预设内容"), result = what + QStringLiteral("成功");
    bool stored = false;
    try {
        stored = adding ? applyLoggedOnce(SQL_a, sms::kPresetTable, m_presetKey.text(), windowTitle(), action, result)
                        : applyLogged(SQL_a, windowTitle(), action, result);
    } catch (const StoredBefore& before) {
        // Added by a try whose end was never heard.
        reload();
        ui::warn(before.message());
        return;
    }
    if (!stored) {
        // Drops the refused row or edit from the grid, which then shows the table as it is.
        reload();
        ui::warn(applyFailure(QStringLiteral("短信预设内容") + what + QStringLiteral("失败"), SQL_a));
        return;
    }
    ui::info(QStringLiteral("短信预设内容") + what + QStringLiteral("成功"));
    CL_YuShe();
    restorePresetCaptions();
}

void TXTWH_TXPTPZ::SpeedButton6Click() {
    ui::guarded([this] { deletePreset(); });
}

void TXTWH_TXPTPZ::deletePreset() {
    if (!SQL_a->active() || SQL_a->recNo() < 0) return;
    if (!ui::ask(QStringLiteral("是否删除当前预设内容"))) return;
    // The ID is taken before the transaction, and the delete goes by it alone instead of through
    // the dataset, so only this row is affected even if the list has changed meanwhile.
    const QVariant id = SQL_a->fieldByName(QStringLiteral("ID")).value();
    bool gone = false;
    // The delete and its log row, or neither.
    inTransaction([&] {
        // A delete that did not succeed leaves gone false: no log entry is written, and the error
        // below is shown with the list left as it was.
        gone = deleteRowsChecked(sms::kPresetTable, QStringLiteral("ID = ?"), {id});
        if (gone) CL_CaoZuoJiLu(windowTitle(), QStringLiteral("删除预设内容"), QStringLiteral("删除成功"));
    });
    if (!gone) {
        ui::error(QStringLiteral("预设内容删除失败"));
        return;
    }
    ui::info(QStringLiteral("预设内容删除成功"));
    // The dataset still holds the deleted row until it is read again; this also disables modify
    // and delete if it was the last one.
    CL_YuShe();
}

void TXTWH_TXPTPZ::SpeedButton7Click() { close(); }

/*
 * Edits the company's own record, the first row by ID of its table: fixed fields on the left, five
 * custom fields on the right that come into view when the dialog is widened. FormShow fills the
 * controls. SpeedButton2Click checks the permission, asks, writes the row and a log entry in one
 * transaction and then updates the company data held in the session. A click on the strip Panel1
 * or its arrows ends in Panel1Click, which loads the custom captions and switches the width.
 * Loading, saving and widening run through m_reconnect.
 */
#include "client/frame/FXTWH_GSJBXX.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "client/kit/QuanXian.h"
#include "client/kit/RecordDialog.h"
#include "client/kit/Session.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace {

const QString kCompanyModule = QStringLiteral("公司基本信息");
const QString kCompanyTable = QStringLiteral("XTWH_GongSiJiBenXinXi_SJB");
// Names the set of custom captions that loadCustomTitles fetches for this dialog.
const QString kKind = QStringLiteral("公司信息数据扩展");
// The eleven columns in the order of the controls.
const QStringList kColumns = {
    QStringLiteral("C_MingCheng"), QStringLiteral("C_JianCheng"), QStringLiteral("I_DianBua"),
    QStringLiteral("I_ChuanZhen"), QStringLiteral("C_DiZhi"),     QStringLiteral("C_JianJie"),
    QStringLiteral("C_ZiDing1"),   QStringLiteral("C_ZiDing2"),   QStringLiteral("C_ZiDing3"),
    QStringLiteral("C_ZiDing4"),   QStringLiteral("C_ZiDing5")};

constexpr int kHeight = 326;
constexpr int kStripWidth = 14;
// Horizontal positions of the 确定 and 退出 buttons in the two widths, applied by setWide.
constexpr int kOkNarrow = 307, kExitNarrow = 365, kOkWide = 687, kExitWide = 745;

// Makes one caption and edit box at height y, both owned by parent, and returns the edit box. The
// caption's pointer is handed out only where loadCustomTitles replaces the text later; the fixed
// rows pass null.
QLineEdit* row(QWidget* parent, QLabel** label, const QString& caption, int y) {
    auto* l = new QLabel(caption, parent);
    l->setGeometry(12, y, 68, 24);
    if (label) *label = l;
    auto* e = new QLineEdit(parent);
    e->setGeometry(84, y, 256, 24);
    return e;
}

}  // namespace

TXTWH_GSJBXX::TXTWH_GSJBXX(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kCompanyModule);
    SQL = newFormDataSet(this);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setGeometry(8, 4, kNarrowWidth - kStripWidth - 34, 276);
    Edit1 = row(GroupBox1, nullptr, QStringLiteral("公司名称"), 20);
    Edit2 = row(GroupBox1, nullptr, QStringLiteral("公司简称"), 52);
    Edit3 = row(GroupBox1, nullptr, QStringLiteral("公司电话"), 84);
    Edit4 = row(GroupBox1, nullptr, QStringLiteral("公司传真"), 116);
    Edit5 = row(GroupBox1, nullptr, QStringLiteral("公司地址"), 148);
    auto* intro = new QLabel(QStringLiteral("公司简介"), GroupBox1);
    intro->setGeometry(12, 180, 68, 24);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setGeometry(84, 180, 256, 84);

    GroupBox2 = new QGroupBox(this);
    // Starts at the narrow width, so the narrow window simply cuts the group off and setWide needs
    // no hiding or showing.
    GroupBox2->setGeometry(kNarrowWidth, 4, kWideWidth - kNarrowWidth - kStripWidth - 12, 276);
    Edit6 = row(GroupBox2, &Label7, QStringLiteral("自定标题1"), 20);
    Edit7 = row(GroupBox2, &Label8, QStringLiteral("自定标题2"), 52);
    Edit8 = row(GroupBox2, &Label9, QStringLiteral("自定标题3"), 84);
    Edit9 = row(GroupBox2, &Label10, QStringLiteral("自定标题4"), 116);
    Label11 = new QLabel(QStringLiteral("自定标题5"), GroupBox2);
    Label11->setGeometry(12, 148, 68, 24);
    Memo2 = new QPlainTextEdit(GroupBox2);
    Memo2->setGeometry(84, 148, 256, 116);

    Panel1 = new QFrame(this);
    Panel1->setFrameShape(QFrame::StyledPanel);
    // Move events normally arrive only with a button held down; tracking delivers them on mere
    // hovering, and the filter passes them to eventFilter.
    Panel1->setMouseTracking(true);
    Panel1->installEventFilter(this);
    SpeedButton4 = new QToolButton(Panel1);
    SpeedButton4->setArrowType(Qt::RightArrow);
    SpeedButton4->setGeometry(1, 110, kStripWidth - 2, 24);
    SpeedButton5 = new QToolButton(Panel1);
    SpeedButton5->setArrowType(Qt::LeftArrow);
    SpeedButton5->setGeometry(1, 140, kStripWidth - 2, 24);
    SpeedButton4->hide();
    SpeedButton5->hide();
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { m_reconnect.run([this] { SpeedButton4Click(); }); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { m_reconnect.run([this] { SpeedButton5Click(); }); });

    SpeedButton1 = new QPushButton(QStringLiteral("帮助"), this);
    SpeedButton2 = new QPushButton(QStringLiteral("确定"), this);
    SpeedButton3 = new QPushButton(QStringLiteral("退出"), this);
    SpeedButton1->setGeometry(8, 290, 56, 26);
    // An auto-default button would react to Enter in a field, where installEnterAsTab needs that
    // key to move on.
    for (QPushButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) b->setAutoDefault(false);
    ui::onGuarded(SpeedButton1, &QPushButton::clicked, this, &TXTWH_GSJBXX::SpeedButton1Click);
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { m_reconnect.run([this] { SpeedButton2Click(); }); });
    ui::onGuarded(SpeedButton3, &QPushButton::clicked, this, &TXTWH_GSJBXX::SpeedButton3Click);

    setMouseTracking(true);
    ui::installEnterAsTab(this);
    // Enter in the introduction, the last field of the narrow view, saves.
    ui::setEnterHandler(Memo1, [this] { m_reconnect.run([this] { SpeedButton2Click(); }); });
    ui::makePhoneBox(Edit3);
    ui::makePhoneBox(Edit4);
    // Comes last because it positions the strip and two of the buttons, which must exist by then.
    setWide(false);
}

// The size is fixed in both states, so the user cannot drag the window to a width between them.
void TXTWH_GSJBXX::setWide(bool wide) {
    const int w = wide ? kWideWidth : kNarrowWidth;
    setFixedSize(w, kHeight);
    // Keeps the strip at the right edge of either width: it starts at w - 18, is 14 wide and so
    // leaves 4 pixels free.
    Panel1->setGeometry(w - kStripWidth - 4, 8, kStripWidth, 268);
    SpeedButton2->setGeometry(wide ? kOkWide : kOkNarrow, 290, 56, 26);
    SpeedButton3->setGeometry(wide ? kExitWide : kExitNarrow, 290, 56, 26);
}

void TXTWH_GSJBXX::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Loads when the program shows the dialog, not when the window system restores it, which would
    // discard unsaved input.
    if (!e->spontaneous()) m_reconnect.run([this] { FormShow(); });
}

void TXTWH_GSJBXX::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // The event comes both when the window gains and when it loses activation; only the gain
    // counts here.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TXTWH_GSJBXX::mouseMoveEvent(QMouseEvent* e) {
    QDialog::mouseMoveEvent(e);
    FormMouseMove();
}

// Turns mouse events of the strip into calls. A click on an arrow goes to that tool button and not
// to the strip, which is why both arrows have connections of their own.
bool TXTWH_GSJBXX::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Panel1) {
        if (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove) {
            Panel1MouseMove();
        } else if (e->type() == QEvent::MouseButtonRelease
                   && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_reconnect.run([this] { Panel1Click(); });
            // Marks the release as handled, so the panel does not process it again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TXTWH_GSJBXX::FormShow() {
    SQL->query(QStringLiteral("select * from ") + kCompanyTable + QStringLiteral(" ORDER BY ID"));
    // An empty table leaves the controls untouched, and the first save then inserts the row.
    if (SQL->recordCount() > 0) {
        SQL->first();
        const QList<QLineEdit*> edits = {Edit1, Edit2, Edit3, Edit4, Edit5};
        for (int i = 0; i < edits.size(); ++i) edits[i]->setText(SQL->fieldByName(kColumns[i]).asString());
        Memo1->setPlainText(SQL->fieldByName(kColumns[5]).asString());
        const QList<QLineEdit*> own = {Edit6, Edit7, Edit8, Edit9};
        // The custom columns start at index 6: i = 2 reads kColumns[8], C_ZiDing3, into Edit8.
        // Index 5 is the introduction and index 10 goes to Memo2.
        for (int i = 0; i < own.size(); ++i) own[i]->setText(SQL->fieldByName(kColumns[6 + i]).asString());
        Memo2->setPlainText(SQL->fieldByName(kColumns[10]).asString());
    }
    Edit1->setFocus();
}

void TXTWH_GSJBXX::FormActivate() { m_reconnect.activated(); }

void TXTWH_GSJBXX::FormMouseMove() { SpeedButton4->hide(); }

// Offers the arrow for the one possible move: right to widen a narrow window, left to narrow a
// wide one.
void TXTWH_GSJBXX::Panel1MouseMove() {
    SpeedButton4->setVisible(!isWide());
    SpeedButton5->setVisible(isWide());
}

// Switches the width only if loadCustomTitles returns true; otherwise the window stays as it is.
// The captions are fetched anew on each switch, in both directions.
void TXTWH_GSJBXX::Panel1Click() {
    SpeedButton4->hide();
    SpeedButton5->hide();
    if (loadCustomTitles(kKind, QStringLiteral("您没有设置公司信息数据扩展"), {Label7, Label8, Label9, Label10, Label11}))
        setWide(!isWide());
}

void TXTWH_GSJBXX::SpeedButton4Click() { Panel1Click(); }
void TXTWH_GSJBXX::SpeedButton5Click() { Panel1Click(); }

void TXTWH_GSJBXX::SpeedButton1Click() {}

void TXTWH_GSJBXX::SpeedButton2Click() {
    CL_GengXin();
    if (!PermissionGate(kCompanyModule).allows(1)) {
        ui::warn(QStringLiteral("您没有当前权限,请与超级管理员联系"));
        return;
    }
    if (!ui::ask(QStringLiteral("是否保存公司基本信息"))) return;

    // Must match kColumns one for one, since both statements below bind by position; a control out
    // of place would write its text to another column.
    const QVariantList values = {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(),
                                 Memo1->toPlainText(), Edit6->text(), Edit7->text(), Edit8->text(),
                                 Edit9->text(), Memo2->toPlainText()};
    // The first row is the company; a database without one gets it now. The
    // look-up, the write and the log row in one transaction: two
    // workstations saving at once never add two.
    try {
        inTransaction([&] {
            SQL->query(QStringLiteral("select ID from ") + kCompanyTable + QStringLiteral(" ORDER BY ID LIMIT 1"));
            if (SQL->recordCount() > 0) {
                const QVariant id = SQL->fieldByName(QStringLiteral("ID")).value();
                // join() puts the placeholder text between the names and the tail completes the
                // last one, giving 11 assignments; the ID is bound as the twelfth value.
                SQL->exec(QStringLiteral("UPDATE ") + kCompanyTable + QStringLiteral(" SET ")
                              + kColumns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ID = ?"),
                          values + QVariantList{id});
            } else {
                // One placeholder plus kColumns.size() - 1 = 10 repeats makes 11, so a column
                // added to kColumns needs only one more entry in values.
                SQL->exec(QStringLiteral("INSERT INTO ") + kCompanyTable + QStringLiteral(" (")
                              + kColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (?")
                              + QStringLiteral(", ?").repeated(kColumns.size() - 1) + QStringLiteral(")"),
                          values);
            }
            CL_CaoZuoJiLu(windowTitle(), QStringLiteral("修改公司基本信息"), QStringLiteral("修改成功"));
        });
    } catch (const std::exception& e) {
        // The dialog stays open with the input intact, and the session keeps its old company data
        // because the code below is skipped.
        ui::warn(applyFailure(QStringLiteral("公司基本信息修改失败"), e));
        return;
    }

    // Done only after the transaction has succeeded. The current session is copied, three fields
    // are replaced and the whole is set again, so the other login data is kept.
    SessionInfo s = session::info();
    s.companyName = Edit1->text();
    s.companyPhone = Edit3->text();
    s.companyAddress = Edit5->text();
    DengLuXinXi::instance().setLogin(s);

    ui::info(QStringLiteral("公司基本信息修改成功"));
    accept();
}

void TXTWH_GSJBXX::SpeedButton3Click() { reject(); }

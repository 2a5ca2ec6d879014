/*
 * Views, adds and modifies an employee's basic record, with photo, department, role and password
 * handled here beside the columns the base class moves by binding. Loading goes through
 * fillFrom(), which keeps the role, number and name as stored so that checkBeforeSave() can judge
 * a change against them. A save relies on checkBeforeSave() to settle the department's ID, on
 * writeTo() to fill the row, and on storeWithRow() to write the password hash and a modified role
 * by statements of their own. The window is reused, so prepareAdd() and afterClear() have to reset
 * what the bindings don't cover.
 */
#include "client/masterdata/FYGJBZL_YGXXXX.h"

#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "platform/data/ClientDataSet.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/AppError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Guard.h"
#include "platform/ui/InputFilters.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QSignalBlocker>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TYGJBZL_YGXXXX* YGJBZL_YGXXXX = nullptr;

const QString TYGJBZL_YGXXXX::kTable = QStringLiteral("YGJBZL_YuanGongJibenXinXi_SJB");
const QString TYGJBZL_YGXXXX::kDepartments = QStringLiteral("YGJBZL_GongSiBuMenXiangXi_SJB");

namespace {
const QString kAdministrator = QStringLiteral("管理员");
constexpr int kNarrow = 537;
constexpr int kWide = 848;
const QString kNotJpeg = QStringLiteral("员工相片不是有效的JPEG图片");
// A stored photo is at most this large; a larger picture is shrunk to
// kPhotoEdge pixels on its longer side. Files beyond kFileLimit are not read.
constexpr qint64 kPhotoLimit = 200 * 1024;
constexpr int kPhotoEdge = 600;
constexpr qint64 kFileLimit = 20 * 1024 * 1024;

// jpeg as a JPEG picture of at most kPhotoLimit bytes.
QByteArray withinPhotoLimit(const QByteArray& jpeg) {
    // 204800 bytes or fewer pass through unchanged and undecoded; setPhoto() does the JPEG check
    // for them.
    if (jpeg.size() <= kPhotoLimit) return jpeg;
    QImage image;
    if (!image.loadFromData(jpeg, "JPG")) throw AppError(kNotJpeg);
    // One side over the limit is enough: 4000 by 3000 becomes 600 by 450. A picture within 600 on
    // both sides keeps its size and is just compressed again.
    if (image.width() > kPhotoEdge || image.height() > kPhotoEdge)
        image = image.scaled(kPhotoEdge, kPhotoEdge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // The best quality that fits wins, and each try writes into a fresh buffer. If even quality 50
    // is too large, the import is refused.
    for (const int quality : {85, 70, 50}) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", quality);
        if (out.size() <= kPhotoLimit) return out;
    }
    throw AppError(QStringLiteral("相片缩小后仍超过200KB，不能导入"));
}
}  // namespace

QString TYGJBZL_YGXXXX::captionFor(const QString& GongNeng) {
    return modeCaption(GongNeng, QStringLiteral("公司员工详细"), QStringLiteral("公司员工添加"), QStringLiteral("公司员工修改"));
}

TYGJBZL_YGXXXX* TYGJBZL_YGXXXX::open(QObject* opener, const QString& GongNeng, const QString& number,
                                     const QString& caption, const QString& YinYong) {
    return RecordDialog::request(YGJBZL_YGXXXX, opener, {GongNeng, YinYong, QString(), number, caption});
}

TYGJBZL_YGXXXX::TYGJBZL_YGXXXX(QWidget* parent) : RecordDialog(parent), var_YinYong(Var_YinYong) {
    setWindowTitle(QStringLiteral("员工详细信息"));

    GroupBox1 = new QGroupBox(this);
    Edit1 = new QLineEdit(GroupBox1);
    Edit2 = new QLineEdit(GroupBox1);
    Edit3 = new QLineEdit(GroupBox1);
    Edit4 = new QLineEdit(GroupBox1);
    Edit4->setEchoMode(QLineEdit::Password);
    ComboBox1 = ui::typableBox(GroupBox1, {QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("无指定")});
    ComboBox2 = ui::typableBox(GroupBox1);
    ComboBox3 = ui::typableBox(GroupBox1);
    ComboBox4 = ui::typableBox(GroupBox1);
    ComboBox5 = ui::typableBox(GroupBox1);
    // Its list is read when it drops down (see ComboBox6DropDown()), so until then the
    // department's name is put in as plain text.
    ComboBox6 = new DropDownBox(GroupBox1);
    ui::makeTypable(ComboBox6);
    Memo1 = new QPlainTextEdit(GroupBox1);
    Memo1->setFixedHeight(48);
    DateTimePicker1 = ui::dateBox(GroupBox1);
    CheckBox2 = new QCheckBox(kAdministrator, GroupBox1);
    Label19 = new QLabel(QStringLiteral("0"), GroupBox1);

    GroupBox3 = new QGroupBox(QStringLiteral("相片 "), GroupBox1);
    Image1 = new QLabel(GroupBox3);
    Image1->setFixedSize(96, 118);
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::StyledPanel);
    SpeedButton1 = ui::dialogButton(GroupBox3, QStringLiteral("导入图片"));
    auto* photoBox = new QVBoxLayout(GroupBox3);
    photoBox->addWidget(Image1, 0, Qt::AlignHCenter);
    photoBox->addWidget(SpeedButton1);

    auto* g = new QGridLayout(GroupBox1);
    ui::addPairs(g, 0,
                 {{QStringLiteral("员工编号"), Edit1}, {QStringLiteral("员工姓名"), Edit2},
                  {QStringLiteral("拼音简码"), Edit3}, {QStringLiteral("管理密码"), Edit4},
                  {QStringLiteral("性别"), ComboBox1}, {QStringLiteral("员工籍贯"), ComboBox2},
                  {QStringLiteral("员工民族"), ComboBox3}, {QStringLiteral("身份证号"), ComboBox4},
                  {QStringLiteral("户口所在"), ComboBox5}, {QStringLiteral("员工部门"), ComboBox6},
                  {QStringLiteral("创建日期"), DateTimePicker1}});
    auto* money = new QHBoxLayout;
    money->addWidget(new QLabel(QStringLiteral("账户现金"), GroupBox1));
    money->addWidget(Label19);
    money->addWidget(new QLabel(QStringLiteral("元"), GroupBox1));
    money->addStretch();
    money->addWidget(CheckBox2);
    // Eleven pairs at two to a row end half way through row 5, which leaves columns 2 and 3 free
    // for the amount and the role box.
    g->addLayout(money, 5, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("备注"), GroupBox1), 6, 0, Qt::AlignTop);
    g->addWidget(Memo1, 6, 1, 1, 3);
    g->addWidget(GroupBox3, 0, 4, 7, 1, Qt::AlignTop);

    // The base's two buttons under this form's names; unqualified, SpeedButton1 is the photo
    // import button made above.
    SpeedButton3 = RecordDialog::SpeedButton1;
    SpeedButton6 = RecordDialog::SpeedButton2;
    SpeedButton3->setText(QStringLiteral("保存"));
    SpeedButton6->setText(QStringLiteral("退出"));
    CheckBox1->setChecked(true);

    // The columns of the row.
    bind(Edit2, QStringLiteral("C_XingMing"));
    bind(Edit3, QStringLiteral("C_JianMa"));
    bind(ComboBox1, QStringLiteral("C_XingBie"));
    bind(ComboBox2, QStringLiteral("C_JiGuan"));
    bind(ComboBox3, QStringLiteral("C_MinZu"));
    bind(ComboBox4, QStringLiteral("C_ShenFenZhengHao"));
    bind(ComboBox5, QStringLiteral("C_HuKouSuoZaiDi"));
    bind(Memo1, QStringLiteral("C_BeiZhu"));
    enableCustomFields(QStringLiteral("员工信息数据扩展"), QStringLiteral("当前没有设置员工信息数据扩展，请与超级管理员联系"),
                       kNarrow, kWide);
    bind(DateTimePicker1, QStringLiteral("T_ChuangJianRiQi"));
    GroupBox2 = customGroup();
    Panel1 = customStrip();
    SpeedButton4 = widenButton();
    SpeedButton5 = narrowButton();

    require(Edit1, QStringLiteral("请输入员工编号"));
    require(Edit2, QStringLiteral("请输入员工姓名"));
    require(ComboBox6, QStringLiteral("请选择员工部门"));
    setLogKey(Edit2);
    setAddFocus(Edit1);
    setModifyFocus(Edit2);

    placeBelow(GroupBox1);

    Config s;
    s.table = kTable;
    s.keyColumn = QStringLiteral("C_YuanGongID");
    s.proposesNumber = true;
    s.duplicateText = QStringLiteral("当前员工编号已存在");
    s.requiredIcon = ui::Icon::Error;
    s.missingText = QStringLiteral("当前员工不存在或已删除，系统进入自动添加");
    // A row gone meanwhile: the add starts from empty boxes, never from what
    // an earlier request left in them.
    s.modifyFallbackPrepares = true;
    s.modifyMissingText = QStringLiteral("当前员工不存在或已删除");
    s.addCaption = QStringLiteral("公司员工添加");
    s.textsFor(QStringLiteral("员工信息"), QStringLiteral("公司员工信息"));
    s.addAction = QStringLiteral("添加公司员工");
    s.modifyAction = QStringLiteral("修改公司员工");
    s.closeAfterAdd = true;
    s.closeAfterModify = true;
    s.continuousInAddOnly = true;
    s.reconnectOnActivate = true;
    // The role, the photo shown, the department and the business amount;
    // never the password hash (an add stores it in storeWithRow()).
    readAlso({QStringLiteral("CTQX"), QStringLiteral("V_XiangPian"), QStringLiteral("C_BuMenID"), QStringLiteral("M_YeWuJinE")});
    // Edit1 has no bind() above: it goes in here as the box for the key column.
    setupRecord(s, Edit1, GroupBox1);

    ComboBox6->onDropDown = [this] { ComboBox6DropDown(); };
    connect(SpeedButton1, &QPushButton::clicked, this, &TYGJBZL_YGXXXX::SpeedButton1Click);
    ui::setEnterHandler(DateTimePicker1, [this] { save(); });
}

void TYGJBZL_YGXXXX::beforeShow() {
    // Every showing starts with the custom fields out of sight.
    customFields()->setWide(false);
}

void TYGJBZL_YGXXXX::afterShow() {
    // Never a stored password in the box, whatever the mode.
    Edit4->clear();
    // passwordTyped() goes by this flag in a modify. Left set, an untouched empty box would count
    // as typed and the save would demand a password.
    Edit4->setModified(false);
    // The message is moved out and cleared before the throw, so the next showing doesn't report it
    // again.
    if (!m_photoError.isEmpty()) {
        const QString why = m_photoError;
        m_photoError.clear();
        throw AppError(why);
    }
}

void TYGJBZL_YGXXXX::prepareAdd() {
    RecordDialog::prepareAdd();
    Label19->setText(QStringLiteral("0"));
    // fillFrom() may have hidden the box for a super administrator's row shown earlier.
    CheckBox2->show();
}

// Department, photo and role box have no binding, so they are emptied here; otherwise an add could
// save what the previous row left. m_role, m_rowNumber and m_rowName keep their old values, which
// matter to a modify alone.
void TYGJBZL_YGXXXX::afterClear() {
    Edit4->clear();
    showDepartment(QString(), QString());
    m_photo.clear();
    Image1->clear();
    CheckBox2->setChecked(false);
}

void TYGJBZL_YGXXXX::fillFrom(ClientDataSet& row) {
    // What the save consults is taken from this row before anything can fail.
    m_role = row.fieldByName(QStringLiteral("CTQX")).asString();
    m_rowNumber = row.fieldByName(QStringLiteral("C_YuanGongID")).asString().trimmed();
    m_rowName = row.fieldByName(QStringLiteral("C_XingMing")).asString().trimmed();
    const Field picture = row.fieldByName(QStringLiteral("V_XiangPian"));
    m_photo = picture.isNull() ? QByteArray() : picture.asBytes();
    const QString departmentId = row.fieldByName(QStringLiteral("C_BuMenID")).asString();

    Label19->setText(row.fieldByName(QStringLiteral("M_YeWuJinE")).asString());
    // A super administrator's role can't be changed here, so the box is hidden; storeWithRow()
    // leaves that role alone too.
    CheckBox2->setVisible(m_role != kSuperAdminRole);
    CheckBox2->setChecked(m_role == kAdministrator);
    RecordDialog::fillFrom(row);

    QString path;
    bool ok = false;
    const qint64 id = departmentId.trimmed().toLongLong(&ok);
    // An empty or non-numeric ID skips the query. An ID without a department is kept but shows no
    // name.
    if (ok) {
        ClientDataSet* q = Tdata->GOSQL;
        q->query(QStringLiteral("select C_ZiMingCheng from ") + kDepartments + QStringLiteral(" where ID = ?"), {id});
        if (q->recordCount() > 0) {
            q->first();
            path = q->fieldByName(QStringLiteral("C_ZiMingCheng")).asString().trimmed();
        }
    }
    showDepartment(departmentId.trimmed(), path);

    // Bytes that are no picture stay as stored (a save writes them back
    // unchanged); the box stays empty and the showing ends with the error.
    if (!m_photo.isEmpty()) {
        QImage image;
        if (image.loadFromData(m_photo, "JPG"))
            Image1->setPixmap(QPixmap::fromImage(image));
        else
            m_photoError = kNotJpeg;
    }
}

// Decodes before it changes anything: bytes that aren't a JPEG throw, and the photo held so far
// stays. m_photo keeps the given bytes, not the decoded picture, so a save doesn't compress them
// again.
void TYGJBZL_YGXXXX::setPhoto(const QByteArray& jpeg) {
    QImage image;
    if (!image.loadFromData(jpeg, "JPG")) throw AppError(kNotJpeg);
    m_photo = jpeg;
    Image1->setPixmap(QPixmap::fromImage(image));
}

// True in any mode but modify, so an add has to have a password. In a modify (mode 2) the user
// must have edited the box: typing a letter and deleting it counts, and the empty box is then
// refused.
bool TYGJBZL_YGXXXX::passwordTyped() const { return Var_GongNeng != QLatin1String("2") || Edit4->isModified(); }

// Whether the user may change the password and name of the loaded row. A super administrator's row
// is open just to the super administrator whose own number equals the row's, so one of them can't
// change another's. An empty row number never matches, even against a session without a number.
bool TYGJBZL_YGXXXX::rightsOfRow() const {
    return m_role != kSuperAdminRole
           || (session::isSuperAdmin() && !m_rowNumber.isEmpty() && session::employeeNo().trimmed() == m_rowNumber);
}

bool TYGJBZL_YGXXXX::checkBeforeSave() {
    // A modify that left the box alone keeps the stored password.
    if (passwordTyped() && Edit4->text().isEmpty()) {
        ui::error(QStringLiteral("请输入管理密码"));
        Edit4->setFocus();
        return false;
    }
    if (Var_GongNeng == QLatin1String("2") && passwordTyped() && !rightsOfRow()) {
        ui::warn(QStringLiteral("超级管理员的密码只能由超级管理员修改"));
        Edit4->setFocus();
        return false;
    }
    // His name is the one he logs in with.
    if (Var_GongNeng == QLatin1String("2") && Edit2->text().trimmed() != m_rowName && !rightsOfRow()) {
        ui::warn(QStringLiteral("超级管理员的姓名只能由超级管理员修改"));
        Edit2->setFocus();
        return false;
    }
    // The department goes by its ID: the one shown with the row, or the
    // one picked from the list; only a typed name is looked up (several
    // departments may share a name).
    const QString name = ComboBox6->currentText().trimmed();
    // The index can still point at a picked item after the text was edited, hence the comparison
    // of texts. Say the row has department 7 and the list holds 7 and 12 under one name: picking
    // the second gives 12, leaving the box alone gives 7. Typing a different name leaves id empty.
    const int picked = ComboBox6->currentIndex();
    QString id;
    if (picked >= 0 && ComboBox6->itemText(picked).trimmed() == name && ComboBox6->itemData(picked).isValid())
        id = ComboBox6->itemData(picked).toString();
    else if (name == m_departmentShown && !m_departmentId.isEmpty())
        id = m_departmentId;
    ClientDataSet* q = Tdata->GOSQL;
    bool ok = false;
    // An empty id doesn't convert, which selects the lookup by name; of several matches the lowest
    // ID is taken. An ID whose department is gone isn't retried by name: the save stops with the
    // warning.
    const qint64 number = id.toLongLong(&ok);
    if (ok)
        q->query(QStringLiteral("select ID from ") + kDepartments + QStringLiteral(" where ID = ?"), {number});
    else
        q->query(QStringLiteral("select ID from ") + kDepartments + QStringLiteral(" where C_ZiMingCheng = ? ORDER BY ID"),
                 {name});
    if (q->recordCount() == 0) {
        ui::warn(QStringLiteral("当前部门不存在或已删除，请从新选择"));
        ComboBox6->setFocus();
        return false;
    }
    q->first();
    m_departmentId = q->fieldByName(QStringLiteral("ID")).asString().trimmed();
    return true;
}

// Keeps ID and name as a pair, so that checkBeforeSave() recognises an untouched box and uses this
// ID in place of a lookup by name. The index goes to -1 so that no list item counts as picked.
void TYGJBZL_YGXXXX::showDepartment(const QString& id, const QString& path) {
    m_departmentId = id;
    m_departmentShown = path;
    const QSignalBlocker quiet(ComboBox6);
    ComboBox6->setCurrentIndex(-1);
    ComboBox6->setEditText(path);
}

QString TYGJBZL_YGXXXX::typedRole() const { return CheckBox2->isChecked() ? kAdministrator : QString(); }

void TYGJBZL_YGXXXX::writeTo(ClientDataSet& row) {
    RecordDialog::writeTo(row);
    const bool adding = row.state() == ClientDataSet::State::Insert;
    // The amount starts at 0 and is written just on an add, so a modify can't put back an amount
    // that has changed since the window read it.
    if (adding) {
        row.fieldByName(QStringLiteral("M_YeWuJinE")).setAsString(QStringLiteral("0"));
        row.fieldByName(QStringLiteral("CTQX")).setAsString(typedRole());
    }
    // The password (kept out of the row) and a modify's role are written in
    // storeWithRow().
    row.fieldByName(QStringLiteral("C_BuMenID")).setAsString(m_departmentId);
    // An empty m_photo stands for no picture, so the column is cleared; fillFrom() reads a NULL
    // back as empty.
    if (m_photo.isEmpty())
        row.fieldByName(QStringLiteral("V_XiangPian")).clear();
    else
        row.fieldByName(QStringLiteral("V_XiangPian")).setValue(m_photo);
}

// The password and the role of a modified row, by the row's ID and held by
// the statement itself: a super administrator's password is set by a super
// administrator alone, and this window never makes or unmakes one.
bool TYGJBZL_YGXXXX::storeWithRow(bool adding) {
    ClientDataSet* q = Tdata->GOSQL;
    if (adding) {
        // The row just stored under its unique number, as typed, untrimmed,
        // as the login compares it.
        q->exec(QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET C_MiMa = ? WHERE C_YuanGongID = ? AND C_MiMa IS NULL"),
                {hashPassword(Edit4->text()), SQL->fieldByName(QStringLiteral("C_YuanGongID")).asString()});
        // No row changed means that the number wasn't found or the row has a password already;
        // false reports it.
        return q->rowsAffected() == 1;
    }
    // The markers are positional, so each value is added in step with its text. An ordinary
    // employee given a new password needs four values: the hash, the role, the row's ID and the
    // excluded role.
    QStringList sets;
    QVariantList values;
    if (passwordTyped()) {
        sets << QStringLiteral("C_MiMa = ?");
        values << hashPassword(Edit4->text());
    }
    if (m_role != kSuperAdminRole) {
        sets << QStringLiteral("CTQX = ?");
        values << typedRole();
    }
    // A super administrator's row saved with the password box untouched has nothing to write.
    if (sets.isEmpty()) return true;
    QString sql = QStringLiteral("UPDATE ") + kTable + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
                  + QStringLiteral(" WHERE ID = ?");
    values << SQL->fieldByName(QStringLiteral("ID")).value();
    // The role is tested again in the database because it may have changed since fillFrom() read
    // it; then no row matches and the result is false. COALESCE lets a row with a NULL role
    // through, which <> alone would reject. A super administrator changing his own password is the
    // one case without this condition.
    if (!(m_role == kSuperAdminRole && rightsOfRow())) {
        sql += QStringLiteral(" AND COALESCE(CTQX, '') <> ?");
        values << kSuperAdminRole;
    }
    q->exec(sql, values);
    return q->rowsAffected() == 1;
}

void TYGJBZL_YGXXXX::ComboBox6DropDown() {
    // Each name with its row's ID: names repeat across branches.
    const QString shown = ComboBox6->currentText();
    ClientDataSet* q = Tdata->GOSQL;
    q->query(QStringLiteral("select ID, C_ZiMingCheng from ") + kDepartments + QStringLiteral(" ORDER BY ID"));
    const QSignalBlocker quiet(ComboBox6);
    ComboBox6->clear();
    for (q->first(); !q->eof(); q->next())
        ComboBox6->addItem(q->fieldByName(QStringLiteral("C_ZiMingCheng")).asString().trimmed(),
                           q->fieldByName(QStringLiteral("ID")).asString());
    // Filling an empty combo box can make its first item current. With the index at -1 nothing
    // counts as picked, and the text from before the drop-down comes back.
    ComboBox6->setCurrentIndex(-1);
    ComboBox6->setEditText(shown);
}

void TYGJBZL_YGXXXX::SpeedButton1Click() {
    // importPhoto() turns a file down by throwing, so it runs inside guarded().
    ui::guarded([this] { importPhoto(); });
}

void TYGJBZL_YGXXXX::importPhoto() {
    const QString file = ui::dialogs().openFileName(this, QStringLiteral("导入图片"), QString(), QStringLiteral("图片 (*.jpg)"));
    if (file.isEmpty()) return;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) throw AppError(QStringLiteral("不能打开文件“%1”").arg(file));
    // Checked by the file's size before readAll() would bring it all into memory.
    if (f.size() > kFileLimit) throw AppError(QStringLiteral("图片文件超过20MB，不能导入"));
    // Nothing is stored before 保存.
    setPhoto(withinPhotoLimit(f.readAll()));
}

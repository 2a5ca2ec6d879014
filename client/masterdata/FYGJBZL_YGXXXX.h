#pragma once
// 员工详细信息: one employee viewed, added or modified. An employee is also a
// user of the system: the login goes by name and password, the session
// carries the role and the number, and permission, log and sub-record rows
// hang on the number.
//
// One window for the whole run, shown without waiting by the employee list,
// the employee chooser, the operation-log query and the finance forms
// (open()); every request loads the employee it names, also while the window
// still shows an earlier one, so a save never writes one employee's boxes,
// password or photo into another.
//
// The password box never shows what is stored: an add needs a password, a
// modify that leaves the box untouched keeps the stored one, and a typed one
// is stored as the salted hash the login checks. A super administrator's
// password is set by a super administrator only.
//
// A photo is stored at most 200 KB: an imported picture beyond that is
// shrunk (600 pixels on its longer side, lower JPEG quality), and refused
// when it still does not fit or its file is over 20 MB.
#include "client/kit/RecordDialog.h"

#include <QByteArray>

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class TYGJBZL_YGXXXX : public RecordDialog {
    Q_OBJECT
public:
    static const QString kTable;        // YGJBZL_YuanGongJibenXinXi_SJB
    static const QString kDepartments;  // YGJBZL_GongSiBuMenXiangXi_SJB

    explicit TYGJBZL_YGXXXX(QWidget* parent = nullptr);

    // As every opener does: the start-up instance (made when there is none)
    // with the mode ("0" view, "1" add, "2" modify), the employee number for
    // view and modify, the caption and the caller code, shown without waiting.
    static TYGJBZL_YGXXXX* open(QObject* opener, const QString& GongNeng, const QString& number,
                                const QString& caption, const QString& YinYong = QString());
    // "公司员工详细", "公司员工添加", "公司员工修改".
    static QString captionFor(const QString& GongNeng);

    // The caller code as the chooser spells it (Var_YinYong); read nowhere.
    QString& var_YinYong;
    // CTQX of the row as last loaded: a modify of the super administrator
    // keeps the role.
    QString roleAsLoaded() const { return m_role; }
    // The picture shown, as the JPEG bytes that a save stores (empty: none).
    QByteArray photo() const { return m_photo; }

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;            // 员工编号
    QLineEdit* Edit2;            // 员工姓名
    QLineEdit* Edit3;            // 拼音简码
    QLineEdit* Edit4;            // 管理密码
    QComboBox* ComboBox1;        // 性别
    QComboBox* ComboBox2;        // 员工籍贯
    QComboBox* ComboBox3;        // 员工民族
    QComboBox* ComboBox4;        // 身份证号
    QComboBox* ComboBox5;        // 户口所在
    DropDownBox* ComboBox6;      // 员工部门 (name path)
    QPlainTextEdit* Memo1;       // 备注
    QDateEdit* DateTimePicker1;  // 创建日期
    QCheckBox* CheckBox2;        // 管理员
    QLabel* Label19;             // 账户现金 ... 元
    QGroupBox* GroupBox3;        // 相片
    QLabel* Image1;
    // The frame's 确定 and 关闭 are 保存 and 退出 here; SpeedButton1 is the
    // photo import.
    QPushButton* SpeedButton1;  // 导入图片
    QPushButton* SpeedButton3;  // 保存
    QPushButton* SpeedButton6;  // 退出
    QGroupBox* GroupBox2;       // the custom fields
    QFrame* Panel1;             // the strip that opens them
    QToolButton* SpeedButton4;  // widen
    QToolButton* SpeedButton5;  // narrow

public slots:
    void SpeedButton1Click();  // 导入图片
    void SpeedButton3Click() { save(); }
    void SpeedButton6Click() { closeClicked(); }
    void ComboBox6DropDown();  // every department's name path
    void Panel1Click() { toggleCustomFields(); }

protected:
    void beforeShow() override;
    void afterShow() override;
    void prepareAdd() override;
    void fillFrom(ClientDataSet& row) override;
    void writeTo(ClientDataSet& row) override;
    void afterClear() override;
    bool checkBeforeSave() override;
    bool storeWithRow(bool adding) override;

private:
    // Shows jpeg in Image1 and keeps it for the save; bytes that are no JPEG
    // picture raise an error and change nothing.
    void setPhoto(const QByteArray& jpeg);
    void importPhoto();
    bool passwordTyped() const;
    // Whether the operator may set the name, password and role of the row
    // loaded: any row but a super administrator's, which only he himself
    // (logged in as that employee) sets.
    bool rightsOfRow() const;
    // CTQX as the 管理员 box says.
    QString typedRole() const;

    QString m_role;
    QString m_rowNumber;  // C_YuanGongID of the row loaded
    QString m_rowName;    // C_XingMing of the row loaded
    // The department shown: its ID and name path.
    void showDepartment(const QString& id, const QString& path);
    QString m_departmentId;
    QString m_departmentShown;  // the name shown with m_departmentId
    QByteArray m_photo;
    QString m_photoError;  // told when the showing ends
};

extern TYGJBZL_YGXXXX* YGJBZL_YGXXXX;

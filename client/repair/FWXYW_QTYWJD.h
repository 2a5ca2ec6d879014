#pragma once
// 前台接单管理: the front desk takes a new repair order: the customer found
// or typed, the appliance found or typed, and the carry-in or the
// appointment pane filled; each of the two 确定受理 stores the order
// (client/repair/OrderIntake.h) and offers its slip. A new window on each
// use; each keeps its own order number, customer and appliance, and the
// pickers it opens write into it alone.
#include "client/finance/CashBook.h"
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

#include <optional>

class ClientDataSet;
class CustomEntryPage;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTimeEdit;
class QToolButton;

namespace intake {
struct Order;
struct Saved;
}

class TWXYW_QTYWJD : public QDialog {
    Q_OBJECT
public:
    static const QString kMaster;  // WXYW_WeiXiuanZhungYeWuXiangXi_SJB
    static const QString kCalls;   // BGZX_KehuLaiDianXiangXi_SJB

    explicit TWXYW_QTYWJD(QWidget* parent = nullptr);
    ~TWXYW_QTYWJD() override;

    // "0" the main menu, "1" the order desk, empty from the office windows.
    QString Var_YinYong;
    // The ID of the customer row shown; empty while the customer has none.
    QString KeHuID;
    // The region ID of the region box.
    QString QuYuID;
    // The current order number.
    QString DanHao() const { return m_number; }

    ClientDataSet* SQL;    // customer
    ClientDataSet* SQL_c;  // incoming calls
    ClientDataSet* SQL_d;  // history
    ClientDataSet* SQL_e;  // appliance custom entries

    QTabWidget* PageControl1;  // 客户详细信息, 客户自定信息, 客户来电
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;

    // Customer pane.
    QLineEdit* Edit3;  // search: number, telephone, mobile, QQ or Email
    QToolButton* SpeedButton3;  // 查询
    QToolButton* SpeedButton4;  // 选择
    QToolButton* SpeedButton5;  // 添加
    QLineEdit* Edit1;       // 编号
    QComboBox* ComboBox1;   // 类别
    QComboBox* ComboBox2;   // 姓名 (surnames)
    QComboBox* ComboBox3;   // form of address
    QLineEdit* Edit2;       // 电话
    QLineEdit* Edit4;       // 手机
    QLineEdit* Edit6;       // QQ
    QLineEdit* Edit7;       // Email
    QComboBox* ComboBox4; // 区域
    QLineEdit* Edit8;       // 地址
    QToolButton* SpeedButton6;  // the address composer
    QDateEdit* DateTimePicker1;  // 创建日期
    QLineEdit* Edit10;      // 备注
    QCheckBox* CheckBox1;   // 自动添加客户

    // Address composer.
    QGroupBox* GroupBox2;
    QComboBox* ComboBox5;   // building number
    QRadioButton* RadioButton1;  // 栋
    QRadioButton* RadioButton2;  // 座
    QComboBox* ComboBox6;   // unit
    QLineEdit* Edit11;      // room
    QComboBox* ComboBox7;   // suffix
    QToolButton* SpeedButton7;  // 确定
    QToolButton* SpeedButton8;  // 放弃

    // Customer custom entries.
    CustomEntryPage* ZiDingXinXi;

    // Incoming calls.
    QLineEdit* Edit12;  // 来电号码
    QToolButton* SpeedButton9;   // 查询
    QToolButton* SpeedButton10;  // 更新
    QToolButton* SpeedButton11;  // 详细
    QTableView* DBGrid2;

    // Appliance pane.
    QTabWidget* PageControl2;  // 电器属性, 历史
    QLineEdit* Edit13;  // appliance search
    QToolButton* SpeedButton12;
    QComboBox* ComboBox17;  // 电器类别
    QComboBox* ComboBox18;  // 电器品种
    QComboBox* ComboBox19;  // 电器型号
    QToolButton* SpeedButton13;  // pickers of the three
    QToolButton* SpeedButton14;
    QToolButton* SpeedButton15;
    QLineEdit* Edit5;       // 电器编号
    QComboBox* ComboBox20;  // 机心编码
    QTabWidget* PageControl3;  // 自定信息, 详细
    QToolButton* SpeedButton16;  // 添加
    QToolButton* SpeedButton17;  // 删除
    QToolButton* SpeedButton18;  // 修改
    QTableView* DBGrid4;
    QLineEdit* Edit14;  // 名称 of the entry
    QLineEdit* Edit15;  // 说明 of the entry

    // History.
    QLineEdit* Edit16;
    QToolButton* SpeedButton19;  // 查询
    QToolButton* SpeedButton20;  // 添加
    QToolButton* SpeedButton21;  // 详细
    QTableView* DBGrid3;

    // Carry-in pane.
    QTabWidget* PageControl4;  // 送修业务受理, 预约业务受理
    QComboBox* ComboBox22;  // 送修故障
    QToolButton* SpeedButton22;  // fault picker
    QLineEdit* Edit17;       // 随机附件
    QToolButton* SpeedButton23;  // 添加
    QToolButton* SpeedButton24;  // 清空
    QGroupBox* GroupBox3;        // the accessory box
    QComboBox* ComboBox23;     // accessory
    QComboBox* ComboBox24;       // quantity
    QToolButton* SpeedButton25;  // add
    QToolButton* SpeedButton26;  // hide
    QComboBox* ComboBox25;   // 优先
    QLineEdit* Edit18;       // 预报价
    QLineEdit* Edit9;        // 预收款
    QToolButton* SpeedButton27;  // 收入
    QDateEdit* DateTimePicker2;  // 预取时间
    QTimeEdit* DateTimePicker3;
    QComboBox* ComboBox26;   // 完成
    QLineEdit* Edit19;       // 备注
    QComboBox* ComboBox27;   // 工单类别
    QCheckBox* CheckBox2;    // 连续添加
    QToolButton* ToolButton14;  // 确定受理
    QToolButton* ToolButton15;  // 直接关闭

    // Appointment pane.
    QRadioButton* RadioButton3;  // 维修
    QRadioButton* RadioButton4;  // 安装
    QRadioButton* RadioButton5;  // 拆机
    QLabel* Label40;             // the job label
    QComboBox* ComboBox28;     // the job
    QDateEdit* DateTimePicker4;  // 预约时间
    QComboBox* ComboBox29;       // period
    QComboBox* ComboBox30;       // hour
    QComboBox* ComboBox31;       // 时限
    QLineEdit* Edit20;           // 预报价
    QComboBox* ComboBox32;       // 业务方式
    QLineEdit* Edit21;           // 详细路线
    QLineEdit* Edit22;           // 备注
    QComboBox* ComboBox33;       // 工单类别
    QCheckBox* CheckBox3;        // 连续添加
    QToolButton* ToolButton6;    // 确定受理
    QToolButton* ToolButton7;    // 直接关闭

public slots:
    // A new order: number, today's calls, the inputs reset.
    void CL_XinDanHao();
    // The customer of the search box's number into the pane.
    void CL_ChaXun_SQLa();
    // The customer's custom entries.
    void CL_chaXun_SQLb();
    // The appliance's custom entries.
    void CL_ChaXun_SQL_e();

    void SpeedButton3Click();   // customer 查询
    void SpeedButton4Click();   // customer 选择
    void SpeedButton5Click();   // customer 添加
    void SpeedButton12Click();  // appliance search
    void SpeedButton9Click();   // calls 查询
    void SpeedButton10Click();  // calls 更新
    void SpeedButton11Click();  // calls 详细
    void SpeedButton13Click();  // category picker
    void SpeedButton14Click();  // kind picker
    void SpeedButton15Click();  // model picker
    void SpeedButton22Click();  // fault picker
    void SpeedButton16Click();  // appliance entry 添加
    void SpeedButton17Click();  // appliance entry 删除
    void SpeedButton18Click();  // appliance entry 修改
    void SpeedButton19Click();  // history 查询
    void SpeedButton20Click();  // history 添加
    void SpeedButton21Click();  // history 详细
    void SpeedButton23Click();  // accessories 添加
    void SpeedButton24Click();  // accessories 清空
    void SpeedButton25Click();  // accessory box add
    void SpeedButton27Click();  // 收入 (prepayment)
    void SpeedButton7Click();   // address composer 确定
    void ToolButton14Click();   // carry-in 确定受理
    void ToolButton6Click();    // appointment 确定受理
    void ToolButton15Click();   // 直接关闭
    void RadioButtonKindClick();  // 维修 / 安装 / 拆机
    void ComboBox29Change();    // period → hours
    void ComboBox4Change();     // region → its ID
    void PageControl1Change();
    void PageControl2Change();

    // Esc leaves as the close box and 直接关闭 do.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void setNumber(const QString& number);
    void loadTodaysCalls();
    void fillCustomer(ClientDataSet& row);
    void listHistory(const QString& where, const QVariantList& params);
    void showEntryDetail();
    void customerEntryAdd();
    void openArchiveEntry(const QString& mode, const QString& id);
    intake::Order order(const QString& kind) const;
    void save(const QString& kind);
    void storedBefore(const QString& number);
    void printSlip(const intake::Order& o, const intake::Saved& s);
    QString appointmentKind() const;

    QString m_number;
    // The order's key, renewed with a new order: stored once, however often tried.
    DocumentKey m_key;
    // The key of the proposed customer a customer-only add stores, renewed
    // with the order: that customer added once, however often tried.
    DocumentKey m_customerKey;
    // The numbers this window proposed for a new customer and a new
    // appliance (they follow the order number while unchanged), and the
    // numbers of the customer and archive rows found (KeHuID, m_archiveId).
    QString m_proposedCustomer, m_proposedAppliance;
    QString m_customerNumber;
    QString m_archiveId, m_archiveNumber;
    bool customerProposed() const;
    bool applianceProposed() const;
    // A prepayment confirmed in the payment dialog, booked with the order.
    std::optional<cashbook::Entry> m_prepayment;
    bool m_saved = false;
    bool m_closing = false;  // inside closeEvent
};

extern TWXYW_QTYWJD* WXYW_QTYWJD;

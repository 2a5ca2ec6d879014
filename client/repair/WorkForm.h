#pragma once
// The technician's work form of an open order, one class for the four
// business kinds (client/repair/OrderKinds.h): the order with its
// appliance, the start of the work, the cannot-do outcome, the work states
// with the order's costs, and the order's parts, charge items and
// employees. TWXYW_SXYWJX, TWXYW_YYWXYW and TWXYW_AZCJYW are its names per
// kind; the installation and removal form takes its kind from the caller
// code ("0" installation, "1" removal).
//
// Every change of the order's state is one conditional statement (the
// order still open and in the state just read, affected rows checked) and
// is stored together with its detail row and log row, or not at all.
#include "client/repair/OrderKinds.h"

#include "platform/ui/Opening.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <QString>

#include <functional>

class ClientDataSet;
class DataSetModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace repair {

class WorkForm : public QDialog {
    Q_OBJECT
public:
    // The kind of the form; the installation and removal form passes the
    // removal kind as well (chosen by caller code "1").
    WorkForm(Kind kind, QWidget* parent = nullptr, Kind removal = Kind::SongXiu);

    // The order kind the form works on now.
    const OrderKind& kind() const;

    QString Var_YinYong;  // caller code, set by the opener

    // Opens the work form W over the desk for an order, as the desk does:
    // caller code, order number, "----" + order kind after the caption.
    template<class W>
    static int open(QWidget* opener, const QString& code, const QString& order, const QString& orderKind);

    // 电器信息
    QLineEdit* Edit1;        // 业务编号: the order everything is read and written by
    QLineEdit* Edit2;        // 电器类别
    QLineEdit* Edit3;        // 电器品种
    QLineEdit* Edit4;        // 电器型号
    QLineEdit* Edit5;        // 机心编码
    QLineEdit* Edit6;        // 处理情况 (备注 on the appointment forms)
    QList<QLineEdit*> detailBoxes;  // the detail row's fields of the kind, read-only
    QPlainTextEdit* Memo1;   // the job: 送修故障, 报修故障, 安装内容 or 拆机内容
    QToolButton* SpeedButton1;  // 修改 (appliance archive)
    QToolButton* SpeedButton2;  // 详细 (appliance archive)
    ClientDataSet* SQL;      // the order master row
    ClientDataSet* SQL_a;    // custom entries of the appliance
    ClientDataSet* SQL_b;    // parts used
    ClientDataSet* SQL_c;    // charge items
    ClientDataSet* SQL_e;    // employees of the order
    QTableView* DBGrid1;     // 自定信息
    QTableView* DBGrid2;     // parts
    QTableView* DBGrid3;     // charge items
    QTableView* DBGrid4;     // employees

    QTabWidget* PageControl1;  // 检修情况处理, 不能维修处理, 确认检修处理
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QTabWidget* PageControl2;  // 损坏元件, 维修项目, 维修员工, 维修记要, 相关说明
    QGroupBox* GroupBox1;      // the job's group

    // 检修情况处理
    QComboBox* ComboBox1;      // 维修状态
    QPushButton* Button1;      // 确认处理
    QPushButton* Button2;      // 放弃
    QToolButton* ToolButton1;  // parts 添加
    QToolButton* ToolButton2;  // parts 作废
    QToolButton* ToolButton3;  // items 添加
    QToolButton* ToolButton4;  // items 删除
    QToolButton* ToolButton5;  // employees 添加
    QToolButton* ToolButton6;  // employees 删除
    QPlainTextEdit* Memo2;     // 维修记要
    QToolButton* ToolButton7;  // 添加手记
    QPlainTextEdit* Memo3;     // 相关说明
    QLineEdit* Edit7;          // 配件费用
    QLineEdit* Edit8;          // 项目金额
    QLineEdit* Edit9;          // 服务金额
    QLineEdit* Edit10;         // 其它费用
    QLabel* Label1;            // 合计

    // 不能维修处理
    QComboBox* ComboBox2;      // 事由
    QPlainTextEdit* Memo4;     // 说明
    QComboBox* ComboBox3;      // 处理方式
    QPushButton* Button3;      // 确认处理
    QPushButton* Button4;      // 放弃

    // 确认检修处理
    QLabel* Label2;            // the hint (carry-in only)
    QComboBox* ComboBox4;      // 确认内容 (appointments only)
    QPlainTextEdit* Memo5;     // note
    QPushButton* Button5;      // 确认检修 / 从新检修 / 确认处理
    QPushButton* Button6;      // 放弃

    // The caption before the order kind: the installation and removal
    // form is captioned by its caller code.
    QString baseCaption() const;

    // The total a state change stores: the parts, the items and the two
    // fees as read now; past the largest amount it is refused in words.
    qint64 storedTotal() const;
    // The parts' and items' sums as stored now (money::Refused for a text
    // that is no amount, or a sum beyond the amounts).
    void readStoredSums();

public slots:
    // Reloads the parts and their sum; the parts dialog calls it as it closes.
    virtual void CL_TongJiSQL_b();
    // Reloads the charge items and their sum; the charge-item picker calls it.
    virtual void CL_TongJiSQL_c();
    // Reloads the employees; the employee chooser calls it.
    virtual void CL_TongJiSQL_e();
    // Re-reads the appliance archive; the archive editor calls it as it closes.
    virtual void CL_ChaXun_GOSQL_c();
    // Recomputes and shows the total.
    void CL_TongJi_HJJE();

    void Button1Click();      // the work state
    void Button3Click();      // cannot do
    void Button5Click();      // the start
    void ToolButton1Click();  // add a part
    void ToolButton2Click();  // void a part
    void ToolButton3Click();  // add a charge item
    void ToolButton4Click();  // delete a charge item
    void ToolButton5Click();  // add an employee
    void ToolButton6Click();  // delete an employee
    void ToolButton7Click();  // 添加手记
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    struct Named {
        QString name, contact;
    };
    void build();
    void applyKind();
    void load();
    QString order() const;
    QString category() const { return Edit2->text().trimmed(); }
    // The employee a state note names: the one selected, else the operator.
    Named namedEmployee() const;
    // The order as it is now; false (told) when missing or closed. state
    // receives its state.
    bool orderOpen(QString* state);
    // Stores the new state and note only from state, with the detail
    // update and the log row, in one transaction; false when not stored.
    // The note quotes typed texts: it is cut to the start that fits.
    bool changeState(const QString& from, const QString& to, const QString& note,
                     const std::function<void()>& alsoStore, const QString& logAction, const QString& logResult);
    void detailAllFormatted();
    qint64 boxCents(QLineEdit* box) const;
    // Both fee boxes read as amounts; a refusal is told.
    bool feesRead();
    void serviceOrOtherEdited(QLineEdit* box);
    void openArchive(const QString& GongNeng);

    Kind m_kind;
    Kind m_removal;
    bool m_shown = false;
    qint64 m_parts = 0, m_items = 0;
};

template<class W>
int WorkForm::open(QWidget* opener, const QString& code, const QString& order, const QString& orderKind) {
    auto* w = new W(opener);
    w->Var_YinYong = code;
    w->Edit1->setText(order);
    w->setWindowTitle(w->baseCaption() + QStringLiteral("----") + orderKind);
    return ui::showModalOwned(w);
}

}  // namespace repair

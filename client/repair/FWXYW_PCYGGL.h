#pragma once
// 派出员工管理: the employees sent to an appointment order that waits for
// dispatch. Employees join and leave the order at once (the employee
// chooser adds them under caller code "10" and calls CL_DaKaiSQL); the
// dispatch itself is committed when the window closes: the order moves from
// 等待派工 to 已派工，等待员工确认 only while it is still waiting, so of two
// workstations dispatching one order the second is told, and the
// dispatched employees get the desk's text message.
#include <QDialog>
#include <QString>

class ClientDataSet;
class DataSetModel;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

class TWXYW_PCYGGL : public QDialog {
    Q_OBJECT
public:
    explicit TWXYW_PCYGGL(QWidget* parent = nullptr);
    ~TWXYW_PCYGGL() override;

    QString Var_YinYong;  // "0": the order desk, refreshed on close
    QString DuanXin;      // the text message for the dispatched employees

    QLabel* Label6;                // the order number
    QDateEdit* DateTimePicker1;    // today, shown only
    ClientDataSet* SQL;            // the order's employees
    DataSetModel* DataSource1;
    QTableView* DBGrid1;
    QLineEdit* Edit1;              // 员工编号
    QLineEdit* Edit2;              // 员工姓名
    QLineEdit* Edit3;              // 联系方式 (the note records what stands here)
    QComboBox* ComboBox1;          // 进展情况
    QToolButton* SpeedButton1;     // 添加员工
    QToolButton* SpeedButton2;     // 删除员工
    QToolButton* SpeedButton3;     // 派工
    QToolButton* SpeedButton4;     // 短信
    QToolButton* SpeedButton5;     // 电话

    // The dispatch of an order through q (a workstation's connection): the
    // one statement that moves it from 等待派工 to 已派工，等待员工确认 with
    // note as its state note, only while it is open and still waiting.
    // Whether it moved the order.
    static bool dispatchOrder(ClientDataSet* q, const QString& order, const QString& note);

    // The close check; a refusal to leave keeps the window open.
    void done(int r) override;

public slots:
    // Reloads the order's employees and shows the current one.
    virtual void CL_DaKaiSQL();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString orderNumber() const;
    void showCurrent();
    // Whether the window may close; commits the dispatch when asked to.
    bool closeCheck();
    void sendMessage(QWidget* parent);

    bool m_shown = false;
};

extern TWXYW_PCYGGL* WXYW_PCYGGL;

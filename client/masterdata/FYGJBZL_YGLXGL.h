#pragma once
// 员工联系管理: one employee's contact numbers, behind the employee list's
// 通信; the number under the cursor gets a text message (the SMS sender) or
// is dialled (the dial request to the phone-line monitor). One window for the
// run, shown without waiting; every request loads the numbers of the
// employee it names, also while an earlier one is still showing.
#include "platform/ui/Opening.h"

#include <QString>

class ClientDataSet;
class DataSetModel;
class QPushButton;
class QTableView;

class TYGJBZL_YGLXGL : public ui::LongLivedDialog {
    Q_OBJECT
public:
    explicit TYGJBZL_YGLXGL(QWidget* parent = nullptr);

    // The start-up instance (made when there is none) showing the numbers of
    // employeeNo, without waiting.
    static TYGJBZL_YGLXGL* open(const QString& employeeNo);

    QString C_YuanGongID;  // whose numbers are shown, as given

    ClientDataSet* SQL;
    DataSetModel* TSQL;
    QTableView* DBGrid1;
    QPushButton* SpeedButton1;  // 发送短信
    QPushButton* SpeedButton2;  // 拨打电话
    QPushButton* SpeedButton3;  // 关闭

public slots:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void showRequested() override { FormShow(); }

private:
    // The number under the cursor as stored; "当前没有号码" when it is empty.
    bool currentNumber(QString* number);
};

extern TYGJBZL_YGLXGL* YGJBZL_YGLXGL;

#pragma once
// The login dialog: checks the employee's name and password, fills the
// session panels and writes the login's log row. Also tests the connection
// and ends the program.
#include <QDialog>

class ClientDataSet;
class QComboBox;
class QLineEdit;
class QToolButton;

class TXTDLG : public QDialog {
    Q_OBJECT
public:
    explicit TXTDLG(QWidget* parent = nullptr);

    QComboBox* ComboBox1;  // server port, fixed by the installation
    QComboBox* ComboBox2;  // server host, fixed by the installation
    QComboBox* ComboBox3;  // employee name
    QLineEdit* Edit1;      // password
    QToolButton* SpeedButton1;  // 登陆
    QToolButton* SpeedButton2;  // 退出
    QToolButton* SpeedButton3;  // connection test
    ClientDataSet* SQL;         // the company row

    // Refused attempts since the dialog was last shown.
    static int attempts();

public slots:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void openLocalDatabases();
    void setServerAddress();
    void logIn();
};

// The login dialog that lives for the whole run (shown again by 用户注销).
extern TXTDLG* XTDLG;

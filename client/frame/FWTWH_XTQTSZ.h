#pragma once
// 系统基本设置: this workstation's local settings (the main window's title
// and its switch, three switches that are only stored and shown), kept in
// the local file Adata.db.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TWTWH_XTQTSZ : public QDialog {
    Q_OBJECT
public:
    explicit TWTWH_XTQTSZ(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // 基本配置
    QWidget* TabSheet2;  // 运行配置
    QLabel* Label1;
    QLineEdit* Edit1;    // 文本1
    QLabel* Label2;
    QCheckBox* CheckBox4;  // True1
    QCheckBox* CheckBox1;  // True2
    QCheckBox* CheckBox2;  // True3
    QCheckBox* CheckBox3;  // True4
    QPushButton* SpeedButton1;  // 确定
    QPushButton* SpeedButton2;  // 关闭

public slots:
    void FormShow();
    void SpeedButton1Click();
    void SpeedButton2Click();

protected:
    void showEvent(QShowEvent* e) override;
};

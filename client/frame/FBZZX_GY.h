#pragma once
// 关于: product name, version and the maker's contacts. Every text and link
// is an installation setting (install.ini, section [Links]).
#include <QDialog>

class QLabel;
class QPushButton;

class TBZZX_GY : public QDialog {
    Q_OBJECT
public:
    explicit TBZZX_GY(QWidget* parent = nullptr);

    QLabel* Label1;  // AboutTitle: product name and version
    QLabel* Label2;  // AboutText: fax, hotline and the like
    QLabel* Label3;  // WebAddress
    QLabel* Label4;  // MailAddress
    QLabel* Label5;  // ChatAddress
    QPushButton* Button1;  // 确定

public slots:
    void Label3Click();
    void Label4Click();
    void Label5Click();
};

#pragma once
// 跟踪业务详细: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

class TWXYW_YWGZXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_YWGZXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("跟踪业务详细"), parent) {
        Edit2 = new QLineEdit(this);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        layout()->addWidget(Edit2);
        ComboBox1 = new QComboBox(this);
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox1->setEditable(true);
        layout()->addWidget(ComboBox1);
        ComboBox2 = new QComboBox(this);
        ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
        ComboBox2->setEditable(true);
        layout()->addWidget(ComboBox2);
        ComboBox3 = new QComboBox(this);
        ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
        ComboBox3->setEditable(true);
        layout()->addWidget(ComboBox3);
    }

    // The customer chosen in the customer chooser: its row ID.
    QString KHID;
    QLineEdit* Edit2;      // 客户编号
    QComboBox* ComboBox1;  // 客户姓名
    QComboBox* ComboBox2;  // 联系方式
    QComboBox* ComboBox3;  // 详细地址
};

extern TWXYW_YWGZXX* WXYW_YWGZXX;

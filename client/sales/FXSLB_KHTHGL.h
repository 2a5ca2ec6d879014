#pragma once
// 客户退货管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>

class TXSLB_KHTHGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_KHTHGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("客户退货管理"), parent) {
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
    QComboBox* ComboBox1;  // 客户名称
    QComboBox* ComboBox2;  // 联系方式
    QComboBox* ComboBox3;  // 详细地址
};

extern TXSLB_KHTHGL* XSLB_KHTHGL;

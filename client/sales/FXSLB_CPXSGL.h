#pragma once
// 产品销售管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>

class TXSLB_CPXSGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_CPXSGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("产品销售管理"), parent) {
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
        for (QComboBox** box : {&ComboBox4, &ComboBox5, &ComboBox6}) {
            *box = new QComboBox(this);
            (*box)->setEditable(true);
            layout()->addWidget(*box);
        }
        ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
        ComboBox5->setObjectName(QStringLiteral("ComboBox5"));
        ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    }

    // The customer chosen in the customer chooser: its row ID.
    QString KHID;
    QComboBox* ComboBox1;  // 客户名称
    QComboBox* ComboBox2;  // 联系方式
    QComboBox* ComboBox3;  // 详细地址
    // Filled by the freight-company picker (caller code "0").
    QComboBox* ComboBox4;  // 发货方式
    QComboBox* ComboBox5;  // 联系电话
    QComboBox* ComboBox6;  // 发货地址
};

extern TXSLB_CPXSGL* XSLB_CPXSGL;

#pragma once
// 公司租借详细: placeholder until its own window is written. The customer
// and employee choosers write the renter into KeHuID and the boxes.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>

class TBGZX_GSZJXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_GSZJXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司租借详细"), parent) {
        QComboBox** boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3, &ComboBox4, &ComboBox5};
        for (int i = 0; i < 5; ++i) {
            auto* box = new QComboBox(this);
            box->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
            box->setEditable(true);
            layout()->addWidget(box);
            *boxes[i] = box;
        }
    }

    QString Var_GongNeng;
    QString Var_YinYong;
    QString ID;
    // The renter chosen in a chooser: its number.
    QString KeHuID;
    QComboBox* ComboBox1;  // 客户名称
    QComboBox* ComboBox2;  // 联系方式
    QComboBox* ComboBox3;  // 证件名称
    QComboBox* ComboBox4;  // 证件号码
    QComboBox* ComboBox5;  // 详细地址
};

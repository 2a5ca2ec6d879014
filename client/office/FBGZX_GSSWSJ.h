#pragma once
// 公司事务速记: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>

class TBGZX_GSSWSJ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TBGZX_GSSWSJ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司事务速记"), parent) {
        ComboBox3 = new QComboBox(this);
        ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
        ComboBox3->setEditable(true);
        layout()->addWidget(ComboBox3);
        ComboBox4 = new QComboBox(this);
        ComboBox4->setObjectName(QStringLiteral("ComboBox4"));
        ComboBox4->setEditable(true);
        layout()->addWidget(ComboBox4);
    }

    QString Var_GongNeng;
    QString Var_YinYong;
    // The party chosen in a chooser: its number.
    QString ShiWuID;
    QComboBox* ComboBox3;  // 通知员工
    QComboBox* ComboBox4;  // 通知方式
};

#pragma once
// 电器档案详细: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>

class TWXYW_DQDAXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_DQDAXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电器档案详细"), parent) {
        for (QComboBox** box : {&ComboBox1, &ComboBox2, &ComboBox3}) {
            *box = new QComboBox(this);
            (*box)->setEditable(true);
            layout()->addWidget(*box);
        }
        ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
        ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
        ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
        ComboBox8 = new QComboBox(this);
        ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
        ComboBox8->setEditable(true);
        layout()->addWidget(ComboBox8);
    }

    QString Var_GongNeng;
    QString Var_YinYong;
    // Filled by the catalog pickers (caller code "1").
    QComboBox* ComboBox1;  // 电器类别
    QComboBox* ComboBox2;  // 电器品种
    QComboBox* ComboBox3;  // 电器型号
    // Filled by the customer chooser (caller code "8").
    QComboBox* ComboBox8;  // 客户编号
};

extern TWXYW_DQDAXX* WXYW_DQDAXX;

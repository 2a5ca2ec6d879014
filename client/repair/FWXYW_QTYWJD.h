#pragma once
// 前台接单管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>

class TWXYW_QTYWJD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_QTYWJD(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("前台接单管理"), parent) {
        Edit3 = new QLineEdit(this);
        Edit3->setObjectName(QStringLiteral("Edit3"));
        layout()->addWidget(Edit3);
        for (QComboBox** box : {&ComboBox17, &ComboBox18, &ComboBox19, &ComboBox22}) {
            *box = new QComboBox(this);
            (*box)->setEditable(true);
            layout()->addWidget(*box);
        }
        ComboBox17->setObjectName(QStringLiteral("ComboBox17"));
        ComboBox18->setObjectName(QStringLiteral("ComboBox18"));
        ComboBox19->setObjectName(QStringLiteral("ComboBox19"));
        ComboBox22->setObjectName(QStringLiteral("ComboBox22"));
    }

    QString Var_YinYong;
    // The customer chosen in the customer chooser: its row ID; its number
    // goes into the customer box Edit3.
    QString KeHuID;
    QLineEdit* Edit3;  // 客户查询
    // Filled by the catalog pickers (caller code "0").
    QComboBox* ComboBox17;  // 电器类别
    QComboBox* ComboBox18;  // 电器品种
    QComboBox* ComboBox19;  // 电器型号
    QComboBox* ComboBox22;  // 故障现象

public slots:
    // Reloads the customer of Edit3 (the intake's own issue fills it in).
    void CL_ChaXun_SQLa() {}
};

extern TWXYW_QTYWJD* WXYW_QTYWJD;

#pragma once
// 员工取件管理: placeholder until its own window is written. The employee
// chooser writes the employee who picks up into KHID and the boxes.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>

class TWXYW_YGQJGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_YGQJGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工取件管理"), parent) {
        QComboBox** boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3};
        for (int i = 0; i < 3; ++i) {
            auto* box = new QComboBox(this);
            box->setObjectName(QStringLiteral("ComboBox%1").arg(i + 1));
            box->setEditable(true);
            layout()->addWidget(box);
            *boxes[i] = box;
        }
    }

    QString KHID;          // the employee row's ID
    QComboBox* ComboBox1;  // 员工编号
    QComboBox* ComboBox2;  // 员工姓名
    QComboBox* ComboBox3;  // 联系方式
};

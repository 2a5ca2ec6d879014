#pragma once
// 员工奖罚管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QLayout>
#include <QLineEdit>

class TCWGL_YGJFGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_YGJFGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("员工奖罚管理"), parent) {
        Edit1 = new QLineEdit(this);
        Edit1->setObjectName(QStringLiteral("Edit1"));
        layout()->addWidget(Edit1);
        Edit2 = new QLineEdit(this);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        layout()->addWidget(Edit2);
    }

    // The employee chosen in the employee chooser: row ID, number and name.
    QString KHID;
    QLineEdit* Edit1;  // 员工编号
    QLineEdit* Edit2;  // 员工姓名
};

extern TCWGL_YGJFGL* CWGL_YGJFGL;

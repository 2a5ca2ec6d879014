#pragma once
// 资金调拨管理: placeholder until its own window is written. The employee
// chooser writes the employee money leaves (a_ID, Edit1, Edit2) or goes to
// (b_ID, Edit4, Edit5).
#include "client/kit/ModuleWindow.h"

#include <QLayout>
#include <QLineEdit>

class TCWGL_ZJDBGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_ZJDBGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("资金调拨管理"), parent) {
        QLineEdit** boxes[] = {&Edit1, &Edit2, &Edit4, &Edit5};
        const char* names[] = {"Edit1", "Edit2", "Edit4", "Edit5"};
        for (int i = 0; i < 4; ++i) {
            *boxes[i] = new QLineEdit(this);
            (*boxes[i])->setObjectName(QLatin1String(names[i]));
            layout()->addWidget(*boxes[i]);
        }
    }

    // The employee rows' IDs the money leaves and goes to.
    QString a_ID;
    QString b_ID;
    QLineEdit* Edit1;  // 调出员工编号
    QLineEdit* Edit2;  // 调出员工姓名
    QLineEdit* Edit4;  // 调入员工编号
    QLineEdit* Edit5;  // 调入员工姓名
};

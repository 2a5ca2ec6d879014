#pragma once
// 派出员工管理 (technician dispatch): placeholder until its own window is
// written. Its 添加员工 opens the employee chooser with caller code "10" and
// the order number of Label6; the chooser then calls CL_DaKaiSQL.
#include "client/kit/ModuleWindow.h"

#include <QLabel>
#include <QLayout>

class TWXYW_PCYGGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_PCYGGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("派出员工管理"), parent) {
        Label6 = new QLabel(this);
        Label6->setObjectName(QStringLiteral("Label6"));
        layout()->addWidget(Label6);
    }

    QLabel* Label6;  // the order number

public slots:
    // Reloads the order's dispatched staff (the form's own issue fills it in).
    virtual void CL_DaKaiSQL() {}
};

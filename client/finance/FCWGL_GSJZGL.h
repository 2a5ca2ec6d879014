#pragma once
// 公司借支管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QLayout>
#include <QLineEdit>

class TCWGL_GSJZGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_GSJZGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司借支管理"), parent) {
        Edit2 = new QLineEdit(this);
        Edit2->setObjectName(QStringLiteral("Edit2"));
        layout()->addWidget(Edit2);
    }

    QString LB;
    // The party chosen in a chooser: its row ID and its name.
    QString JieZhiID;
    QLineEdit* Edit2;  // 客户名称
};

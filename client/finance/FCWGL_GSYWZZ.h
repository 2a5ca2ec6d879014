#pragma once
// 公司业务转账: placeholder until its own window is written. The merchant
// chooser writes the merchant into ShangJiaID and the merchant account boxes.
#include "client/kit/ModuleWindow.h"

#include <QLayout>
#include <QLineEdit>

class TCWGL_GSYWZZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_GSYWZZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司业务转账"), parent) {
        QLineEdit** edits[] = {&Edit4, &Edit5, &Edit6, &Edit7};
        for (int i = 0; i < 4; ++i) {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Edit%1").arg(i + 4));
            layout()->addWidget(edit);
            *edits[i] = edit;
        }
    }

    // The merchant chosen in the merchant chooser: its row ID.
    QString ShangJiaID;
    // 商家账户信息
    QLineEdit* Edit4;  // 转出账户名称
    QLineEdit* Edit5;  // 账户编号
    QLineEdit* Edit6;
    QLineEdit* Edit7;  // 姓名
};

#pragma once
// 现金收支: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

#include <QComboBox>
#include <QLayout>

class TCWGL_ZJSZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_ZJSZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("现金收支"), parent) {
        ComboBox3 = new QComboBox(this);
        ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
        ComboBox3->setEditable(true);
        layout()->addWidget(ComboBox3);
    }

    QString Var_CanShu;
    // The party chosen in a chooser: its row ID and its name.
    QString KeHuID;
    QComboBox* ComboBox3;  // 客户名称
};

#pragma once
// 现金收支: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TCWGL_ZJSZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_ZJSZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("现金收支"), parent) {}

    QString Var_CanShu;
};

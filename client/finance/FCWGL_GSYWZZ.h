#pragma once
// 公司业务转账: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TCWGL_GSYWZZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_GSYWZZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司业务转账"), parent) {}
};

#pragma once
// 公司借支管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TCWGL_GSJZGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TCWGL_GSJZGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司借支管理"), parent) {}

    QString LB;
};

#pragma once
// 前台接单管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWXYW_QTYWJD : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_QTYWJD(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("前台接单管理"), parent) {}

    QString Var_YinYong;
};

extern TWXYW_QTYWJD* WXYW_QTYWJD;

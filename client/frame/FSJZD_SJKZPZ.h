#pragma once
// 数据扩展配置: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TSJZD_SJKZPZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TSJZD_SJKZPZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("数据扩展配置"), parent) {}
};

extern TSJZD_SJKZPZ* SJZD_SJKZPZ;

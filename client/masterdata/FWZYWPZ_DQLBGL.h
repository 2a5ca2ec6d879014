#pragma once
// 电器类别管理: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWZYWPZ_DQLBGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWZYWPZ_DQLBGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("电器类别管理"), parent) {}
};

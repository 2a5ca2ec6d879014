#pragma once
// 跟踪业务详细: placeholder until its own window is written.
#include "client/frame/ModuleWindow.h"

class TWXYW_YWGZXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_YWGZXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("跟踪业务详细"), parent) {}
};

extern TWXYW_YWGZXX* WXYW_YWGZXX;

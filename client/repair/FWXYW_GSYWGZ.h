#pragma once
// 公司业务跟踪: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_GSYWGZ : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_GSYWGZ(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("公司业务跟踪"), parent) {}
};

extern TWXYW_GSYWGZ* WXYW_GSYWGZ;

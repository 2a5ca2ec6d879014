#pragma once
// 产品入库审核: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXSLB_CPRKSH : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSLB_CPRKSH(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("产品入库审核"), parent) {}
};

extern TXSLB_CPRKSH* XSLB_CPRKSH;

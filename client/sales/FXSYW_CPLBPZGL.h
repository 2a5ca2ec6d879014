#pragma once
// 类别品种管理: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TXSYW_CPLBPZGL : public ModuleWindow {
    Q_OBJECT
public:
    explicit TXSYW_CPLBPZGL(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("类别品种管理"), parent) {}
};

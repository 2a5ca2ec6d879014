#pragma once
// 年度财务分析: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TJCFX_NDCWFX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TJCFX_NDCWFX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("年度财务分析"), parent) {}
};

extern TJCFX_NDCWFX* JCFX_NDCWFX;

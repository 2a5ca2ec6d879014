#pragma once
// 弃机电器详细: placeholder until its own window is written.
#include "client/kit/ModuleWindow.h"

class TWXYW_QJDQXX : public ModuleWindow {
    Q_OBJECT
public:
    explicit TWXYW_QJDQXX(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("弃机电器详细"), parent) {}

    QString Var_GongNeng;
    QString Var_YinYong;
    // The customer of the order given up (its I_KHBH).
    QString I_KHID;
};

extern TWXYW_QJDQXX* WXYW_QJDQXX;

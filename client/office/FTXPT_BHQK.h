#pragma once
// 拨号情况: placeholder until its own window is written. The dial request
// shows it with the number being dialled in Label4.
#include "client/kit/ModuleWindow.h"

class QLabel;

class TTXPT_BHQK : public ModuleWindow {
    Q_OBJECT
public:
    explicit TTXPT_BHQK(QWidget* parent = nullptr);

    QLabel* Label3;  // the monitor's line status
    QLabel* Label4;  // the number being dialled
};

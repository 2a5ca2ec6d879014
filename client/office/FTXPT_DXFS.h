#pragma once
// 短信发送: placeholder until its own window is written. Callers put the
// recipients into emobno (numbers separated by commas) before showing it.
#include "client/kit/ModuleWindow.h"

#include <QLayout>
#include <QPlainTextEdit>

class TTXPT_DXFS : public ModuleWindow {
    Q_OBJECT
public:
    explicit TTXPT_DXFS(QWidget* parent = nullptr) : ModuleWindow(QStringLiteral("短信发送"), parent) {
        emobno = new QPlainTextEdit(this);
        emobno->setObjectName(QStringLiteral("emobno"));
        layout()->addWidget(emobno);
    }

    QPlainTextEdit* emobno;  // the recipients' mobile numbers
    QString NR;              // the text to send
};

extern TTXPT_DXFS* TXPT_DXFS;

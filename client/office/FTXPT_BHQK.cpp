#include "client/office/FTXPT_BHQK.h"

#include <QLabel>
#include <QLayout>

TTXPT_BHQK::TTXPT_BHQK(QWidget* parent) : ModuleWindow(QStringLiteral("拨号情况"), parent) {
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = new QLabel(QStringLiteral("0000000"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    layout()->addWidget(Label4);
    layout()->addWidget(Label3);
}

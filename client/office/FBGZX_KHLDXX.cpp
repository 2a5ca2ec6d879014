#include "client/office/FBGZX_KHLDXX.h"

#include <QLabel>
#include <QLayout>

TBGZX_KHLDXX* BGZX_KHLDXX = nullptr;

TBGZX_KHLDXX::TBGZX_KHLDXX(QWidget* parent) : ModuleWindow(QStringLiteral("来电详细信息"), parent) {
    Label1 = new QLabel(this);
    Label17 = new QLabel(this);
    layout()->addWidget(Label1);
    layout()->addWidget(Label17);
}

void TBGZX_KHLDXX::CL_ChaXun_SQL_a() {}

void TBGZX_KHLDXX::CL_ChaXun_SQL() {}

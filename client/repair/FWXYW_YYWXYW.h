#pragma once
// 预约维修业务: the work form of an appointment repair (client/repair/WorkForm.h).
#include "client/repair/WorkForm.h"

class TWXYW_YYWXYW : public repair::WorkForm {
    Q_OBJECT
public:
    explicit TWXYW_YYWXYW(QWidget* parent = nullptr) : repair::WorkForm(repair::Kind::YuYueWeiXiu, parent) {}
};

extern TWXYW_YYWXYW* WXYW_YYWXYW;

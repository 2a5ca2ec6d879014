#pragma once
// 安装拆机业务: the work form of an appointment installation (caller code
// "0") or removal ("1") (client/repair/WorkForm.h).
#include "client/repair/WorkForm.h"

class TWXYW_AZCJYW : public repair::WorkForm {
    Q_OBJECT
public:
    explicit TWXYW_AZCJYW(QWidget* parent = nullptr)
        : repair::WorkForm(repair::Kind::YuYueAnZhuang, parent, repair::Kind::YuYueChaiJi) {}
};

extern TWXYW_AZCJYW* WXYW_AZCJYW;

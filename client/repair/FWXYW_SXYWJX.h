#pragma once
// 送修业务检修: the work form of a carry-in repair (client/repair/WorkForm.h).
#include "client/repair/WorkForm.h"

class TWXYW_SXYWJX : public repair::WorkForm {
    Q_OBJECT
public:
    explicit TWXYW_SXYWJX(QWidget* parent = nullptr) : repair::WorkForm(repair::Kind::SongXiu, parent) {}
};

extern TWXYW_SXYWJX* WXYW_SXYWJX;

#pragma once
// 客户来电管理: every recorded incoming call, 30 a page, with the searches of
// the list frame; deletes one call or all of them, opens a call in the call
// details and exports the list.
#include "client/kit/ListWindow.h"

class TBGZX_KHLDGL : public ListWindow {
    Q_OBJECT
public:
    explicit TBGZX_KHLDGL(QWidget* parent = nullptr);
    ~TBGZX_KHLDGL() override;

protected:
    void CL_GongNeng(const QString& code) override;
    // A double click opens the call details also on an empty grid.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void clearCalls();
    void openDetails();
};

extern TBGZX_KHLDGL* BGZX_KHLDGL;

#pragma once
// 公司事务管理: the company affairs, a page of 30 at a time, by search, day,
// range or a fixed node of the tree (category, level, recent days, state).
// Opens the note to add, modify or show one, marks one processed, voids one
// and exports the list.
#include "client/kit/ListWindow.h"

class TBGZX_GSSWGL : public ListWindow {
    Q_OBJECT
public:
    explicit TBGZX_GSSWGL(QWidget* parent = nullptr);
    ~TBGZX_GSSWGL() override;

protected:
    void CL_GongNeng(const QString& code) override;
    // Voiding lists the whole table again, with the count of every affair.
    void reloadAfterDelete() override;

private:
    void openNote(const QString& GongNeng);
    void process();
};

extern TBGZX_GSSWGL* BGZX_GSSWGL;

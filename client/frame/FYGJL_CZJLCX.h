#pragma once
// 操作记录查询: the operation log, page by page, with its searches; deletes
// single rows, clears the whole log, opens the employee of a row and exports
// the list. Deleting and clearing the log write no log row.
#include "client/kit/ListWindow.h"

class TYGJL_CZJLCX : public ListWindow {
    Q_OBJECT
public:
    static constexpr int PageSize = 30;

    explicit TYGJL_CZJLCX(QWidget* parent = nullptr);
    ~TYGJL_CZJLCX() override;

protected:
    void CL_GongNeng(const QString& code) override;
    // After a delete the first page shows again; the page box keeps its number.
    void reloadAfterDelete() override;

private:
    void clearLog();
    void openEmployee();
};

extern TYGJL_CZJLCX* YGJL_CZJLCX;

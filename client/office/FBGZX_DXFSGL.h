#pragma once
// 短信发送管理: the messages sent, today's at start, by day, range or search,
// the current one in the detail pane beside the grid; opens the sender,
// deletes one message, clears the whole table (every date, not only the
// rows shown) and exports the list.
#include "client/kit/ListWindow.h"

class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

class TBGZX_DXFSGL : public ListWindow {
    Q_OBJECT
public:
    explicit TBGZX_DXFSGL(QWidget* parent = nullptr);
    ~TBGZX_DXFSGL() override;

    // The detail pane (tab 短信详细), read-only.
    QTabWidget* PageControl3;
    QLineEdit* Edit1;       // 短信类别
    QPlainTextEdit* Memo1;  // 发送号码
    QPlainTextEdit* Memo2;  // 发送情况
    QLineEdit* Edit3;       // 发生时间
    QLineEdit* Edit4;       // 操作员工
    QPlainTextEdit* Memo3;  // the text

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;

private:
    void showCurrent();
    void clearAll();
    void deleteCurrent();
};

extern TBGZX_DXFSGL* BGZX_DXFSGL;

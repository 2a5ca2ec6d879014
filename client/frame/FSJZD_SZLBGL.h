#pragma once
// 收支类别管理: the income/expense categories under which cash entries are
// booked, kept as a tree; each category is income ("收入") or expense ("支出").
#include "client/kit/TreeEditor.h"

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The category table; the payment dialog lists it by C_ZiMingCheng and checks C_LeiBie.
extern const QString kShouZhiLeiBieTable;

class TSJZD_SZLBGL : public TreeEditor {
    Q_OBJECT
public:
    explicit TSJZD_SZLBGL(QWidget* parent = nullptr);

    QLineEdit* Edit1;            // C_ZhuMingCheng
    QPlainTextEdit* Memo1;       // C_BeiZhu
    QRadioButton* RadioButton1;  // 收入
    QRadioButton* RadioButton2;  // 支出

protected:
    void showRow(ClientDataSet* row) override;
    void writeRow(ClientDataSet* row, bool adding) override;
};

extern TSJZD_SZLBGL* SJZD_SZLBGL;

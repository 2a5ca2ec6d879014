#pragma once
// 商家资料选择: a merchant picked for a window of another subsystem, which
// receives the chosen merchant (by its row ID) in its own fields and boxes by
// the caller code (SJZLXZ_YinYongMa). Merchants are found by text or by name
// in the tree, and can be viewed on the way. Each opener makes its own
// instance (open()); the start-up instance is kept for the run.
#include "client/kit/Chooser.h"

class TSJGL_SJZLXZ : public Chooser {
    Q_OBJECT
public:
    explicit TSJGL_SJZLXZ(QWidget* parent = nullptr);

    // As every opener does: a new chooser captioned "商家资料选择" with the
    // caller code, shown modally and freed. Returns the dialog's result
    // (Accepted after a choice).
    static int open(QObject* opener, const QString& code);

    // The merchants whose number is the search box's trimmed text; the
    // buttons and the status are left as they are. The record dialog runs
    // it when it closes.
    void CL_ChaXun() override;

    ClientDataSet* SQL;  // the rows, DBGrid1

protected:
    // 查询: the twelve columns joined end to end contain the text as typed.
    void search() override;
    QString chooseQuestion() const override;
    void rowsLoaded() override;

    // The record dialog with caller code "1"; 添加 and 修改 are not shown.
    void openRecord(const QString& GongNeng, const QString& number) override;

private:
    void updateStatus();
};

extern TSJGL_SJZLXZ* SJGL_SJZLXZ;

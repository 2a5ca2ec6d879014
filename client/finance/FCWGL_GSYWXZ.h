#pragma once
// 公司账户选择: a company account picked for a booking dialog, which receives
// the account (by its row ID) in its own fields and boxes by the caller code
// (GSYWXZ_YinYongMa). Accounts are found by text or by name in the tree,
// and can be added, modified and viewed on the way behind the permissions
// of 公司账户管理.
#include "client/kit/Chooser.h"
#include "client/kit/QuanXian.h"

class TCWGL_GSYWXZ : public Chooser {
    Q_OBJECT
public:
    explicit TCWGL_GSYWXZ(QWidget* parent = nullptr);

    // As every opener does: a new chooser with the caller code ("0" the
    // merchant transfer, "1" and "2" the allocation's source and target)
    // and caption, shown modally and freed. Returns the dialog's result
    // (Accepted after a choice).
    static int open(QObject* opener, const QString& code, const QString& caption = QStringLiteral("公司账户选择"));

    ClientDataSet* SQL;  // the rows, DBGrid1
    QToolButton* ToolButton16;  // 删除
    // The check of 公司账户管理 for the record buttons.
    PermissionGate gate;
    QString GongNengHao;

public slots:
    void ToolButton16Click();

protected:
    void search() override;
    QString chooseQuestion() const override;
    void rowsLoaded() override;
    // Behind the permission check of its code; the dialog gets caller code
    // "1" and, as it closes, its number goes into the search box and is searched.
    void openRecord(const QString& GongNeng, const QString& number) override;

private:
    // The state routine: the row buttons and the status follow the rows.
    void updateState();
    void CL_QuanXian(const QString& code, const std::function<void()>& run);
};

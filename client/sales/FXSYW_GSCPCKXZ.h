#pragma once
// 公司仓库选择: a warehouse picked for a slip, which receives the chosen
// warehouse's row ID in its I_CKID and three of its columns in its boxes by
// the caller code: "0" the purchase slip, "1" the stock-in slip (Edit1 name,
// Edit2 business telephone, Edit3 person in charge), "2" the return slip
// (ComboBox4 name, ComboBox5 business telephone, ComboBox6 address). Each
// slip registers its writer here (writesInto) as it is written; a code
// without one writes nothing and closes.
#include "client/kit/Chooser.h"

class TXSYW_GSCPCKXZ : public Chooser {
    Q_OBJECT
public:
    explicit TXSYW_GSCPCKXZ(QWidget* parent = nullptr);

    // As every opener does: a new picker with the caller code, shown
    // modally and freed. Returns Accepted after a choice.
    static int open(QObject* opener, const QString& code);

    ClientDataSet* SQL;  // the warehouses, DBGrid1

protected:
    void CL_XianShi() override;
    void search() override;
    QString chooseQuestion() const override;
    void rowsLoaded() override;

private:
    void updateStatus();
};

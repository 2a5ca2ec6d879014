#pragma once
// What the purchase slip (TXSLB_CPCGKD, draft lines) and the stock-in slip
// (TXSLB_CPRKKD, order lines) share: the header boxes with their two
// pickers, the number, the lines with their total, adding a line (the
// header made on the first one), modifying, deleting and clearing lines,
// and the header saved when the slip closes. Each slip adds its commit.
#include "client/kit/Data.h"
#include "client/sales/Purchase.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class DataSetModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

class PurchaseSlip : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        sales::purchase::Stage stage;
        QString noun;             // "采购" / "入库"
        QString chooserCode;      // Var_YinYong of the product chooser
        QString chooserTarget;    // its Var_GongNeng
        QString dialogCode;       // Var_YinYong of the quantity/price dialog
        QString commitCaption;    // "采购" / "入库"
        QString operatorCaption;  // "操作员：" / "操作员工："
        QString warehouseGroup;   // "预入仓库" / "产品仓库"
    };

    PurchaseSlip(const Texts& texts, QWidget* parent);

    QString I_CKID;
    QString I_SJID;
    QString Var_GongNeng;
    QString Var_YinYong;

    QLabel* Label2;        // number
    QComboBox* ComboBox2;  // operator
    QLineEdit* Edit1;      // warehouse name, telephone, person in charge
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;      // supplier name, telephone, contact person
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QComboBox* ComboBox3;  // purchase way
    QComboBox* ComboBox4;  // payment way
    QComboBox* ComboBox1;  // summary
    QLineEdit* Edit7 = nullptr;  // amount actually paid (stock-in only)
    QLabel* Label10;       // total
    QTableView* DBGrid1;
    ClientDataSet* SQL;    // header
    ClientDataSet* SQL_a;  // lines
    DataSetModel* TSQL_a;
    QToolButton* SpeedButton1;  // warehouse picker
    QToolButton* SpeedButton2;  // merchant picker
    QToolButton* SpeedButton3;  // add line
    QToolButton* SpeedButton4;  // modify line
    QToolButton* SpeedButton5;  // delete line
    QToolButton* SpeedButton6;  // commit
    QToolButton* SpeedButton7;  // 清空
    QToolButton* SpeedButton8;  // 退出

    QString number() const;
    // The warehouse and the merchant by row ID (empty boxes and IDs when
    // there is no such row): what the pickers and the header fill in.
    void setWarehouse(const QString& id);
    void setMerchant(const QString& id);

    // Opens the warehouse picker for this slip; a test may put an observer
    // in its place.
    static void (*openWarehousePicker)(PurchaseSlip* slip, const QString& code);

public slots:
    virtual void FormShow();
    void CL_TongJiSQL_a();
    void addLine();
    void modifyLine();
    void deleteLine();
    void clearLines();
    void pickWarehouse();
    void pickMerchant();

protected:
    virtual QString warehousePickerCode() const = 0;
    virtual QString merchantPickerCode() const = 0;
    virtual void commit() = 0;
    // After the lines were loaded; the total's text.
    virtual void linesLoaded(bool any, const QString& total) { Q_UNUSED(any); Q_UNUSED(total); }
    // The opener's refresh when the slip closes.
    virtual void refreshOpener() {}

    // The exact sum of the slip's stored line amounts; money::Refused for a
    // line amount that is no amount.
    qint64 linesTotal();

    // Reads the header of the number the opener set (the document the
    // slip is opened on, which becomes its own); whether it is there.
    bool readHeader();
    // A new document: a number proposed from the clock, no header yet.
    void newDocument();
    void fillFromHeader();
    sales::purchase::Header header() const;

    void done(int r) override;
    void showEvent(QShowEvent* e) override;

    Texts m_texts;
    bool m_shown = false;

private:
    // Whether the header this slip made or was opened on is still there.
    bool ownHeaderThere();

    // That header's row ID; 0 while the slip has none. Another
    // workstation's slip of the same second may hold a header under the
    // number this one proposed: that one is never this slip's.
    qint64 m_headerId = 0;
    // The header's key, renewed with a new document's number: a header
    // stored by a try whose end the slip never heard is not stored again.
    DocumentKey m_key;
};

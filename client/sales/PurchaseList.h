#pragma once
// What the purchase list (TXSLB_CPCGGL, drafts) and the stock-in audit list
// (TXSLB_CPRKSH, orders) share: the headers on the list window frame, the
// lines of the current header below them with their own search and line
// operations, the search over the lines of every document, delete, dial,
// export. Each list adds what its codes 1 to 3 open or commit.
#include "client/kit/ListWindow.h"
#include "client/sales/Purchase.h"

class QComboBox;
class QToolButton;

class PurchaseList : public ListWindow {
    Q_OBJECT
public:
    struct Texts {
        sales::purchase::Stage stage;
        QString caption;
        QString noun;         // "采购" / "入库"
        QString chooserCode;  // Var_YinYong of the product chooser
        QString lineTarget;   // Var_GongNeng of both line dialogs
        QString dialogCode;   // Var_YinYong of the quantity/price dialog
        int printIssue = 6;
        QStringList exactColumns;
    };

    PurchaseList(const Texts& texts, QWidget* parent);

    ClientDataSet* SQL_a;
    DataSetModel* TSQL_a;
    QTableView* DBGrid2;
    QComboBox* ComboBox1;
    QToolButton* lineSearchButton;  // 查询
    QToolButton* lineAdd;           // 添加 (code 8)
    QToolButton* lineModify;        // 修改 (code 9)
    QToolButton* lineView;          // 详细 (code 10)
    QToolButton* lineDelete;        // 删除 (code 11)

    // The status of the lines shown, with their totals; money::Refused for
    // a count or amount stored that is none, or a total past what cents
    // hold (shown without the status).
    QString lineStatus() const;

public slots:
    void CL_DaKaiSQL();
    void CL_DaKaiSQL_a();
    void searchAllLines();   // the search box of the left pane
    void searchLines();      // the line toolbar's 查询

protected:
    void CL_GongNeng(const QString& code) override;
    // Codes 1 to 3.
    virtual void open(const QString& code) = 0;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override { CL_DaKaiSQL_a(); }

    QString number() const { return current(QStringLiteral("C_CGDH")).trimmed(); }
    Texts m_texts;

private:
    void showLines(const QString& where, const QVariantList& params);
    void lineButtons();
    void deleteDocument();
    void deleteLine();
    void dial();
};

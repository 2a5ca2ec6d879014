#pragma once
// 公司员工管理: the employees, who are also the users of the system, all
// loaded at once; searched by creation date, text and department; add,
// modify and view through the employee record, delete (refused while
// another subsystem still keeps the employee; the employee's own rows go
// with it, all or nothing), the permission editor, the phone numbers,
// export. Below the grid the current employee's five kinds of sub-record
// (codes 9 to 13) and the commission rules (code 14), edited on their page.
#include "client/kit/ListWindow.h"
#include "client/kit/References.h"

#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TYGJBZL_GSYGGL : public ListWindow {
    Q_OBJECT
public:
    static const QString kTable;            // YGJBZL_YuanGongJibenXinXi_SJB
    static const QString kCommissionTable;  // YGJBZL_YuanGongYeWuTiCheng_SJB

    // What blocks a delete, in the order tested: the tables keeping the
    // employee by row ID, then those keeping the employee number.
    static const QVector<RowReference>& referencesById();
    static const QVector<RowReference>& referencesByNumber();
    // The employee's own rows (by number), removed with the employee.
    static const QStringList& ownTables();

    explicit TYGJBZL_GSYGGL(QWidget* parent = nullptr);
    ~TYGJBZL_GSYGGL() override;

    // The full reload: all employees, the department tree, the buttons and
    // the pages.
    void CL_GengXin();
    // The buttons by the employee count, then the six pages for the current
    // employee.
    void CL_TongJi_SQL();
    // One page each, for the current employee; the record dialogs call them
    // after they save.
    void CL_TongJi_SQL_a();  // contact numbers
    void CL_TongJi_SQL_b();  // residences
    void CL_TongJi_SQL_c();  // education and training
    void CL_TongJi_SQL_d();  // work history
    void CL_TongJi_SQL_e();  // wage items
    void CL_ChaXun_SQL_f();  // commission rules
    // The commission rule under the cursor into the panel.
    void CL_TongJi_SQL_f();

    // The pages of the sub-records, in page order, with their widgets made.
    SubList* page(int i) const {
        SubList* p = m_pages.value(i);
        if (p) p->build();
        return p;
    }

    // 员工业务提成
    QComboBox* ComboBox6;       // search box (no effect)
    QToolButton* ToolButton59;  // 查询
    QToolButton* ToolButton61;  // 添加
    QToolButton* ToolButton62;  // 修改
    QToolButton* ToolButton63;  // 删除
    QToolButton* ToolButton66;  // 导出
    QToolButton* ToolButton67;  // 打印 (hidden)
    QTableView* DBGrid7;
    ClientDataSet* SQL_f;
    QWidget* Panel2;
    QComboBox* ComboBox7;  // 类别
    QComboBox* ComboBox8;  // 方式
    QLabel* Label5;        // the rate's unit
    QLineEdit* Edit1;      // the rate
    QPlainTextEdit* Memo1;
    QPushButton* SpeedButton2;  // 确定
    // "1" add, "0" modify, empty before the first 添加 or 修改.
    QString TiChengGongNeng;

public slots:
    void ToolButton59Click();
    void ToolButton61Click();
    void ToolButton62Click();
    void ToolButton63Click();
    void ToolButton66Click();
    void ToolButton67Click();
    // 确定 of the commission panel (the list has no paging bar whose
    // button of this name it would hide).
    void SpeedButton2Click();
    void ComboBox8Change();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void deleteEmployee();
    void openRecord(const QString& GongNeng, const QString& caption);
    void openPage(int page, const QString& GongNeng);
    bool commissionAllowed();
    void followCommissionRows();
    QWidget* buildCommissionPage();

    QVector<SubList*> m_pages;
};

extern TYGJBZL_GSYGGL* YGJBZL_GSYGGL;

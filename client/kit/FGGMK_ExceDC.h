#pragma once
// 数据导出: hands the rows a list shows to a workbook. The opener gives the
// dataset and the columns; the hidden grid DBGrid1 is the column list (its
// order, titles, fields and visibility). One sheet "数据库数据": the titles
// in bold in row 1, then one row per dataset row; a column's place is its
// place in the grid, so a hidden column leaves its sheet column empty.
//
// Openers use the whole protocol in one call:
//   TGGMK_ExceDC::DaoChuXieYi(QStringLiteral("操作记录"), SQL, {{"C_YuanGongID", "员工编号"}, ...});
#include "platform/data/DataSetModel.h"

#include <QDialog>
#include <QString>
#include <QVector>

class ClientDataSet;
class QPushButton;
class QTableView;

class TGGMK_ExceDC : public QDialog {
    Q_OBJECT
public:
    explicit TGGMK_ExceDC(QWidget* parent = nullptr);

    // Creates the dialog, captions it title + "数据导出", gives it the rows of
    // ds and the columns (none: every field, titled by its name), shows it
    // modally and frees it.
    static void DaoChuXieYi(const QString& title, ClientDataSet* ds, const QVector<GridColumn>& cols);

    // The rows to export.
    void setDataSet(ClientDataSet* ds);
    // Appends a grid column; a hidden one keeps its place empty in the sheet.
    void addColumn(const QString& field, const QString& title, bool visible = true);

    // Writes the workbook to fileName now (the work of "Excel导出" after the
    // file was chosen). Raises an AppError when the file cannot be written.
    void writeWorkbook(const QString& fileName);

    QPushButton* Button1;  // Excel导出
    QPushButton* Button2;  // 放弃
    QTableView* DBGrid1;   // the column list, outside the visible area
    DataSetModel* DataSource1;

public slots:
    void Button1Click();
    void Button2Click();

private:
    ClientDataSet* m_ds = nullptr;
    QVector<GridColumn> m_cols;
};

extern TGGMK_ExceDC* GGMK_ExceDC;

#pragma once
// The slip histories of the query centre: finished documents as slips
// (the list) with their lines (the pane below it, always the current
// slip's). One window for the four kinds; each kind is a row of the member
// table in SlipHistory.cpp (tables, columns, texts, operations), and the
// four window classes are thin names over it. The windows browse, export
// and delete history only; the stock-in void (FCXZX_RKJLCX) is the one
// operation that changes stock.
#include "client/kit/ListWindow.h"

class QComboBox;
class QStatusBar;
class QTabWidget;

class SlipHistory : public ListWindow {
    Q_OBJECT
public:
    enum class Kind { Sales, Returns, PickUps, StockIns };
    // What an operation code or a pane button does.
    enum class Action { None, DeleteSlip, Export, Employee, Contact, Void, LineSearch, LineDetail, LineDelete, LineExport };

    // A button of the line pane: runs its action directly (no code), after
    // the pane's check (sub) or through the permission check of its code.
    struct LineButton {
        Action action;
        QString caption;
        QString name;
        QString code;
        bool sub = false;
    };

    struct Member {
        ListConfig list;  // the slips: caption, table, columns, searches, statuses, operations
        QHash<QString, Action> actions;  // operation code -> action
        QString lineTable;
        QString slipNumber;  // the slip's number column ...
        QString lineLink;    // ... and the lines' column holding it
        QString lineTab;
        QVector<GridColumn> lineColumns;
        QVector<LineButton> lineButtons;
        // The search box finds lines of every slip instead of slips.
        bool searchesLines = false;
        QStringList lineSearchColumns;
        QString lineSearchEmpty;  // refusal of an empty line search; empty: it lists every line
        QString lineNotFound;     // warning when a line search finds nothing
        QString slipLoadStatus;   // after the whole list loaded ({n}); none when empty
        QString lineStatus;       // StatusBar2 after every line load ({n}); no StatusBar2 when empty
        bool lineSummary = false; // line count, quantity and amount in the status
        // The slip delete: question ({no}), lines left, slip left, log action, done.
        QString deleteQuestion, linesLeft, deleteFailed, deleteAction, deleted;
        // The line delete; a log row (action + the line's field) where given.
        QString lineQuestion, lineFailed, lineDeleted, lineLogAction, lineLogField;
        // 导出 of the list: the lines shown (else the slips).
        bool exportLines = true;
        QString lineExportOwnerField, lineExportTitle;  // the pane's own 导出
        QVector<GridColumn> lineExportColumns;
    };
    static Member member(Kind kind);

    SlipHistory(Kind kind, QWidget* parent = nullptr);

    ClientDataSet* SQL_a;  // the lines
    DataSetModel* TSQL_a;
    QTableView* DBGrid2;
    QTabWidget* lineTabs;
    QComboBox* ComboBox1;            // the line search text
    QStatusBar* StatusBar2 = nullptr;  // pick-ups only
    // The pane's button of an action (nullptr when the member has none).
    QToolButton* lineButton(Action a) const { return m_lineButtons.value(int(a)); }
    QString lineStatusText() const;

    // The lines of the current slip (CL_DaKaiSQL_a).
    void CL_DaKaiSQL_a();

protected:
    void CL_GongNeng(const QString& code) override;
    void rowsLoaded(Origin origin) override;
    void CL_HangGenSui() override { CL_DaKaiSQL_a(); }
    int searchRows(const QString& where, const QVariantList& params) override;
    // The stock-in's 作废.
    virtual void CL_ZuoFei() {}

    const Member& slips() const { return m_member; }
    // The slip's number, trimmed.
    QString slipNo() const;

private:
    void buildLinePane();
    void lineClick(const LineButton& b);
    void run(Action a);
    int loadLines(const QString& where, const QVariantList& params);
    void followLines();
    void deleteSlip();
    void showProduct();
    void deleteLine();
    void searchLines();
    void exportLines();
    void showEmployee();
    void showContact();

    Member m_member;
    QHash<int, QToolButton*> m_lineButtons;
    QLabel* m_lineStatus = nullptr;
};

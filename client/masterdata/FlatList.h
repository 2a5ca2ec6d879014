#pragma once
// The flat list dialog: one small table kept in one modal dialog with a
// list page (grid and search box) and a detail page (the editable fields of
// one row), a toolbar with 添加 修改 删除 关闭 查询 选择, the permission check
// before every change and a log row after every successful one. Each member
// (categories, kinds, models, faults, accessories, charge items, freight
// companies, customer categories) is a FlatListConfig plus the named pointers
// of its controls; the engine does the rest.
//
// As a picker the opener passes itself and its caller code, exactly as to
// the choosers (the caller-code table of client/kit/OpenerWriters.h):
//
//   FlatList::open<TWZYWPZ_DQPZGL>(this, QStringLiteral("0"), QStringLiteral("电器品种选择"),
//                                  [this](TWZYWPZ_DQPZGL& d) { d.ComboBox1->setEditText(ComboBox17->currentText()); });
//
// and the chosen row is written into that opener by the writer of the caller
// code (never into another window of the same kind).
//
// An add carries the key of the row it begins: one whose commit was never
// heard of is not stored again.
#include "client/kit/Data.h"
#include "client/kit/OpenerWriters.h"
#include "client/kit/QuanXian.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

class ClientDataSet;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QShowEvent;
class QStatusBar;
class QTabWidget;
class QTableView;
class QToolButton;

// One box of the detail page, in the order of the page (also the order
// CL_FuZhi writes the columns in).
struct FlatField {
    enum class Kind {
        Edit,       // QLineEdit
        Amount,     // QLineEdit taking digits, '.' and backspace
        Memo,       // QPlainTextEdit
        Box,        // editable QComboBox without a list
        ParentBox,  // editable DropDownBox listing the parent names
    };
    QString name;    // designer name: "Edit1", "Memo2", "ComboBox2"
    QString label;   // 类别名称
    QString column;  // C_LeiBieMingCheng
    Kind kind = Kind::Edit;
    QString unit;      // a label after the box ("天")
    QString required;  // told when the box is empty on save; empty: not required
    bool keepOnClear = false;  // an add starts with the value shown last
    QString clearText;         // what an add starts with ("0")

    //   FlatField::make(Kind::Amount, "Edit2", "保修时间", "T_BaoXiuShiJian").need("请输入保修时间").withUnit("天")
    static FlatField make(Kind kind, const QString& name, const QString& label, const QString& column) {
        FlatField f;
        f.kind = kind;
        f.name = name;
        f.label = label;
        f.column = column;
        return f;
    }
    FlatField& need(const QString& message) {
        required = message;
        return *this;
    }
    FlatField& withUnit(const QString& text) {
        unit = text;
        return *this;
    }
    FlatField& keep() {
        keepOnClear = true;
        return *this;
    }
    FlatField& startWith(const QString& text) {
        clearText = text;
        return *this;
    }
};

struct FlatListConfig {
    QString module;  // caption and permission module: "电器类别管理"
    QString table;

    // Nouns of the texts: N noun, S short noun, C caption noun, D delete
    // noun, T tail of the search count (" 条电器类别信息").
    QString N, S, C, D, T;

    QString listPage;    // "电器类别"
    QString detailPage;  // "类别详细"
    QString searchHint;  // text hint of the search box
    QString searchTip;   // tool tip of the search box
    // The drop-down of parent names offered by the search box and by every
    // ParentBox (kinds, models, faults): the parent table and its name column.
    QString parentTable;
    QString parentColumn;

    QVector<FlatField> fields;
    QVector<GridColumn> grid;
    QStringList searchColumns;  // joined end to end for the search
    QString nameField;          // the box whose trimmed text follows the log actions
    QString focusField;         // focused when an add or modify starts

    // Picker step: the question is pickHead + name + pickTail, the name
    // being the trimmed pickColumn of the current row.
    QString pickColumn;
    QString pickHead;
    QString pickTail;

    // Texts a member words its own way; empty: made from the nouns.
    QString rowsStatus;    // "%1" is the count
    QString noRowsStatus;  // "%1" is the count (0)
    QString goneText;      // the row to modify is gone
    QString deleteQuestion;
    QString deleteFailed;
    QString deleted;

    ui::Icon requiredIcon = ui::Icon::Warning;
    bool followKeys = false;   // the detail follows key releases in the grid ...
    bool followWheel = true;   // ... and wheel turns upwards
    // Freight companies: the toolbar stays enabled in every state (a press
    // starts its operation in place of the running one), 添加 is never
    // disabled, 关闭 closes at once, and clearing empties the search box.
    bool toolbarAlwaysOn = false;
    bool closeAtOnce = false;
    bool clearEmptiesSearch = false;

    QSize size = QSize(620, 460);
};

class FlatList : public QDialog, public OpenerWriters {
    Q_OBJECT
public:
    explicit FlatList(const FlatListConfig& config, QWidget* parent = nullptr);
    ~FlatList() override;

    const FlatListConfig& config() const { return m_config; }

    // The caller code (Var_YinYong) is empty when the main window opens the
    // dialog. Picker mode: the window the choice goes into and its caller
    // code; 选择 is shown. The opener sets the caption.
    void setOpener(QObject* opener, const QString& code);
    // FlatList::open<C>(opener, code, caption, preset), not QDialog::open().
    using OpenerWriters::open;

    // "0" browsing, "1" adding, "2" modifying, "3" deleting.
    QString GongNengHao = QStringLiteral("0");
    // ID of the row last shown in the detail page.
    QString DangQianID;

    ClientDataSet* SQL;  // the list, and the rows an add or modify applies
    DataSetModel* TSQL;
    QTableView* DBGrid1;

    QFrame* ToolBar1;
    QToolButton* ToolButton13;  // 添加
    QToolButton* ToolButton14;  // 修改
    QToolButton* ToolButton16;  // 删除
    QToolButton* ToolButton1;   // 关闭
    QComboBox* ComboBox1;       // search box (lists the parent names where the member has them)
    QToolButton* ToolButton2;   // 查询
    QToolButton* ToolButton12;  // 选择

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // list page
    QWidget* TabSheet2;  // detail page
    QCheckBox* CheckBox1;       // 连续添加
    QPushButton* SpeedButton1;  // 确定
    QPushButton* SpeedButton2;  // 放弃
    QStatusBar* StatusBar1;

    PermissionGate gate;

    // A detail control by its designer name (nullptr when the member has none).
    QWidget* control(const QString& name) const;
    QLineEdit* lineEdit(const QString& name) const;
    QPlainTextEdit* memo(const QString& name) const;
    QComboBox* comboBox(const QString& name) const;
    QString status() const;
    void setStatus(const QString& text);

    // Text of a detail control, and back.
    static QString textOf(const QWidget* control);
    static void setTextOf(QWidget* control, const QString& text);

    // The routines of the form.
    void CL_DaKaiSQL();
    void CL_ChongZhi();
    void CL_ChaXun_ID();
    void CL_QingKong();
    void CL_XianShiXiangXi();
    void CL_FuZhi();
    void CL_QuanXian();
    void CL_GongNeng(const QString& code);

public slots:
    void FormShow();
    void ToolButton13Click();  // 添加
    void ToolButton14Click();  // 修改
    void ToolButton16Click();  // 删除
    void ToolButton1Click();   // 关闭
    void ToolButton2Click();   // 查询
    void ToolButton12Click();  // 选择
    void SpeedButton1Click();  // 确定
    void SpeedButton2Click();  // 放弃
    void DBGrid1DblClick();

public:
    void done(int r) override;
    void reject() override;

protected:
    // The picker step (选择, or a double click while 选择 is shown): the
    // empty-list warning, the question, the writer of the caller code, and
    // the close unless the writer keeps the dialog open.
    virtual void CL_XuanZe();
    // Whenever the dialog closes.
    virtual void formClosed() {}

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void build();
    void operation(const QString& code);
    void save();
    // Writes the boxes into the appended or edited row and applies it; verb
    // ("添加", "修改") words the failure, the log row and the success.
    bool applyChange(const QString& verb);
    void search();
    void followGrid();
    void fillParentNames(QComboBox* box);
    void setOperationButtons(bool on);
    void showDetailPage(bool editable);
    QString nameText() const;
    QString rowsStatus(int n) const;
    QString noRowsStatus(int n) const;

    FlatListConfig m_config;
    QVector<QWidget*> m_controls;  // in the order of m_config.fields
    QLabel* m_status = nullptr;
    // The key of the row an add began, renewed with the next add.
    DocumentKey m_key;
};

// Writes a text into a box of an opener (editable or not).
void setBoxText(QComboBox* box, const QString& text);

#pragma once
// The chooser every "资料选择" dialog is built on (customers, employees,
// merchants): the person finds a row (search box, tree) and presses 选择;
// the chooser then writes that row into the window that opened it and
// closes.
//
// The opener makes a new chooser, gives it its caller code and itself, and
// shows it modally; the code picks the writer from the chooser's table of
// caller codes, and the writer receives that opener, never "the window
// opened last", so two open sale slips each get their own choice:
//
//   Chooser::open<TKHZL_KHZLXZ>(this, QStringLiteral("5"), QStringLiteral("客户资料选择"));
//
// A concrete chooser names its grid dataset (rows()), adds its record
// buttons to ToolBar2, fills the tree in CL_XianShi() and registers one
// writer per caller code:
//
//   writesInto<TXSLB_CPXSGL>(QStringLiteral("5"), [](TXSLB_CPXSGL& slip, ClientDataSet& row) {
//       slip.KHID = row.fieldByName(QStringLiteral("ID")).asString();
//   });
//
// A code without a writer writes nothing; the chooser still closes.
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <type_traits>

class ClientDataSet;
class QComboBox;
class QLabel;
class QShowEvent;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;

class Chooser : public QDialog {
    Q_OBJECT
public:
    // Writes the chosen row (the current row of rows()) into the opener.
    // Returns whether the chooser closes: false keeps it open for another
    // choice (a choice the writer refused and has told the person about).
    using Writer = std::function<bool(QObject* opener, ClientDataSet& row)>;

    // What a chooser states about itself.
    struct Config {
        QString caption;
        QString table;  // the table the rows come from
        QString searchHint;  // placeholder of the search box ComboBox1
        // The search: the columns joined end to end (a NULL one as empty
        // text) contain the box's text as typed. None: 查询 does nothing.
        QStringList fuzzyColumns;
        QString searchStatus;  // {n}
        // The tree filter: rows whose treeKeyColumn equals the ID the node keeps.
        QString treeKeyColumn;
        QString treeStatus;  // {n}
        QVector<GridColumn> columns;  // DBGrid1

        QString chooseQuestion;  // asked before writing
        // 选择 without a row: this message (empty: nothing is said).
        QString nothingToChoose;
        ui::Icon nothingToChooseIcon = ui::Icon::Warning;
        // A double click on the grid while 选择 is disabled: this error
        // (empty: the double click goes to 选择 all the same).
        QString noChoiceText;
    };

    explicit Chooser(const Config& config, QWidget* parent = nullptr);
    ~Chooser() override;

    const Config& config() const { return m_config; }

    // The caller code, set by the opener.
    QString Var_YinYong;

    // Who the choice goes to, and under which caller code.
    void setOpener(QObject* opener, const QString& code);
    QObject* opener() const { return m_opener.data(); }

    // The usual opening: a new C over opener with the caller code and
    // caption (kept when empty), preset run before showing, shown modally
    // and freed. Returns the dialog's result (Accepted after a choice).
    template<class C>
    static int open(QObject* opener, const QString& code, const QString& caption = QString(),
                    const std::function<void(C&)>& preset = {}) {
        auto* c = new C(qobject_cast<QWidget*>(opener));
        c->setOpener(opener, code);
        if (!caption.isEmpty()) c->setWindowTitle(caption);
        if (preset) preset(*c);
        return ui::showModalOwned(c);
    }

    // The caller-code table.
    void addWriter(const QString& code, Writer writer);
    bool hasWriter(const QString& code) const { return m_writers.contains(code); }
    // A writer for openers of class T; an opener of another class gets
    // nothing. fn(T&, ClientDataSet&) returns void (then the chooser
    // closes) or bool (as Writer).
    template<class T, class Fn>
    void writesInto(const QString& code, Fn fn) {
        addWriter(code, [fn](QObject* o, ClientDataSet& row) -> bool {
            T* target = qobject_cast<T*>(o);
            if (!target) return true;
            if constexpr (std::is_same_v<decltype(fn(*target, row)), bool>)
                return fn(*target, row);
            else {
                fn(*target, row);
                return true;
            }
        });
    }

    // The rows shown in DBGrid1; its current row is the one chosen.
    ClientDataSet* rows() const { return m_rows; }

    QToolBar* ToolBar2;        // record buttons, then 关闭
    QToolButton* ToolButton1;  // 关闭
    QToolBar* ToolBar1;
    QComboBox* ComboBox1;       // search box (no list)
    QToolButton* ToolButton2;   // 查询
    QToolButton* ToolButton12;  // 选择
    QTreeWidget* TreeView1;
    QTableView* DBGrid1;
    DataSetModel* DataSource1;
    QStatusBar* StatusBar1;

    QString status() const;
    void setStatus(const QString& text);

public slots:
    void FormShow();
    void ToolButton1Click();   // 关闭: nothing written
    void ToolButton2Click();   // 查询
    void ToolButton12Click();  // 选择
    void DBGrid1DblClick();
    void TreeView1Change();

protected:
    // Fills TreeView1 on showing (nothing by default).
    virtual void CL_XianShi() {}
    // The search of 查询; the default is the fuzzy search of the config.
    virtual void CL_ChaXun();
    // Rows for the selected node; the default is the tree filter of the config.
    virtual void treeChanged();
    // The question before writing; the config's by default.
    virtual QString chooseQuestion() const { return m_config.chooseQuestion; }
    // After every load, after the buttons were set.
    virtual void rowsLoaded() {}

    // Loads the rows of the table meeting where (all when empty) into
    // rows(), sets the buttons, calls rowsLoaded(); returns the count.
    int loadRows(const QString& where, const QVariantList& params);
    // A record button in ToolBar2, before 关闭.
    QToolButton* addRecordButton(const QString& caption, const QString& name);
    // A control enabled exactly while rows() has rows (选择 is one).
    void addRowWidget(QWidget* w);
    void updateRowButtons();
    // Places a pane (a detail grid) below DBGrid1.
    void setLowerPane(QWidget* pane);
    // The current row's value of a field as text ("" without rows).
    QString current(const QString& field) const;
    // The search box's text.
    QString searchText() const;

    void showEvent(QShowEvent* e) override;

private:
    Config m_config;
    ClientDataSet* m_rows;
    QPointer<QObject> m_opener;
    bool m_hasOpener = false;
    QHash<QString, Writer> m_writers;
    QVector<QWidget*> m_rowWidgets;
    QWidget* m_right = nullptr;
    QLabel* m_status = nullptr;
};

#pragma once
// The record dialog every "详细信息" window is built on: one row of one
// table shown, added or modified.
//
// Modes (Var_GongNeng): "0" view, "1" add, "2" modify. A row to view or
// modify that is missing is told with the dialog's own warning and the
// dialog turns into an add. 确定 checks the required boxes in order, the
// owning record, the number, asks, applies with a tolerance of 0 and logs
// only a success; 连续添加 keeps an add open with emptied boxes (and a new
// number where the dialog makes one). 关闭 asks "当前正在<caption>中，是否退出"
// in add and modify. Every close refreshes the opener through the callback
// it registered, filtered by the caller code Var_YinYong.
//
// A concrete dialog builds its controls, binds them to columns, lists its
// required boxes and calls setupRecord() with its Config; it overrides only
// what is its own (fillFrom / writeTo / checkBeforeSave / ...). The frame
// makes 确定 (SpeedButton1), 关闭 (SpeedButton2) and 连续添加 (CheckBox1);
// the dialog places them (placeBelow() for the usual arrangement).
//
// Openers go through openModal<D>() (or showOpened() for a dialog they made).
// A long-lived dialog that openers show without waiting (and may request
// again while it is still visible) goes through request() / showModeless():
// every request loads the row it names afresh.
#include "client/kit/CustomFieldArea.h"
#include "client/kit/Data.h"
#include "client/kit/Frame.h"
#include "client/kit/Money.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Opening.h"

#include <QComboBox>
#include <QDate>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class ClientDataSet;
class QCheckBox;
class QEvent;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// A combo box that runs a hook just before its list drops down (lists
// rebuilt from the database each time they open).
class DropDownBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override;
    // The list := the trimmed texts of column in every row of table, in ID
    // order; the text shown stays.
    void listColumn(const QString& table, const QString& column);
    // The same over the rows whose whereColumn equals value (the kinds of
    // one category).
    void listColumn(const QString& table, const QString& column, const QString& whereColumn, const QString& value);
};

class RecordDialog : public ui::LongLivedDialog {
    Q_OBJECT
public:
    // What a concrete dialog declares besides its controls.
    struct Config {
        QString table;      // the record's table
        QString keyColumn;  // number column, matched with the number box trimmed
        // A second key column, matched with the box given to setSubKeyBox()
        // trimmed (a contact number under the employee's number).
        QString subKeyColumn;
        // Child rows: the row is the one with the number and ID = Var_ID.
        bool byId = false;
        // Add proposes prefix + time in an enabled number box; a loaded row
        // disables it. Without it the number box is the opener's.
        bool proposesNumber = false;
        QString numberPrefix;
        // Add refuses a number in use.
        QString duplicateText;

        ui::Icon requiredIcon = ui::Icon::Information;

        // Warning when the row to view or modify is missing; the dialog then
        // turns into an add. Empty: nothing is filled and the mode stays.
        QString missingText;
        // The warning of a missing row asked for in view mode, where it is
        // worded otherwise; missingText when empty.
        QString viewMissingText;
        // After the fallback from modify, whether the add preparation runs.
        bool modifyFallbackPrepares = true;
        // Told when the row to modify vanished before 确定 (empty: 确定 does nothing).
        QString modifyMissingText;
        // Instead: asked when no row has the key any more (its key box was
        // changed); Yes adds a row under the new key, as an add does, and closes.
        QString modifyMissingAddQuestion;

        // The owning record that must exist (child rows), found by the number.
        QString ownerTable;
        QString ownerKeyColumn;
        QString ownerMissingText;

        // Captions the dialog sets itself; empty ones are left to the opener.
        // addCaption is also the caption of the fallback to an add.
        QString viewCaption;
        QString addCaption;
        QString modifyCaption;
        // The caption of the fallback to an add when it is not addCaption.
        QString fallbackCaption;

        QString addQuestion, modifyQuestion;
        QString addFailed, modifyFailed;
        QString added, modified;  // success messages
        QString addAction, modifyAction;  // log actions; logKey() follows

        bool closeAfterAdd = false;  // when 连续添加 is off
        bool closeAfterModify = true;
        // 连续添加 also keeps a modify open, its boxes emptied for the next.
        bool continuousAfterModify = false;
        // 连续添加 can be ticked only while adding (a shown row disables it).
        bool continuousInAddOnly = false;
        // 关闭 in add and modify asks before closing.
        bool closeAsks = true;
        // The server connection is made afresh whenever the window becomes
        // active (a long-lived window left open across a server restart).
        bool reconnectOnActivate = false;

        // Set to today on an add only (never changed afterwards).
        QString insertDateColumn;

        // Caller codes whose close refreshes the opener; empty: every close.
        QStringList refreshCodes;
        // Whether closing after a mere view refreshes the opener too.
        bool refreshAfterView = true;

        // The texts of an add and a modify worded the usual way: the questions
        // "是否添加当前" / "是否修改当前" + asked; noun + "添加失败", "修改失败",
        // "添加成功", "修改成功"; the log actions "添加" / "修改" + noun.
        void textsFor(const QString& asked, const QString& noun);
    };

    using Refresh = std::function<void(RecordDialog&)>;

    // What an opener hands the dialog it opens.
    struct Opening {
        QString GongNeng;  // "0" view, "1" add, "2" modify
        QString YinYong;   // caller code (empty: not set)
        QString id;        // Var_ID of child rows
        QString number;    // into the number box
        QString caption;   // empty: the dialog's own
        QString subKey = {};  // into the second key box, where the dialog has one
    };

    explicit RecordDialog(QWidget* parent = nullptr);
    ~RecordDialog() override;

    // As every opener does: a new D over opener with the opening's values,
    // shown modally and freed; refresh (when given) runs as it closes.
    template<class D>
    static int openModal(QWidget* opener, const Opening& how, Refresh refresh = {}) {
        return showOpened(new D(opener), opener, how, std::move(refresh));
    }
    // The same for a dialog the opener made; refresh is bound to opener.
    static int showOpened(RecordDialog* d, QObject* opener, const Opening& how, Refresh refresh = {});
    // A long-lived dialog asked for by opener: it takes the opening's values,
    // refresh replaces an earlier opener's, and it is shown without waiting.
    // Still visible from an earlier request, it comes to the front showing
    // the row now asked for.
    static void showModeless(RecordDialog* d, QObject* opener, const Opening& how, Refresh refresh = {});
    // The same on the long-lived instance, made (owned by the main window)
    // when there is none yet.
    template<class D>
    static D* request(D*& instance, QObject* opener, const Opening& how, Refresh refresh = {}) {
        if (!instance) makeLongLived(instance, kit::mainWindow());
        showModeless(instance, opener, how, std::move(refresh));
        return instance;
    }
    // The caption of a mode: add for "1", modify for "2", view for any other.
    static QString modeCaption(const QString& GongNeng, const QString& view, const QString& add,
                               const QString& modify);

    QString Var_GongNeng;  // "0" view, "1" add, "2" modify
    QString Var_YinYong;   // caller code
    QString Var_ID;        // row ID of child rows

    ClientDataSet* SQL;  // the record's row

    // The opener's refresh, run when the dialog closes (if the caller code
    // is one of the dialog's, and the opener, when given, still lives).
    void setOpener(QObject* opener, Refresh refresh);

    const Config& config() const { return m_config; }
    QLineEdit* numberBox() const { return m_number; }
    QString numberText() const;  // trimmed
    // The number box shows this dialog's own proposal for an add, not yet
    // stored: a row another workstation stored under the same number in the
    // same second is not this dialog's record.
    bool numberProposed() const;
    QGroupBox* fieldGroup() const { return m_group; }
    QWidget* subKeyBox() const { return m_subKey; }

    QPushButton* SpeedButton1;  // 确定
    QPushButton* SpeedButton2;  // 关闭
    QCheckBox* CheckBox1;       // 连续添加

    // Text of a bound control (line edit, combo box, memo, date box) and back.
    static QString textOf(const QWidget* control);
    static void setTextOf(QWidget* control, const QString& text);
    // A stored "yyyy-MM-dd"; anything else raises an error for the error box.
    static QDate readDate(const QString& text);

    // The flow, public so that openers, designer-named slots and tests can drive it.
    void FormShow();
    void save();          // 确定
    virtual void closeClicked();  // 关闭
    bool loadRecord();    // SQL := the row; true when found
    virtual void prepareAdd();  // the add preparation of FormShow
    void proposeNew();    // new number (if any), boxes emptied, dates today
    void clearBoxes();

    // Optional: the five custom columns C_ZiDing1..5 in a group at the right,
    // opened and closed by a strip at the edge (the window widens).
    // They follow the main group: disabled while a row is only viewed.
    void enableCustomFields(const QString& kind, const QString& notSetText, int narrowWidth, int wideWidth);
    CustomFieldArea* customFields() const { return m_custom; }
    QGroupBox* customGroup() const;
    QFrame* customStrip() const;
    QToolButton* widenButton() const;
    QToolButton* narrowButton() const;
    const QVector<QLabel*>& customTitles() const;
    const QVector<QWidget*>& customBoxes() const;
    bool customFieldsWide() const;
    // Loads the titles of the record kind and switches the width; tells
    // notSetText when the kind has no titles.
    void toggleCustomFields();

public slots:
    void SpeedButton1Click() { save(); }
    void SpeedButton2Click() { closeClicked(); }

protected:
    // For the concrete dialog's constructor, before setupRecord().
    void bind(QWidget* control, const QString& column, bool keepOnClear = false);
    // Columns the dialog reads or writes itself (fillFrom / writeTo) beyond
    // its bound controls. The row is loaded with these, the bound columns,
    // ID and the keys only: never a column it does not show or store (a
    // password hash, a picture of another window).
    void readAlso(const QStringList& columns);
    void require(QWidget* control, const QString& message);
    // A box that may stay empty but otherwise must hold a number (an amount
    // or rate that later sums read): message (error icon) and a stop.
    void requireNumber(QWidget* control, const QString& message);
    // A box that may stay empty but otherwise must read as money (or a
    // whole count): the kit's refusal naming the box, and a stop.
    void requireAmount(QWidget* control, const QString& boxName, money::Kind kind = money::Kind::Amount);
    void setAddFocus(QWidget* w) { m_addFocus = w; }
    void setModifyFocus(QWidget* w) { m_modifyFocus = w; }
    void setLogKey(QWidget* w) { m_logKey = w; }
    // The box of Config::subKeyColumn (bound to its column as well).
    void setSubKeyBox(QWidget* w) { m_subKey = w; }
    void setupRecord(const Config& config, QLineEdit* numberBox, QGroupBox* fieldGroup);
    // The usual arrangement: fieldGroup above a row of 连续添加, the extra
    // buttons and, at the right, 确定 and 关闭; the custom fields (when
    // enabled) and their strip to the right of it all.
    void placeBelow(QWidget* fieldGroup, const QList<QWidget*>& extra = {});

    // Bound controls from the row, each on its own: a value a control cannot
    // read (a bad date) leaves that control alone, is told when the showing
    // ends, and blocks 确定 until the person sets the control.
    virtual void fillFrom(ClientDataSet& row);
    // Bound controls into the row, trimmed (number and insert date are set by the flow).
    virtual void writeTo(ClientDataSet& row);
    // After the bound controls were emptied.
    virtual void afterClear() {}
    // Checks of the dialog's own after the required boxes; false stops.
    virtual bool checkBeforeSave() { return true; }
    // Checks after the add or modify question, just before the row is
    // written (adding: a row is appended); false stops.
    virtual bool checkBeforeWrite(bool adding) {
        Q_UNUSED(adding);
        return true;
    }
    // The opener's values (showOpened, showModeless); the default sets the
    // mode, caller code, Var_ID, number box, second key box and caption.
    virtual void takeOpening(const Opening& how);
    // The record's key: the number box trimmed and Var_ID (child rows by ID).
    virtual QString keyValue() const { return numberText(); }
    virtual QString idValue() const { return Var_ID; }
    // Whether closing runs the opener's refresh: for the caller codes of
    // Config::refreshCodes (every code when it is empty), and after a view
    // only with Config::refreshAfterView.
    bool refreshesOpener() const;
    // At the start of FormShow (pages of the dialog's own).
    virtual void beforeShow() {}
    // At the end of FormShow, in whatever mode it ended.
    virtual void afterShow() {}
    virtual void afterSaved(bool added) { Q_UNUSED(added); }
    // Statements of the dialog's own that belong to the row (columns kept
    // out of the dataset and written under a condition), run in the row's
    // transaction once the row is stored; false undoes the row as well and
    // the save is told as failed.
    virtual bool storeWithRow(bool adding) {
        Q_UNUSED(adding);
        return true;
    }
    // The key that follows the log action (default: the log-key control trimmed).
    virtual QString logKey() const;

    void showRequested() override { FormShow(); }
    void changeEvent(QEvent* e) override;

public:
    void done(int r) override;
    void reject() override;

private:
    struct Binding {
        QWidget* control;
        QString column;
        bool keepOnClear;
    };
    struct Required {
        QWidget* control;
        QString message;
    };
    void showAsFound();
    // The control's stored value was set by the person after a failed read.
    void controlSet(QWidget* control);
    void fallbackToAdd();
    void setInputsEnabled(bool enabled);
    // Appends a row under the key and applies it as an add; after a success
    // 连续添加 keeps the dialog open, otherwise closeAfter closes it.
    void addRow(bool closeAfter);
    // Writes the boxes into the appended or edited row and applies it: a
    // refusal is told with failed (false); a success is logged with action
    // and result and told with succeeded.
    bool applyChange(const QString& failed, const QString& action, const QString& result, const QString& succeeded);
    // Applies the appended or edited row; true when it was stored. A number
    // the dialog proposed is unique in the database: taken meanwhile, the
    // next one is stored and shown.
    bool storeChange(QString& number, bool adding);
    void refreshOpener();
    // 确定 of a modify.
    void saveModified();
    // The second key box trimmed (empty without one).
    QString subKeyText() const;
    // The ID and keys of the row shown, and that row loaded again by its ID.
    void rememberShown();
    bool loadShown();

    Config m_config;
    QLineEdit* m_number = nullptr;
    QGroupBox* m_group = nullptr;
    QWidget* m_addFocus = nullptr;
    QWidget* m_modifyFocus = nullptr;
    QWidget* m_logKey = nullptr;
    QWidget* m_subKey = nullptr;
    QVector<Binding> m_bindings;
    QStringList m_alsoRead;
    // The column list the row is loaded with.
    QString selectList() const;
    QVector<Required> m_required;
    QVector<Required> m_numbers;
    struct Amount {
        QWidget* control;
        QString name;
        money::Kind kind;
    };
    QVector<Amount> m_amounts;
    // Bound controls whose stored value could not be read at the last load,
    // with what was wrong. A save is refused while one of them still shows
    // what it showed before: it would overwrite the stored value with it.
    // Setting the control anew takes it off the list.
    QVector<QPair<QWidget*, QString>> m_unreadable;
    // The row shown for a modify: its ID and the keys it was found by.
    QString m_loadedId, m_loadedKey, m_loadedSubKey;
    // The number proposeNew() put in the number box.
    QString m_proposed;
    // The key of the record an add began (renewed with each add, and once
    // it is stored): an add whose end the dialog never heard is not stored
    // again, with a proposed number or none of its own.
    DocumentKey m_key;
    bool m_filling = false;

    bool m_hasOpener = false;
    QPointer<QObject> m_opener;
    Refresh m_refresh;

    CustomFieldArea* m_custom = nullptr;
    ActivationReconnect m_reconnect;
};

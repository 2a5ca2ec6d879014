#pragma once
// A dialog over one row of a table that has no number of its own, found by
// its ID (RecordDialog keys its rows by a number): the modes every record
// window has, "0" view, "1" add, "2" modify. A row to view or modify that
// is gone is told with the dialog's warning and the dialog becomes an add.
// 关闭, Esc and the close box ask closeQuestion() in add and modify.
//
// A concrete dialog builds its controls and supplies the add preparation,
// the loading of the row and what a found row shows in its mode; its save
// reopens the row with loadRow() or openForAppend() and applies SQL. An
// add stores its row with the key of the add (storeAdded): one whose
// commit was never heard of is not stored again.
#include "client/kit/Data.h"

#include <QDialog>
#include <QString>

class ClientDataSet;
class QShowEvent;

class RowByIdDialog : public QDialog {
    Q_OBJECT
public:
    QString Var_GongNeng;  // "0" view, "1" add, "2" modify
    QString Var_YinYong;   // caller code
    QString ID;            // the row's ID, for "0" and "2"

    ClientDataSet* SQL;  // the row

    // Runs once, when the dialog is first shown.
    void FormShow();
    // 关闭: in add and modify only after closeQuestion() is answered Yes.
    void closeClicked();
    void reject() override;

protected:
    RowByIdDialog(const QString& table, const QString& missingText, QWidget* parent);

    // SQL := the row whose ID is ID; whether there is one.
    bool loadRow();
    // SQL open on no row, its columns known, ready to append one.
    void openForAppend();
    // A new add: its key renewed, then prepareAdd().
    void beginAdd();
    // The row appended in SQL stored with its log row (applyLoggedOnce) under
    // the add's key: true when stored; else told, with applyFailure(failed)
    // or, when a try whose end was never heard stored it, as StoredBefore.
    bool storeAdded(const QString& action, const QString& result, const QString& failed);
    // The add's key, for a save of its own (storeRowOnce).
    const QString& addKey() const { return m_addKey.text(); }
    const QString& table() const { return m_table; }

    virtual void prepareAdd() = 0;
    // The loaded row into the controls.
    virtual void fillFromRow() = 0;
    // After fillFromRow(): what mode "0" or "2" changes in the window.
    virtual void showFound() = 0;
    virtual QString closeQuestion() const = 0;
    // A mode of the dialog's own in which the opener has filled the
    // controls: nothing is loaded or prepared at show.
    virtual bool openerFilled() const { return false; }
    // Before closing after closeQuestion() was answered Yes.
    virtual void beforeClose() {}

    void showEvent(QShowEvent* e) override;

private:
    QString m_table;
    QString m_missing;
    bool m_shown = false;
    DocumentKey m_addKey;
};

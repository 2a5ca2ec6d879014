#pragma once
// Custom entries (自定信息): free rows of category, name, value ("方式"),
// description and creation date hanging on one customer, merchant, product,
// warehouse or appliance archive by its number. One dialog class and one
// page class serve them all; an owner description says whose entries they
// are (owner table and number column, entry table, the owner word that
// the messages carry, captions and the dialog class to open).
#include "client/kit/RecordDialog.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ClientDataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QToolButton;
class CustomEntryDialog;

struct CustomEntryOwner {
    QString word;            // 客户, 商家, 产品, 仓库, 档案: the messages carry it
    QString ownerTable;      // the owning record's table ...
    QString ownerKeyColumn;  // ... and its number column
    QString entryTable;      // the entries' table ...
    QString entryKeyColumn;  // ... and the column holding the owner's number
    // Entry columns; an empty name means the table has no such column (the
    // archive's entries have a name and a description only).
    QString categoryColumn = QStringLiteral("C_LeiBie");
    QString nameColumn = QStringLiteral("C_MingCheng");
    QString wayColumn = QStringLiteral("C_FangShi");
    QString descriptionColumn = QStringLiteral("C_ShuoMing");
    QString dateColumn = QStringLiteral("T_ChuangJianRiQi");

    // Captions the dialog sets by mode.
    QString viewCaption, addCaption, modifyCaption;
    // The page's status texts: the owner is stored / still being added.
    QString savedStatus, unsavedStatus;
    // The page's search: the prompt of its box, and whether it lists the
    // entries whose way (the name, for entries without a way) contains the
    // typed text rather than equals it.
    QString searchPrompt = QStringLiteral("请输入自定方式");
    bool searchContains = false;
    // The log action of a delete; the way (or the name) follows.
    QString deleteAction = QStringLiteral("删除自定信息");
    // Caller codes whose close refreshes the opener; empty: every close.
    QStringList refreshCodes;
    // Makes the owner's dialog class.
    std::function<CustomEntryDialog*(QWidget* parent)> makeDialog;

    // "当前" + word + "不存在或已删除,不能管理当前信息"; the add and modify
    // texts are word + "自定信息" + "添加失败" ... (RecordDialog::Config::textsFor).
    QString ownerMissing() const;
};

// The entry dialog: category, name (offered by category), way, description,
// the owner's number in a disabled box, 连续添加 ticked at the start.
class CustomEntryDialog : public RecordDialog {
    Q_OBJECT
public:
    CustomEntryDialog(const CustomEntryOwner& owner, QWidget* parent = nullptr);

    const CustomEntryOwner& owner() const { return m_owner; }

    // Names offered for a category.
    static QStringList namesFor(const QString& category);

    QGroupBox* GroupBox1;
    QLineEdit* Edit1;       // the owner's number (disabled)
    QComboBox* ComboBox1;   // 类别
    QComboBox* ComboBox2;   // 名称
    QComboBox* ComboBox3;   // 方式
    QPlainTextEdit* Memo1;  // 说明

public slots:
    // A category chosen: the name box is emptied and offered that category's names.
    void ComboBox1Change();

private:
    CustomEntryOwner m_owner;
};

// The page of a record dialog that lists its record's entries: status,
// search by way (exact), 查询 添加 修改 删除 详细 and the grid.
class CustomEntryPage : public QWidget {
    Q_OBJECT
public:
    // ownerNumber gives the record dialog's number box as it stands;
    // ownerProposed whether that is the window's own proposal for a record
    // not stored yet, which owns no entries whoever else holds the number.
    CustomEntryPage(const CustomEntryOwner& owner, std::function<QString()> ownerNumber,
                    std::function<bool()> ownerProposed, QWidget* parent = nullptr);

    QLabel* StatusBar1;
    QLineEdit* SearchBox;     // prompt: the owner's searchPrompt
    QToolButton* ToolButton1; // 查询
    QToolButton* ToolButton2; // 添加
    QToolButton* ToolButton3; // 修改
    QToolButton* ToolButton4; // 删除
    QToolButton* ToolButton5; // 详细
    QTableView* DBGrid1;
    ClientDataSet* SQL_a;

    // The opener's caller code handed to the dialog for 添加 and 修改.
    QString callerCode = QStringLiteral("0");

    // The two pages of a record dialog with custom entries: on recordPage
    // the fields above a row of 连续添加, 确定 and 关闭; on entriesPage the
    // owner's entries of the dialog's number box. Returns the entry page.
    static CustomEntryPage* arrange(RecordDialog* d, QWidget* fields, QWidget* recordPage, QWidget* entriesPage,
                                    const CustomEntryOwner& owner);

public slots:
    // Run on every change of the record dialog's page.
    void PageChange();
    // Reloads the entries of the owner's number.
    void CL_ChaXun_SQL_a();
    void ToolButton1Click();  // 查询
    void ToolButton2Click();  // 添加
    void ToolButton3Click();  // 修改
    void ToolButton4Click();  // 删除
    void ToolButton5Click();  // 详细
    void DBGrid1DblClick() { ToolButton5Click(); }

private:
    void openDialog(const QString& mode, bool withCaller, bool withId);
    void followRows();
    QString number() const;
    bool proposed() const { return m_ownerProposed && m_ownerProposed(); }
    // No entries shown: the owner is not stored yet.
    void showNone();

    CustomEntryOwner m_owner;
    std::function<QString()> m_ownerNumber;
    std::function<bool()> m_ownerProposed;
};

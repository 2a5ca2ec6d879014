#pragma once
// A client against the real server core: DbFixture + the data module Tdata
// pointed at it + scripted dialogs + a session.
#include "support/DbFixture.h"
#include "support/ScriptedDialogs.h"

#include "client/kit/Session.h"

class ListWindow;

class ClientFixture : public DbFixture {
public:
    ClientFixture();
    ~ClientFixture();

    // Fresh data, a fresh session as the super administrator, dialogs cleared.
    void reset();

    // Sets the session panels as a login would.
    void loginAs(const QString& role, const QString& name, const QString& employeeNo, const QString& czyId = QStringLiteral("1"));
    void loginAsSuperAdmin();
    // Adds an employee row and returns its number (C_YuanGongID).
    QString addEmployee(const QString& name, const QString& role = QString(), const QString& password = QString());
    // Adds a permission row for an employee and module.
    void grant(const QString& employeeNo, const QString& module, const QString& flags = QStringLiteral("111111111111111111"));

    // Scripts the next chooser shown (client/kit/Chooser.h) as a person
    // picks a row: text into its search box, 查询, a double click on the
    // grid, the question answered yes or no. The chooser's result is
    // Rejected while it stays open.
    void chooseNext(const QString& text, bool yes);

    // Runs a search of a list window's search pane as a person would. kind:
    // "fuzzy" or "exact" (text into the box, 查询), "day" (text the day
    // clicked in the calendar, yyyy-MM-dd), "range" (text "from|to", 查询).
    static void searchList(ListWindow* w, const QString& kind, const QString& text);

    // Rows of the operation log, as "category|action|result", in insertion order.
    QStringList logRows();

    ScriptedDialogs* dialogs = nullptr;
};

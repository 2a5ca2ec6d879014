/*
 * Runs a one-row dialog from first showing to close. FormShow either loads the row and passes it
 * to the subclass's hooks or ends in beginAdd, and the mode it leaves decides whether closeClicked
 * asks. Loading, appending and storing share the dataset SQL, so each reopening replaces what it
 * held.
 */
#include "client/kit/RowByIdDialog.h"

#include "client/kit/CaoZuoJiLu.h"
#include "client/kit/Data.h"
#include "platform/data/ClientDataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

RowByIdDialog::RowByIdDialog(const QString& table, const QString& missingText, QWidget* parent)
    : QDialog(parent), m_table(table), m_missing(missingText) {
    SQL = newFormDataSet(this);
}

void RowByIdDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Showing a hidden dialog again sends another show event; without this flag FormShow would run
    // again over what was typed.
    if (m_shown) return;
    m_shown = true;
    ui::guarded([this] { FormShow(); });
}

bool RowByIdDialog::loadRow() {
    bool ok = false;
    const qint64 id = ID.trimmed().toLongLong(&ok);
    // An ID that is no whole number, such as "" or "12a", is queried as -1 and so ends as a
    // missing row.
    SQL->query(QStringLiteral("select * from ") + m_table + QStringLiteral(" where ID = ?"), {ok ? id : qint64(-1)});
    if (SQL->recordCount() == 0) return false;
    SQL->first();
    return true;
}

void RowByIdDialog::openForAppend() {
    SQL->query(QStringLiteral("select * from ") + m_table + QStringLiteral(" where ID = ?"), {qint64(-1)});
}

void RowByIdDialog::FormShow() {
    if (Var_GongNeng == QLatin1String("0") || Var_GongNeng == QLatin1String("2")) {
        if (loadRow()) {
            fillFromRow();
            showFound();
            return;
        }
        ui::warn(m_missing);
    } else if (openerFilled()) {
        return;
    }
    // Also reached from "0" or "2" when the row is gone, so closeClicked then asks as for an add.
    Var_GongNeng = QStringLiteral("1");
    beginAdd();
}

void RowByIdDialog::beginAdd() {
    m_addKey.renew();
    prepareAdd();
}

bool RowByIdDialog::storeAdded(const QString& action, const QString& result, const QString& failed) {
    try {
        if (applyLoggedOnce(SQL, m_table, m_addKey.text(), windowTitle(), action, result)) return true;
    } catch (const StoredBefore& before) {
        // An earlier try already stored this row, so the pending append is dropped.
        SQL->close();
        ui::warn(before.message());
        return false;
    }
    SQL->close();
    ui::warn(applyFailure(failed, SQL));
    return false;
}

void RowByIdDialog::closeClicked() {
    if (Var_GongNeng == QLatin1String("1") || Var_GongNeng == QLatin1String("2")) {
        if (!ui::ask(closeQuestion())) return;
        beforeClose();
    }
    done(QDialog::Rejected);
}

// Esc and the close box leave the way 关闭 does.
void RowByIdDialog::reject() {
    ui::guarded([this] { closeClicked(); });
}

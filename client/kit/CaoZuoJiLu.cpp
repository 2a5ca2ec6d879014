/*
 * Writes operation log rows and ties each apply to its row. The two apply functions run the change
 * first and CL_CaoZuoJiLu after it, both inside the callback given to inTransactionApplying. The
 * row goes through the shared GOSQL, which is closed first, so a result still open there is lost.
 */
#include "client/kit/CaoZuoJiLu.h"

#include "client/kit/Data.h"
#include "client/kit/Session.h"
#include "platform/wire/Protocol.h"

void CL_CaoZuoJiLu(const QString& category, const QString& action, const QString& result) {
    ClientDataSet* q = Tdata->GOSQL;
    q->close();
    q->exec(QStringLiteral("INSERT INTO YGJL_YuanGongCaoZuoJiLu_SJB (C_YuanGongID, C_CaoZuoLeiBie, "
                           "C_CaoZuoQingKuang, C_ChuLiJieGuo, T_FaShengShiJian, D_DengJiRiQi) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            {session::employeeNo().trimmed(), logText(category), logText(session::operatorName() + action),
             logText(result), nowText(), todayText()});
}

QString logText(const QString& text) {
    // A log row quotes what was saved; the saved text may fill its column,
    // and the row must never be why a save fails.
    return wire::storedTextCut(text.trimmed());
}

bool applyLogged(ClientDataSet* ds, const QString& category, const QString& action, const QString& result) {
    bool stored = false;
    inTransactionApplying(ds, [&] {
        stored = ds->applyUpdates(0) == 0;
        if (stored) CL_CaoZuoJiLu(category, action, result);
    });
    return stored;
}

bool applyLoggedOnce(ClientDataSet* ds, const QString& table, const QString& key, const QString& category,
                     const QString& action, const QString& result) {
    bool stored = false;
    inTransactionApplying(ds, [&] {
        // GOSQL is handed to storeRowOnce here and used again for the log row next, which is why
        // ds, with its pending rows, has to be another data set.
        stored = storeRowOnce(Tdata->GOSQL, key, table, [ds] { return ds->applyUpdates(0) == 0; });
        if (stored) CL_CaoZuoJiLu(category, action, result);
    });
    return stored;
}

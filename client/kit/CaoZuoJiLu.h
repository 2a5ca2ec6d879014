#pragma once
// The operation log: one row for every change a user made.
#include <QString>

// Writes one log row through GOSQL: the operator's employee number, the
// category (the caption of the window that made the change), operator name
// + action, the result word, the date-time and the date. Call it only after
// the change succeeded; an error of the write travels on to the caller's guard.
void CL_CaoZuoJiLu(const QString& category, const QString& action, const QString& result);

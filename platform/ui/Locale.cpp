/*
 * Makes Chinese the default locale, then loads and installs Qt's own translation, reporting
 * whether that second step worked.
 */
#include "platform/ui/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

namespace ui {

bool useChineseLocale(QCoreApplication& app)
{
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Owned by app, because installing a translator does not take ownership; a failed load deletes
    // it at once.
    auto* translator = new QTranslator(&app);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"), dir)) {
        qWarning().noquote() << "Qt's Chinese translation qtbase_zh_CN.qm is missing in" << dir;
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace ui

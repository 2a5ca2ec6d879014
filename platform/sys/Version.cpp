/*
 * Hands out QV_VERSION, which the build must define as a string literal.
 */
#include "platform/sys/Version.h"

#ifndef QV_VERSION
#error "QV_VERSION comes from the build"
#endif

QString programVersion()
{
    return QStringLiteral(QV_VERSION);
}

/*
 * Keeps the message as UTF-8 and decodes it again on request.
 */
#include "platform/ui/AppError.h"

AppError::AppError(const QString& msg)
    : std::runtime_error(msg.toStdString())
{
}

AppError::~AppError() = default;

QString AppError::message() const
{
    return QString::fromUtf8(what());
}

#include "platform/sys/SingleInstance.h"

#include <QDir>

SingleInstanceLock::SingleInstanceLock(const QString& name, const QString& folder)
{
    const QDir dir(folder.isEmpty() ? QDir::tempPath() : folder);
    m_lock = std::make_unique<QLockFile>(dir.filePath(name + QStringLiteral(".lock")));
    // Only a lock whose process is gone is stale, however old it is.
    m_lock->setStaleLockTime(0);
}

SingleInstanceLock::~SingleInstanceLock() = default;

bool SingleInstanceLock::tryLock()
{
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool SingleInstanceLock::isLocked() const
{
    return m_lock->isLocked();
}

#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running copy of a program per machine: a lock file named after the
// program in the system's temporary folder. A copy that died leaves a stale
// lock, which the next start takes over.
class SingleInstanceLock
{
public:
    // folder: where the lock lives (tests); empty means the temporary folder.
    explicit SingleInstanceLock(const QString& name, const QString& folder = QString());
    ~SingleInstanceLock();

    // True when this copy now holds the lock (or held it already).
    bool tryLock();
    bool isLocked() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

#pragma once

#include <QFile>
#include <QTemporaryDir>

// A private temporary XDG_RUNTIME_DIR (mode 0700) for the lifetime of the object.
struct ScopedRuntimeDir {
    QTemporaryDir dir;
    QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    ScopedRuntimeDir() {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.path().toUtf8());
    }
    ~ScopedRuntimeDir() { qputenv("XDG_RUNTIME_DIR", previous); }
    QString path() const { return dir.path(); }
    QString filePath(const QString& name) const { return dir.filePath(name); }
};

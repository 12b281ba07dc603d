/*
 * Keeps the text registry as the list keys_. load parses the whole file into that list, removeTree
 * and add edit it, and save writes back exactly what keys_ holds, so edits made without a
 * successful load first replace whatever the file held.
 */
#include "registryfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

RegistryFile::RegistryFile(QString fileName) : fileName_(std::move(fileName)) {}

bool RegistryFile::load() {
    // Cleared first so that loading again does not append to keys from an earlier load.
    keys_.clear();
    QFile file(fileName_);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        // Blank lines and ';' comments are skipped, so saving drops them.
        if (line.isEmpty() || line.startsWith(u';')) {
            continue;
        }
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            keys_.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // indexOf gives -1 when there is no '=' and 0 when the name is empty; a value line before
        // any section also fails the whole load.
        if (equals <= 0 || keys_.isEmpty()) {
            return false;
        }
        keys_.last().values.append({line.left(equals), line.mid(equals + 1)});
    }
    return in.status() == QTextStream::Ok;
}

bool RegistryFile::save() const {
    if (keys_.isEmpty()) {
        // With no key left the file is deleted; a file that is already missing counts as success.
        return !QFile::exists(fileName_) || QFile::remove(fileName_);
    }
    if (!QDir().mkpath(QFileInfo(fileName_).absolutePath())) {
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the real one only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(fileName_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream out(&file);
    for (const Key& key : keys_) {
        if (&key != &keys_.first()) {
            out << '\n';
        }
        out << '[' << key.path << "]\n";
        for (const auto& [name, value] : key.values) {
            out << name << '=' << value << '\n';
        }
    }
    out.flush();
    return out.status() == QTextStream::Ok && file.commit();
}

void RegistryFile::removeTree(const QString& path) {
    // The trailing backslash keeps "CLSID\A" from also removing a sibling such as "CLSID\AB"; both
    // comparisons ignore case.
    const QString below = path + u'\\';
    keys_.removeIf([&](const Key& key) {
        return key.path.compare(path, Qt::CaseInsensitive) == 0 ||
               key.path.startsWith(below, Qt::CaseInsensitive);
    });
}

void RegistryFile::add(const Key& key) { keys_.append(key); }

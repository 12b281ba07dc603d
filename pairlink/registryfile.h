#pragma once

#include <QList>
#include <QString>
#include <utility>

// A per-user registry kept in a text file. Each section is a key, named by its path with
// backslashes ("CLSID\{...}\InprocServer32"); each line in it is one named value, "@" naming the
// key's default value. Keys keep the order in which they were added.
class RegistryFile {
  public:
    using Value = std::pair<QString, QString>;
    struct Key {
        QString path;
        QList<Value> values;
    };

    explicit RegistryFile(QString fileName);

    // A missing file reads as empty; false when the file is there but cannot be read or is not
    // in this form, so that saving cannot lose what it held.
    bool load();
    // Writes the file whole, or deletes it when no key is left.
    bool save() const;

    // Removes the key at path and every key below it.
    void removeTree(const QString& path);
    void add(const Key& key);

  private:
    QString fileName_;
    QList<Key> keys_;
};

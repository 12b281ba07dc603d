#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "pairlink.h"
#include "registryfile.h"

// The module's registration data and the two steps that write or remove it: the type library
// with its interfaces first, then the classes with their ProgIDs.
class SelfRegistration {
  public:
    SelfRegistration(QString registryFileName, QString modulePath);

    // $XDG_DATA_HOME/tillcast/pairlink-registry.ini, $HOME/.local/share when it is not set.
    static QString defaultRegistryFileName();

    PairlinkResult registerServer() const;
    PairlinkResult unregisterServer() const;

  private:
    struct Step {
        QStringList trees;
        QList<RegistryFile::Key> keys;
    };

    Step typeLibraryStep() const;
    Step classStep() const;
    // Removes the trees from the registry file and adds the keys in their place.
    bool replace(const QStringList& trees, const QList<RegistryFile::Key>& keys) const;

    QString registryFileName_;
    QString modulePath_;
};

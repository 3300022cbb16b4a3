#pragma once
// Play addresses carry the provider password (in the path of panel
// addresses, in the query of catch-up addresses, or as user info). Any
// address that is printed goes through maskPlayAddress first.

#include <QString>

// The address with every password part replaced by "*****". Text that is
// not an address comes back with only the known panel password masked.
QString maskPlayAddress(const QString& address);
